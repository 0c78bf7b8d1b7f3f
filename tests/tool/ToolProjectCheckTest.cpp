// Covers: varnok uses and check, and the reading commands on a project that
// has group addresses but no devices yet.
#include <sqlite3.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "ToolFixture.h"

namespace {

using TToolProjectCheckTest = TToolFixture;

// check --json writes its document finding by finding: the bytes must be
// those of the whole document written at once (two blanks a level).
void ExpectOneDocument(const std::string& strOut)
{
    EXPECT_EQ(strOut, nlohmann::ordered_json::parse(strOut).dump(2) + "\n");
}

// Project 2 "Annex": one actuator whose one object links the one address.
// Nothing to report.
const char* const szCleanAnnex = R"({"format": "varnok-project", "version": 1,
  "project": {"id": 2, "name": "Annex"},
  "groupAddresses": [{"address": "1/0/1", "name": "Light", "id": 101}],
  "parameters": [{"id": 1, "number": 1, "name": "Function", "commObjectKey": 1}],
  "commObjects": [{"id": 10, "key": 1, "parameterValue": 1, "number": 0, "name": "Switch"}],
  "devices": [{"id": 7, "name": "Actuator", "parameters": [{"id": 71, "parameter": 1, "value": 1}],
               "objects": [{"id": 701, "commObject": 10, "number": 0, "links": [{"subgroup": 101, "flag": 1}]}]}]})";

// Addresses only, as a project starts before its devices are chosen.
const char* const szAddressPlan = R"({"format": "varnok-project", "version": 1,
  "project": {"id": 2, "name": "Plan"},
  "groupAddresses": [{"address": "1/0/1", "name": "Hall light", "id": 101},
                     {"address": "1/1/4", "name": "Stair light", "id": 114}]})";

// Changes a database file with SQL, past the tool, for states the tests do not write as JSON, such
// as a link into another project or text that is not UTF-8. The script may hold several
// statements; sqlite3_exec stops at the first one that fails.
void RunSql(const std::string& strDbPath, const std::string& strSql)
{
    sqlite3* pDb = nullptr;
    ASSERT_EQ(sqlite3_open(strDbPath.c_str(), &pDb), SQLITE_OK);
    char* szError = nullptr;
    const int iResult = sqlite3_exec(pDb, strSql.c_str(), nullptr, nullptr, &szError);
    // The message belongs to SQLite and is null when nothing failed, so it is copied into a string
    // before sqlite3_free releases it.
    const std::string strError = szError ? szError : "";
    sqlite3_free(szError);
    sqlite3_close(pDb);
    // Checked last: a failed ASSERT returns at once and would leave the connection open if it
    // stood before the close.
    ASSERT_EQ(iResult, SQLITE_OK) << strError;
}

// Lines of a text, without the last (summary) line.
std::vector<std::string> FindingLines(const std::string& strOut)
{
    std::vector<std::string> lines;
    size_t nStart = 0;
    // Each pass takes the text up to the next line break and goes on behind it; text after the
    // last break is ignored. From 'a\nb\nsum\n' come a, b and sum, and the pop below leaves a and
    // b.
    for (size_t nEnd; (nEnd = strOut.find('\n', nStart)) != std::string::npos; nStart = nEnd + 1)
        lines.push_back(strOut.substr(nStart, nEnd - nStart));
    // pop_back on an empty vector is undefined, and a command that failed may have printed
    // nothing.
    if (!lines.empty())
        lines.pop_back();
    return lines;
}

} // namespace

