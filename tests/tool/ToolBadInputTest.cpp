// Bad input of every kind: a clear message on standard error, a non-zero
// exit code, and the database as it was.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "ToolFixture.h"

namespace {

using TToolBadInputTest = TToolFixture;

// Used to reach a byte limit with few characters: 50 times a two-byte character makes 100 bytes.
std::string Repeated(const std::string& strText, size_t dwTimes)
{
    std::string strRepeated;
    for (size_t i = 0; i < dwTimes; ++i)
        strRepeated += strText;
    return strRepeated;
}

// One command of each kind that needs a database.
const std::vector<std::vector<std::string>> DatabaseCommands = {
    {"tree"}, {"tables"}, {"export"}, {"projects"}, {"params", "--device", "1"}, {"add", "1/0/99", "x"},
    {"profile", "get", "a", "b"}, {"log", "x"}, {"wait", "0"}, {"import", "--csv", "list.csv"},
};

// Puts --db in front of the command name, so it is read as an option of the program itself. args
// is a copy, which leaves the shared command lists as they are.
std::vector<std::string> WithDb(const std::string& strDb, std::vector<std::string> args)
{
    args.insert(args.begin(), {"--db", strDb});
    return args;
}

// A database the file system will not let the tool write: read-only
// permissions, and since those do not bind the superuser, also the header's
// write version above 2, which makes SQLite itself treat the file as
// read-only.
void MakeReadOnly(const std::string& strPath)
{
    if (::geteuid() == 0) {
        // Opening for both in and out keeps the contents, where out alone would empty the file.
        // Only the one byte at offset 18 is replaced.
        std::fstream file(strPath, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(18);
        file.put(static_cast<char>(3));
    }
    ::chmod(strPath.c_str(), 0444);
}

TEST_F(TToolBadInputTest, MissingDatabaseIsNamedAndNotCreated)
{
    // The list really exists, so that the CSV import has just the missing database to complain
    // about.
    WriteFile("list.csv", "1/0/200;Extra\n");
    for (const auto& args : DatabaseCommands) {
        EXPECT_TRUE(FailedWith(Run(WithDb("missing.db", args)), 1, "no project database 'missing.db'")) << args[0];
        // Looked at after each command, because a file left by one of them would change what the
        // next one meets.
        EXPECT_FALSE(Exists("missing.db"));
    }
}

TEST_F(TToolBadInputTest, FileThatIsNotADatabaseIsLeftAlone)
{
    const std::string strJunk = "just some text, not a project database\n";
    WriteFile("junk.db", strJunk);
    WriteFile("list.csv", "1/0/200;Extra\n");
    std::vector<std::vector<std::string>> commands = DatabaseCommands;
    // The JSON import joins the list only here. With a missing database it makes a new one, so it
    // has no place among the commands that must report the database as missing.
    commands.push_back({"import", VARNOK_SAMPLE});
    for (const auto& args : commands) {
        EXPECT_TRUE(FailedWith(Run(WithDb("junk.db", args)), 1, "varnok: error: ")) << args[0];
        EXPECT_EQ(ReadFile("junk.db"), strJunk);
    }
}

TEST_F(TToolBadInputTest, ReadOnlyDatabaseRefusesChangesAndStillReads)
{
    MakeReadOnly(PathOf("sample.db"));
    // Read after MakeReadOnly, which changes a header byte when run as the superuser. The bytes of
    // the untouched sample would then no longer match.
    const std::string strBefore = ReadFile("sample.db");
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"add", "1/2/200", "Gallery spot"},
             {"params", "--device", "5", "set", "2", "1"},
             {"profile", "set", "Tool", "key", "value"},
             {"import", VARNOK_SAMPLE}}) {
        EXPECT_TRUE(FailedWith(RunOnSample(args), 1, "the database 'sample.db' is read-only; nothing was changed"))
            << args[0];
        EXPECT_EQ(ReadFile("sample.db"), strBefore);
    }
    // Computing tables only reads, so it must work on the same file that refused the four changes.
    EXPECT_TRUE(Succeeded(RunOnSample({"tables", "--device", "5"})));
}

