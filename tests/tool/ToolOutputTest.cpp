// Which database a command works on and names, and output that cannot be
// written: a --db on either side of the subcommand wins over $VARNOK_DB,
// every change names the file it went into, and standard output that cannot
// take what a command printed fails the command.
#include <cstdlib>
#include <string>
#include <vector>

#include "ToolFixture.h"

namespace {

using TToolOutputTest = TToolFixture;

// The third argument of RunMerged is shell text that exports VARNOK_DB for the run. The name
// printed, the unchanged bytes of the other file and the lookup of 0/0/9 together tell which
// database was chosen.
TEST_F(TToolOutputTest, AnExplicitDbWinsOverTheEnvironmentWhereverItStands)
{
    ASSERT_TRUE(Succeeded(Run({"--db", "env.db", "import", VARNOK_SAMPLE})));
    const std::string strEnvBefore = ReadFile("env.db");
    struct TCase {
        const char* szArgs;
        const char* szWritten; // the database that must hold 0/0/9 afterwards
    };
    const std::vector<TCase> cases = {
        {"--db sample.db add 0/0/9 x", "sample.db"},
        {"add --db sample.db 0/0/9 x", "sample.db"},
        {"add 0/0/9 x --db sample.db", "sample.db"},
        {"add 0/0/9 x", "env.db"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.szArgs);
        // Both files go back to their first state, since each case adds 0/0/9 and the one not
        // chosen is compared with its earlier bytes.
        WriteFile("sample.db", strSampleBytes);
        WriteFile("env.db", strEnvBefore);
        const TToolResult added = RunMerged(strWorkDir, c.szArgs, "export VARNOK_DB=env.db; ");
        EXPECT_EQ(added.iExitCode, 0) << added.strOut;
        EXPECT_NE(added.strOut.find(std::string("in project 1 of '") + c.szWritten + "'.\n"), std::string::npos)
            << added.strOut;
        const std::string strOther = std::string(c.szWritten) == "env.db" ? "sample.db" : "env.db";
        EXPECT_EQ(ReadFile(strOther), strOther == "env.db" ? strEnvBefore : strSampleBytes);
        // uses ends with an error for an address the project lacks, so success means the address
        // was stored.
        EXPECT_TRUE(Succeeded(Run({"--db", c.szWritten, "uses", "0/0/9"})));
    }

    // Reads follow the same choice; an empty VARNOK_DB is no choice.
    ASSERT_TRUE(Succeeded(Run({"--db", "sample.db", "add", "0/0/8", "only here"})));
    // 0/0/8 is in sample.db alone, so exit code 0 shows that this file was read although the
    // variable names env.db.
    EXPECT_EQ(RunMerged(strWorkDir, "uses --db sample.db 0/0/8", "export VARNOK_DB=env.db; ").iExitCode, 0);
    EXPECT_EQ(RunMerged(strWorkDir, "uses 0/0/8", "export VARNOK_DB=sample.db; ").iExitCode, 0);
    // An empty variable falls back to the default name project.db, which this test has not
    // created, hence the error.
    const TToolResult missing = RunMerged(strWorkDir, "uses 0/0/8", "export VARNOK_DB=; ");
    EXPECT_EQ(missing.iExitCode, 1);
    EXPECT_NE(missing.strOut.find("no project database 'project.db'"), std::string::npos) << missing.strOut;

    // The same file on both sides is one choice; two different ones are none.
    EXPECT_TRUE(Succeeded(Run({"--db", "sample.db", "uses", "--db", "sample.db", "0/0/8"})));
    EXPECT_TRUE(FailedWith(Run({"--db", "sample.db", "uses", "--db", "env.db", "0/0/8"}), 2,
                           "--db names two files, 'sample.db' and 'env.db'"));
}

TEST_F(TToolOutputTest, EveryChangeNamesTheDatabaseItWentInto)
{
    WriteFile("list.csv", "4/0/200;New one\n");
    struct TCase {
        std::vector<std::string> args;
        const char* szLine;
    };
    // The cases run in this order on one database and their changes add up, so each works on an
    // element of its own: 1/0/1 is renamed, 1/0/2 moved, 1/0/3 deleted. The form comes last, as
    // the cases before it expect three-level addresses such as 9/0/2.
    const std::vector<TCase> cases = {
        {{"add", "1/2/200", "Gallery spot"}, "in project 1 of 'sample.db'.\n"},
        {{"import", "--csv", "list.csv"}, "into project 1 'Sample Building' of 'sample.db'.\n"},
        {{"params", "--device", "5", "set", "2", "1"}, "Wrote parameter 2 'Rocker B: function' of device 5 in 'sample.db'.\n"},
        {{"profile", "set", "Tool", "greeting", "hello"}, "Stored [Tool] greeting in 'sample.db'.\n"},
        {{"rename", "1/0/1", "Hall"}, "(id 10001) in project 1 of 'sample.db'.\n"},
        {{"move", "1/0/2", "9/0/2"}, "to 9/0/2 in project 1 of 'sample.db': 1 group address, ids kept.\n"},
        {{"delete", "1/0/3", "--unlink"}, "from project 1 of 'sample.db': 1 group address"},
        {{"form", "two-level"}, "project 1 'Sample Building' of 'sample.db' are shown two-level from now on.\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.args.front());
        const TToolResult result = RunOnSample(c.args);
        ASSERT_TRUE(Succeeded(result));
        EXPECT_NE(result.strOut.find(c.szLine), std::string::npos) << result.strOut;
    }
    // In JSON the key "database" stands for a file that was changed: set and rename have it, get
    // and a dry run don't.
    const nlohmann::json set = RunJson({"params", "--device", "5", "--json", "set", "2", "2"});
    EXPECT_EQ(set["database"], "sample.db");
    EXPECT_FALSE(RunJson({"params", "--device", "5", "--json", "get", "2"}).contains("database"));
    EXPECT_EQ(RunJson({"rename", "1/0/4", "Hall dimmer", "--json"})["database"], "sample.db");
    EXPECT_FALSE(RunJson({"rename", "1/0/4", "Other", "--json", "--dry-run"}).contains("database"));
}

TEST_F(TToolOutputTest, OutputThatCannotBeWrittenFailsTheCommand)
{
    // /dev/full refuses every write for lack of space. Only standard output goes there, so the
    // message is still caught. The help texts are in the list too, as they are output like the
    // rest.
    for (const char* szArgs : {"tree", "tree --lazy", "tables", "tables --device 6", "uses 4/0/7", "projects",
                               "check", "params --device 5", "profile get Tool missing --default x", "export",
                               "add 0/0/9 x", "--help", "tree --help"}) {
        SCOPED_TRACE(szArgs);
        const TToolResult full = RunMerged(strWorkDir, std::string("--db sample.db ") + szArgs + " >/dev/full");
        EXPECT_EQ(full.iExitCode, 1) << full.strOut;
        EXPECT_NE(full.strOut.find("varnok: error: cannot write to standard output"), std::string::npos)
            << full.strOut;
    }
    // The same commands on a working output still succeed.
    EXPECT_EQ(RunMerged(strWorkDir, "--db sample.db projects >/dev/null").iExitCode, 0);
}

// A reader that stops early (`| head -c 1`) with more output than a pipe
// holds: a change is committed before it is printed and stays made, and the
// command ends with exit code 1 and the message, not by a signal.
TEST_F(TToolOutputTest, AClosedPipeFailsTheCommandAfterTheChangeWasMade)
{
    // 8 middle groups of 255 addresses each make 2040 lines, from 6/0/1 to 6/7/255.
    std::string strList;
    for (int iMiddle = 0; iMiddle < 8; ++iMiddle)
        for (int iSub = 1; iSub < 256; ++iSub)
            strList += "6/" + std::to_string(iMiddle) + "/" + std::to_string(iSub) + ";Spare output " +
                       std::to_string(iSub) + "\n";
    WriteFile("big.csv", strList);
    // A pipeline returns the status of its last command, head, so the tool's own status is written
    // to rc.txt inside the braces. Ended by SIGPIPE it would be above 128, usually 141, instead of
    // 1.
    const std::string strCommand = "cd '" + strWorkDir + "' && { '" VARNOK_BINARY
                                   "' --db sample.db import --update --csv big.csv 2>err.txt; echo $? >rc.txt; } "
                                   "| head -c 1 >/dev/null";
    ASSERT_EQ(std::system(strCommand.c_str()), 0);
    EXPECT_EQ(ReadFile("rc.txt"), "1\n");
    EXPECT_EQ(ReadFile("err.txt"), "varnok: error: cannot write to standard output\n");
    // The history entry and the last address of the list show that the whole import was committed
    // before printing failed.
    const TToolResult history = RunOnSample({"history"});
    EXPECT_NE(history.strOut.find("import --update --csv big.csv"), std::string::npos) << history.strOut;
    EXPECT_NE(RunOnSample({"tree", "6/7/255"}).strOut.find("Spare output 255"), std::string::npos);
}

// Control characters other than the line breaks and TABs of the tool's own text.
bool HasRawControl(const std::string& strText)
{
    for (const char ch : strText) {
        // Where char is signed, a byte from 0x80 up is negative and would pass for one below 0x20,
        // so the UTF-8 of a name or a tree line would count as control. The cast prevents that:
        // 0xe2 is 226, not -30.
        const auto byte = static_cast<unsigned char>(ch);
        if ((byte < 0x20 && byte != '\n' && byte != '\t') || byte == 0x7f)
            return true;
    }
    return false;
}

TEST_F(TToolOutputTest, ControlCharactersOfStoredNamesAreShownEscaped)
{
    WriteFile("evil.json", R"({"format":"varnok-project","version":2,"project":{"id":1,"name":"P\u001b]0;x\u0007"},)"
                           R"("groupAddresses":[{"address":"1/0/1","name":"evil\u001b[2J\u001b[31mred\rgone\nX"}]})");
    ASSERT_TRUE(Succeeded(Run({"--db", "evil.db", "import", "evil.json"})));
    const std::string strShown = "evil\\x1b[2J\\x1b[31mred\\rgone\\nX";
    // Exit codes are not compared here: check, for one, ends with 1, because no device links the
    // address. What counts is that neither stream carries a raw control byte.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"tree"}, {"find", "evil"}, {"uses", "1/0/1"}, {"check"}, {"free", "-n", "1"}, {"history"}}) {
        SCOPED_TRACE(args.front());
        std::vector<std::string> withDb = {"--db", "evil.db"};
        withDb.insert(withDb.end(), args.begin(), args.end());
        const TToolResult result = Run(withDb);
        EXPECT_FALSE(HasRawControl(result.strOut)) << result.strOut;
        EXPECT_FALSE(HasRawControl(result.strErr)) << result.strErr;
    }
    const TToolResult tree = Run({"--db", "evil.db", "tree"});
    EXPECT_NE(tree.strOut.find("P\\x1b]0;x\\x07 (project 1"), std::string::npos) << tree.strOut;
    EXPECT_NE(tree.strOut.find("1/0/1 " + strShown + "\n"), std::string::npos) << tree.strOut;
    // A table cell and a drawn name stay on their line.
    const TToolResult found = Run({"--db", "evil.db", "find", "evil"});
    EXPECT_NE(found.strOut.find("1/0/1  " + strShown + "\n"), std::string::npos) << found.strOut;

    // The exchange formats keep the names as they are, also on standard output.
    const std::string strJson = Run({"--db", "evil.db", "export"}).strOut;
    EXPECT_NE(strJson.find(R"(evil\u001b[2J\u001b[31mred\rgone\nX)"), std::string::npos) << strJson;
    ASSERT_TRUE(Succeeded(Run({"--db", "evil.db", "export", "--csv", "1/1", "-o", "list.csv"})));
    EXPECT_EQ(Run({"--db", "evil.db", "export", "--csv", "1/1"}).strOut, ReadFile("list.csv"));
    EXPECT_NE(ReadFile("list.csv").find("evil\x1b[2J\x1b[31mred\rgone\nX"), std::string::npos);
}

TEST_F(TToolOutputTest, TypedNamesWithControlCharactersAreRefused)
{
    ASSERT_TRUE(Succeeded(Run({"--db", "new.db", "init", "P"})));
    const std::string strNewBefore = ReadFile("new.db");
    struct TCase {
        std::vector<std::string> args;
        const char* szError;
    };
    // Positions count bytes from 1: in the first name o and k are bytes 1 and 2, so the escape is
    // at byte 3. The last name is refused as not UTF-8, and the message ends there without
    // repeating its bytes.
    const std::vector<TCase> cases = {
        {{"add", "1/0/90", "ok\x1b[2J"}, "the name holds a control character (\\x1b at byte 3)"},
        {{"add", "1/0/90", "a\nb"}, "the name holds a control character (\\n at byte 2)"},
        {{"add", "1/0/90", "a\tb"}, "the name holds a control character (\\t at byte 2)"},
        {{"rename", "1/0/1", "x\ry"}, "the name holds a control character (\\r at byte 2)"},
        {{"rename", "1/-/-", "x\x7f"}, "the name holds a control character (\\x7f at byte 2)"},
        {{"add", "1/0/97", "bad\xff\xfename"}, "varnok: error: the name is not UTF-8\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.szError);
        EXPECT_TRUE(FailedWith(RunOnSample(c.args), 2, c.szError));
        EXPECT_EQ(ReadFile("sample.db"), strSampleBytes);
    }
    EXPECT_TRUE(FailedWith(Run({"--db", "new.db", "init", "bad\xff"}), 2, "varnok: error: the name is not UTF-8\n"));
    // A refused name leaves no file behind, so the check has to come before the database is
    // created; the existing new.db keeps its bytes.
    EXPECT_TRUE(FailedWith(Run({"--db", "other.db", "init", "a\nb"}), 2, "the name holds a control character"));
    EXPECT_FALSE(Exists("other.db"));
    EXPECT_EQ(ReadFile("new.db"), strNewBefore);
}

} // namespace
