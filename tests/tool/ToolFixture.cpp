/*
 * Gives each test a temporary folder with a freshly imported sample.db, runs varnok there and
 * judges the result. SetUp has to finish first, since the other helpers build their paths from the
 * folder it makes. Commands pass from RunJson through RunOnSample to Run, which hands them to
 * TToolRunner and gets exit code, output and errors back separately. RunMerged goes through a
 * shell instead and puts both streams into strOut. Succeeded and FailedWith turn a result into a
 * test verdict that shows what the tool wrote.
 */
#include "ToolFixture.h"

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <filesystem>
#include <fstream>
#include <sstream>

void TToolFixture::SetUp()
{
    std::string strTemplate = (std::filesystem::temp_directory_path() / "varnok-tool-XXXXXX").string();
    // mkdtemp replaces the six X characters in the string itself, so it needs a writable buffer,
    // and strWorkDir can be set just after it.
    ASSERT_NE(::mkdtemp(strTemplate.data()), nullptr);
    strWorkDir = strTemplate;
    const TToolResult imported = RunOnSample({"import", VARNOK_SAMPLE});
    ASSERT_TRUE(Succeeded(imported));
    strSampleBytes = ReadFile("sample.db");
}

void TToolFixture::TearDown()
{
    // With an error code remove_all does not throw, so a folder that cannot be removed does not
    // fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(strWorkDir, ignored);
}

TToolResult TToolFixture::Run(const std::vector<std::string>& args) const
{
    return TToolRunner(strWorkDir).Run(args);
}

TToolResult TToolFixture::RunOnSample(const std::vector<std::string>& args) const
{
    std::vector<std::string> all{"--db", "sample.db"};
    all.insert(all.end(), args.begin(), args.end());
    return Run(all);
}

nlohmann::json TToolFixture::RunJson(const std::vector<std::string>& args) const
{
    const TToolResult result = RunOnSample(args);
    EXPECT_TRUE(Succeeded(result));
    // With false as the last argument, text that is not JSON gives a discarded value instead of an
    // exception.
    return nlohmann::json::parse(result.strOut, nullptr, false);
}

std::string TToolFixture::ReadFile(const std::string& strName) const
{
    // A file that cannot be opened gives an empty string, not a failure; a test that must tell the
    // two apart asks Exists.
    std::ifstream in(PathOf(strName), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void TToolFixture::WriteFile(const std::string& strName, const std::string& strText) const
{
    // The stream is a temporary and closes at the end of the statement, so the text is in the file
    // before the tool runs. An existing file is replaced.
    std::ofstream(PathOf(strName), std::ios::binary) << strText;
}

bool TToolFixture::Exists(const std::string& strName) const
{
    return std::filesystem::exists(PathOf(strName));
}

TToolResult RunMerged(const std::string& strWorkDir, const std::string& strArgs, const std::string& strSetUp)
{
    // The order of redirections matters: 2>&1 ties standard error to the pipe first, and one in
    // strArgs then moves standard output alone. strSetUp is put in as it stands and must end in a
    // separator such as "; ".
    const std::string strCommand =
        "cd '" + strWorkDir + "' && unset VARNOK_DB && " + strSetUp + "exec '" VARNOK_BINARY "' 2>&1 " + strArgs;
    TToolResult result;
    std::FILE* pPipe = ::popen(strCommand.c_str(), "r");
    if (!pPipe)
        return result;
    char buffer[4096];
    // The pipe is read to its end before pclose waits for the tool; otherwise a long output could
    // fill the pipe.
    for (size_t dwRead; (dwRead = std::fread(buffer, 1, sizeof(buffer), pPipe)) > 0;)
        result.strOut.append(buffer, dwRead);
    const int iStatus = ::pclose(pPipe);
    // A tool ended by a signal has no exit code and is given as -1, which matches neither success
    // nor an expected error.
    result.iExitCode = WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1;
    return result;
}

::testing::AssertionResult Succeeded(const TToolResult& result)
{
    if (result.iExitCode == 0 && result.strErr.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "exit code " << result.iExitCode << ", stderr:\n" << result.strErr;
}

::testing::AssertionResult FailedWith(const TToolResult& result, int iExitCode, const std::string& strErrPart)
{
    // Any text on standard output counts against the failure, so a command that prints part of its
    // result before the error does not pass.
    if (result.iExitCode == iExitCode && result.strErr.find(strErrPart) != std::string::npos &&
        result.strOut.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected exit code " << iExitCode << " and '" << strErrPart
                                         << "' on stderr; got exit code " << result.iExitCode << "\nstdout:\n"
                                         << result.strOut << "stderr:\n"
                                         << result.strErr;
}
