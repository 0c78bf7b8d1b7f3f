// The commands that keep a plan on the sample project: rename, move, delete,
// free, find, and tree and uses of a range. Changes are read back through
// tree and tables; refused ones leave the database byte for byte.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <sqlite3.h>

#include "ToolFixture.h"

namespace {

using TToolEditTest = TToolFixture;

// A move changes the addresses and keeps the ids, so links held by id follow along. The test
// checks this in the tool's answer, a device's table, the tree and the log.
TEST_F(TToolEditTest, MovedMainGroupIsWhatTheDeviceTablesShow)
{
    const TToolResult moved = RunOnSample({"move", "3/-/-", "5/-/-"});
    ASSERT_TRUE(Succeeded(moved));
    // The inner find gives the end of the first line and the outer one the end of the second, so
    // the summary and the column heads are compared without the 120 rows.
    EXPECT_EQ(moved.strOut.substr(0, moved.strOut.find('\n', moved.strOut.find('\n') + 1) + 1),
              "Moved main group 3/-/- 'Heating' to 5/-/- in project 1 of 'sample.db': 120 group addresses, ids kept.\n"
              "     id  from    to      name\n");
    // Id 30021 still looks like 3/0/21 after the move to 5/0/21. An id must not be read as an
    // address.
    EXPECT_NE(moved.strOut.find("\n  30021  3/0/21  5/0/21  Living room setpoint\n"), std::string::npos);

    const TToolResult tables = RunOnSample({"tables", "--device", "6"});
    ASSERT_TRUE(Succeeded(tables));
    // The table runs in address order, so the move also changes positions: as 3/0/21 the setpoint
    // would stand before 4/0/12, as 5/0/21 it stands after it. Only the first three of the five
    // entries are compared.
    EXPECT_NE(tables.strOut.find("  Group address table (5 entries)\n"
                                 "    group  address  name\n"
                                 "        1  4/0/12   Frost protection\n"
                                 "        2  5/0/21   Living room setpoint\n"
                                 "        3  5/0/22   Living room actual temperature\n"),
              std::string::npos)
        << tables.strOut;
    const std::string strTree = RunOnSample({"tree"}).strOut;
    EXPECT_NE(strTree.find("\u2500 5 Heating\n"), std::string::npos);
    EXPECT_EQ(strTree.find("\u2500 3 Heating\n"), std::string::npos);

    // The log is named after the project, not after the database file.
    const std::string strLog = ReadFile("Sample Building.log");
    EXPECT_NE(strLog.find("\tmove 3/-/- 'Heating' to 5/-/- (120 group addresses, ids kept)\n"), std::string::npos)
        << strLog;
}

TEST_F(TToolEditTest, ADryRunPrintsTheSameAndWritesNothing)
{
    // The dry run has to come first: the real move empties 3/-/-, and both must start from the
    // same database for their output to be equal.
    const TToolResult dry = RunOnSample({"move", "3/-/-", "5/-/-", "--dry-run"});
    ASSERT_TRUE(Succeeded(dry));
    EXPECT_EQ(ReadFile("sample.db"), strSampleBytes);
    EXPECT_FALSE(Exists("Sample Building.log"));
    const TToolResult real = RunOnSample({"move", "3/-/-", "5/-/-"});
    EXPECT_EQ(dry.strOut, real.strOut + "Dry run: nothing was changed.\n");

    // The plan reports the two links it would remove. The uses call afterwards succeeds only if
    // 4/0/7 still exists.
    const nlohmann::json planned = RunJson({"delete", "4/0/7", "--unlink", "--dry-run", "--json"});
    EXPECT_EQ(planned["dryRun"], true);
    EXPECT_EQ(planned["unlinked"].size(), 2u);
    EXPECT_TRUE(Succeeded(RunOnSample({"uses", "4/0/7"}))) << "still there";
}

// Exit code 2 is for arguments that are wrong in themselves, such as middle group 9. Exit code 1
// is for a request that reads well but that the project's contents rule out, such as a taken
// target.
TEST_F(TToolEditTest, RefusedEditsNameWhyAndChangeNothing)
{
    struct TCase {
        std::vector<std::string> Args;
        int iExitCode;
        const char* szWhy;
    };
    // A lone "9" is read as a free-form address, 0/0/9, so it is no target for a middle group.
    // Moving 3/-/- onto 1/-/- fails because the numbers inside both groups coincide. "4/0" is
    // refused as ambiguous in this three-level project, while a two-level project takes two parts
    // as an address. The name of 100 one-byte letters is just one over the limit of 99.
    const std::vector<TCase> cases = {
        {{"move", "4/0/12", "4/0/1"}, 1, "cannot move group address 4/0/12 to 4/0/1: 4/0/1 'All lights off' (id 40001) is there already"},
        {{"move", "3/-/-", "1/-/-"}, 1, "cannot move main group 3/-/- to 1/-/-: 120 group addresses are there already: 1/0/1 'Entrance hall on/off' (id 10001), 1/0/2"},
        {{"move", "4/0/-", "9"}, 2, "a middle group moves onto a middle group, not onto group address 0/0/9"},
        {{"move", "4/9/-", "5/0/-"}, 2, "bad group address '4/9/-': middle group 9 is out of range 0..7"},
        {{"move", "4/0/99", "4/0/100"}, 1, "project 1 has no group address 4/0/99"},
        {{"delete", "4/0/7"}, 1, "group address 4/0/7 'Presence building' is linked 2 times: 4/0/7 by device 5 '1.1.5 Push button 4-fold, entrance hall' object 12 'Status LED', 4/0/7 by device 12"},
        {{"delete", "4/0/7"}, 1, "(--unlink removes the links too)"},
        {{"delete", "6/-/-"}, 1, "project 1 has no main group 6/-/-"},
        {{"rename", "4/0", "x"}, 2, "bad group address '4/0': it could be the middle group 4/0/- or the two-level address 4/0 (4/0/0)"},
        {{"rename", "4/0/1", std::string(100, 'n')}, 2, "the name has 100 characters; a group keeps at most 99 bytes"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Args[0] + " " + c.Args[1]);
        EXPECT_TRUE(FailedWith(RunOnSample(c.Args), c.iExitCode, c.szWhy));
        // Compared after each case, so a partial write is pinned to the command that made it and
        // cannot carry over to the next case.
        EXPECT_EQ(ReadFile("sample.db"), strSampleBytes);
    }
    // Refused edits leave no log entry either; the file is not even created.
    EXPECT_FALSE(Exists("Sample Building.log"));
}

// The same delete is refused without --unlink, because 4/0/7 is linked twice. With it, the answer
// lists both links with device, object and flag, which is what someone would need to restore them
// by hand.
TEST_F(TToolEditTest, DeleteWithItsLinksListsThem)
{
    const TToolResult deleted = RunOnSample({"delete", "4/0/7", "--unlink"});
    ASSERT_TRUE(Succeeded(deleted));
    EXPECT_EQ(deleted.strOut,
              "Deleted group address 4/0/7 'Presence building' from project 1 of 'sample.db': 1 group address, 2 links.\n"
              "     id  address  name\n"
              "  40007  4/0/7    Presence building\n"
              "  Links removed:\n"
              "    address  device  device name                              object  object name       flag\n"
              "    4/0/7         5  1.1.5 Push button 4-fold, entrance hall      12  Status LED           1\n"
              "    4/0/7        12  1.3.2 Presence detector, upper landing        0  Presence: switch     0\n");
    EXPECT_TRUE(FailedWith(RunOnSample({"uses", "4/0/7"}), 1, "has no group address 4/0/7"));
    // Device 12 held one of the two links, so its tables must no longer mention the address.
    EXPECT_EQ(RunOnSample({"tables", "--device", "12"}).strOut.find("4/0/7"), std::string::npos);
    EXPECT_NE(ReadFile("Sample Building.log").find("\tdelete 4/0/7 'Presence building' (1 group address, 2 links)\n"),
              std::string::npos);
}

TEST_F(TToolEditTest, RenameAndMoveAsJson)
{
    const nlohmann::json renamed = RunJson({"rename", "4/0/-", "Whole building"});
    // Addresses are given three-level and answered two-level, where the second part is middle *
    // 256 + sub. So 4/0/12 becomes 4/12, and 7/1/3 becomes 7/259 (1 * 256 + 3).
    const nlohmann::json moved = RunJson({"move", "4/0/12", "7/1/3", "--json", "--form", "two-level"});
    EXPECT_EQ(moved["edit"], "move");
    EXPECT_EQ(moved["source"], "4/12");
    EXPECT_EQ(moved["target"], "7/259");
    // The sample has neither main group 7 nor middle group 7/1, so the move creates both. They get
    // no names, which is why the tree below shows bare numbers for them.
    EXPECT_EQ(moved["made"].size(), 2u) << "main group 7 and middle group 7/1";
    EXPECT_EQ(moved["moved"][0], (nlohmann::json{{"id", 40012}, {"from", "4/12"}, {"to", "7/259"},
                                                {"name", "Frost protection"}}));
    const std::string strTree = RunOnSample({"tree", "7/-/-"}).strOut;
    EXPECT_EQ(strTree, "Sample Building (project 1): main group 7/-/-, 1 of 342 group addresses\n"
                       "\u2514\u2500\u2500 7\n"
                       "    \u2514\u2500\u2500 7/1\n"
                       "        \u2514\u2500\u2500 7/1/3 Frost protection\n");
    const std::string strPart = RunOnSample({"tree", "4/0/-"}).strOut;
    // rfind from position 0 tests that the text starts with this line. Middle group 4/0 had 12
    // addresses and lost one to 7/1/3, so 11 remain, while the total stays 342.
    EXPECT_EQ(strPart.rfind("Sample Building (project 1): middle group 4/0/- 'Whole building', 11 of 342 group addresses\n", 0), 0u)
        << strPart;
    EXPECT_NE(strPart.find("\u2500 4/0 Whole building\n"), std::string::npos);
}

// Groups that exist on both sides are merged: the addresses go into the target group, and the
// emptied source group is removed and named in the answer.
TEST_F(TToolEditTest, AMoveIntoAnExistingGroupNamesTheGroupsItEmptied)
{
    // Adding 6/0/200 creates main group 6 and middle group 6/0 as an existing target. Number 200
    // is not among the 40 addresses moved in, so nothing collides.
    ASSERT_TRUE(Succeeded(RunOnSample({"add", "6/0/200", "Six"})));
    ASSERT_TRUE(Succeeded(RunOnSample({"rename", "6/0/-", "Mid six"})));
    // Kept so that the second half can start again from this state, with 6/0 in place and 1/0 not
    // yet moved.
    const std::string strBefore = ReadFile("sample.db");

    const TToolResult middle = RunOnSample({"move", "1/0/-", "6/0/-"});
    ASSERT_TRUE(Succeeded(middle));
    EXPECT_NE(middle.strOut.find(": 40 group addresses, ids kept.\n"
                                 "  removed middle group 1/0/- 'Ground floor' (id 1010, now empty)\n"),
              std::string::npos)
        << middle.strOut;
    EXPECT_NE(ReadFile("Sample Building.log")
                  .find("\tmove 1/0/- 'Ground floor' to 6/0/- (40 group addresses, ids kept; removed middle group "
                        "1/0/- 'Ground floor' (id 1010))\n"),
              std::string::npos);

    // A main group: the main group and each middle group the target has too.
    WriteFile("sample.db", strBefore);
    const nlohmann::json main = RunJson({"move", "1/-/-", "6/-/-", "--json"});
    // Only groups that the target has too are removed: main group 1 and middle group 1/0. Other
    // middle groups of 1, such as 1/2, have no counterpart under 6 and move over with their own
    // ids.
    EXPECT_EQ(main["removed"], (nlohmann::json{{{"level", "main"}, {"range", "1/-/-"}, {"id", 101}, {"name", "Lighting"}},
                                               {{"level", "middle"}, {"range", "1/0/-"}, {"id", 1010},
                                                {"name", "Ground floor"}}}));
    // A move to a new place removes nothing.
    EXPECT_EQ(RunJson({"move", "6/-/-", "7/-/-", "--json", "--dry-run"})["removed"], nlohmann::json::array());
}

// Free addresses are listed in ascending order, one unless -n asks for more, and written in the
// form given by --form.
TEST_F(TToolEditTest, FreeAddressesInTheFormGiven)
{
    struct TCase {
        std::vector<std::string> Args;
        const char* szOut;
    };
    // Middle group 4/0 uses 1 to 12, so the first free ones are 4/0/0, 4/0/13 and 4/0/14. In
    // two-level form these begin 4/0 and 4/13. In free form 4/0/0 is 4 * 2048 = 8192.
    const std::vector<TCase> cases = {
        {{"free"}, "0/0/0\n"},
        {{"free", "4/0/-", "-n", "3"}, "4/0/0\n4/0/13\n4/0/14\n"},
        {{"free", "4/-", "-n", "2", "--form", "two-level"}, "4/0\n4/13\n"},
        {{"free", "4/0/-", "--form", "free"}, "8192\n"},
        {{"free", "1/0/1"}, ""}, // taken: full
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Args.size() > 1 ? c.Args[1] : "project");
        const TToolResult result = RunOnSample(c.Args);
        // An empty expected text marks the case without an answer, which must fail with exit code
        // 1 and a message instead of printing nothing and succeeding.
        if (*c.szOut == '\0') {
            EXPECT_TRUE(FailedWith(result, 1, "group address 1/0/1 of project 1 has no free group address"));
            continue;
        }
        EXPECT_TRUE(Succeeded(result));
        EXPECT_EQ(result.strOut, c.szOut);
    }
    // The inner list holds two plain strings, not key and value pairs, so the JSON library builds
    // an array from it and not an object.
    EXPECT_EQ(RunJson({"free", "4/0/-", "-n", "2", "--json"}),
              (nlohmann::json{{"project", 1}, {"range", "4/0/-"}, {"free", {"4/0/0", "4/0/13"}}}));
}

