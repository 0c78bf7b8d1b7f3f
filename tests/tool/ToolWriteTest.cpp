// The changing commands on the sample project: add, params get/set.
#include <string>
#include <vector>

#include "ToolFixture.h"

namespace {

using TToolWriteTest = TToolFixture;

// Changes projects through add, import and params set, then reads the result back with another
// command such as tree, export or params get. An accepted change must therefore show in a later
// run, not just in the output of the command that made it. Where a refused write is checked, the
// database file is compared byte for byte with strSampleBytes, or with a copy read just before if
// the test has already changed it. The CSV test also sends each list out, into a new database and
// out again.
TEST_F(TToolWriteTest, AddCreatesTheAddressAndItsMissingGroups)
{
    struct TCase {
        const char* szAddress;
        const char* szName;
        const char* szShown; // three-level text in the tree
        // Null where the case needs no new group. A new group has no name, so its line ends right
        // after the number.
        const char* szParentLine;
    };
    // In the two-level form 9/1283 the second number holds middle group and address together: 1283
    // = 5 * 256 + 3, which gives 9/5/3.
    const std::vector<TCase> cases = {
        {"1/2/200", "Gallery spot", "1/2/200", nullptr},            // main and middle group exist
        {"2/5/1", "Garage door", "2/5/1", "\u2500 2/5\n"},           // middle group is new (no name)
        {"9/1283", "Garden pump", "9/5/3", "\u2500 9\n"},            // main group is new; two-level form
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.szAddress);
        const TToolResult added = RunOnSample({"add", c.szAddress, c.szName});
        ASSERT_TRUE(Succeeded(added));
        EXPECT_NE(added.strOut.find(std::string("Created group address ") + c.szShown + " '" + c.szName + "'"),
                  std::string::npos)
            << added.strOut;
        const TToolResult tree = RunOnSample({"tree"});
        ASSERT_TRUE(Succeeded(tree));
        // The line character in front and the newline behind tie the match to a whole entry, so a
        // longer address or name cannot pass for it.
        EXPECT_NE(tree.strOut.find(std::string("\u2500 ") + c.szShown + " " + c.szName + "\n"), std::string::npos);
        if (c.szParentLine) {
            EXPECT_NE(tree.strOut.find(c.szParentLine), std::string::npos);
        }
    }
    // The cases add to the same database, so the total counts all three new addresses on top of
    // the sample's 342.
    EXPECT_NE(RunOnSample({"tree"}).strOut.find("(project 1, 345 group addresses)"), std::string::npos);
}

TEST_F(TToolWriteTest, AddRefusesAnAddressThatExists)
{
    // 1/1 is the two-level form of 1/0/1, since 1 = 0 * 256 + 1. The clash must be found whichever
    // form is typed, and the message gives the three-level one.
    for (const char* szAddress : {"1/0/1", "1/1"}) {
        EXPECT_TRUE(FailedWith(RunOnSample({"add", szAddress, "Again"}), 1, "1/0/1 already exists"));
        EXPECT_EQ(ReadFile("sample.db"), strSampleBytes);
    }
}

TEST_F(TToolWriteTest, CsvImportAddsAddressesOrNothing)
{
    // The heading row is not counted among the 2 imported addresses. The second address is in
    // two-level form: 600 = 2 * 256 + 88, so it appears as 3/2/88.
    WriteFile("list.csv", "Address;Name\n1/7/1;Attic light\n3/600;Sauna heater\n");
    const TToolResult imported = RunOnSample({"import", "--csv", "list.csv"});
    ASSERT_TRUE(Succeeded(imported));
    EXPECT_NE(imported.strOut.find("Imported 2 group addresses from 'list.csv' into project 1"), std::string::npos);
    const TToolResult tree = RunOnSample({"tree"});
    EXPECT_NE(tree.strOut.find("\u2500 1/7/1 Attic light\n"), std::string::npos);
    EXPECT_NE(tree.strOut.find("\u2500 3/2/88 Sauna heater\n"), std::string::npos);

    // The import above has changed the file, so strSampleBytes no longer fits and a new copy is
    // needed for the comparison.
    const std::string strBefore = ReadFile("sample.db");
    // The first row alone would be fine; the second repeats an address. The unchanged file proves
    // that row 1 is not kept when row 2 fails.
    WriteFile("again.csv", "4/0/200;New one\n1/0/1;Entrance hall again\n");
    EXPECT_TRUE(FailedWith(RunOnSample({"import", "--csv", "again.csv"}), 1, "line 2"));
    EXPECT_EQ(ReadFile("sample.db"), strBefore);
}

