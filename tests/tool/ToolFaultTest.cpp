// Tool behaviour the faults planted in tests/mutants/ showed untested: the
// last value each limit takes, reading commands on a write-protected
// database, the profile's values and project, small and empty tables, the
// two-level view, and what a user sees when output and errors share one
// terminal or a write fails.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "ToolFixture.h"

namespace {

using TToolFaultTest = TToolFixture;

// Modes do not bind the superuser, so for root the header's write version
// goes above 2 too: SQLite then treats the file as read-only itself.
void WriteProtect(const std::string& strPath)
{
    // The temporary stream closes at the end of this statement, so the byte is in the file before
    // the mode changes. For root the call alters sample.db itself: bytes to compare with must be
    // read after it, and strSampleBytes no longer matches.
    if (::geteuid() == 0)
        std::fstream(strPath, std::ios::in | std::ios::out | std::ios::binary).seekp(18).put('\3');
    ::chmod(strPath.c_str(), 0444);
}

// Project 2 "Annex" beside the sample: device 60's object is governed by a
// parameter the device lacks (its tables fail); device 61 has nothing;
// device 62 has object number 200 on 1/0/1 and a parameter with a
// non-ASCII name.
const char* const szAnnexJson = R"({"format": "varnok-project", "version": 1, "project": {"id": 2, "name": "Annex"},
    "groupAddresses": [{"address": "1/0/1", "name": "Annex light"}],
    "parameters": [{"id": 9001, "number": 1, "commObjectKey": 9001},
                   {"id": 9002, "number": 2, "name": "Gr\u00fcn", "commObjectKey": 9002},
                   {"id": 9003, "number": 3, "name": "Blue", "commObjectKey": 9003}],
    "commObjects": [{"id": 90010, "key": 9001, "parameterValue": 1, "number": 0},
                    {"id": 90020, "key": 9002, "parameterValue": 1, "number": 200, "name": "Wide"}],
    "devices": [{"id": 60, "objects": [{"id": 60001, "commObject": 90010, "number": 0,
                                        "links": [{"address": "1/0/1"}]}]},
                {"id": 61, "name": "Fine"},
                {"id": 62, "name": "High",
                 "parameters": [{"id": 6202, "parameter": 9002, "value": 1}, {"id": 6203, "parameter": 9003}],
                 "objects": [{"id": 62001, "commObject": 90020, "number": 200,
                              "links": [{"address": "1/0/1", "flag": 1}]}]}]})";

// The annex is imported into the same sample.db, so the sample stays beside it as project 1. Tests
// reach the annex with --project 2 or by the device numbers 60 to 62. strSampleBytes is taken
// before this import and does not describe the database these tests see.
class TToolAnnexTest : public TToolFixture {
protected:
    void SetUp() override
    {
        // The base comes first: it makes strWorkDir, which WriteFile needs, and the sample.db that
        // the import below adds to.
        TToolFixture::SetUp();
        WriteFile("annex.json", szAnnexJson);
        ASSERT_TRUE(Succeeded(RunOnSample({"import", "annex.json"})));
    }
};

TEST_F(TToolFaultTest, LimitsTakeTheirLastValue)
{
    // A name of 99 characters must come back whole. The newline searched for right after it would
    // be missed if the name were cut or anything were added.
    const std::string strName(99, 'n');
    ASSERT_TRUE(Succeeded(RunOnSample({"add", "1/0/99", strName})));
    EXPECT_NE(RunOnSample({"tree"}).strOut.find("1/0/99 " + strName + "\n"), std::string::npos);

    // The text is read back through --json and compared in full, so a value cut even by its last
    // character fails.
    const std::string strText(1000, 't');
    ASSERT_TRUE(Succeeded(RunOnSample({"params", "--device", "5", "set", "--text", "5", strText})));
    EXPECT_EQ(RunJson({"params", "--device", "5", "--json", "get", "5"})["parameters"][0]["text"], strText);
}

TEST_F(TToolFaultTest, ArgumentsJustOutsideTheirFormAreUsageErrors)
{
    // 32768 and -32769 lie one step outside the signed 16-bit range. Cut to 16 bits they would
    // turn into -32768 and 32767, and 65535 into -1, so the check has to come before any
    // narrowing. The forms 1/-/- and 1/2/- name a whole group, as delete and move accept them, but
    // add needs a full address.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"params", "--device", "5", "get", "32768"}, "parameter number 32768 is out of range"},
        {{"params", "--device", "5", "get", "65535"}, "parameter number 65535 is out of range"},
        {{"params", "--device", "5", "get", "-32769"}, "parameter number -32769 is out of range"},
        {{"add", "1/-/-", "x"}, "bad group address '1/-/-'"},
        {{"add", "1/2/-", "x"}, "bad group address '1/2/-'"},
    };
    for (const auto& [args, strMessage] : cases) {
        // Exit code 2 marks a wrong command line; a well-formed command that fails ends with 1.
        EXPECT_TRUE(FailedWith(RunOnSample(args), 2, strMessage)) << strMessage;
        // Compared after each case, so a command that wrote something before refusing is caught
        // with its own arguments.
        EXPECT_EQ(ReadFile("sample.db"), strSampleBytes);
    }
}

