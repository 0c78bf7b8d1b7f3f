// varnok merge: a project part into the project; conflicts listed and
// nothing written unless --take says which side wins.
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ToolFixture.h"

namespace {

// Merges a second database into the sample and compares the printed text, the exit code and the
// bytes of sample.db. MakePart gives the part the same origin as the project, so equal ids name
// the same address on both sides and a merge reports just what the test's SQL changed.
class TToolMergeTest : public TToolFixture {
protected:
    // part.db: the sample, worked on elsewhere.
    void MakePart(const std::string& strSql)
    {
        ASSERT_TRUE(Succeeded(Run({"--db", "part.db", "import", VARNOK_SAMPLE})));
        WriteFile("part.sql", strSql);
        // The script reaches the sqlite3 shell through a redirected file, so quotes inside it, as
        // in 'Porch', need no shell quoting; just the two paths are quoted.
        ASSERT_EQ(std::system(("sqlite3 '" + PathOf("part.db") + "' < '" + PathOf("part.sql") + "'").c_str()), 0);
    }
};

TEST_F(TToolMergeTest, PartWithoutConflictsIsMergedAndADryRunWritesNothing)
{
    // The SELECT borrows the middle group of address 10001, which is 1/0/1, so number 200 becomes
    // 1/0/200. Neither that address nor device 13 exists in the project, so both are plain
    // additions and no side has to be chosen.
    MakePart("INSERT INTO sub_groups (id, middle_group_id, number, name) SELECT 50000, middle_group_id, 200, 'Porch' "
             "FROM sub_groups WHERE id = 10001;\n"
             "INSERT INTO devices (id, project_id, name) VALUES (13, 1, 'Dimmer');\n");
    const TToolResult dry = RunOnSample({"merge", "part.db", "--dry-run"});
    ASSERT_TRUE(Succeeded(dry));
    EXPECT_EQ(ReadFile("sample.db"), strSampleBytes);
    const std::string strChanges = "2 changes: 1 address added, 1 device added\n"
                                   "Group addresses\n"
                                   "  + 1/0/200 'Porch' [id 50000]\n"
                                   "Devices\n"
                                   "  + device 13 'Dimmer'\n";
    EXPECT_EQ(dry.strOut, "Would apply the merge of 'part.db' to project 1 'Sample Building' of 'sample.db' (dry run, "
                          "nothing written):\n" + strChanges);
    const TToolResult merged = RunOnSample({"merge", "part.db"});
    ASSERT_TRUE(Succeeded(merged));
    // The first line differs between a dry run and a real merge, so it is cut off up to the first
    // line break; the list below it must be the one the dry run promised.
    EXPECT_EQ(merged.strOut.substr(merged.strOut.find('\n') + 1), strChanges);
    EXPECT_EQ(Run({"diff", "sample.db", "part.db"}).iExitCode, 0);
}

TEST_F(TToolMergeTest, ConflictsStopTheMergeUnlessASideIsTaken)
{
    // Two edits of different nature: the new name clashes with the project's for 1/0/1, a
    // conflict, while id 40011 going from 4/0/11 to 4/0/201 counts as an address the project
    // lacks.
    MakePart("UPDATE sub_groups SET name = 'Hall' WHERE id = 10001;\n"
             "UPDATE sub_groups SET number = 201 WHERE id = 40011;\n");
    const std::string strConflicts = "  1/0/1: 'Entrance hall on/off' here, 'Hall' in the part";
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"merge", "part.db"}, {"merge", "part.db", "--dry-run"}}) {
        EXPECT_TRUE(FailedWith(RunOnSample(args), 1,
                               "merge refused: 1 conflict (--take here or --take part says which side wins; nothing "
                               "written):\n" + strConflicts + "\n"));
        EXPECT_EQ(ReadFile("sample.db"), strSampleBytes);
    }

    const TToolResult here = RunOnSample({"merge", "part.db", "--take", "here", "--dry-run"});
    ASSERT_TRUE(Succeeded(here));
    EXPECT_NE(here.strOut.find("\n1 change: 1 address added\n"), std::string::npos) << here.strOut;
    EXPECT_NE(here.strOut.find("  + 4/0/201 'Brightness west'"), std::string::npos) << here.strOut;

    // The part's side of the name; the address the part has at another
    // place is added beside the project's, which keeps its links.
    const TToolResult part = RunOnSample({"merge", "part.db", "--take", "part"});
    ASSERT_TRUE(Succeeded(part));
    // The conflicts stay listed when a side is taken, ahead of the text that starts with
    // 'Applied'. Without that word find gives npos and substr the whole output, so any further
    // text fails the comparison.
    EXPECT_EQ(part.strOut.substr(0, part.strOut.find("Applied")),
              "1 conflict, the part's side taken:\n" + strConflicts + "\n");
    EXPECT_EQ(part.strOut.find(" moved to "), std::string::npos) << part.strOut;
    for (const char* szAddress : {"4/0/11", "4/0/201"})
        EXPECT_NE(RunOnSample({"tree", szAddress}).strOut.find(std::string(szAddress) + " Brightness west"),
                  std::string::npos)
            << szAddress;
}