// Goes through the reading commands on a database with two addresses and no device: each must give
// a plain answer, with exit code 0 where an empty result is a good one. check is the exception and
// ends with 1, because unlinked addresses are findings.
TEST_F(TToolProjectCheckTest, ProjectWithoutDevicesIsReadThroughItsProjectDevice)
{
    WriteFile("plan.json", szAddressPlan);
    ASSERT_TRUE(Succeeded(Run({"--db", "plan.db", "import", "plan.json"})));

    const TToolResult full = Run({"--db", "plan.db", "tree"});
    ASSERT_TRUE(Succeeded(full));
    EXPECT_EQ(full.strOut, "Plan (project 2, 2 group addresses)\n"
                           "\u2514\u2500\u2500 1\n"
                           "    \u251c\u2500\u2500 1/0\n"
                           "    \u2502   \u2514\u2500\u2500 1/0/1 Hall light\n"
                           "    \u2514\u2500\u2500 1/1\n"
                           "        \u2514\u2500\u2500 1/1/4 Stair light\n");
    const TToolResult lazy = Run({"--db", "plan.db", "tree", "--lazy"});
    ASSERT_TRUE(Succeeded(lazy));
    EXPECT_EQ(lazy.strOut, full.strOut);

    const TToolResult tables = Run({"--db", "plan.db", "tables"});
    ASSERT_TRUE(Succeeded(tables));
    EXPECT_EQ(tables.strOut, "Project 2 'Plan' has no devices.\n");
    const TToolResult tablesJson = Run({"--db", "plan.db", "tables", "--json"});
    ASSERT_TRUE(Succeeded(tablesJson));
    EXPECT_EQ(nlohmann::json::parse(tablesJson.strOut), nlohmann::json::parse(R"({"devices": []})"));

    const TToolResult uses = Run({"--db", "plan.db", "uses", "1/1/4"});
    ASSERT_TRUE(Succeeded(uses));
    EXPECT_EQ(uses.strOut, "Group address 1/1/4 'Stair light' (id 114): 0 uses\n");

    const TToolResult check = Run({"--db", "plan.db", "check"});
    EXPECT_EQ(check.iExitCode, 1);
    EXPECT_EQ(check.strOut, "group address 1/0/1 'Hall light' (id 101): no device object links it\n"
                            "group address 1/1/4 'Stair light' (id 114): no device object links it\n"
                            "Project 2 'Plan': 0 devices, 2 group addresses: 2 findings (2 unused group addresses)\n");

    // The project has id 2 and no --project is given; add still finds it as the one project in the
    // file.
    const TToolResult added = Run({"--db", "plan.db", "add", "1/0/2", "Hall spot"});
    ASSERT_TRUE(Succeeded(added));
    EXPECT_NE(added.strOut.find("Created group address 1/0/2 'Hall spot'"), std::string::npos) << added.strOut;
    EXPECT_NE(Run({"--db", "plan.db", "tree"}).strOut.find("1/0/2 Hall spot\n"), std::string::npos);
}

// Checks uses against two other ways to the same facts: the association tables for device, group
// and object numbers, and the JSON export for link flags.
TEST_F(TToolProjectCheckTest, UsesAgreesWithTheTablesOfEveryDevice)
{
    // (device, group, object) per address, from the association tables.
    std::map<std::string, std::multiset<std::tuple<int, int, int>>> fromTables;
    // Indexed by address, as the tables come per device and uses asks per address. A multiset
    // keeps equal triples apart, so the comparison also finds one that is missing or listed twice.
    const nlohmann::json tables = RunJson({"tables", "--json"});
    for (const nlohmann::json& device : tables["devices"])
        for (const nlohmann::json& row : device["associations"])
            fromTables[row["address"]].insert(
                {device["id"].get<int>(), row["group"].get<int>(), row["object"].get<int>()});
    // The link flags as stored, by (device object, sub group).
    std::map<std::pair<int, int>, int> flags;
    // The rows taken above have no flag, so the flags come from the export, where a link names its
    // sub group by id.
    const nlohmann::json exported = RunJson({"export"});
    for (const nlohmann::json& device : exported["devices"])
        for (const nlohmann::json& object : device["objects"])
            for (const nlohmann::json& link : object["links"])
                flags[{object["id"].get<int>(), link["subgroup"].get<int>()}] = link["flag"].get<int>();

    // Every address the hand-worked devices 5, 6 and 12 link, and one no
    // object links.
    std::set<std::string> addresses{"4/0/6"};
    for (const nlohmann::json& device : tables["devices"])
        if (device["id"] == 5 || device["id"] == 6 || device["id"] == 12)
            for (const nlohmann::json& row : device["groupAddresses"])
                addresses.insert(row["address"].get<std::string>());
    for (const std::string& strAddress : addresses) {
        SCOPED_TRACE(strAddress);
        const nlohmann::json uses = RunJson({"uses", strAddress, "--json"});
        EXPECT_EQ(uses["address"], strAddress);
        std::multiset<std::tuple<int, int, int>> fromUses;
        for (const nlohmann::json& use : uses["uses"]) {
            fromUses.insert({use["device"].get<int>(), use["group"].get<int>(), use["object"].get<int>()});
            // The extra parentheses keep the comma inside the braces from splitting the macro's
            // arguments.
            EXPECT_EQ(use["flag"], (flags[{use["deviceObject"].get<int>(), uses["id"].get<int>()}]));
        }
        EXPECT_EQ(fromUses, fromTables[strAddress]);
    }
    EXPECT_TRUE(fromTables["4/0/6"].empty());
}