TEST_F(TToolWriteTest, CsvAddressListsGoOutAndBackInEachLayout)
{
    for (const char* szLayout : {"1/1", "3/1", "3/3"}) {
        // The digits on both sides of the slash name the file, copy11.db for "1/1", so each layout
        // starts with its own database.
        const std::string strDb = std::string("copy") + szLayout[0] + szLayout[2] + ".db";
        ASSERT_TRUE(Succeeded(RunOnSample({"export", "--csv", szLayout, "--separator", "comma", "-o", "list.csv"})));
        const std::string strList = ReadFile("list.csv");
        // Both expected texts are the first 8 characters of the heading: layout 1/1 begins with a
        // single name column, while 3/1 and 3/3 begin with separate columns for the levels.
        EXPECT_EQ(strList.substr(0, 8), szLayout[0] == '1' ? "\"Group n" : "\"Main\",\"") << szLayout;
        // The new project gets the sample's name so that the whole tree output can be compared
        // below.
        ASSERT_TRUE(Succeeded(Run({"--db", strDb, "init", "Sample Building"})));
        const TToolResult imported = Run({"--db", strDb, "import", "--csv", "list.csv"});
        ASSERT_TRUE(Succeeded(imported));
        // The import is not told the layout, so the one it reports is the one it recognised from
        // the file.
        EXPECT_NE(imported.strOut.find(std::string("\n  address list layout ") + szLayout + ", UTF-8\n"),
                  std::string::npos)
            << imported.strOut;
        // The second export must equal the first byte for byte. The tree is compared as well,
        // since a detail lost on the way out would be missing from both lists.
        EXPECT_EQ(Run({"--db", strDb, "export", "--csv", szLayout, "--separator", "comma"}).strOut, strList);
        EXPECT_EQ(Run({"--db", strDb, "tree"}).strOut, RunOnSample({"tree"}).strOut) << szLayout;
    }
    // TAB by default; rows end in CRLF.
    const std::string strTab = RunOnSample({"export", "--csv", "1/1"}).strOut;
    EXPECT_EQ(strTab.substr(0, 26), "\"Group name\"\t\"Address\"\t\"Ce");
    // The last 8 characters are "Auto" with its two quotes, 6 in all, and the CR and LF.
    EXPECT_EQ(strTab.substr(strTab.size() - 8), "\"Auto\"\r\n");

    // The byte DF opens a two-byte sequence in UTF-8, but a quote follows it, so the file cannot
    // be UTF-8. Read as Windows-1252 it is a sharp s, which the tree prints as the UTF-8 bytes C3
    // 9F.
    WriteFile("old.csv", "\"Group name\"\t\"Address\"\t\"Central\"\t\"Unfiltered\"\t\"Description\"\t"
                         "\"DatapointType\"\t\"Security\"\r\n\"Gro\xDF\"\t\"7/0/1\"\t\"\"\t\"\"\t\"\"\t\"DPT-1\"\t\"Auto\"\r\n");
    const TToolResult old = RunOnSample({"import", "--csv", "old.csv"});
    ASSERT_TRUE(Succeeded(old));
    EXPECT_NE(old.strOut.find("\n  address list layout 1/1, read as Windows-1252 (the file is not UTF-8)\n"),
              std::string::npos)
        << old.strOut;
    EXPECT_NE(RunOnSample({"tree"}).strOut.find("7/0/1 Gro\xC3\x9F\n"), std::string::npos);

    // These four fail with exit code 2: an unknown layout, a separator without --csv, an unknown
    // separator, and the free form, which cannot be combined with --csv.
    EXPECT_TRUE(FailedWith(RunOnSample({"export", "--csv", "2/2"}), 2, "--csv"));
    EXPECT_TRUE(FailedWith(RunOnSample({"export", "--separator", "comma"}), 2, "--separator"));
    EXPECT_TRUE(FailedWith(RunOnSample({"export", "--csv", "1/1", "--separator", "pipe"}), 2, "--separator"));
    EXPECT_TRUE(FailedWith(RunOnSample({"export", "--csv", "1/1", "--form", "free"}), 2, "free"));
    // A project shown free-level is written three-level.
    ASSERT_TRUE(Succeeded(RunOnSample({"form", "free"})));
    // Comparing inside EXPECT_TRUE keeps both long lists out of the failure message.
    EXPECT_TRUE(RunOnSample({"export", "--csv", "1/1"}).strOut ==
                RunOnSample({"export", "--csv", "1/1", "--form", "three-level"}).strOut);
}