// Details of an address both have: the part's where the project has none,
// a conflict where both have others.
TEST_F(TToolMergeTest, APartsDetailsAreTakenWhereTheProjectHasNone)
{
    MakePart("UPDATE sub_groups SET description = 'Door', value_type_main = 1, value_type_sub = 1 WHERE id = 10001;\n");
    const TToolResult merged = RunOnSample({"merge", "part.db", "--dry-run"});
    ASSERT_TRUE(Succeeded(merged));
    EXPECT_EQ(merged.strOut.substr(merged.strOut.find('\n') + 1),
              "1 change: 1 address changed\nGroup addresses\n"
              "  ~ 1/0/1: description '' -> 'Door', value type none -> 1.001\n");

    // Now both sides have a description, and they differ. The details conflict as one unit: the
    // value type is listed too, though the project has none there.
    WriteFile("here.sql", "UPDATE sub_groups SET description = 'Hall door' WHERE id = 10001;\n");
    ASSERT_EQ(std::system(("sqlite3 '" + PathOf("sample.db") + "' < '" + PathOf("here.sql") + "'").c_str()), 0);
    EXPECT_TRUE(FailedWith(RunOnSample({"merge", "part.db"}), 1,
                           "  1/0/1: description 'Hall door', value type none here, description 'Door', value type "
                           "1.001 in the part\n"));
    ASSERT_TRUE(Succeeded(RunOnSample({"merge", "part.db", "--take", "part"})));
    EXPECT_EQ(Run({"diff", "sample.db", "part.db"}).iExitCode, 0);
}

// A device that differs names its objects by number, as uses and diff do.
TEST_F(TToolMergeTest, ADeviceConflictNamesTheObjectsByNumber)
{
    // Removes the address and the link of object 0 from the project, while the part, the sample
    // file itself, still has both. Device 1 then differs by one link, which is told as what each
    // side has and the other lacks.
    ASSERT_TRUE(Succeeded(RunOnSample({"delete", "1/0/1", "--unlink"})));
    EXPECT_TRUE(FailedWith(RunOnSample({"merge", VARNOK_SAMPLE}), 1,
                           "  device 1 '1.1.1 Switch actuator 8-fold, ground floor': nothing the other side lacks "
                           "here, link of object 0 (device object 1001) to 1/0/1 in the part\n"));
}