// Nothing found with --json: the empty answer on standard output besides
// the message and exit code 1, so a script tells it from a failure.
TEST_F(TToolEditTest, AnEmptyAnswerIsStillJson)
{
    struct TCase {
        std::vector<std::string> Args;
        // Built from braces: a list whose elements are all pairs starting with a string becomes a
        // JSON object. The empty lists are spelled json::array() so that they compare as arrays.
        nlohmann::json Answer;
        const char* szError;
    };
    const std::vector<TCase> cases = {
        {{"free", "1/0/1", "--json"},
         {{"project", 1}, {"range", "1/0/1"}, {"free", nlohmann::json::array()}},
         "has no free group address"},
        {{"find", "zzz", "--json"},
         {{"project", 1}, {"text", "zzz"}, {"matches", nlohmann::json::array()}},
         "nothing in project 1 'Sample Building' is named like 'zzz'"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Args.front());
        const TToolResult result = RunOnSample(c.Args);
        EXPECT_EQ(result.iExitCode, 1);
        // With exceptions off, unreadable output gives a discarded value that fails the
        // comparison. The test then prints the output and goes on to the next case instead of
        // stopping in a throw.
        EXPECT_EQ(nlohmann::json::parse(result.strOut, nullptr, false), c.Answer) << result.strOut;
        EXPECT_NE(result.strErr.find(c.szError), std::string::npos) << result.strErr;
    }
}