TEST_F(TToolProjectCheckTest, UsesTextAndRefusals)
{
    // 4/0/7 is used by two devices. The group column is the device's own number for the address,
    // so the same address is 8 in device 5 and 3 in device 12.
    const TToolResult result = RunOnSample({"uses", "4/0/7"});
    ASSERT_TRUE(Succeeded(result));
    EXPECT_EQ(result.strOut,
              "Group address 4/0/7 'Presence building' (id 40007): 2 uses\n"
              "  device  device name                              object  object name       flag  group\n"
              "       5  1.1.5 Push button 4-fold, entrance hall      12  Status LED           1      8\n"
              "      12  1.3.2 Presence detector, upper landing        0  Presence: switch     0      3\n");
    // A well-formed address the project lacks ends with 1. 1/8/0 is bad in itself, as middle
    // groups go from 0 to 7, and ends with 2, as does a missing argument.
    EXPECT_TRUE(FailedWith(RunOnSample({"uses", "1/0/99"}), 1, "project 1 'Sample Building' has no group address 1/0/99"));
    EXPECT_TRUE(FailedWith(RunOnSample({"uses", "1/8/0"}), 2, "bad group address '1/8/0'"));
    EXPECT_TRUE(FailedWith(RunOnSample({"uses"}), 2, "ADDRESS is required"));
}

TEST_F(TToolProjectCheckTest, CleanProjectHasNothingToReport)
{
    WriteFile("annex.json", szCleanAnnex);
    ASSERT_TRUE(Succeeded(Run({"--db", "annex.db", "import", "annex.json"})));
    const TToolResult result = Run({"--db", "annex.db", "check"});
    EXPECT_TRUE(Succeeded(result));
    EXPECT_EQ(result.strOut, "Project 2 'Annex': 1 device, 1 group address: nothing to report\n");
    const TToolResult json = Run({"--db", "annex.db", "check", "--json"});
    EXPECT_TRUE(Succeeded(json));
    EXPECT_TRUE(nlohmann::json::parse(json.strOut)["findings"].empty());
    ExpectOneDocument(json.strOut);
}