TEST_F(TToolBadInputTest, BadProjectFilesLeaveTheDatabaseAsItWas)
{
    struct TCase {
        const char* szWhat;
        std::string strJson;
        const char* szMessage;
    };
    // The second case is well-formed JSON whose only object points to communication object 999999,
    // which the file does not define. The message has to give the place in the file, counted from
    // zero: the first device's first object.
    const std::vector<TCase> cases = {
        {"malformed", "{ \"format\": \"varnok-project\", \"version\": 1, ", ""},
        {"dangling reference",
         R"({"format": "varnok-project", "version": 1, "project": {"id": 2, "name": "Annex"},
             "devices": [{"id": 50, "name": "Lost", "objects": [{"id": 77001, "commObject": 999999, "links": []}]}]})",
         "devices[0].objects[0]"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.szWhat);
        WriteFile("bad.json", c.strJson);
        EXPECT_TRUE(FailedWith(RunOnSample({"import", "bad.json"}), 1, c.szMessage));
        EXPECT_EQ(ReadFile("sample.db"), strSampleBytes);
        // The same file again, now into a database that does not exist yet. The first import
        // checks that existing data survives, this one that a failed import leaves no new file
        // behind.
        EXPECT_TRUE(FailedWith(Run({"--db", "fresh.db", "import", "bad.json"}), 1, c.szMessage));
        EXPECT_FALSE(Exists("fresh.db")); // a database made for the import goes again
    }
    // The sample once more: every id is taken.
    EXPECT_TRUE(FailedWith(RunOnSample({"import", VARNOK_SAMPLE}), 1, "varnok: error: "));
    EXPECT_EQ(ReadFile("sample.db"), strSampleBytes);
    EXPECT_TRUE(FailedWith(RunOnSample({"import", "nowhere.json"}), 1, "cannot read 'nowhere.json'"));
}

TEST_F(TToolBadInputTest, ProjectMustBeChosenAndHoldTheDeviceGiven)
{
    // A second project in the sample makes the choice of project ambiguous. It has one group
    // address and no devices.
    WriteFile("annex.json", R"({"format": "varnok-project", "version": 1, "project": {"id": 2, "name": "Annex"},
                                "groupAddresses": [{"address": "1/0/1", "name": "Annex light", "id": 900001}]})");
    ASSERT_TRUE(Succeeded(RunOnSample({"import", "annex.json"})));
    const std::string strBefore = ReadFile("sample.db");
    for (const char* szCommand : {"tree", "tables", "uses", "check", "export", "add"}) {
        std::vector<std::string> args{szCommand};
        // uses and add get the arguments they require. Without them the command line itself would
        // be refused with exit code 2, before the question of the project comes up.
        if (args[0] == "uses")
            args.push_back("1/0/1");
        if (args[0] == "add")
            args.insert(args.end(), {"1/0/2", "x"});
        EXPECT_TRUE(FailedWith(RunOnSample(args), 1, "holds 2 projects: choose one with --project ID")) << szCommand;
    }
    // The sample does have a device 5, but in project 1. A device is looked for only within the
    // chosen project, so naming both must fail.
    EXPECT_TRUE(FailedWith(RunOnSample({"tree", "--project", "2", "--device", "5"}), 1, "no device 5 in project 2"));
    EXPECT_TRUE(FailedWith(RunOnSample({"tables", "--device", "-2"}), 2, "--device: -2 is out of range 1..2147483647"))
        << "a project device is no device to choose";
    EXPECT_TRUE(Succeeded(RunOnSample({"tree", "--project", "1"})));
    EXPECT_EQ(ReadFile("sample.db"), strBefore);
}