TEST_F(TToolEditTest, FindsANameInAnotherScriptAndByAddress)
{
    // Stored in capitals and searched in small letters, so the match has to ignore case beyond
    // ASCII. SQLite's built-in LIKE folds ASCII letters only and would not find it.
    ASSERT_TRUE(Succeeded(RunOnSample({"rename", "4/0/12", "ЗАЩИТА ОТ ЗАМЕРЗАНИЯ"})));
    const TToolResult found = RunOnSample({"find", "защита"});
    ASSERT_TRUE(Succeeded(found));
    EXPECT_EQ(found.strOut, "1 match for 'защита' in project 1 'Sample Building'\n"
                            "  kind           where   name\n"
                            "  group address  4/0/12  ЗАЩИТА ОТ ЗАМЕРЗАНИЯ\n");
    // A search text that reads as a range finds the group itself, marked byAddress. The addresses
    // inside it are not listed, hence exactly one match.
    const nlohmann::json byAddress = RunJson({"find", "4/0/-", "--json"});
    ASSERT_EQ(byAddress["matches"].size(), 1u);
    EXPECT_EQ(byAddress["matches"][0]["kind"], "middleGroup");
    EXPECT_EQ(byAddress["matches"][0]["byAddress"], true);
    // Object names are searched too. This one belongs to object 0 of device 12, and its match
    // names the device.
    const nlohmann::json objects = RunJson({"find", "PRESENCE: SWITCH", "--json"});
    ASSERT_EQ(objects["matches"].size(), 1u);
    EXPECT_EQ(objects["matches"][0]["kind"], "object");
    EXPECT_EQ(objects["matches"][0]["device"], 12);
    EXPECT_TRUE(FailedWith(RunOnSample({"find", "no such thing"}), 1, "nothing in project 1 'Sample Building'"));

    // A name that is also a command's name is the argument, not a command.
    ASSERT_TRUE(Succeeded(RunOnSample({"rename", "4/0/11", "tree"})));
    EXPECT_EQ(RunJson({"find", "tree", "--json"})["matches"][0]["address"], "4/0/11");
}