TEST_F(TToolWriteTest, XmlAddressExportImportsOrNothing)
{
    // A main group spans 2048 addresses and a middle group 256. Main group 7 thus runs from 7 *
    // 2048 = 14336 to 16383, and middle group 7/0 from 14336 to 14591.
    WriteFile("export.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                            "<GroupAddress-Export xmlns=\"urn:example\">\n"
                            "  <GroupRange Name=\"Garden\" RangeStart=\"14336\" RangeEnd=\"16383\">\n"
                            "    <GroupRange Name=\"Pond\" RangeStart=\"14336\" RangeEnd=\"14591\">\n"
                            "      <GroupAddress Name=\"Pump\" Address=\"7/0/1\" DPTs=\"DPST-1-1\"/>\n"
                            "    </GroupRange>\n  </GroupRange>\n</GroupAddress-Export>\n");
    const TToolResult imported = RunOnSample({"import", "--xml", "export.xml"});
    ASSERT_TRUE(Succeeded(imported));
    // Only the address is counted; the two ranges around it are groups.
    EXPECT_NE(imported.strOut.find("Imported 1 group address from 'export.xml' into project 1"), std::string::npos)
        << imported.strOut;
    EXPECT_NE(RunOnSample({"tree"}).strOut.find("7/0/1 Pump\n"), std::string::npos);

    const std::string strBefore = ReadFile("sample.db");
    WriteFile("bad.xml", "<GroupAddress-Export>\n<GroupRange RangeStart=\"14336\" RangeEnd=\"14400\"/>\n"
                         "</GroupAddress-Export>\n");
    EXPECT_TRUE(FailedWith(RunOnSample({"import", "--xml", "bad.xml"}), 1, "line 2: GroupRange"));
    EXPECT_TRUE(FailedWith(RunOnSample({"import", "--xml", "bad.xml", "--csv", "x.csv"}), 2, "--xml"));
    EXPECT_EQ(ReadFile("sample.db"), strBefore);
}

TEST_F(TToolWriteTest, ParamsListShowsValuesAndTheObjectsThatApply)
{
    const TToolResult result = RunOnSample({"params", "--device", "5"});
    ASSERT_TRUE(Succeeded(result));
    // The value decides which objects are listed: Rocker B with 2 has a switch and a dimming
    // object, Rocker D with 0 has none and shows a dash. The whole output is compared, so the
    // column widths count too.
    EXPECT_EQ(result.strOut,
              "Device 5  1.1.5 Push button 4-fold, entrance hall\n"
              "  number  name                value  text  objects for the value\n"
              "       1  Rocker A: function      1        0 Rocker A: switch\n"
              "       2  Rocker B: function      2        3 Rocker B: switch, 4 Rocker B: dimming\n"
              "       3  Rocker C: function      3        6 Rocker C: up/down, 7 Rocker C: stop\n"
              "       4  Rocker D: function      0        -\n"
              "       5  Status LED              1        12 Status LED\n");
}

TEST_F(TToolWriteTest, ParamsSetSwitchesTheObjectsAndPersists)
{
    // Value 3 replaces switch and dimming by up/down and stop under the same numbers 3 and 4. The
    // device has no such objects yet, which the output marks for each.
    const TToolResult set = RunOnSample({"params", "--device", "5", "set", "Rocker B: function", "3"});
    ASSERT_TRUE(Succeeded(set));
    EXPECT_NE(set.strOut.find("       2  Rocker B: function      3        "
                              "3 Rocker B: up/down (not on the device), 4 Rocker B: stop (not on the device)\n"),
              std::string::npos)
        << set.strOut;

    // The parameter was set by its name and is read by its number, in a new run, so the value must
    // come from the database.
    const nlohmann::json got = RunJson({"params", "--device", "5", "--json", "get", "2"});
    // The size is asserted first because indexing a const JSON array past its end is undefined.
    ASSERT_EQ(got["parameters"].size(), 1u);
    EXPECT_EQ(got["parameters"][0]["value"], 3);
    EXPECT_EQ(got["parameters"][0]["objects"][0]["name"], "Rocker B: up/down");
    // Null is the JSON counterpart of "not on the device"; an object the device does have carries
    // its id, like 5006 below.
    EXPECT_TRUE(got["parameters"][0]["objects"][0]["deviceObject"].is_null());

    ASSERT_TRUE(Succeeded(RunOnSample({"params", "--device", "5", "set", "--text", "5", "blinking slowly"})));
    const nlohmann::json text = RunJson({"params", "--device", "5", "--json", "get", "Status LED"});
    EXPECT_EQ(text["parameters"][0]["text"], "blinking slowly");
    EXPECT_EQ(text["parameters"][0]["value"], 1); // the number stays
    EXPECT_EQ(text["parameters"][0]["objects"][0]["deviceObject"], 5006);
}