TEST_F(TToolFaultTest, ReadingCommandsServeAWriteProtectedDatabase)
{
    WriteProtect(PathOf("sample.db"));
    // Read after WriteProtect, which for root changes a header byte; strSampleBytes would then
    // differ even if no command wrote.
    const std::string strBefore = ReadFile("sample.db");
    // Succeeded also demands an empty standard error, so a command that works but complains about
    // the read-only file fails here. The profile key does not exist: the default has to be
    // answered without being stored.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"params", "--device", "5"},
             {"params", "--device", "5", "get", "1"},
             {"tree", "--lazy"},
             {"export"},
             {"projects"},
             {"profile", "get", "Tool", "missing", "--default", "x"}}) {
        EXPECT_TRUE(Succeeded(RunOnSample(args))) << args[0];
    }
    EXPECT_EQ(ReadFile("sample.db"), strBefore);
}

TEST_F(TToolFaultTest, ProfileBoolsTakeBothSpellings)
{
    // All four spellings go to the same key, so each round also replaces the value before it. The
    // step from "1" to "false" would still read 1 if the second set were lost.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"true", "1"}, {"1", "1"}, {"false", "0"}, {"0", "0"}};
    for (const auto& [szStored, szRead] : cases) {
        ASSERT_TRUE(Succeeded(RunOnSample({"profile", "set", "Tool", "flag", szStored, "--type", "bool"}))) << szStored;
        // The value is printed in one form whatever was typed: after setting "true", get prints
        // "1" and a newline.
        EXPECT_EQ(RunOnSample({"profile", "get", "Tool", "flag", "--type", "bool"}).strOut, std::string(szRead) + "\n")
            << szStored;
    }
}

TEST_F(TToolFaultTest, ProfileRefusesAnUnknownProject)
{
    // The default stands in for a missing value, not for a missing project, so get fails here
    // although --default is given. The exit code is 1 because the command line itself is well
    // formed.
    EXPECT_TRUE(FailedWith(RunOnSample({"profile", "--project", "9", "get", "Tool", "k", "--default", "x"}), 1,
                           "no project 9"));
    EXPECT_TRUE(FailedWith(RunOnSample({"profile", "--project", "9", "set", "Tool", "k", "v"}), 1, "no project 9"));
    // The refused set must not leave a value behind for project 9.
    EXPECT_EQ(ReadFile("sample.db"), strSampleBytes);
}

TEST_F(TToolAnnexTest, TheClosingErrorFollowsTheOutputItSpeaksOf)
{
    // RunMerged is needed to see the order: Run keeps the two streams apart. Output still held in
    // a buffer when the error is written would come out after it. Device 60 fails while 61 and 62
    // are shown, hence "1 of 3" and exit code 1.
    const TToolResult seen = RunMerged(strWorkDir, "--db sample.db tables --project 2");
    EXPECT_EQ(seen.iExitCode, 1);
    const size_t dwOutput = seen.strOut.find("Device 62  High\n");
    const size_t dwSummary = seen.strOut.find("varnok: error: the tables of 1 of 3 devices");
    // Both texts must be found before their places are compared. npos is the largest size_t, so a
    // missing summary would otherwise pass as coming last.
    ASSERT_NE(dwOutput, std::string::npos) << seen.strOut;
    ASSERT_NE(dwSummary, std::string::npos) << seen.strOut;
    EXPECT_LT(dwOutput, dwSummary) << seen.strOut;
}

TEST_F(TToolAnnexTest, TablesShowEmptyTablesAndHighObjectNumbers)
{
    // Device 61 has no objects at all. That is a valid state, not an error: exit code 0, with both
    // headings printed and a count of 0.
    const TToolResult empty = RunOnSample({"tables", "--device", "61"});
    ASSERT_TRUE(Succeeded(empty));
    EXPECT_NE(empty.strOut.find("  Group address table (0 entries)\n"), std::string::npos) << empty.strOut;
    EXPECT_NE(empty.strOut.find("  Association table (0 entries)\n"), std::string::npos) << empty.strOut;

    // Object number 200 does not fit a signed byte, where it would read as -56. The size is
    // asserted first because reading an index past the end of a const json array is undefined.
    const nlohmann::json high = RunJson({"tables", "--device", "62", "--json"});
    ASSERT_EQ(high["devices"][0]["associations"].size(), 1u);
    EXPECT_EQ(high["devices"][0]["associations"][0]["object"], 200);
    EXPECT_EQ(high["devices"][0]["associations"][0]["objectName"], "Wide");
}