// Device 60 links its object by the sub group's id and device 61 by its address, but both mean
// 1/0/1. The missing parameter is therefore what makes device 60 fail, not the form of the link.
TEST_F(TToolBadInputTest, DeviceWithAnUngovernedObjectFailsAloneInTheTables)
{
    // Both devices' objects instantiate the communication object "Switch",
    // but only device 61 has the parameter that governs it.
    WriteFile("annex.json", R"({"format": "varnok-project", "version": 1, "project": {"id": 2, "name": "Annex"},
        "groupAddresses": [{"address": "1/0/1", "name": "Annex light", "id": 900001}],
        "parameters": [{"id": 9001, "number": 1, "name": "Function", "commObjectKey": 9001}],
        "commObjects": [{"id": 90010, "key": 9001, "parameterValue": 1, "number": 0, "name": "Switch"}],
        "devices": [
          {"id": 60, "name": "Broken", "objects": [{"id": 60001, "commObject": 90010, "number": 0,
                                                      "links": [{"subgroup": 900001, "flag": 1}]}]},
          {"id": 61, "name": "Fine", "parameters": [{"id": 6101, "parameter": 9001, "value": 1}],
           "objects": [{"id": 61001, "commObject": 90010, "number": 0, "links": [{"address": "1/0/1", "flag": 1}]}]}]})");
    ASSERT_TRUE(Succeeded(RunOnSample({"import", "annex.json"})));

    EXPECT_TRUE(FailedWith(RunOnSample({"tables", "--device", "60"}), 1,
                           "the group address table of device 60 could not be computed (result code 1: a device "
                           "object's communication object is not among the objects of the device's parameters)"));
    // Without --device the run covers both devices of the project. Device 60 fails first, yet
    // device 61 must still be computed and printed, and the exit code stays 1 because one of the
    // two failed.
    const TToolResult all = RunOnSample({"tables", "--project", "2"});
    EXPECT_EQ(all.iExitCode, 1);
    EXPECT_NE(all.strErr.find("device 60 could not be computed"), std::string::npos) << all.strErr;
    EXPECT_NE(all.strErr.find("varnok: error: the tables of 1 of 2 devices could not be computed"), std::string::npos);
    // Nothing of the failed device may reach standard output, not even its name. A reader of the
    // output gets complete tables only, and the failure is told on standard error.
    EXPECT_EQ(all.strOut.find("Broken"), std::string::npos);
    EXPECT_NE(all.strOut.find("Device 61  Fine\n  Group address table (1 entry)\n"), std::string::npos) << all.strOut;
}