TEST_F(TToolEditTest, UsesOfARangeInEachForm)
{
    // Only the first line is compared. The counts equal those of main group 4 below, because all
    // 12 of its addresses lie in middle group 4/0.
    const std::string strMiddle = RunOnSample({"uses", "4/0/-"}).strOut;
    EXPECT_EQ(strMiddle.substr(0, strMiddle.find('\n') + 1),
              "Middle group 4/0/- 'Building' (12 group addresses): 47 uses\n");
    // "4/-" and "4/-/-" name the same main group, and the answer uses the long form for both.
    const TToolResult main = RunOnSample({"uses", "4/-"});
    ASSERT_TRUE(Succeeded(main));
    EXPECT_EQ(main.strOut.substr(0, main.strOut.find('\n') + 1),
              "Main group 4/-/- 'Central functions' (12 group addresses): 47 uses\n");
    EXPECT_NE(main.strOut.find("\n  4/0/7    Presence building       5  1.1.5 Push button 4-fold"), std::string::npos)
        << main.strOut;
    const nlohmann::json document = RunJson({"uses", "4/-/-", "--json"});
    EXPECT_EQ(document["range"], "4/-/-");
    ASSERT_EQ(document["addresses"].size(), 12u);
    // The list starts at 4/0/1, since 4/0/0 is not in use, so index 6 is 4/0/7. Its two uses are
    // the two links that the delete test removes.
    EXPECT_EQ(document["addresses"][6]["address"], "4/0/7");
    EXPECT_EQ(document["addresses"][6]["uses"].size(), 2u);
    // Middle group 5 is within 0..7 but absent from the project, so this exits 1, unlike the
    // malformed 4/9/-, which exits 2.
    EXPECT_TRUE(FailedWith(RunOnSample({"uses", "4/5/-"}), 1, "project 1 'Sample Building' has no middle group 4/5/-"));
    EXPECT_TRUE(FailedWith(RunOnSample({"tree", "4/5/-"}), 1, "project 1 'Sample Building' has no middle group 4/5/-"));
}

