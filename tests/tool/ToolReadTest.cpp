// The reading commands on the sample project: tree, tables, export.
#include <string>
#include <vector>

#include "SqliteHost.h"
#include "ToolFixture.h"

namespace {

using TToolReadTest = TToolFixture;

// One row of a device's group address table. iGroup is the 1-based position of the address among
// the device's distinct linked addresses, and the association rows refer to the address by that
// number. For device 12, 4/0/7 follows 1/2/1 and 3/2/4 in ascending order, so it is group 3.
struct TExpectedGroupAddress {
    int iGroup;
    const char* szAddress;
    const char* szName;
};

// One row of the association table, tying a group number to an object number. szAddress repeats
// the address of the row with the same iGroup in GroupAddresses, so the two lists must be changed
// together. An object number may occur more than once: object 0 of device 12 is tied to group 1
// (1/2/1) and to group 3 (4/0/7).
struct TExpectedAssociation {
    int iGroup;
    int iObject;
    const char* szAddress;
    const char* szObjectName;
};

// The expected output for one device. Both vectors are compared index by index, so the order of
// their rows is part of the expectation and not just their content.
struct TExpectedTables {
    int iDeviceId;
    std::vector<TExpectedGroupAddress> GroupAddresses;
    std::vector<TExpectedAssociation> Associations;
};

// Worked out by hand from samples/sample-building.json: the distinct linked
// addresses in ascending order give the group numbers; the associations are
// the links with LinkFlag 1 first, then those with LinkFlag 0, each block by
// group number, then object number.
const std::vector<TExpectedTables> SampleTables = {
    {5,
     {{1, "1/0/1", "Entrance hall on/off"},
      {2, "1/0/2", "Entrance hall status"},
      {3, "1/0/21", "Living room on/off"},
      {4, "1/0/22", "Living room status"},
      {5, "1/0/23", "Living room dimming"},
      {6, "2/0/11", "Kitchen up/down"},
      {7, "2/0/12", "Kitchen stop"},
      {8, "4/0/7", "Presence building"}},
     {{1, 0, "1/0/1", "Rocker A: switch"},
      {3, 3, "1/0/21", "Rocker B: switch"},
      {5, 4, "1/0/23", "Rocker B: dimming"},
      {6, 6, "2/0/11", "Rocker C: up/down"},
      {7, 7, "2/0/12", "Rocker C: stop"},
      {8, 12, "4/0/7", "Status LED"},
      {2, 0, "1/0/2", "Rocker A: switch"},
      {4, 3, "1/0/22", "Rocker B: switch"}}},
    {6,
     {{1, "3/0/21", "Living room setpoint"},
      {2, "3/0/22", "Living room actual temperature"},
      {3, "3/0/23", "Living room control value"},
      {4, "3/0/24", "Living room operating mode"},
      {5, "4/0/12", "Frost protection"}},
     {{1, 1, "3/0/21", "Setpoint"},
      {2, 0, "3/0/22", "Actual temperature"},
      {3, 2, "3/0/23", "Control value"},
      {4, 3, "3/0/24", "Operating mode"},
      {5, 3, "4/0/12", "Operating mode"}}},
    {12,
     {{1, "1/2/1", "Upper landing on/off"},
      {2, "3/2/4", "Upper landing operating mode"},
      {3, "4/0/7", "Presence building"},
      {4, "4/0/10", "Brightness south"}},
     {{1, 0, "1/2/1", "Presence: switch"},
      {2, 2, "3/2/4", "Presence: HVAC"},
      {4, 1, "4/0/10", "Presence: brightness"},
      {3, 0, "4/0/7", "Presence: switch"}}},
};

// Asks for one device at a time, so a failure in one table stays apart from the others. The
// devices are chosen to cover both association blocks as well as objects with several links.
TEST_F(TToolReadTest, TablesOfSampleDevicesMatchTheHandWorkedValues)
{
    for (const TExpectedTables& expected : SampleTables) {
        // The loop runs the same assertions for each device; the trace is what tells a failure for
        // device 6 from one for device 12.
        SCOPED_TRACE("device " + std::to_string(expected.iDeviceId));
        const nlohmann::json document = RunJson({"tables", "--device", std::to_string(expected.iDeviceId), "--json"});
        // Stops the test before element 0 is taken: on a const json array, operator[] does not
        // check the index.
        ASSERT_EQ(document["devices"].size(), 1u);
        const nlohmann::json& device = document["devices"][0];
        EXPECT_EQ(device["id"], expected.iDeviceId);

        // The sizes have to agree before the loop, which runs to the expected count and would
        // otherwise index past the end of a shorter result. A longer result would go unnoticed
        // without this check.
        ASSERT_EQ(device["groupAddresses"].size(), expected.GroupAddresses.size());
        for (size_t i = 0; i < expected.GroupAddresses.size(); ++i) {
            const nlohmann::json& row = device["groupAddresses"][i];
            EXPECT_EQ(row["group"], expected.GroupAddresses[i].iGroup);
            EXPECT_EQ(row["address"], expected.GroupAddresses[i].szAddress);
            EXPECT_EQ(row["name"], expected.GroupAddresses[i].szName);
        }
        // The row order here is not the group order. For device 12 the groups come as 1, 2, 4, 3,
        // because the link to 4/0/7 has LinkFlag 0 and so follows the whole LinkFlag 1 block.
        ASSERT_EQ(device["associations"].size(), expected.Associations.size());
        for (size_t i = 0; i < expected.Associations.size(); ++i) {
            const nlohmann::json& row = device["associations"][i];
            EXPECT_EQ(row["group"], expected.Associations[i].iGroup) << "entry " << i;
            EXPECT_EQ(row["object"], expected.Associations[i].iObject) << "entry " << i;
            EXPECT_EQ(row["address"], expected.Associations[i].szAddress) << "entry " << i;
            EXPECT_EQ(row["objectName"], expected.Associations[i].szObjectName) << "entry " << i;
        }
    }
}

TEST_F(TToolReadTest, TablesTextShowsTheSameRowsInColumns)
{
    const TToolResult result = RunOnSample({"tables", "--device", "12"});
    ASSERT_TRUE(Succeeded(result));
    // Compares the whole text, so column widths count too. The address column is as wide as its
    // heading, since "4/0/10" is shorter than "address", while the group address column is as wide
    // as "Upper landing operating mode". The last column carries no trailing blanks. The rows are
    // those of device 12 in SampleTables.
    EXPECT_EQ(result.strOut,
              "Device 12  1.3.2 Presence detector, upper landing\n"
              "  Group address table (4 entries)\n"
              "    group  address  name\n"
              "        1  1/2/1    Upper landing on/off\n"
              "        2  3/2/4    Upper landing operating mode\n"
              "        3  4/0/7    Presence building\n"
              "        4  4/0/10   Brightness south\n"
              "  Association table (4 entries)\n"
              "    group  object  address  group address                 object name\n"
              "        1       0  1/2/1    Upper landing on/off          Presence: switch\n"
              "        2       2  3/2/4    Upper landing operating mode  Presence: HVAC\n"
              "        4       1  4/0/10   Brightness south              Presence: brightness\n"
              "        3       0  4/0/7    Presence building             Presence: switch\n");
}

TEST_F(TToolReadTest, TablesWithoutDeviceCoverEveryDeviceWithoutMessages)
{
    const nlohmann::json document = RunJson({"tables", "--json"});
    ASSERT_EQ(document["devices"].size(), 12u);
    for (size_t i = 0; i < 12; ++i) {
        // The devices come in ascending id order without gaps, so index 0 holds device 1 and index
        // 11 holds device 12.
        EXPECT_EQ(document["devices"][i]["id"], i + 1);
        EXPECT_FALSE(document["devices"][i]["groupAddresses"].empty());
    }
}

TEST_F(TToolReadTest, TreeIsDrawnWithNamesAndTheSameForFullAndLazyLoads)
{
    const TToolResult full = RunOnSample({"tree"});
    ASSERT_TRUE(Succeeded(full));
    // The lines sample both kinds of branch at several depths. Below an entry that has later
    // siblings the indent carries a vertical bar; below the last one, 4 Central functions, it is
    // blank. Each string ends in a newline, so nothing may follow the name.
    for (const char* szLine : {"Sample Building (project 1, 342 group addresses)\n",
                               "\u251c\u2500\u2500 1 Lighting\n",
                               "\u2502   \u251c\u2500\u2500 1/0 Ground floor\n",
                               "\u2502   \u2502   \u251c\u2500\u2500 1/0/1 Entrance hall on/off\n",
                               "\u2514\u2500\u2500 4 Central functions\n",
                               "    \u2514\u2500\u2500 4/0 Building\n",
                               "        \u2514\u2500\u2500 4/0/12 Frost protection\n"})
        EXPECT_NE(full.strOut.find(szLine), std::string::npos) << szLine;

    const TToolResult lazy = RunOnSample({"tree", "--lazy"});
    ASSERT_TRUE(Succeeded(lazy));
    // Lazy loading may change when the groups are read but not a single byte of what is printed.
    EXPECT_EQ(lazy.strOut, full.strOut);
}

// In the two-level form the middle and sub parts merge into one number, middle * 256 + sub: 1/1/1
// becomes 1/257 (1 * 256 + 1), and 1/0/1 becomes 1/1.
TEST_F(TToolReadTest, TwoLevelTreeShowsMainAndElevenBitSub)
{
    const TToolResult result = RunOnSample({"tree", "--two-level"});
    ASSERT_TRUE(Succeeded(result));
    // The horizontal stroke and blank before the address pin its start, so 1/257 cannot match
    // inside a longer number, while either branch shape is accepted.
    EXPECT_NE(result.strOut.find("\u2500 1/257 Landing on/off\n"), std::string::npos);
    EXPECT_NE(result.strOut.find("\u2500 1/1 Entrance hall on/off\n"), std::string::npos);
    EXPECT_EQ(result.strOut.find("Ground floor"), std::string::npos); // no middle level
}

// Runs the same checks on a full and a lazy load, so a middle group whose subs were left unloaded
// would show up as a wrong total.
TEST_F(TToolReadTest, TreeJsonHoldsEveryGroupWithIdsAndAddresses)
{
    for (bool bLazy : {false, true}) {
        std::vector<std::string> args{"tree", "--json"};
        if (bLazy)
            args.push_back("--lazy");
        const nlohmann::json document = RunJson(args);
        EXPECT_EQ(document["project"]["name"], "Sample Building");
        ASSERT_EQ(document["groups"].size(), 4u);
        // Adds up the subs over all main and middle groups; the sum must equal the 342 addresses
        // that the tree's heading reports.
        size_t dwSubs = 0;
        for (const nlohmann::json& main : document["groups"])
            for (const nlohmann::json& middle : main["middles"])
                dwSubs += middle["subs"].size();
        EXPECT_EQ(dwSubs, 342u);
        // Index 1 among the middles is middle group 1/1, as 1/0 comes first; its first sub is
        // therefore 1/1/1.
        const nlohmann::json& first = document["groups"][0]["middles"][1]["subs"][0];
        EXPECT_EQ(first["address"], "1/1/1");
        EXPECT_EQ(first["name"], "Landing on/off");
        EXPECT_EQ(first["id"], 11001);
    }
}

// Sends the project through a file into a second database and exports it again. Equal text means
// the import lost or reordered nothing that the export writes.
TEST_F(TToolReadTest, ExportImportsBackToTheSameProject)
{
    const TToolResult exported = RunOnSample({"export", "-o", "first.json"});
    ASSERT_TRUE(Succeeded(exported));
    ASSERT_TRUE(Succeeded(Run({"--db", "copy.db", "import", "first.json"})));
    // Without -o the document goes to standard output, so the comparison also requires both
    // destinations to get the same bytes.
    const TToolResult again = Run({"--db", "copy.db", "export"});
    ASSERT_TRUE(Succeeded(again));
    EXPECT_EQ(again.strOut, ReadFile("first.json"));
    EXPECT_EQ(ReadFile("sample.db"), strSampleBytes); // reading changed nothing
}

TEST_F(TToolReadTest, ProjectsListsTheDevices)
{
    const TToolResult result = RunOnSample({"projects"});
    ASSERT_TRUE(Succeeded(result));
    // rfind with position 0 can match only at the very start, which makes this a test for a
    // prefix.
    EXPECT_EQ(result.strOut.rfind("Project 1  Sample Building\n", 0), 0u);
    EXPECT_NE(result.strOut.find("\n      12  1.3.2 Presence detector, upper landing\n"), std::string::npos);
}

TEST_F(TToolReadTest, ProjectsSaysSoWhenThereIsNone)
{
    { TSqliteHost empty(PathOf("empty.db"), TSqliteHost::TOpenMode::Create); }
    // The host that creates the file lives in its own block, so it is destroyed before the tool
    // opens the same database. Having no project counts as success, not as an error.
    const TToolResult result = Run({"--db", "empty.db", "projects"});
    ASSERT_TRUE(Succeeded(result));
    EXPECT_EQ(result.strOut, "The database 'empty.db' holds no project.\n");
}

} // namespace

