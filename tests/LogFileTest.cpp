// The log file: header and lines, the failure boxes, the path rules, and the
// host-named log of TEtsLogFile.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <csignal>
#include <sys/resource.h>
#endif

#include "BoxRecorder.h"
#include "EtsLogFile.h"
#include "ScriptedHost.h"

namespace fs = std::filesystem;

namespace {

// The last field holds hundredths in three digits and so begins with 0, as in ",047" for 47.
const std::regex TimeStamp(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2},0\d{2})");

// "<time stamp>\t<rest>"
bool IsStamped(const std::string& strLine, const std::string& strRest)
{
    // Splits at the first tab only, because the rest may hold tabs of its own when fields are
    // joined. A line without a tab does not count as stamped.
    const size_t dwTab = strLine.find('\t');
    return dwTab != std::string::npos && std::regex_match(strLine.substr(0, dwTab), TimeStamp) &&
           strLine.substr(dwTab + 1) == strRest;
}

bool IsHeader(const std::string& strLine)
{
    return IsStamped(strLine, "generated...");
}

std::string ReadBytes(const fs::path& path)
{
    // Binary mode keeps the line ends as they are on disk. A file that cannot be opened gives an
    // empty string.
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<std::string> ReadLines(const fs::path& path)
{
    std::ifstream file(path); // text mode, as the log is written
    std::vector<std::string> lines;
    for (std::string strLine; std::getline(file, strLine);)
        lines.push_back(strLine);
    return lines;
}

void WriteFile(const fs::path& path, const std::string& strContent)
{
    // The temporary stream closes at the end of the statement, so the content is written before
    // the log opens the file.
    std::ofstream(path, std::ios::binary) << strContent;
}

// Gives each test an empty directory named after it, clearing what an aborted run may have left.
// The log path is shared by the whole process, so TearDown resets it before the directory goes;
// otherwise a later test could still write there.
class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string strTest = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        Dir = fs::temp_directory_path() / ("varnok-log-" + strTest);
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    void TearDown() override
    {
        LogInit("");
        fs::remove_all(Dir);
    }
    // A path in Dir of exactly dwLength characters.
    std::string PathOfLength(size_t dwLength) const
    {
        // Joining with an empty name adds the trailing separator. For a directory part of 40
        // characters and a length of 259, 215 letters and ".log" fill the rest. The directory part
        // must be at least 4 shorter than dwLength, as the subtraction is unsigned.
        std::string strPath = (Dir / "").string();
        strPath += std::string(dwLength - strPath.size() - 4, 'p');
        return strPath + ".log";
    }

    fs::path Dir;
    TBoxRecorder Boxes;
};

} // namespace

TEST_F(LogFileTest, WriteCreatesTheFileWithHeaderThenAppendsOnlyLines)
{
    EXPECT_EQ(wLogLevel, 0xFFFF);
    const fs::path path = Dir / "a.log";
    LogInit(path.string().c_str());
    EXPECT_FALSE(fs::exists(path));

    EXPECT_TRUE(LogWrite("first"));
    EXPECT_TRUE(LogWrite(""));
    // The text must arrive unchanged, so it may not be used as a format string.
    EXPECT_TRUE(LogWrite("100% %s"));

    const std::vector<std::string> lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(IsHeader(lines[0])) << lines[0];
    EXPECT_EQ(lines[1], "first");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "100% %s");
#if defined(_WIN32)
    const std::string strLineEnd = "\r\n";
#else
    const std::string strLineEnd = "\n";
#endif
    // An empty text still writes its line end, which puts two line ends in a row. Text mode turns
    // each into two bytes on Windows.
    EXPECT_NE(ReadBytes(path).find("first" + strLineEnd + strLineEnd + "100%"), std::string::npos);
    EXPECT_TRUE(Boxes.Boxes.empty());
}