TEST_F(TToolProjectCheckTest, EachFindingNamesItsElement)
{
    // One way to spoil the base project and what check must say about it. change works on the JSON
    // before the import, szSql on the database after it; an empty szSql runs nothing. Findings
    // holds the expected lines in order, szSummary a part of the last line.
    struct TCase {
        const char* szWhat;
        std::function<void(nlohmann::json&)> change; // on the clean project
        const char* szSql;                           // then on its database
        std::vector<std::string> Findings;
        const char* szSummary;
    };
    const std::string strLong(120, 'L');
    // A case has to leave the rest of the project in order, or more findings appear than it lists.
    // Where one change brings two, both are expected: the UPDATE that turns the link to 301 in the
    // other project takes it from 101, which is then unused.
    const std::vector<TCase> cases = {
        {"unused address",
         [](nlohmann::json& p) { p["groupAddresses"].push_back({{"address", "1/0/2"}, {"name", "Spare"}, {"id", 102}}); },
         "",
         {"group address 1/0/2 'Spare' (id 102): no device object links it"},
         "1 finding (1 unused group address)"},
        {"object without links",
         [](nlohmann::json& p) {
             // Uses communication object 10 a second time, but without links, so the object itself
             // is the finding while 1/0/1 stays linked by object 701.
             p["devices"][0]["objects"].push_back({{"id", 702}, {"commObject", 10}, {"number", 0}});
         },
         "",
         {"device 7 'Actuator' object 0 'Switch' (device object 702): links no group address"},
         "1 finding (1 object without links)"},
        {"link into another project",
         [](nlohmann::json&) {},
         "INSERT INTO projects (id, name) VALUES (3, 'Other');"
         "INSERT INTO main_groups (id, project_id, number) VALUES (31, 3, 1);"
         "INSERT INTO middle_groups (id, main_group_id, number) VALUES (310, 31, 0);"
         "INSERT INTO sub_groups (id, middle_group_id, number, name) VALUES (301, 310, 1, 'Theirs');"
         "UPDATE sub_group_links SET sub_group_id = 301;",
         {"device 7 'Actuator' object 0 'Switch' (device object 701): links sub group id 301, which is no group "
          "address of the project",
          "group address 1/0/1 'Light' (id 101): no device object links it"},
         "2 findings (1 link to a missing group address, 1 unused group address)"},
        {"device whose tables cannot be read",
         [](nlohmann::json& p) {
             // Device 8 has an object and no parameters. An object must come from the
             // communication objects its device's parameters select, so the tables of this device
             // cannot be computed; device 7 stays readable.
             p["devices"].push_back(
                 {{"id", 8}, {"name", "Broken"}, {"objects", {{{"id", 801}, {"commObject", 10}, {"number", 0}}}}});
         },
         "",
         {"device 8 'Broken': the group address table of device 8 could not be computed (result code 1: a device "
          "object's communication object is not among the objects of the device's parameters)"},
         "1 finding (1 unreadable device)"},
        {"object number cut to the 8-bit field",
         [](nlohmann::json& p) {
             // 2041 is 7 * 256 + 249, so the low 8 bits give 249. The communication object gets
             // the cut number and the device object keeps the full one, which makes the two
             // differ.
             p["commObjects"][0]["number"] = 249; // 2041 & 0xFF
             p["devices"][0]["objects"][0]["number"] = 2041;
         },
         "",
         {"device 7 'Actuator' object 2041 (device object 701): its number 2041 differs from 249, the number of its "
          "communication object 10 'Switch', which the association table shows (2041 does not fit the 8-bit object "
          "number)"},
         "1 finding (1 object number unlike its communication object's)"},
        {"empty main and middle group",
         [](nlohmann::json& p) {
             // Main group 3 has no middle group at all, 4 has one without addresses. Just the
             // innermost empty level is reported, so 4/0 is named and 4 is not.
             p["groups"] = {{{"number", 3}, {"name", "Heating"}, {"id", 30}, {"middles", nlohmann::json::array()}},
                            {{"number", 4}, {"name", "Central"}, {"id", 40},
                             {"middles", {{{"number", 0}, {"name", "Building"}, {"id", 400},
                                           {"subs", nlohmann::json::array()}}}}}};
         },
         "",
         {"main group 3 'Heating' (id 30): holds no middle group",
          "middle group 4/0 'Building' (id 400): holds no group address"},
         "2 findings (2 empty groups)"},
        {"address only listened to",
         [](nlohmann::json& p) { p["devices"][0]["objects"][0]["links"][0]["flag"] = 0; },
         "",
         {"group address 1/0/1 'Light' (id 101): 1 object links it, all with link flag 0 (listening): no object "
          "sends to it"},
         "1 finding (1 group address no object sends to)"},
        {"two addresses of one name in a middle group",
         [](nlohmann::json& p) {
             // With 1/0/1 there are now three addresses called Light, two of them in 1/0. The one
             // in 1/1 is not counted, as names are compared within a middle group.
             p["groupAddresses"].push_back({{"address", "1/0/2"}, {"name", "Light"}, {"id", 102}});
             p["groupAddresses"].push_back({{"address", "1/1/2"}, {"name", "Light"}, {"id", 112}});
             // Linked with flag 1, so the new addresses are neither unused nor without a sender
             // and the name remains the one finding.
             p["devices"][0]["objects"][0]["links"].push_back({{"subgroup", 102}, {"flag", 1}});
             p["devices"][0]["objects"][0]["links"].push_back({{"subgroup", 112}, {"flag", 1}});
         },
         "",
         {"middle group 1/0 '' (id 1): 2 group addresses are named 'Light': 1/0/1 (id 101), 1/0/2 (id 102)"},
         "1 finding (1 name used twice in a middle group)"},
        {"long names",
         [&](nlohmann::json& p) {
             // Each text is over the length its record keeps: 120 bytes against 99, 200 against
             // 199 and 1001 against 1000. The last two exceed it by a single byte.
             p["groupAddresses"][0]["name"] = strLong;
             p["commObjects"][0]["name"] = std::string(200, 'c');
             p["devices"][0]["parameters"][0]["text"] = std::string(1001, 't');
         },
         "",
         {"group address 1/0/1 (id 101): its name has 120 bytes, the record keeps 99: shown as '" +
              std::string(99, 'L') + "'",
          "communication object 10: its name has 200 bytes, the record keeps 199: shown as '" +
              std::string(199, 'c') + "'",
          "device 7 parameter value 71: its text has 1001 bytes, the record keeps 1000: shown as '" +
              std::string(1000, 't') + "'"},
         "3 findings (3 cut names)"},
        {"texts another program wrote that are not UTF-8",
         [](nlohmann::json&) {},
         "UPDATE main_groups SET name = CAST(X'C0AF' AS TEXT);"
         "UPDATE sub_groups SET name = CAST(X'4C69FF' AS TEXT) WHERE id = 101;"
         "UPDATE comm_objects SET name = CAST(X'5377E282' AS TEXT) WHERE id = 10;"
         "UPDATE device_parameters SET value_string = CAST(X'EDA080' AS TEXT) WHERE id = 71;",
         {"main group 1 (id 1): its name is not UTF-8: shown as '\\xC0\\xAF'",
          "group address 1/0/1 (id 101): its name is not UTF-8: shown as 'Li\\xFF'",
          "communication object 10: its name is not UTF-8: shown as 'Sw\\xE2\\x82'",
          "device 7 parameter value 71: its text is not UTF-8: shown as '\\xED\\xA0\\x80'"},
         "4 findings (4 names that are not UTF-8)"},
    };
    // Every case runs through the same steps: parse the base project anew, change it, import it,
    // run the SQL, then compare the text and the JSON of check.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.szWhat);
        nlohmann::json project = nlohmann::json::parse(szCleanAnnex);
        c.change(project);
        // A database named after the case, so no import meets the rows of an earlier one;
        // annex.json is simply overwritten.
        const std::string strDb = std::string(c.szWhat) + ".db";
        WriteFile("annex.json", project.dump());
        ASSERT_TRUE(Succeeded(Run({"--db", strDb, "import", "annex.json"})));
        if (*c.szSql)
            RunSql(PathOf(strDb), c.szSql);

        // --project 2 is given because one case adds a project 3 to the database.
        const TToolResult result = Run({"--db", strDb, "check", "--project", "2"});
        EXPECT_EQ(result.iExitCode, 1);
        EXPECT_EQ(result.strErr, ""); // the library's boxes about what is reported stay back
        // The whole list is compared, so an extra finding or another order fails as well as a
        // missing one.
        EXPECT_EQ(FindingLines(result.strOut), c.Findings);
        EXPECT_NE(result.strOut.find(c.szSummary), std::string::npos) << result.strOut;

        const TToolResult json = Run({"--db", strDb, "check", "--project", "2", "--json"});
        EXPECT_EQ(json.iExitCode, 1);
        const nlohmann::json document = nlohmann::json::parse(json.strOut);
        ASSERT_EQ(document["findings"].size(), c.Findings.size());
        // JSON splits a line into element and text; joined with a colon and a space they must give
        // the text line again.
        for (size_t i = 0; i < c.Findings.size(); ++i)
            EXPECT_EQ(document["findings"][i]["element"].get<std::string>() + ": " +
                          document["findings"][i]["text"].get<std::string>(),
                      c.Findings[i]);
    }
}