// A part from a database of its own adds a device whose parameter values
// and objects have the ids of another device's rows here (each database
// numbers its rows alone): they are added under new ids, above every id of
// their table in the project and the part, with the links of the objects;
// the device holding the ids keeps its rows, and undo takes the merge back.
TEST_F(TToolMergeTest, APartsRowsWhoseIdsAnotherDeviceHoldsHereAreAddedUnderNewIds)
{
    // Here a device of its own (a copy of device 12) holds values 1301-1302
    // and objects 13001-13003; the part's new device 13 (a copy of device 2)
    // has values 1301-1304 and objects 13001-13008.
    WriteFile("here.sql",
              "INSERT INTO devices (id, project_id, name) VALUES (14, 1, '1.3.3 Presence detector, lower landing');\n"
              "INSERT INTO device_parameters SELECT id + 100, 14, parameter_id, value_long, value_string "
              "FROM device_parameters WHERE device_id = 12;\n"
              "INSERT INTO device_objects SELECT id + 1000, 14, comm_object_id, number, flag "
              "FROM device_objects WHERE device_id = 12;\n"
              "INSERT INTO sub_group_links (device_object_id, sub_group_id, flag) SELECT device_object_id + 1000, "
              "sub_group_id, flag FROM sub_group_links WHERE device_object_id BETWEEN 12001 AND 12003;\n");
    ASSERT_EQ(std::system(("sqlite3 '" + PathOf("sample.db") + "' < '" + PathOf("here.sql") + "'").c_str()), 0);
    MakePart("INSERT INTO devices (id, project_id, name) VALUES (13, 1, '1.3.3 Dimming actuator, second floor');\n"
             "INSERT INTO device_parameters SELECT id + 1100, 13, parameter_id, value_long, value_string "
             "FROM device_parameters WHERE device_id = 2;\n"
             "INSERT INTO device_objects SELECT id + 11000, 13, comm_object_id, number, flag "
             "FROM device_objects WHERE device_id = 2;\n"
             "INSERT INTO sub_group_links (device_object_id, sub_group_id, flag) SELECT device_object_id + 11000, "
             "sub_group_id, flag FROM sub_group_links WHERE device_object_id BETWEEN 2001 AND 2008;\n");
    // A device's tables, and its parameter values in any order (a value
    // under a new id is listed after the others).
    const auto deviceTables = [this](const char* szDb, int iDevice) {
        const std::string strDevice = std::to_string(iDevice);
        const TToolResult tables = Run({"--db", szDb, "tables", "--device", strDevice});
        const TToolResult params = Run({"--db", szDb, "params", "--device", strDevice});
        EXPECT_TRUE(Succeeded(tables)) << szDb << " device " << iDevice;
        EXPECT_TRUE(Succeeded(params)) << szDb << " device " << iDevice;
        std::istringstream lines(params.strOut);
        std::multiset<std::string> values;
        for (std::string strLine; std::getline(lines, strLine);)
            values.insert(strLine);
        std::string strText = tables.strOut;
        for (const std::string& strLine : values)
            strText += strLine + "\n";
        return strText;
    };
    const std::string strExport = RunOnSample({"export"}).strOut;
    std::vector<std::string> before;
    for (int iDevice = 1; iDevice <= 14; ++iDevice)
        before.push_back(iDevice == 13 ? deviceTables("part.db", 13) : deviceTables("sample.db", iDevice));

    const TToolResult merged = RunOnSample({"merge", "part.db"});
    ASSERT_TRUE(Succeeded(merged));
    EXPECT_NE(merged.strOut.find("\n23 changes: 1 device added, 4 parameter values added, 8 device objects added, "
                                 "10 links added\n"),
              std::string::npos)
        << merged.strOut;
    for (int iDevice = 1; iDevice <= 14; ++iDevice)
        EXPECT_EQ(deviceTables("sample.db", iDevice), before[static_cast<size_t>(iDevice - 1)]) << "device " << iDevice;
    // The new ids: the next above 1304 and 13008, the part's highest.
    WriteFile("ids.sql", "SELECT group_concat(id) FROM (SELECT id FROM device_parameters WHERE device_id = 13 "
                         "ORDER BY id);\nSELECT group_concat(id) FROM (SELECT id FROM device_objects WHERE "
                         "device_id = 13 ORDER BY id);\n");
    const std::string strIds = "sqlite3 '" + PathOf("sample.db") + "' < '" + PathOf("ids.sql") + "' > '" +
                               PathOf("ids.txt") + "'";
    ASSERT_EQ(std::system(strIds.c_str()), 0);
    EXPECT_EQ(ReadFile("ids.txt"), "1303,1304,1305,1306\n13004,13005,13006,13007,13008,13009,13010,13011\n");

    ASSERT_TRUE(Succeeded(RunOnSample({"undo"})));
    EXPECT_EQ(RunOnSample({"export"}).strOut, strExport);
}