TEST_F(TToolBadInputTest, BadArgumentsAreRefusedBeforeAnythingChanges)
{
    struct TCase {
        std::vector<std::string> Args;
        // In these cases 2 stands for a command line refused as it is written, and 1 for a request
        // that fails against the database or the file system, such as a device that is not there.
        int iExitCode;
        const char* szMessage;
    };
    // The addresses lie just past a limit. A part that is too large must not spill into the next
    // one: 1/8/0 would come to 1*2048 + 8*256 = 4096, which is 2/0/0. Names are limited in bytes,
    // so 50 two-byte characters are too long at 100 bytes. The bytes ED A0 80 would encode a
    // surrogate, which UTF-8 forbids. "K\xFC" "che" is split because the c would otherwise be read
    // as another hex digit of the escape.
    const std::vector<TCase> cases = {
        {{}, 2, "no command given"},
        {{"frobnicate"}, 2, "unknown command or argument 'frobnicate'"},
        {{"tree", "extra"}, 2, "extra"},
        {{"tables", "--device", "abc"}, 2, "--device: 'abc' is not a decimal number"},
        {{"tree", "--project", "0x1"}, 2, "--project: '0x1' is not a decimal number"},
        {{"tree", "--project", " 1"}, 2, "--project: ' 1' is not a decimal number"},
        {{"tree", "--project", ""}, 2, "--project: '' is not a decimal number"},
        {{"tree", "--project", "12345678901234567890123456"}, 2, "--project: 12345678901234567890123456 is out of range 1..2147483647"},
        {{"tables", "--device", "0"}, 2, "--device: 0 is out of range 1..2147483647"},
        {{"params"}, 2, "--device is required"},
        {{"wait", "-1"}, 2, "SECONDS needs a number from 0 to 86400, not -1"},
        {{"wait", "86401"}, 2, "SECONDS needs a number from 0 to 86400, not 86401"},
        {{"add", "16/0/1", "x"}, 2, "bad group address '16/0/1': expected main/middle/sub"},
        {{"add", "1/8/0", "x"}, 2, "expected main/middle/sub"},
        {{"add", "1/0/256", "x"}, 2, "expected main/middle/sub"},
        {{"add", "1/2048", "x"}, 2, "expected main/middle/sub"},
        {{"add", "1/-2/3", "x"}, 2, "expected main/middle/sub"},
        {{"add", "1/2/3/4", "x"}, 2, "expected main/middle/sub"},
        {{"add", " 5", "x"}, 2, "bad group address ' 5': no blanks around it"},
        {{"add", "00", "x"}, 2, "bad group address '00': 00 is written with leading zeros"},
        {{"add", "0032767", "x"}, 2, "bad group address '0032767': 0032767 is written with leading zeros"},
        {{"add", "1/0/99"}, 2, "NAME is required"},
        {{"add", "1/0/99", std::string(100, 'n')}, 2, "the name has 100 characters; a group address keeps at most 99"},
        {{"add", "1/0/99", Repeated("\xC3\xA4", 50)}, 2, "the name has 50 characters, 100 bytes; a group address keeps at most 99 bytes"},
        {{"add", "1/0/99", "K\xFC" "che"}, 2, "varnok: error: the name is not UTF-8\n"},
        {{"add", "1/0/99", "surrogate \xED\xA0\x80"}, 2, "varnok: error: the name is not UTF-8\n"},
        {{"params", "--device", "5", "set", "2", "bad\xFF", "--text"}, 2, "varnok: error: the text is not UTF-8\n"},
        {{"tree", "--device", "999"}, 1, "no device 999"},
        {{"tables", "--project", "7"}, 1, "no project 7"},
        {{"export", "-o", "sample.db"}, 2, "refusing to write the export over the database"},
        {{"export", "-o", "no/such/folder.json"}, 1, "cannot write 'no/such/folder.json'"},
        {{"import"}, 2, "import needs a FILE.json or --csv FILE"},
        {{"import", "a.json", "--csv", "b.csv"}, 2, "FILE.json and --csv cannot be given together"},
        {{"profile", "get", "--type", "float", "a", "b"}, 2, "float"},
    };
    for (const TCase& c : cases) {
        const TToolResult result = RunOnSample(c.Args);
        // The first case has no arguments at all, so Args[0] may be read only after the check for
        // empty.
        EXPECT_TRUE(FailedWith(result, c.iExitCode, c.szMessage)) << (c.Args.empty() ? "" : c.Args[0]);
        // Compared after every case, so that a change is reported with the case that made it. It
        // matters most for the export onto sample.db, which would overwrite the database itself.
        EXPECT_EQ(ReadFile("sample.db"), strSampleBytes);
    }
}

TEST_F(TToolBadInputTest, EveryCommandHasHelp)
{
    // A fixed list: a new command is covered by this test only once its name is added here.
    for (const char* szCommand : {"import", "export", "projects", "tree", "tables", "uses", "check", "params", "add",
                                  "profile", "log", "wait"}) {
        // No database and no other arguments are given, so --help has to take effect before
        // required ones are asked for. add, for example, normally insists on a NAME.
        const TToolResult result = Run({szCommand, "--help"});
        EXPECT_EQ(result.iExitCode, 0) << szCommand;
        EXPECT_NE(result.strOut.find("--db FILE"), std::string::npos) << szCommand;
    }
    // params and profile both have a get and a set of their own. Help for them must work without
    // the --device that params otherwise requires.
    for (const char* szSub : {"get", "set"}) {
        EXPECT_EQ(Run({"params", szSub, "--help"}).iExitCode, 0);
        EXPECT_EQ(Run({"profile", szSub, "--help"}).iExitCode, 0);
    }
}

} // namespace