TEST_F(TToolProjectCheckTest, OnlyTheCheckGoesOnPastANameThatIsNotUtf8)
{
    WriteFile("annex.json", szCleanAnnex);
    ASSERT_TRUE(Succeeded(Run({"--db", "annex.db", "import", "annex.json"})));
    RunSql(PathOf("annex.db"), "UPDATE sub_groups SET name = CAST(X'626164FF' AS TEXT) WHERE id = 101");

    EXPECT_TRUE(FailedWith(Run({"--db", "annex.db", "export"}), 1,
                           "cannot export project 2: sub group 101: the name is not UTF-8"));
    EXPECT_TRUE(FailedWith(Run({"--db", "annex.db", "check", "--fill-types"}), 1,
                           "cannot export project 2: sub group 101: the name is not UTF-8"));
    const TToolResult check = Run({"--db", "annex.db", "check", "--skip", "name-not-utf8"});
    EXPECT_TRUE(Succeeded(check)) << check.strOut << check.strErr;
    EXPECT_EQ(Run({"--db", "annex.db", "check", "--only", "name-not-utf8"}).strOut,
              "group address 1/0/1 (id 101): its name is not UTF-8: shown as 'bad\\xFF'\n"
              "Project 2 'Annex': 1 device, 1 group address: 1 finding (1 name that is not UTF-8)\n");
}

