// varnok against what happens to a database in real use: imports running at
// once, a writer killed in the middle, damaged pages, files that are no
// database, a file size limit.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "IndexDamage.h"
#include "SqliteDatabase.h"
#include "ToolFixture.h"

namespace {

// A project of its own id with one group address, so imports of several
// of them into one database never clash.
std::string SmallProject(int iId)
{
    const nlohmann::json project = {{"format", "varnok-project"},
                                    {"version", 1},
                                    {"project", {{"id", iId}, {"name", "Project " + std::to_string(iId)}}},
                                    {"groupAddresses", {{{"address", "1/1/" + std::to_string(iId)}}}}};
    return project.dump();
}

// Project 2 with every group address of 16 main groups: enough rows that
// the import writes pages into the file before its commit.
std::string LargeProject()
{
    nlohmann::json mains = nlohmann::json::array();
    for (int iMain = 0; iMain < 16; ++iMain) {
        nlohmann::json middles = nlohmann::json::array();
        for (int iMiddle = 0; iMiddle < 8; ++iMiddle) {
            nlohmann::json subs = nlohmann::json::array();
            for (int iSub = 0; iSub < 256; ++iSub)
                subs.push_back({{"number", iSub}, {"name", std::string(60, 'a' + iSub % 26)}});
            middles.push_back({{"number", iMiddle}, {"subs", subs}});
        }
        mains.push_back({{"number", iMain}, {"middles", middles}});
    }
    return nlohmann::json{{"format", "varnok-project"},
                          {"version", 1},
                          {"project", {{"id", 2}, {"name", "Large"}}},
                          {"groups", mains}}
        .dump();
}

off_t FileSize(const std::string& strPath)
{
    struct stat info {};
    return ::stat(strPath.c_str(), &info) == 0 ? info.st_size : -1;
}

bool Running(pid_t pid)
{
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

// The commands that only read, each run on the database of the fixture.
const std::vector<std::vector<std::string>> ReadCommands = {
    {"projects"},
    {"tree", "--project", "1"},
    {"tree", "--project", "1", "--lazy"},
    {"tables", "--project", "1"},
    {"export", "--project", "1"},
    {"params", "--device", "3"},
    {"profile", "get", "Tool", "greeting", "--default", "none"}};

} // namespace

class TToolRobustnessTest : public TToolFixture {
protected:
    // Runs one import per project file at once, each from a folder of its
    // own, into ../strDb; the results in the order of the files.
    std::vector<TToolResult> ImportAtOnce(const std::string& strDb, const std::vector<std::string>& files) const
    {
        std::vector<TToolRunner> runners;
        std::vector<pid_t> pids;
        for (size_t i = 0; i < files.size(); ++i) {
            const std::string strFolder = PathOf("run" + std::to_string(i));
            std::filesystem::create_directories(strFolder);
            runners.emplace_back(strFolder);
        }
        for (size_t i = 0; i < files.size(); ++i)
            pids.push_back(runners[i].Start({"--db", "../" + strDb, "import", "../" + files[i]}));
        std::vector<TToolResult> results;
        for (size_t i = 0; i < files.size(); ++i)
            results.push_back(runners[i].Finish(pids[i]));
        return results;
    }