namespace {

using TToolAddressFormTest = TToolFixture;

TEST_F(TToolAddressFormTest, TreeAndTablesShowEachForm)
{
    const TToolResult free = RunOnSample({"tree", "--form", "free"});
    ASSERT_TRUE(Succeeded(free));
    // 1/0/1 is 2049, listed straight under the project in value order.
    EXPECT_EQ(free.strOut.rfind("Sample Building (project 1, 342 group addresses)\n"
                                "\u251c\u2500\u2500 2049 Entrance hall on/off\n"
                                "\u251c\u2500\u2500 2050 Entrance hall status\n",
                                0),
              0u)
        << free.strOut.substr(0, 300);
    // 4/0/12 is 4 * 2048 + 12 = 8204, the highest address, so it gets the closing branch.
    EXPECT_NE(free.strOut.find("\u2514\u2500\u2500 8204 Frost protection\n"), std::string::npos);
    // Free addresses have no main or middle level, so the group names must be gone.
    EXPECT_EQ(free.strOut.find("Lighting"), std::string::npos);

    const TToolResult twoLevel = RunOnSample({"tree", "--form", "two-level"});
    ASSERT_TRUE(Succeeded(twoLevel));
    // --two-level and --form two-level are the same request, and three-level is the default.
    EXPECT_EQ(twoLevel.strOut, RunOnSample({"tree", "--two-level"}).strOut);
    EXPECT_EQ(RunOnSample({"tree", "--form", "three-level"}).strOut, RunOnSample({"tree"}).strOut);
    EXPECT_TRUE(FailedWith(RunOnSample({"tree", "--two-level", "--form", "free"}), 2, "--two-level and --form cannot be given together"));
    EXPECT_TRUE(FailedWith(RunOnSample({"tables", "--form", "octal"}), 2, "--form"));

    // The JSON keeps its main, middle and sub nesting in each form; only the address text and
    // "view" follow the option. 1/1/1 is 2048 + 256 + 1 = 2305 as a free address.
    for (const char* szForm : {"free", "two-level"}) {
        SCOPED_TRACE(szForm);
        const nlohmann::json tree = RunJson({"tree", "--json", "--form", szForm});
        EXPECT_EQ(tree["view"], szForm);
        const nlohmann::json& first = tree["groups"][0]["middles"][1]["subs"][0]; // 1/1/1
        EXPECT_EQ(first["address"], std::string(szForm) == "free" ? "2305" : "1/257");
    }
    const nlohmann::json tables = RunJson({"tables", "--device", "12", "--json", "--form", "free"});
    // Each row also carries the numeric value, and a free address is just that number in decimal.
    for (const nlohmann::json& row : tables["devices"][0]["groupAddresses"])
        EXPECT_EQ(row["address"], std::to_string(row["value"].get<int>()));
    EXPECT_EQ(tables["devices"][0]["associations"][0]["address"], "2561"); // 1/2/1
}

TEST_F(TToolAddressFormTest, ExportInEachFormImportsBackToTheSameProject)
{
    const std::string strNested = RunOnSample({"export"}).strOut;
    EXPECT_EQ(RunOnSample({"export", "--form", "three-level"}).strOut, strNested);
    for (const char* szForm : {"two-level", "free"}) {
        SCOPED_TRACE(szForm);
        // Each form gets a database of its own, so the second import does not meet the project of
        // the first. flat.json is shared and overwritten on the second pass.
        const std::string strDb = std::string(szForm) + ".db";
        ASSERT_TRUE(Succeeded(RunOnSample({"export", "--form", szForm, "-o", "flat.json"})));
        const nlohmann::json document = nlohmann::json::parse(ReadFile("flat.json"));
        EXPECT_EQ(document["groupAddresses"][0]["name"], "Entrance hall on/off");
        EXPECT_EQ(document["groupAddresses"][0]["address"], std::string(szForm) == "free" ? "2049" : "1/1");

        ASSERT_TRUE(Succeeded(Run({"--db", strDb, "import", "flat.json"})));
        EXPECT_EQ(Run({"--db", strDb, "export", "--form", szForm}).strOut, ReadFile("flat.json"));
        // The flat file must carry everything the nested export holds, not only the addresses, or
        // this comparison would fail.
        EXPECT_EQ(Run({"--db", strDb, "export"}).strOut, strNested);
    }
}

TEST_F(TToolAddressFormTest, UsesTakesAnyForm)
{
    const std::string strThreeLevel = RunOnSample({"uses", "4/0/7", "--json"}).strOut;
    // 8199 is 4 * 2048 + 7, the same address as 4/0/7. The output is identical because the result
    // is shown in the default form, whichever form was typed.
    const TToolResult free = RunOnSample({"uses", "8199", "--json"});
    EXPECT_TRUE(Succeeded(free));
    EXPECT_EQ(free.strOut, strThreeLevel);
    // "4/7" could also be the middle group 4/7/-: it is the two-level address
    // only when that form is asked for (then shown so too).
    const TToolResult twoLevel = RunOnSample({"uses", "4/7", "--json", "--form", "two-level"});
    EXPECT_TRUE(Succeeded(twoLevel));
    EXPECT_EQ(twoLevel.strOut, RunOnSample({"uses", "4/0/7", "--json", "--form", "two-level"}).strOut);
    // Without --form the tool refuses the ambiguous text rather than picking a reading, and the
    // message names both.
    EXPECT_TRUE(FailedWith(RunOnSample({"uses", "4/7"}), 2, "it could be the middle group 4/7/- or the two-level address 4/7 (4/0/7)"));
}

// uses --json writes its document address by address and use by use: the
// bytes are those of the whole document as JsonText writes it, for an
// address with and without uses, ranges with empty lists, and names that
// need escaping.
TEST_F(TToolReadTest, UsesJsonIsWrittenAsTheWholeDocumentWouldBe)
{
    ASSERT_TRUE(Succeeded(RunOnSample({"rename", "4/0/7", "Say \"hi\" \\ \xC3\xBC"})));
    ASSERT_TRUE(Succeeded(RunOnSample({"add", "5/3/1", "Spare"})));
    ASSERT_TRUE(Succeeded(RunOnSample({"add", "5/4/1", "Spare"})));
    ASSERT_TRUE(Succeeded(RunOnSample({"delete", "5/3/1"}))); // leaves 5/3 without addresses
    const std::vector<std::vector<std::string>> cases = {
        {"uses", "4/0/7", "--json"},  {"uses", "1/0/3", "--json"},  {"uses", "4/0/-", "--json"},
        {"uses", "1/-/-", "--json"},  {"uses", "4/-", "--json", "--form", "two-level"},
        {"uses", "5/3/-", "--json"},  {"uses", "5/-/-", "--json"},
    };
    for (const std::vector<std::string>& args : cases) {
        const TToolResult result = RunOnSample(args);
        ASSERT_TRUE(Succeeded(result)) << args[1];
        const nlohmann::ordered_json document = nlohmann::ordered_json::parse(result.strOut);
        EXPECT_EQ(result.strOut, document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n")
            << args[1];
    }
    EXPECT_EQ(RunJson({"uses", "4/-/-", "--json"})["addresses"][6]["name"], "Say \"hi\" \\ \xC3\xBC");
    EXPECT_EQ(RunJson({"uses", "5/-/-", "--json"})["addresses"].size(), 1u);
}

} // namespace