TEST_F(TToolProjectCheckTest, DeviceOverTheGroupNumberLimit)
{
    // One object linked to 256 addresses: 255 is the most a group number counts.
    nlohmann::json project = nlohmann::json::parse(szCleanAnnex);
    // A reference into the links array; growing groupAddresses in the loop leaves it valid, as
    // that is another array.
    nlohmann::json& links = project["devices"][0]["objects"][0]["links"];
    // 255 new addresses, 2/0/1 to 2/0/255 with ids 1002 to 1256, join the link to 1/0/1 the
    // project already has, which makes 256, one over the limit.
    for (int i = 2; i <= 256; ++i) {
        const std::string strAddress = "2/0/" + std::to_string(i - 1);
        project["groupAddresses"].push_back({{"address", strAddress}, {"id", 1000 + i}});
        links.push_back({{"address", strAddress}, {"flag", 1}}); // the object sends to each
    }
    WriteFile("annex.json", project.dump());
    ASSERT_TRUE(Succeeded(Run({"--db", "big.db", "import", "annex.json"})));

    // One finding and an empty error stream: neither a message about the table nor findings for
    // single addresses come on top.
    const TToolResult check = Run({"--db", "big.db", "check"});
    EXPECT_EQ(check.iExitCode, 1);
    EXPECT_EQ(FindingLines(check.strOut),
              std::vector<std::string>{"device 7 'Actuator': its objects link 256 distinct group addresses; an "
                                       "association table numbers at most 255"});
    EXPECT_EQ(check.strErr, "");

    // uses still answers past the limit, with a warning. Device and object can be told, but the
    // group number comes from the table that cannot be made, so it is null and not a wrapped
    // number.
    const TToolResult uses = Run({"--db", "big.db", "uses", "1/0/1", "--json"});
    EXPECT_EQ(uses.iExitCode, 0);
    EXPECT_NE(uses.strErr.find("varnok: warning: device 7 links more group addresses than a group number counts"),
              std::string::npos)
        << uses.strErr;
    const nlohmann::json document = nlohmann::json::parse(uses.strOut);
    ASSERT_EQ(document["uses"].size(), 1u);
    EXPECT_TRUE(document["uses"][0]["group"].is_null());
    // tables has nothing to show without group numbers and fails, unlike uses.
    EXPECT_TRUE(FailedWith(Run({"--db", "big.db", "tables"}), 1, "more than 255 group addresses"));

    // The report shows the device's group address table, says why it has no
    // association table, and has the check's finding.
    const TToolResult report = Run({"--db", "big.db", "report"});
    EXPECT_TRUE(Succeeded(report));
    EXPECT_NE(report.strOut.find("<p class=\"failure\">Its association table could not be computed: its objects "
                                 "link 256 distinct group addresses; an association table numbers at most 255</p>"),
              std::string::npos);
    EXPECT_NE(report.strOut.find("Group address table <span class=\"count\">(256 entries)</span>"), std::string::npos);
    EXPECT_NE(report.strOut.find("[\"too-many-group-addresses\",[\n[\"device 7 \u0027Actuator\u0027\""),
              std::string::npos);
}

TEST_F(TToolProjectCheckTest, KindsAreChosenWithOnlySkipAndPlan)
{
    // The sample has 243 unused addresses and 2 that objects only listen to.
    struct TCase {
        std::vector<std::string> Args;
        int iExitCode;
        std::string strSummaryEnd;
    };
    // The two kinds add up to the first count, 243 + 2 = 245, and leaving one out leaves the
    // other. Kinds can be listed with commas or as separate arguments. --plan drops the kinds that
    // need devices, and both kinds found in the sample are among them.
    const std::vector<TCase> cases = {
        {{}, 1, "245 findings (243 unused group addresses, 2 group addresses no object sends to)"},
        {{"--only", "no-sending-object"}, 1, "2 findings (2 group addresses no object sends to)"},
        {{"--only", "no-sending-object", "cut-name"}, 1, "2 findings (2 group addresses no object sends to)"},
        {{"--skip", "unused-group-address"}, 1, "2 findings (2 group addresses no object sends to)"},
        {{"--skip", "unused-group-address,no-sending-object"}, 0, "nothing to report"},
        {{"--skip", "unused-group-address", "no-sending-object"}, 0, "nothing to report"},
        {{"--plan"}, 0, "nothing to report"},
        {{"--plan", "--only", "same-name"}, 0, "nothing to report"},
    };
    for (const TCase& c : cases) {
        std::vector<std::string> args{"check"};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        SCOPED_TRACE(::testing::PrintToString(args));
        const TToolResult result = RunOnSample(args);
        EXPECT_EQ(result.iExitCode, c.iExitCode);
        EXPECT_EQ(result.strErr, "");
        // Just the end of the summary is compared. The size is checked first, as the subtraction
        // is unsigned and would wrap for a shorter output.
        const std::string strEnd = c.strSummaryEnd + "\n";
        ASSERT_GE(result.strOut.size(), strEnd.size()) << result.strOut;
        EXPECT_EQ(result.strOut.substr(result.strOut.size() - strEnd.size()), strEnd) << result.strOut;
    }

    // A kind must be given by its full name. Asking for a kind that --plan leaves out is refused
    // and not answered with an empty result, and --only together with --skip is refused too.
    EXPECT_TRUE(FailedWith(RunOnSample({"check", "--only", "unused"}), 2, "unused"));
    EXPECT_TRUE(FailedWith(RunOnSample({"check", "--plan", "--only", "unused-group-address"}), 2,
                           "unused-group-address needs devices, which --plan leaves out"));
    EXPECT_TRUE(FailedWith(RunOnSample({"check", "--only", "cut-name", "--skip", "cut-name"}), 2, "--skip"));

    // A plan without devices: nothing that needs them is reported.
    WriteFile("plan.json", szAddressPlan);
    ASSERT_TRUE(Succeeded(Run({"--db", "plan.db", "import", "plan.json"})));
    // The same database fails a plain check and passes with --plan: its two addresses are unused,
    // which says little before devices exist.
    EXPECT_EQ(Run({"--db", "plan.db", "check"}).iExitCode, 1);
    const TToolResult plan = Run({"--db", "plan.db", "check", "--plan"});
    EXPECT_TRUE(Succeeded(plan));
    EXPECT_EQ(plan.strOut, "Project 2 'Plan': 0 devices, 2 group addresses: nothing to report\n");
}