    // Every import that said so is in the database, which a writer can open
    // (opening for a change checks the file's integrity).
    void ExpectEveryReportedImport(const std::string& strDb, const std::vector<TToolResult>& results) const
    {
        const TToolResult projects = Run({"--db", strDb, "projects"});
        ASSERT_TRUE(Succeeded(projects));
        for (size_t i = 0; i < results.size(); ++i) {
            if (results[i].iExitCode != 0)
                continue;
            EXPECT_NE(results[i].strOut.find("Imported"), std::string::npos) << results[i].strOut;
            EXPECT_NE(projects.strOut.find("Project " + std::to_string(i + 2)), std::string::npos)
                << "import " << i << " reported but lost:\n" << projects.strOut;
        }
        EXPECT_TRUE(Succeeded(Run({"--db", strDb, "profile", "set", "Test", "sound", "yes"})));
    }
};

TEST_F(TToolRobustnessTest, ImportsAtOnceIntoANewOrAnExistingDatabaseLoseNothing)
{
    std::vector<std::string> files;
    for (int iId = 2; iId <= 5; ++iId) {
        files.push_back("p" + std::to_string(iId) + ".json");
        WriteFile(files.back(), SmallProject(iId));
    }
    WriteFile("empty.json", "");
    files.push_back("empty.json"); // fails, while the others go on
    for (int iRound = 0; iRound < 4; ++iRound) {
        std::filesystem::remove(PathOf("new.db"));
        const std::vector<TToolResult> results = ImportAtOnce("new.db", files);
        for (size_t i = 0; i + 1 < files.size(); ++i)
            EXPECT_TRUE(Succeeded(results[i])) << "round " << iRound << ", " << files[i];
        EXPECT_EQ(results.back().iExitCode, 1);
        ExpectEveryReportedImport("new.db", results);
        for (const auto& entry : std::filesystem::directory_iterator(strWorkDir))
            EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << "left behind: " << entry.path();
    }
    const std::vector<TToolResult> intoSample = ImportAtOnce("sample.db", files);
    ExpectEveryReportedImport("sample.db", intoSample);
    EXPECT_TRUE(Succeeded(RunOnSample({"tree", "--project", "1"})));
}

// Adds of one address at once: one creates it, every other gives the one
// answer of an address that exists (each add reads the tree inside its write
// transaction, so none can lose a race to the database after reading).
TEST_F(TToolRobustnessTest, AddsOfOneAddressAtOnceGiveOneAnswer)
{
    for (int iRound = 0; iRound < 3; ++iRound) {
        const std::string strAddress = "9/1/" + std::to_string(iRound);
        std::vector<TToolRunner> runners; // each from a folder of its own (its output files)
        for (int i = 0; i < 6; ++i) {
            const std::string strFolder = PathOf("add" + std::to_string(i));
            std::filesystem::create_directories(strFolder);
            runners.emplace_back(strFolder);
        }
        std::vector<pid_t> pids;
        for (const TToolRunner& runner : runners)
            pids.push_back(runner.Start({"--db", "../sample.db", "add", strAddress, "Race"}));
        int iCreated = 0;
        for (size_t i = 0; i < runners.size(); ++i) {
            const TToolResult result = runners[i].Finish(pids[i]);
            if (result.iExitCode == 0) {
                ++iCreated;
                continue;
            }
            EXPECT_EQ(result.strErr, "varnok: error: group address " + strAddress + " already exists in project 1\n");
        }
        EXPECT_EQ(iCreated, 1) << strAddress;
    }
}

TEST_F(TToolRobustnessTest, EveryReadWorksAfterAWriterWasKilledMidImport)
{
    WriteFile("large.json", LargeProject());
    std::vector<std::string> before;
    for (const std::vector<std::string>& command : ReadCommands)
        before.push_back(RunOnSample(command).strOut);

    const off_t lSize = FileSize(PathOf("sample.db"));
    bool bHotJournal = false;
    for (int iTry = 0; iTry < 5 && !bHotJournal; ++iTry) {
        const TToolRunner runner(strWorkDir);
        const pid_t pid = runner.Start({"--db", "sample.db", "import", "large.json"});
        // Killed once the import has written into the file itself: only
        // the journal can then bring back the database as it was.
        while (Running(pid) && FileSize(PathOf("sample.db")) <= lSize)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        ::kill(pid, SIGKILL);
        const TToolResult killed = runner.Finish(pid);
        bHotJournal = killed.iExitCode == 128 + SIGKILL && FileSize(PathOf("sample.db-journal")) > 0;
        if (!bHotJournal) // too late: the import got through; start again from the sample
            WriteFile("sample.db", strSampleBytes);
    }
    ASSERT_TRUE(bHotJournal) << "no try left the import half-written";

    for (size_t i = 0; i < ReadCommands.size(); ++i) {
        const TToolResult result = RunOnSample(ReadCommands[i]);
        EXPECT_TRUE(Succeeded(result)) << ReadCommands[i][0];
        EXPECT_EQ(result.strOut, before[i]) << ReadCommands[i][0];
    }
    EXPECT_FALSE(Exists("sample.db-journal"));
}

// An import into a new database stopped by a signal leaves nothing; one
// killed outright leaves its private file, which the next import into the
// folder removes.
TEST_F(TToolRobustnessTest, AnInterruptedImportIntoANewDatabaseLeavesNothingForLong)
{
    WriteFile("large.json", LargeProject());
    const auto privateFiles = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(strWorkDir))
            if (entry.path().string().find(".import-") != std::string::npos)
                names.push_back(entry.path().filename().string());
        return names;
    };
    for (int iSignal : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
        SCOPED_TRACE(iSignal);
        bool bStoppedMidway = false;
        for (int iTry = 0; iTry < 5 && !bStoppedMidway; ++iTry) {
            const TToolRunner runner(strWorkDir);
            const pid_t pid = runner.Start({"--db", "new.db", "import", "large.json"});
            // Stopped once the private file has its journal: the import is writing.
            const auto writing = [&] {
                for (const std::string& strName : privateFiles())
                    if (strName.find("-journal") != std::string::npos)
                        return true;
                return false;
            };
            while (Running(pid) && !writing())
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            ::kill(pid, iSignal);
            bStoppedMidway = runner.Finish(pid).iExitCode == 128 + iSignal;
            if (!bStoppedMidway)
                std::filesystem::remove(PathOf("new.db"));
        }
        ASSERT_TRUE(bStoppedMidway) << "no try stopped the import midway";
        EXPECT_FALSE(Exists("new.db"));
        EXPECT_EQ(privateFiles().empty(), iSignal != SIGKILL);
    }
    ASSERT_TRUE(Succeeded(Run({"--db", "other.db", "import", VARNOK_SAMPLE})));
    EXPECT_TRUE(privateFiles().empty()) << "the killed import's file is a leftover";
}