TEST_F(LogFileTest, NewEmptiesAnExistingLogAndAnEmptyFileCountsAsNew)
{
    const fs::path path = Dir / "b.log";
    WriteFile(path, "old line\n");
    LogInit(path.string().c_str());
    EXPECT_TRUE(LogNew());
    std::vector<std::string> lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(IsHeader(lines[0])) << lines[0];

    // The file exists but has no bytes. The header depends on the size and not on existence, so
    // LogWrite adds it here.
    WriteFile(path, "");
    EXPECT_TRUE(LogWrite("A"));
    lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(IsHeader(lines[0])) << lines[0];
    EXPECT_EQ(lines[1], "A");
    EXPECT_TRUE(Boxes.Boxes.empty());
}

TEST_F(LogFileTest, FailuresShowTheSystemBoxAndAnswerFalse)
{
    // The directory does not exist, so opening fails. The percent signs in the name have to appear
    // in the box as they are.
    const std::string strMissingDir = (Dir / "missing" / "%s%n.log").string();
    struct TCase {
        std::string strPath;
        bool bNew; // LogNew, else LogWrite("text")
        std::string strText;
    };
    std::vector<TCase> cases = {
        {"", true, "fopen('')"},
        {"", false, "fopen('')"},
        {strMissingDir, true, "fopen('" + strMissingDir + "')"},
        {strMissingDir, false, "fopen('" + strMissingDir + "')"},
#if !defined(_WIN32)
        // Opens, but every write fails: the header is reported, the text not written.
        {"/dev/full", true, "fputs('/dev/full generated...')"},
        {"/dev/full", false, "fputs('/dev/full generated...')"},
#endif
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.strPath + (c.bNew ? " LogNew" : " LogWrite"));
        Boxes.Boxes.clear();
        LogInit(c.strPath.c_str());
        EXPECT_FALSE(c.bNew ? LogNew() : LogWrite("text"));
        ASSERT_EQ(Boxes.Boxes.size(), 1u);
        EXPECT_EQ(Boxes.Boxes[0].strText, c.strText);
        EXPECT_EQ(Boxes.Boxes[0].strCaption, c.bNew ? "VarnokExt.dll::LogNew()" : "VarnokExt.dll::LogWrite()");
        EXPECT_EQ(Boxes.Boxes[0].lFlags, 16);
        EXPECT_TRUE(Boxes.Boxes[0].bSystem);
    }
}