TEST_F(TToolProjectCheckTest, JsonFindingsNameTheirElementsForAScript)
{
    nlohmann::json project = nlohmann::json::parse(szCleanAnnex);
    project["devices"][0]["objects"][0]["links"][0]["flag"] = 0;
    project["groupAddresses"].push_back({{"address", "1/0/2"}, {"name", "Light"}, {"id", 102}});
    WriteFile("annex.json", project.dump());
    ASSERT_TRUE(Succeeded(Run({"--db", "annex.db", "import", "annex.json"})));
    RunSql(PathOf("annex.db"), "INSERT INTO projects (id, name) VALUES (3, 'Other');"
                               "INSERT INTO main_groups (id, project_id, number) VALUES (31, 3, 1);"
                               "INSERT INTO middle_groups (id, main_group_id, number) VALUES (310, 31, 0);"
                               "INSERT INTO sub_groups (id, middle_group_id, number, name) VALUES (301, 310, 1, 'x');"
                               "INSERT INTO sub_group_links (device_object_id, sub_group_id, flag) VALUES (701, 301, 1);");

    const TToolResult result = Run({"--db", "annex.db", "check", "--project", "2", "--json", "--form", "two-level"});
    EXPECT_EQ(result.iExitCode, 1);
    const nlohmann::json findings = nlohmann::json::parse(result.strOut)["findings"];
    const nlohmann::json expected = nlohmann::json::parse(R"JSON([
      {"kind": "missing-group-address",
       "devices": [{"id": 7, "name": "Actuator"}],
       "deviceObjects": [{"id": 701, "number": 0, "name": "Switch"}],
       "missingSubGroupIds": [{"id": 301}],
       "element": "device 7 'Actuator' object 0 'Switch' (device object 701)",
       "text": "links sub group id 301, which is no group address of the project"},
      {"kind": "unused-group-address",
       "groupAddresses": [{"id": 102, "address": "1/2", "value": 2050, "name": "Light"}],
       "element": "group address 1/2 'Light' (id 102)",
       "text": "no device object links it"},
      {"kind": "no-sending-object",
       "groupAddresses": [{"id": 101, "address": "1/1", "value": 2049, "name": "Light"}],
       "devices": [{"id": 7, "name": "Actuator"}],
       "deviceObjects": [{"id": 701, "number": 0, "name": "Switch"}],
       "element": "group address 1/1 'Light' (id 101)",
       "text": "1 object links it, all with link flag 0 (listening): no object sends to it"},
      {"kind": "same-name",
       "middleGroups": [{"id": 1, "address": "1/0", "number": 0}],
       "groupAddresses": [{"id": 101, "address": "1/1", "value": 2049, "name": "Light"},
                          {"id": 102, "address": "1/2", "value": 2050, "name": "Light"}],
       "element": "middle group 1/0 '' (id 1)",
       "text": "2 group addresses are named 'Light': 1/1 (id 101), 1/2 (id 102)"}])JSON");
    EXPECT_EQ(findings, expected) << findings.dump(1);
    ExpectOneDocument(result.strOut);
}