TEST_F(TToolMergeTest, PartThatIsNoProjectIsAClearError)
{
    WriteFile("notes.txt", "not a project\n");
    EXPECT_TRUE(FailedWith(RunOnSample({"merge", "notes.txt"}), 1, "'notes.txt' is not a project to read"));
    EXPECT_TRUE(FailedWith(RunOnSample({"merge", "sample.db", "--take", "both"}), 2, "--take"));
    EXPECT_EQ(ReadFile("sample.db"), strSampleBytes);
}

} // namespace

namespace {

// Parts made elsewhere: ids assigned by their own database or by the JSON
// reader coincide with the project's without naming the same group.
class TToolMergeOtherOriginTest : public TToolFixture {};

TEST_F(TToolMergeOtherOriginTest, PartsOfOtherOriginMergeToTheUnionWhateverTheirIds)
{
    ASSERT_TRUE(Succeeded(Run({"--db", "e1.db", "init", "House"})));
    ASSERT_TRUE(Succeeded(Run({"--db", "e2.db", "init", "House"})));
    WriteFile("e1.csv", "1/0/1;Hall light\n1/0/2;Hall status\n");
    WriteFile("e2.csv", "2/0/1;Blind up\n2/0/2;Blind down\n");
    ASSERT_TRUE(Succeeded(Run({"--db", "e1.db", "import", "--csv", "e1.csv"})));
    ASSERT_TRUE(Succeeded(Run({"--db", "e2.db", "import", "--csv", "e2.csv"})));
    // The JSON gives its address no id, so the reader has to assign one, which may equal an id
    // already used in the project.
    WriteFile("blinds.json", R"({"format":"varnok-project","version":2,"project":{"id":1,"name":"House"},
        "groupAddresses":[{"address":"3/0/1","name":"Blinds up"}]})");
    // No address here exists on two sides, so there is nothing to decide: with no winner, with
    // 'here' and with 'part' the merge must give the same union.
    for (const std::vector<std::string>& take : {std::vector<std::string>{}, {"--take", "here"}, {"--take", "part"}}) {
        SCOPED_TRACE(take.empty() ? "no winner" : take[1]);
        // Each round starts from a new copy of e1.db; within a round the second part is merged
        // into the result of the first.
        ASSERT_EQ(std::system(("cp '" + PathOf("e1.db") + "' '" + PathOf("h.db") + "'").c_str()), 0);
        for (const char* szPart : {"e2.db", "blinds.json"}) {
            std::vector<std::string> args{"--db", "h.db", "merge", szPart};
            args.insert(args.end(), take.begin(), take.end());
            const TToolResult merged = Run(args);
            ASSERT_TRUE(Succeeded(merged)) << szPart;
            // A reported move would mean that two different addresses were taken for one because
            // their ids are equal.
            EXPECT_EQ(merged.strOut.find(" moved to "), std::string::npos) << merged.strOut;
        }
        const std::string strTree = Run({"--db", "h.db", "tree"}).strOut;
        for (const char* szName : {"1/0/1 Hall light", "1/0/2 Hall status", "2/0/1 Blind up", "2/0/2 Blind down",
                                   "3/0/1 Blinds up"})
            EXPECT_NE(strTree.find(szName), std::string::npos) << szName << " missing in\n" << strTree;
    }
}

} // namespace