#if !defined(_WIN32)
TEST_F(LogFileTest, AFailedLineWriteNamesPathAndText)
{
    const fs::path path = Dir / "c.log";
    WriteFile(path, "x\n");
    LogInit(path.string().c_str());

    // The file may not grow: the header is not due, the line cannot be written.
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    void (*previousHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered, so it can be raised again. At 2 bytes the file is already
    // full, and a further write would raise SIGXFSZ, which ends the process by default; ignored,
    // it makes the write fail instead.
    rlimit limited = previous;
    limited.rlim_cur = 2;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool bResult = LogWrite("the text");
    // Limit and handler are restored before the checks, since the limit covers the whole process
    // and would also hit test output sent to a file.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(bResult);
    ASSERT_EQ(Boxes.Boxes.size(), 1u);
    EXPECT_EQ(Boxes.Boxes[0].strText, "fputs('" + path.string() + "')\nInfo=the text");
    EXPECT_EQ(Boxes.Boxes[0].strCaption, "VarnokExt.dll::LogWrite()");
    EXPECT_EQ(ReadBytes(path), "x\n");
}
#endif

TEST_F(LogFileTest, APathOf259CharactersStaysWholeALongerOneIsRefused)
{
    const std::string strPath259 = PathOfLength(259);
    ASSERT_EQ(strPath259.size(), 259u);
    LogInit(strPath259.c_str());
    EXPECT_TRUE(LogWrite("A"));
    EXPECT_EQ(ReadLines(strPath259).size(), 2u);

    // Refused: neither the cut-off path nor the previous one is written.
    const std::string strPath260 = PathOfLength(260);
    // Removed so that its return would show a write to the previous path after LogInit has refused
    // the longer one.
    fs::remove(strPath259);
    LogInit(strPath260.c_str());
    EXPECT_FALSE(LogWrite("B"));
    EXPECT_FALSE(LogNew());
    EXPECT_FALSE(fs::exists(strPath260));
    EXPECT_FALSE(fs::exists(strPath260.substr(0, 259)));
    EXPECT_FALSE(fs::exists(strPath259));
    ASSERT_EQ(Boxes.Boxes.size(), 2u);
    EXPECT_EQ(Boxes.Boxes[0].strText, "fopen('" + strPath260 + "')");
    EXPECT_EQ(Boxes.Boxes[1].strText, "fopen('" + strPath260 + "')");

    // A usable path works again.
    LogInit(strPath259.c_str());
    EXPECT_TRUE(LogWrite("C"));
}

TEST(LogTimeStamp, HundredthsFillTheLastFieldInThreeDigits)
{
    std::tm tmLocal{};
    // std::tm counts years from 1900 and months from 0, so 2 is March and 11 further down is
    // December.
    tmLocal.tm_year = 2026 - 1900;
    tmLocal.tm_mon = 2;
    tmLocal.tm_mday = 5;
    tmLocal.tm_hour = 7;
    tmLocal.tm_min = 8;
    tmLocal.tm_sec = 9;
    EXPECT_EQ(EtsFormatTimeStamp(tmLocal, 47), "2026-03-05 07:08:09,047");
    EXPECT_EQ(EtsFormatTimeStamp(tmLocal, 0), "2026-03-05 07:08:09,000");
    tmLocal.tm_mon = 11;
    tmLocal.tm_hour = 23;
    EXPECT_EQ(EtsFormatTimeStamp(tmLocal, 99), "2026-12-05 23:08:09,099");
}

TEST_F(LogFileTest, LogFileIsNamedAfterTheHostAndJoinsFields)
{
    TScriptedHost host;
    // Path and name are joined without a separator of their own, so the path has to end with one.
    host.strEtsPath = (Dir / "").string();
    host.strEtsName = "Project";
    TEtsLogFile log(&host);
    const fs::path path = Dir / "Project.log";
    EXPECT_EQ(log.strLogPath, path.string());
    EXPECT_FALSE(fs::exists(path));

    // Creates the file with a line that New must remove. The five lines checked below are then the
    // new header and the four Log calls, whose last argument chooses the time stamp.
    EXPECT_TRUE(log.Write("old"));
    EXPECT_TRUE(log.New());
    EXPECT_TRUE(log.Log("A", true));
    EXPECT_TRUE(log.Log("A", false));
    EXPECT_TRUE(log.Log("A", "B", "D", false));
    EXPECT_TRUE(log.Log("A", "B", "D", true));

    const std::vector<std::string> lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_TRUE(IsHeader(lines[0])) << lines[0];
    EXPECT_TRUE(IsStamped(lines[1], "A")) << lines[1];
    EXPECT_EQ(lines[2], "A");
    EXPECT_EQ(lines[3], "A\tB\tD");
    EXPECT_TRUE(IsStamped(lines[4], "A\tB\tD")) << lines[4];

    // The last object constructed sets the one path for all.
    host.strEtsName = "Other";
    TEtsLogFile other(&host);
    EXPECT_TRUE(log.Write("to the other"));
    EXPECT_EQ(ReadLines(Dir / "Other.log").back(), "to the other");
    EXPECT_EQ(ReadLines(path).size(), 5u);
}

TEST(LogFileHost, MissingHostInformationCountsAsEmptyTexts)
{
    // With path and name both empty, only the extension remains, and a null host gives the same.
    TEts2Cdi zeroedHost; // answers a zeroed record: null texts
    EXPECT_EQ(TEtsLogFile(&zeroedHost).strLogPath, ".log");
    EXPECT_EQ(TEtsLogFile(nullptr).strLogPath, ".log");
    // This test runs without the fixture, so it has to reset the shared path itself.
    LogInit("");
}
