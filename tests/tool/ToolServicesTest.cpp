// The service commands: profile, log and wait.
#include <algorithm>
#include <chrono>
#include <fstream>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ToolFixture.h"

namespace {

using TToolServicesTest = TToolFixture;

// Runs the tool's profile, log and wait commands on the sample project or a copy of it, and checks
// exit codes, printed text and the log file. The profile tests store a setting in one run and read
// it in a later one, so a value has to outlast the command that set it. The log test takes the
// file's path from the command's own output. The abort test starts the tool without waiting for
// it, signals it, and only then collects its result.
TEST_F(TToolServicesTest, ProfileStoresAndReadsTypedValues)
{
    struct TCase {
        const char* szType;
        const char* szStored;
        const char* szRead;
    };
    // 4294967295 is 2^32 - 1, the largest 32-bit unsigned value. The string case has blanks at
    // both ends that must survive, and the bool case is stored as "true" but reads back as "1".
    const std::vector<TCase> cases = {
        {"string", "  spaced text ", "  spaced text "},
        {"int", "-7", "-7"},
        {"unsigned", "4294967295", "4294967295"},
        {"bool", "true", "1"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.szType);
        // The type's name doubles as the key, so the cases do not overwrite each other in the
        // shared section [Tool].
        ASSERT_TRUE(Succeeded(RunOnSample({"profile", "set", "Tool", c.szType, c.szStored, "--type", c.szType})));
        const TToolResult read = RunOnSample({"profile", "get", "Tool", c.szType, "--type", c.szType});
        ASSERT_TRUE(Succeeded(read));
        EXPECT_EQ(read.strOut, std::string(c.szRead) + "\n");
    }
}

TEST_F(TToolServicesTest, ProfileReportsMissingKeysAndValuesOfTheWrongType)
{
    // A missing key fails with exit code 1, and --default turns the same lookup into a success
    // that prints the given value.
    EXPECT_TRUE(FailedWith(RunOnSample({"profile", "get", "Tool", "missing"}), 1, "no setting [Tool] missing"));
    const TToolResult fallback = RunOnSample({"profile", "get", "Tool", "missing", "--default", "42"});
    ASSERT_TRUE(Succeeded(fallback));
    EXPECT_EQ(fallback.strOut, "42\n");

    // Without --type the set accepts any text, so "abc" gets stored and the mismatch only shows
    // when it is read as an int.
    ASSERT_TRUE(Succeeded(RunOnSample({"profile", "set", "Tool", "word", "abc"})));
    EXPECT_TRUE(FailedWith(RunOnSample({"profile", "get", "Tool", "word", "--type", "int"}), 1,
                           "the stored value of [Tool] word is not a valid int value"));
    // With --type the set checks the value itself: "12x" starts with digits but is refused as a
    // whole, with exit code 2 instead of 1.
    EXPECT_TRUE(FailedWith(RunOnSample({"profile", "set", "Tool", "n", "12x", "--type", "int"}), 2,
                           "'12x' is not a valid int value"));
    // -5 is a valid number, so this proves that reading it as unsigned reports the sign instead of
    // wrapping round to 4294967291.
    ASSERT_TRUE(Succeeded(RunOnSample({"profile", "set", "Tool", "count", "-5"})));
    EXPECT_TRUE(FailedWith(RunOnSample({"profile", "get", "Tool", "count", "--type", "unsigned"}), 1,
                           "is not a valid unsigned value: -5 is negative"));
    // The literal is split because the "c" of "che" is a hex digit and would otherwise be read as
    // part of the \xFC escape. The byte FC never occurs in UTF-8.
    EXPECT_TRUE(FailedWith(RunOnSample({"profile", "set", "Tool", "word", "K\xFC" "che"}), 1, "the value is not UTF-8"));
}

TEST_F(TToolServicesTest, LogWritesTimeStampedLinesBesideTheDatabase)
{
    const TToolResult first = RunOnSample({"log", "--new", "first", "entry"});
    ASSERT_TRUE(Succeeded(first));
    ASSERT_FALSE(first.strOut.empty());
    // The output is the log's path and a newline, which is cut off here. The check for empty
    // output comes first because size() - 1 would wrap round on an empty string.
    const std::string strLogPath = first.strOut.substr(0, first.strOut.size() - 1);
    ASSERT_TRUE(Succeeded(RunOnSample({"log", "--no-time", "second"})));

    std::ifstream in(strLogPath);
    std::vector<std::string> lines;
    for (std::string strLine; std::getline(in, strLine);)
        lines.push_back(strLine);
    // Three lines are the heading, "first entry" and "second": the run without --new must append
    // to the same file. ASSERT stops the test before the indexing below.
    ASSERT_EQ(lines.size(), 3u) << strLogPath;
    EXPECT_NE(lines[0].find("\tgenerated..."), std::string::npos);
    // "YYYY-MM-DD hh:mm:ss,0hh" and a tab before the text
    ASSERT_GE(lines[1].size(), 24u);
    // The stamp takes 10 characters for the date, 1 blank, 8 for the time, 1 comma and 3 digits,
    // 23 in all, so the tab is at index 23. The two words of the command line are joined by a
    // blank.
    EXPECT_EQ(lines[1].substr(23), "\tfirst entry");
    EXPECT_EQ(lines[2], "second");
}

TEST_F(TToolServicesTest, LogFailureShowsTheLibrarysMessageOnTheTerminal)
{
    // A folder so deep that the log's path passes the 259 characters the
    // log functions keep: they refuse it with their message box.
    std::string strFolder = ".";
    // Each round adds a slash and 100 characters, 303 after three. The folders are made one by one
    // because create_directory creates only the last part of a path.
    for (char c : {'a', 'b', 'c'}) {
        strFolder += "/" + std::string(100, c);
        std::filesystem::create_directory(PathOf(strFolder));
    }
    std::filesystem::copy_file(PathOf("sample.db"), PathOf(strFolder + "/deep.db"));
    const TToolResult result = Run({"--db", strFolder + "/deep.db", "log", "lost"});
    EXPECT_TRUE(FailedWith(result, 1, "could not be written"));
    EXPECT_NE(result.strErr.find("varnok: message \"VarnokExt.dll::LogWrite()\":\n  fopen('"), std::string::npos)
        << result.strErr;
}

TEST_F(TToolServicesTest, WaitRunsOutAndShowsTheMeter)
{
    const TToolResult result = RunOnSample({"wait", "1", "--text", "Cooling down"});
    ASSERT_TRUE(Succeeded(result));
    EXPECT_NE(result.strOut.find("Cooling down\nPress Ctrl-C to abort.\n"), std::string::npos) << result.strOut;
    EXPECT_NE(result.strOut.find("[........................................] 0%\n"), std::string::npos);
    EXPECT_NE(result.strOut.find("] 100%\n"), std::string::npos);
    EXPECT_NE(result.strOut.find("Waited 1 second.\n"), std::string::npos);
    // Not on a terminal: the first and the last state of the bar, no line per percent.
    EXPECT_EQ(std::count(result.strOut.begin(), result.strOut.end(), '%'), 2) << result.strOut;
}

TEST_F(TToolServicesTest, CtrlCAbortsTheWait)
{
    const TToolRunner runner(strWorkDir);
    const auto start = std::chrono::steady_clock::now();
    // Start returns while the tool is still running, which leaves time for the signal. The polling
    // below lasts at most 400 * 50 ms = 20 s.
    const pid_t pid = runner.Start({"--db", "sample.db", "wait", "60"});
    // Signal only once the meter shows, so the tool has taken over Ctrl-C.
    for (int i = 0; i < 400 && ReadFile(".stdout").find("0%") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(::kill(pid, SIGINT), 0);
    const TToolResult result = runner.Finish(pid);
    // The limit of 30 s covers the 20 s of polling and is still half of the 60 s asked for, so a
    // wait that ran to its end fails here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_EQ(result.iExitCode, 1);
    EXPECT_NE(result.strErr.find("varnok: error: the wait was aborted"), std::string::npos) << result.strErr;
}

} // namespace