// A writer killed in a folder the reading user may not write: the journal
// can be rolled back into the file but not removed, and the message says so
// (it said "disk I/O error"). Needs root, to read as another user.
TEST_F(TToolRobustnessTest, AJournalThatCannotBeRemovedIsNamedAsSuch)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run the reader as another user";
    constexpr int iUnreachable = 126;
    const pid_t writer = ::fork(); // a change left in the middle, its journal hot
    if (writer == 0) {
        TSqliteDatabase db(PathOf("sample.db"), TSqliteDatabase::TOpenMode::ReadWrite);
        db.Exec("PRAGMA cache_size = 1; BEGIN IMMEDIATE; UPDATE sub_groups SET name = name || '...........'",
                "changing");
        ::_exit(0);
    }
    int iStatus = 0;
    ASSERT_EQ(::waitpid(writer, &iStatus, 0), writer);
    ASSERT_TRUE(Exists("sample.db-journal"));
    for (const std::string& strPath : {strWorkDir, PathOf("sample.db"), PathOf("sample.db-journal")})
        ::chmod(strPath.c_str(), strPath == strWorkDir ? 0755 : 0666);
    int hErr[2];
    ASSERT_EQ(::pipe(hErr), 0);
    const pid_t reader = ::fork();
    if (reader == 0) {
        ::dup2(hErr[1], 2);
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(127);
        // The other user may not reach the build (a checkout in a private
        // folder): nothing to test there.
        if (::chdir(strWorkDir.c_str()) != 0 || ::access(VARNOK_BINARY, X_OK) != 0)
            ::_exit(iUnreachable);
        ::execl(VARNOK_BINARY, VARNOK_BINARY, "--db", "sample.db", "tree", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(hErr[1]);
    std::string strErr;
    char szBuffer[512];
    for (ssize_t n; (n = ::read(hErr[0], szBuffer, sizeof(szBuffer))) > 0;)
        strErr.append(szBuffer, static_cast<size_t>(n));
    ::close(hErr[0]);
    ASSERT_EQ(::waitpid(reader, &iStatus, 0), reader);
    if (WIFEXITED(iStatus) && WEXITSTATUS(iStatus) == iUnreachable)
        GTEST_SKIP() << "the other user cannot run " << VARNOK_BINARY << " from here";
    EXPECT_TRUE(WIFEXITED(iStatus) && WEXITSTATUS(iStatus) == 1) << iStatus;
    EXPECT_NE(strErr.find("cannot be removed: this user may not write its folder"), std::string::npos) << strErr;
}

TEST_F(TToolRobustnessTest, ADamagedDatabaseFailsEveryCommandWithoutOutput)
{
    // Every page after the first (which names the tables) damaged.
    const off_t lPageSize = 4096;
    std::string strBytes = strSampleBytes;
    ASSERT_GT(strBytes.size(), 4 * static_cast<size_t>(lPageSize));
    for (size_t dwPage = 1; dwPage * lPageSize < strBytes.size(); ++dwPage)
        strBytes.replace(dwPage * lPageSize + 8, 300, std::string(300, '\xFF'));
    WriteFile("sample.db", strBytes);

    std::vector<std::vector<std::string>> commands = ReadCommands;
    commands.push_back({"add", "9/0/0", "New"});
    commands.push_back({"profile", "set", "Tool", "greeting", "hello"});
    commands.push_back({"import", VARNOK_SAMPLE});
    for (const std::vector<std::string>& command : commands) {
        const TToolResult result = RunOnSample(command);
        EXPECT_TRUE(FailedWith(result, 1, "is damaged")) << command[0];
        EXPECT_EQ(result.strErr.find("varnok: message"), std::string::npos) << "the library's boxes over the damage:\n"
                                                                            << result.strErr;
    }
    EXPECT_EQ(ReadFile("sample.db"), strBytes);
}

// The sample's parameter index pointing device 6's two parameters at device
// 7: quick_check passes it, and reads used to move the parameters. The
// read-only commands read the table without its index and answer as the
// sound file does; what writes, exports or checks names the damage.
TEST_F(TToolRobustnessTest, AnIndexPointingAtAnotherDevicesRowsIsNeverBelieved)
{
    const std::vector<std::vector<std::string>> reads = {
        {"params", "--device", "6"}, {"params", "--device", "7"}, {"tables", "--device", "6"}, {"tree"}};
    std::vector<std::string> soundAnswers;
    for (const std::vector<std::string>& command : reads)
        soundAnswers.push_back(RunOnSample(command).strOut);
    ASSERT_EQ(RekeyIndexEntries(PathOf("sample.db"), "device_parameters_device", 6, 7), 2);
    const std::string strBytes = ReadFile("sample.db");
    for (size_t i = 0; i < reads.size(); ++i) {
        const TToolResult result = RunOnSample(reads[i]);
        EXPECT_TRUE(Succeeded(result)) << reads[i][0] << ": " << result.strErr;
        EXPECT_EQ(result.strOut, soundAnswers[i]) << reads[i][0] << " " << reads[i].back();
    }
    const std::vector<std::vector<std::string>> commands = {
        {"export"}, {"check"}, {"add", "9/0/0", "New"}, {"params", "--device", "7", "set", "1", "1"}};
    for (const std::vector<std::string>& command : commands) {
        const TToolResult result = RunOnSample(command);
        EXPECT_TRUE(FailedWith(result, 1, "device_parameters_device")) << command[0];
        EXPECT_EQ(result.strErr.find("varnok: message"), std::string::npos) << result.strErr;
    }
    EXPECT_EQ(ReadFile("sample.db"), strBytes);
}

// free and find read their groups, devices and objects without any index:
// an address index or an object index pointing at other rows changes none of
// their answers.
TEST_F(TToolRobustnessTest, FreeAndFindAnswerAsTheSoundFileWhatEverAnIndexSays)
{
    struct TDamage {
        const char* szIndex;
        int lFrom, lTo;
    };
    const std::vector<std::vector<std::string>> reads = {
        {"free", "-n", "300"}, {"free", "1/-/-", "-n", "20", "--json"}, {"find", "a"},
        {"find", "1/2/-", "--json"}, {"find", "switch"}};
    std::vector<std::string> soundAnswers;
    for (const std::vector<std::string>& command : reads)
        soundAnswers.push_back(RunOnSample(command).strOut);
    const std::string strSound = ReadFile("sample.db");
    for (const TDamage& damage : {TDamage{"device_objects_device", 6, 7},
                                  TDamage{"sqlite_autoindex_middle_groups_1", 101, 102}}) {
        SCOPED_TRACE(damage.szIndex);
        WriteFile("sample.db", strSound);
        ASSERT_GT(RekeyIndexEntries(PathOf("sample.db"), damage.szIndex, damage.lFrom, damage.lTo), 0);
        for (size_t i = 0; i < reads.size(); ++i) {
            const TToolResult result = RunOnSample(reads[i]);
            EXPECT_TRUE(Succeeded(result)) << reads[i][0] << ": " << result.strErr;
            EXPECT_EQ(result.strOut, soundAnswers[i]) << reads[i][0] << " " << reads[i][1];
        }
    }
}

// Written by another program past the schema's checks: each value used to be
// shown cut to its field (sub group 1/0/300 as 1/1/44, device 2^32 + 1 as 1).
TEST_F(TToolRobustnessTest, AValueOutOfItsRangeFailsEveryCommandThatReadsIt)
{
    struct TCase {
        const char* szSql;
        const char* szReader; // a command that reads the table (the others need not)
    };
    for (const TCase& c : {TCase{"UPDATE sub_groups SET number = 300 WHERE id = 10001", "tree"},
                           TCase{"UPDATE devices SET id = 4294967297 WHERE id = 1", "projects"}}) {
        SCOPED_TRACE(c.szSql);
        WriteFile("sample.db", strSampleBytes);
        {
            TSqliteDatabase other(PathOf("sample.db"), TSqliteDatabase::TOpenMode::ReadWrite);
            other.Exec("PRAGMA ignore_check_constraints = ON; PRAGMA foreign_keys = OFF", "ignoring the checks");
            other.Exec(c.szSql, "writing past the checks");
        }
        for (const std::vector<std::string>& command : std::vector<std::vector<std::string>>{
                 {c.szReader}, {"export", "--form", "free"}, {"tables"}, {"check"}, {"add", "9/0/0", "x"}})
            EXPECT_TRUE(FailedWith(RunOnSample(command), 1, "holds a value out of its range")) << command[0];
    }
}

TEST_F(TToolRobustnessTest, WhatIsNoDatabaseFileIsRefusedAtOnce)
{
    ASSERT_EQ(::mkfifo(PathOf("pipe").c_str(), 0600), 0);
    struct TCase {
        std::vector<std::string> Args;
        const char* szMessage;
    };
    const std::vector<TCase> cases = {
        {{"--db", "pipe", "tree"}, "'pipe' is not a regular file"},
        {{"--db", "pipe", "import", VARNOK_SAMPLE}, "'pipe' is not a regular file"},
        {{"--db", "/dev/null", "projects"}, "'/dev/null' is not a regular file"},
        {{"--db", ":memory:", "import", VARNOK_SAMPLE}, "':memory:' names no file"},
        {{"--db", ":memory:", "projects"}, "':memory:' names no file"},
    };
    for (const TCase& c : cases)
        EXPECT_TRUE(FailedWith(Run(c.Args), 1, c.szMessage)) << c.Args[1] << " " << c.Args[2];
    EXPECT_FALSE(Exists(":memory:"));
}

// No room for a single byte (as on a full disk): the log file the command
// made is not left behind empty.
TEST_F(TToolRobustnessTest, ALogThatCannotBeWrittenLeavesNoEmptyFile)
{
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit none = saved;
    none.rlim_cur = 0;
    const TToolRunner runner(strWorkDir);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
    const pid_t pid = runner.Start({"--db", "sample.db", "log", "checked"});
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
    EXPECT_EQ(runner.Finish(pid).iExitCode, 1); // its message found no room either
    EXPECT_FALSE(Exists("Sample Building.log"));
}

TEST_F(TToolRobustnessTest, AFileSizeLimitIsReportedAndLeavesNothing)
{
    // The child inherits a limit below the database's size (the parent's
    // own limit is back before it writes anything).
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 32 * 1024;
    const TToolRunner runner(strWorkDir);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const pid_t pid = runner.Start({"--db", "limited.db", "import", VARNOK_SAMPLE});
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
    const TToolResult result = runner.Finish(pid);
    EXPECT_TRUE(FailedWith(result, 1, "varnok: error: "));
    EXPECT_NE(result.strErr.find("limited.db"), std::string::npos) << result.strErr;
    EXPECT_EQ(result.strErr.find(".import-"), std::string::npos) << "names the private file: " << result.strErr;
    EXPECT_FALSE(Exists("limited.db"));
    for (const auto& entry : std::filesystem::directory_iterator(strWorkDir))
        EXPECT_EQ(entry.path().string().find("limited.db"), std::string::npos) << "left behind: " << entry.path();
}