TEST_F(TToolWriteTest, ParamsRefusesUnknownParametersAndBadValues)
{
    struct TCase {
        std::vector<std::string> Args;
        int iExitCode;
        const char* szMessage;
    };
    // Names are matched with their case, and --name makes "1" a name although a parameter with
    // number 1 exists. 4294967296 is 2^32, one more than 32 bits can hold, and 1001 characters are
    // one over the limit. C0 AF is an overlong form of the slash, which UTF-8 forbids.
    const std::vector<TCase> cases = {
        {{"set", "99", "1"}, 1, "device 5 has no parameter '99'"},
        {{"set", "rocker b: function", "1"}, 1, "has no parameter 'rocker b: function'"},
        {{"get", "--name", "1"}, 1, "has no parameter '1'"},
        {{"set", "2", "three"}, 2, "'three' is not a 32-bit number"},
        {{"set", "2", "4294967296"}, 2, "is not a 32-bit number"},
        {{"set", "70000", "1"}, 2, "parameter number 70000 is out of range"},
        {{"set", "--text", "2", std::string(1001, 'x')}, 2, "a parameter keeps at most 1000"},
        {{"set", "--text", "2", "overlong \xC0\xAF"}, 2, "varnok: error: the text is not UTF-8\n"},
    };
    for (const TCase& c : cases) {
        std::vector<std::string> args{"params", "--device", "5"};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        EXPECT_TRUE(FailedWith(RunOnSample(args), c.iExitCode, c.szMessage)) << c.Args[1];
        // Checked after every case, so a refusal that did write is caught at the case that caused
        // it.
        EXPECT_EQ(ReadFile("sample.db"), strSampleBytes);
    }
}

TEST_F(TToolWriteTest, ParamsRefusesANameThatParametersShare)
{
    // Parameters 1 and 2 share the name "mode" while "delay" occurs once, so the same device
    // offers both an ambiguous and a clear name.
    WriteFile("twins.json",
              R"({"format":"varnok-project","version":2,"project":{"id":1,"name":"House"},)"
              R"("parameters":[{"id":1,"number":1,"name":"mode","commObjectKey":0},)"
              R"({"id":2,"number":2,"name":"mode","commObjectKey":0},)"
              R"({"id":3,"number":3,"name":"delay","commObjectKey":0}],)"
              R"("devices":[{"id":1,"name":"Switch","parameters":[{"id":1,"parameter":1,"value":0},)"
              R"({"id":2,"parameter":2,"value":0},{"id":3,"parameter":3,"value":0}]}]})");
    ASSERT_TRUE(Succeeded(Run({"--db", "twins.db", "import", "twins.json"})));
    const std::string strBefore = ReadFile("twins.db");
    // Reading is refused like writing, and --name does not help, because it only says that the
    // text is a name, not which of the two is meant.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--db", "twins.db", "params", "--device", "1", "get", "mode"},
             {"--db", "twins.db", "params", "--device", "1", "set", "mode", "1"},
             {"--db", "twins.db", "params", "--device", "1", "set", "--name", "mode", "1"}}) {
        SCOPED_TRACE(args[5]);
        EXPECT_TRUE(FailedWith(Run(args), 2, "device 1 has 2 parameters named 'mode' (numbers 1 and 2): give the number"));
        EXPECT_EQ(ReadFile("twins.db"), strBefore);
    }
    // Its number and a name of one parameter still choose.
    EXPECT_TRUE(Succeeded(Run({"--db", "twins.db", "params", "--device", "1", "set", "2", "1"})));
    EXPECT_TRUE(Succeeded(Run({"--db", "twins.db", "params", "--device", "1", "get", "delay"})));
}

} // namespace