// A second connection holds the write lock while the tool starts. The move must wait for the lock
// and then complete, not fail because the database is busy.
TEST_F(TToolEditTest, AnEditWaitsForAnotherWriterAndThenChanges)
{
    sqlite3* pDb = nullptr;
    ASSERT_EQ(sqlite3_open(PathOf("sample.db").c_str(), &pDb), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without changing a row. A plain BEGIN would
    // take no lock until the first statement.
    ASSERT_EQ(sqlite3_exec(pDb, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    TToolRunner runner(strWorkDir);
    // Started in the background, because the lock is released by this same thread. Waiting for the
    // tool's end before the COMMIT would leave both sides waiting.
    const pid_t pid = runner.Start({"--db", "sample.db", "move", "4/0/12", "4/0/13"});
    // Gives the tool time to start and run into the lock. Released too early, the lock would be
    // gone before the move needed it, and the wait would go untested.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    ASSERT_EQ(sqlite3_exec(pDb, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(pDb);
    const TToolResult result = runner.Finish(pid);
    EXPECT_EQ(result.iExitCode, 0) << result.strErr;
    EXPECT_EQ(result.strOut.substr(0, result.strOut.find('\n')),
              "Moved group address 4/0/12 'Frost protection' to 4/0/13 in project 1 of 'sample.db': 1 group address, ids kept.");
    EXPECT_NE(RunOnSample({"tree", "4/0/-"}).strOut.find("\u2500 4/0/13 Frost protection\n"), std::string::npos);
}

TEST_F(TToolEditTest, AProjectKeptTwoLevelReadsTwoPartsAsItsAddresses)
{
    // 1/517 has a second part above 255, which is normal in two-level form: 517 = 2 * 256 + 5, so
    // it would be 1/2/5 in three-level form. The import keeps the project two-level, as the
    // answers below show.
    WriteFile("flat.json", R"({"format": "varnok-project", "version": 2, "project": {"id": 1, "name": "Flat"},
        "groupAddresses": [{"address": "1/517", "name": "Hall", "id": 11}, {"address": "1/3", "name": "Kitchen", "id": 12}]})");
    ASSERT_TRUE(Succeeded(Run({"--db", "flat.db", "import", "flat.json"})));
    // No --form is given. Two parts are taken as an address here, where the three-level sample
    // refuses "4/0" as ambiguous.
    const TToolResult renamed = Run({"--db", "flat.db", "rename", "1/3", "Kitchen light"});
    ASSERT_TRUE(Succeeded(renamed));
    EXPECT_EQ(renamed.strOut, "Renamed group address 1/3 'Kitchen' to 'Kitchen light' (id 12) in project 1 of 'flat.db'.\n");
    // Only 1/3 and 1/517 are taken, so the first two free addresses are 1/0 and 1/1, written in
    // the project's own form.
    EXPECT_EQ(Run({"--db", "flat.db", "free", "1/-", "-n", "2"}).strOut, "1/0\n1/1\n");
}

} // namespace