TEST_F(TToolProjectCheckTest, ValueTypeSizesAreFoundAndTypesFilledFromTheObjects)
{
    // 1/0/1: objects of 1 and 16 bits; 1/0/2: objects 1.001 and 1.008 (a
    // note); 1/0/3: no type, its objects agree on 5.001.
    WriteFile("types.json", R"({"format": "varnok-project", "version": 2, "project": {"id": 1, "name": "Types"},
      "groups": [{"number": 1, "middles": [{"number": 0, "subs": [
        {"number": 1, "name": "Mixed", "id": 101, "valueType": "1.001"}, {"number": 2, "name": "Alarm", "id": 102},
        {"number": 3, "name": "Dim", "id": 103}]}]}],
      "parameters": [{"id": 1, "number": 1, "commObjectKey": 1}],
      "commObjects": [{"id": 1, "key": 1, "parameterValue": 0, "number": 0, "name": "switch", "valueType": "1.001"},
                      {"id": 2, "key": 1, "parameterValue": 0, "number": 1, "name": "temp", "valueType": "9.001"},
                      {"id": 3, "key": 1, "parameterValue": 0, "number": 2, "name": "alarm", "valueType": "1.008"},
                      {"id": 4, "key": 1, "parameterValue": 0, "number": 3, "name": "dim", "valueType": "5.001"}],
      "devices": [{"id": 1, "name": "A", "objects": [
        {"id": 11, "commObject": 1, "number": 0, "flag": 1, "links": [{"subgroup": 101, "flag": 1}, {"subgroup": 102, "flag": 1}]},
        {"id": 12, "commObject": 2, "number": 1, "flag": 1, "links": [{"subgroup": 101, "flag": 1}]},
        {"id": 13, "commObject": 3, "number": 2, "flag": 1, "links": [{"subgroup": 102, "flag": 1}]},
        {"id": 14, "commObject": 4, "number": 3, "flag": 1, "links": [{"subgroup": 103, "flag": 1}]}]}]})");
    ASSERT_TRUE(Succeeded(Run({"--db", "types.db", "import", "types.json"})));
    // (The device's objects are not selected by its parameters: its tables are a finding of their own.)
    const TToolResult check = Run({"--db", "types.db", "check", "--only", "object-size-mismatch,address-type-size"});
    EXPECT_EQ(check.iExitCode, 1);
    EXPECT_EQ(check.strOut,
              "group address 1/0/1 'Mixed' (id 101): its linked objects differ in size: device 1 'A' object 0 "
              "'switch' (1.001, 1 bit), device 1 'A' object 1 'temp' (9.001, 16 bits)\n"
              "note: group address 1/0/2 'Alarm' (id 102): its linked objects are of one size (1 bit) but of "
              "different value types: 1.001, 1.008\n"
              "Project 1 'Types': 1 device, 3 group addresses: 1 finding (1 group address whose objects differ in "
              "size)\n");
    const std::string strJson = Run({"--db", "types.db", "check", "--json", "--only", "object-size-mismatch"}).strOut;
    const nlohmann::json json = nlohmann::json::parse(strJson);
    ExpectOneDocument(strJson);
    EXPECT_EQ(json.at("notes").at(0).at("kind"), "mixed-value-types");
    EXPECT_EQ(json.at("findings").at(0).at("groupAddresses").at(0).at("id"), 101);

    const std::string strBefore = ReadFile("types.db");
    const TToolResult dry = Run({"--db", "types.db", "check", "--fill-types", "--dry-run"});
    ASSERT_TRUE(Succeeded(dry));
    EXPECT_EQ(dry.strOut, "would set group address 1/0/3 'Dim' (id 103): 5.001, as 1 linked object has\n"
                          "Would fill 1 value type in project 1 'Types' of 'types.db' (dry run, nothing written).\n");
    EXPECT_EQ(ReadFile("types.db"), strBefore);
    // A fill that cannot be stored names no type as set.
    WriteFile("refusing.db", strBefore);
    sqlite3* pDb = nullptr;
    ASSERT_EQ(sqlite3_open(PathOf("refusing.db").c_str(), &pDb), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(pDb, "CREATE TRIGGER refuse BEFORE UPDATE ON sub_groups BEGIN SELECT RAISE(ABORT, 'read only'); END",
                           nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(pDb);
    const TToolResult refused = Run({"--db", "refusing.db", "check", "--fill-types"});
    EXPECT_EQ(refused.iExitCode, 1) << refused.strErr;
    EXPECT_EQ(refused.strOut, "");
    const TToolResult fill = Run({"--db", "types.db", "check", "--fill-types"});
    ASSERT_TRUE(Succeeded(fill));
    EXPECT_EQ(fill.strOut, "set group address 1/0/3 'Dim' (id 103): 5.001, as 1 linked object has\n"
                           "Filled 1 value type in project 1 'Types' of 'types.db'.\n");
    EXPECT_NE(Run({"--db", "types.db", "export"}).strOut.find("\"valueType\": \"5.001\""), std::string::npos);
    EXPECT_EQ(Run({"--db", "types.db", "check", "--fill-types"}).strOut,
              "Filled 0 value types in project 1 'Types' of 'types.db'.\n");
    // Kept in the history: undo takes the filled type back.
    const TToolResult undo = Run({"--db", "types.db", "undo"});
    ASSERT_TRUE(Succeeded(undo));
    EXPECT_EQ(undo.strOut.rfind("Undid #1 (varnok --db types.db check --fill-types, ", 0), 0u) << undo.strOut;
    EXPECT_EQ(Run({"--db", "types.db", "check", "--fill-types", "--dry-run"}).strOut, dry.strOut);
    EXPECT_TRUE(FailedWith(Run({"--db", "types.db", "check", "--dry-run"}), 2, "--dry-run"));
}