TEST_F(TToolAnnexTest, TableColumnsCountCharactersNotBytes)
{
    const TToolResult result = RunOnSample({"params", "--device", "62"});
    ASSERT_TRUE(Succeeded(result));
    // "Grün" has 4 characters but 5 bytes in UTF-8. Counted in bytes, the name column would be 5
    // wide and the columns after it would shift. Parameter 2 has value 1, which selects object
    // 200; parameter 3 was imported without a value and shows 0, with "-" for no object.
    EXPECT_EQ(result.strOut,
              "Device 62  High\n"
              "  number  name  value  text  objects for the value\n"
              "       2  Gr\u00fcn      1        200 Wide\n"
              "       3  Blue      0        -\n");
}

TEST_F(TToolFaultTest, TheTwoLevelViewListsEveryAddressInItsForm)
{
    const TToolResult text = RunOnSample({"tree", "--two-level"});
    ASSERT_TRUE(Succeeded(text));
    // The last address of a main group closes its branch.
    for (const char* szLine : {"\u2502   \u2514\u2500\u2500 1/587 Loft brightness status\n",
                               "    \u2514\u2500\u2500 4/12 Frost protection\n"})
        EXPECT_NE(text.strOut.find(szLine), std::string::npos) << szLine;

    // The JSON keeps the three-level nesting even in this view; just the address text changes.
    // That lets the loop work out each address from the numbers around it.
    const nlohmann::json tree = RunJson({"tree", "--two-level", "--json"});
    EXPECT_EQ(tree["view"], "two-level");
    size_t dwSubs = 0;
    for (const auto& main : tree["groups"])
        for (const auto& middle : main["middles"])
            for (const auto& sub : middle["subs"]) {
                // The second part joins middle and sub group: middle group 2 with sub group 75
                // gives 2 * 256 + 75 = 587, the 1/587 looked for above.
                const int iValue = middle["number"].get<int>() * 256 + sub["number"].get<int>();
                EXPECT_EQ(sub["address"], std::to_string(main["number"].get<int>()) + "/" + std::to_string(iValue));
                ++dwSubs;
            }
    // The checks inside the loops pass when nothing is listed, so the total proves that no address
    // was left out.
    EXPECT_EQ(dwSubs, 342u);
}

TEST_F(TToolFaultTest, ALazyTreeOfAProjectWithoutGroupsIsEmpty)
{
    // The project has no "groupAddresses" key at all, just a device, so the import has to accept
    // its absence as an empty plan.
    WriteFile("shed.json", R"({"format": "varnok-project", "version": 1, "project": {"id": 3, "name": "Shed"},
                               "devices": [{"id": 70}]})");
    ASSERT_TRUE(Succeeded(RunOnSample({"import", "shed.json"})));
    const TToolResult result = RunOnSample({"tree", "--project", "3", "--lazy"});
    ASSERT_TRUE(Succeeded(result));
    // The whole output is compared: the heading line alone, with no branch under it and no error
    // for the missing groups.
    EXPECT_EQ(result.strOut, "Shed (project 3, 0 group addresses)\n");
}

TEST_F(TToolFaultTest, AFailedWriteIsReportedAndLeavesNoFile)
{
    // A small export fits the stream's buffer: only its flush meets the
    // file size limit (0 blocks, the signal ignored so write() fails).
    WriteFile("tiny.json", R"({"format": "varnok-project", "version": 1, "project": {"id": 1, "name": "Tiny"}})");
    // The database is made by a separate run without the limit, since the limit would stop writes
    // to tiny.db as well.
    ASSERT_TRUE(Succeeded(Run({"--db", "tiny.db", "import", "tiny.json"})));
    // Both settings reach the tool because the shell replaces itself with it: an ignored signal
    // and a file size limit survive exec. Standard error is on the pipe, so the message is looked
    // for in strOut.
    const TToolResult result = RunMerged(strWorkDir, "--db tiny.db export -o out.json", "trap '' XFSZ; ulimit -f 0; ");
    EXPECT_EQ(result.iExitCode, 1) << result.strOut;
    EXPECT_NE(result.strOut.find("varnok: error: cannot write 'out.json'"), std::string::npos) << result.strOut;
    EXPECT_FALSE(Exists("out.json"));

    // Standard output that cannot take the text: the flush finds out.
    const TToolResult full = RunMerged(strWorkDir, "--db tiny.db export >/dev/full");
    EXPECT_EQ(full.iExitCode, 1) << full.strOut;
    EXPECT_NE(full.strOut.find("varnok: error: cannot write to standard output"), std::string::npos) << full.strOut;
}

} // namespace
