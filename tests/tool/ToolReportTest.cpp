// Covers: varnok report on the sample: where the page goes, what its data
// holds (addresses with their users, devices, findings pointing at their
// elements), and the refusals.
#include <string>

#include "ToolFixture.h"

namespace {

using TToolReportTest = TToolFixture;

// Cuts the JSON block out of the page and parses it. A page without the opening tag gives a JSON
// null, which callers can catch with is_object before they index into it.
nlohmann::json PageData(const std::string& strPage)
{
    const std::string strOpen = "<script type=\"application/json\" id=\"report-data\">";
    const size_t dwStart = strPage.find(strOpen);
    if (dwStart == std::string::npos)
        return nullptr;
    // The first closing tag after the opening one ends the block. This works because the report
    // writes "<" inside the data as an escape, so no text in it can look like a closing tag.
    const size_t dwEnd = strPage.find("</script>", dwStart);
    return nlohmann::json::parse(strPage.substr(dwStart + strOpen.size(), dwEnd - dwStart - strOpen.size()));
}

// The tree's address [id, value, name, type, description, users] with that sub group id.
nlohmann::json AddressById(const nlohmann::json& data, int iId)
{
    // Main and middle groups are arrays too, each with its children at index 3. The match is by
    // id, not by address value, and the result is a copy. An unknown id gives a JSON null, so
    // callers test is_array first.
    for (const nlohmann::json& main : data["tree"])
        for (const nlohmann::json& middle : main[3])
            for (const nlohmann::json& address : middle[3])
                if (address[0] == iId)
                    return address;
    return nullptr;
}

} // namespace

TEST_F(TToolReportTest, TheSummaryCountsOneOfEachInTheSingular)
{
    // The smallest project with one address and one device, given in the flat form. The address
    // has no id, so the import has to do without one.
    WriteFile("one.json", R"({"format":"varnok-project","version":2,"project":{"id":1,"name":"T"},)"
                          R"("groupAddresses":[{"address":"1/0/1","name":"a"}],"devices":[{"id":1,"name":"d"}]})");
    ASSERT_TRUE(Succeeded(Run({"--db", "one.db", "import", "one.json"})));
    const TToolResult result = Run({"--db", "one.db", "report", "-o", "one.html"});
    ASSERT_TRUE(Succeeded(result));
    EXPECT_EQ(result.strOut, "Wrote the report of project 1 'T' (1 group address, 1 device) to 'one.html'.\n");
}

// Follows the links inside the page data from an address to its users and from a finding to its
// row, since the indexes and anchors are only useful if they land on the right element.
TEST_F(TToolReportTest, ReportFileHoldsTreeUsersDevicesAndLinkedFindings)
{
    const TToolResult result = RunOnSample({"report", "-o", "house.html"});
    ASSERT_TRUE(Succeeded(result));
    EXPECT_EQ(result.strOut,
              "Wrote the report of project 1 'Sample Building' (342 group addresses, 12 devices) to 'house.html'.\n");
    const std::string strPage = ReadFile("house.html");
    EXPECT_EQ(strPage.rfind("<!DOCTYPE html>\n", 0), 0u);
    EXPECT_NE(strPage.find("<h1>Sample Building</h1>"), std::string::npos);

    const nlohmann::json data = PageData(strPage);
    ASSERT_TRUE(data.is_object());
    EXPECT_EQ(data["form"], "three-level");
    ASSERT_EQ(data["devices"].size(), 12u);
    // 4/0/7 Presence building: the push button's status LED sends, the presence detector listens.
    const nlohmann::json presence = AddressById(data, 40007);
    // Guards the indexing below against an id that was not found.
    ASSERT_TRUE(presence.is_array());
    EXPECT_EQ(presence[2], "Presence building");
    ASSERT_EQ(presence[5].size(), 2u);
    // A user is [device index, object index, flag]. The first two are positions in data["devices"]
    // and in that device's object list at index 2, not ids; the check on button[0] shows that the
    // position leads to device 5.
    const nlohmann::json& button = data["devices"][presence[5][0][0].get<size_t>()];
    EXPECT_EQ(button[0], 5);
    EXPECT_EQ(button[2][presence[5][0][1].get<size_t>()][2], "Status LED");
    // Flag 1 marks the sending link and 0 the listening one. Both users appear in device order, 5
    // before 12.
    EXPECT_EQ(presence[5][0][2], 1);
    const nlohmann::json& detector = data["devices"][presence[5][1][0].get<size_t>()];
    EXPECT_EQ(detector[0], 12);
    EXPECT_EQ(detector[2][presence[5][1][1].get<size_t>()][2], "Presence: switch");
    EXPECT_EQ(presence[5][1][2], 0);

    // The device sections as HTML, with their tables and parameters.
    EXPECT_NE(strPage.find("<article class=\"device\" id=\"d6\"><h3><span class=\"device-id\">Device 6</span> "
                           "1.1.6 Room thermostat, living room</h3>"),
              std::string::npos);
    EXPECT_NE(strPage.find("<td>HVAC output</td>"), std::string::npos);

    // The check's 243 unused addresses, each pointing at its row, and the two
    // addresses no object sends to.
    ASSERT_EQ(data["findings"].size(), 2u);
    // A finding group is [kind, entries, label], and each entry is [element, text, anchor].
    EXPECT_EQ(data["findings"][0][0], "unused-group-address");
    EXPECT_EQ(data["findings"][0][1].size(), 243u);
    EXPECT_EQ(data["findings"][0][2], "unused group addresses");
    // The last unused address is 4/0/11 and not 4/0/12, because the room thermostat, device 6,
    // links the latter. The anchor is "a" followed by the id, while device sections use "d".
    EXPECT_EQ(data["findings"][0][1].back(),
              nlohmann::json::array({"group address 4/0/11 'Brightness west' (id 40011)", "no device object links it",
                                     "a40011"}));
    EXPECT_EQ(data["findings"][1][0], "no-sending-object");
    EXPECT_EQ(data["findings"][1][1].size(), 2u);
    EXPECT_EQ(data["findingCounts"], "243 unused group addresses, 2 group addresses no object sends to");
}

TEST_F(TToolReportTest, ReportGoesToStandardOutputInTheFormAsked)
{
    const TToolResult result = RunOnSample({"report", "--form", "free"});
    ASSERT_TRUE(Succeeded(result));
    // The page must start at the first byte, so no message may come before it on standard output.
    EXPECT_EQ(result.strOut.rfind("<!DOCTYPE html>\n", 0), 0u);
    EXPECT_EQ(PageData(result.strOut)["form"], "free");
    // 3/0/21 is 6165 in the free form.
    EXPECT_NE(result.strOut.find("<a class=\"ga\" href=\"#a30021\">6165</a>"), std::string::npos);
}

// Covers one address with a description and value type and one with neither.
TEST_F(TToolReportTest, AddressesShowTheirDescriptionAndValueType)
{
    WriteFile("hall.json", R"({"format": "varnok-project", "version": 2, "project": {"id": 1, "name": "Hall"},
      "groups": [{"number": 1, "name": "Lighting", "id": 11, "middles": [{"number": 0, "name": "Ground floor",
        "id": 110, "subs": [{"number": 1, "name": "Hall ceiling", "id": 1101, "description": "Both <lamps>",
                             "valueType": "1.001"}, {"number": 2, "name": "Hall status", "id": 1102}]}]}]})");
    ASSERT_TRUE(Succeeded(Run({"--db", "hall.db", "import", "hall.json"})));
    const TToolResult result = Run({"--db", "hall.db", "report"});
    ASSERT_TRUE(Succeeded(result));
    // Searches the raw page because parsing would turn the escapes back into angle brackets and
    // hide whether they were written. The empty array at the end is the user list, as the project
    // has no devices.
    EXPECT_NE(result.strOut.find(R"([1101,2049,"Hall ceiling","1.001","Both \u003clamps\u003e",[]])"),
              std::string::npos);
    const nlohmann::json status = AddressById(PageData(result.strOut), 1102);
    ASSERT_TRUE(status.is_array());
    // Missing fields become empty strings, so each address keeps the same number of elements and
    // the later indexes stay valid.
    EXPECT_EQ(status[3], "");
    EXPECT_EQ(status[4], "");
}

// The report reads the project once for the page and the check; its findings
// are the check's own, value types included.
TEST_F(TToolReportTest, FindingsAreThoseOfCheck)
{
    // 1/0/1 has value type 9.001 but is linked to an object of type 1.001, and 1/0/2 has no link
    // at all. This gives the check something to say about value types as well as about use.
    WriteFile("types.json", R"({"format": "varnok-project", "version": 2, "project": {"id": 1, "name": "Types"},
      "groupAddresses": [{"address": "1/0/1", "name": "Switch", "id": 101, "valueType": "9.001"},
                         {"address": "1/0/2", "name": "Spare", "id": 102}],
      "parameters": [{"id": 1, "number": 1, "name": "Function", "commObjectKey": 1}],
      "commObjects": [{"id": 10, "key": 1, "parameterValue": 1, "number": 0, "name": "Switch", "valueType": "1.001"}],
      "devices": [{"id": 7, "name": "Actuator", "parameters": [{"id": 71, "parameter": 1, "value": 1}],
                   "objects": [{"id": 701, "commObject": 10, "number": 0, "links": [{"subgroup": 101, "flag": 1}]}]}]})");
    ASSERT_TRUE(Succeeded(Run({"--db", "types.db", "import", "types.json"})));
    for (const std::string strDb : {"sample.db", "types.db"}) {
        const TToolResult check = Run({"--db", strDb, "check", "--json"});
        const nlohmann::json checked = nlohmann::json::parse(check.strOut);
        const TToolResult report = Run({"--db", strDb, "report"});
        ASSERT_TRUE(Succeeded(report)) << strDb;
        // The check lists its findings flat while the report groups them by kind. Both are turned
        // into "kind element: text" lines, and the vectors are compared in order, so the grouping
        // must not change the sequence.
        std::vector<std::string> fromCheck, fromReport;
        for (const nlohmann::json& finding : checked["findings"])
            fromCheck.push_back(finding["kind"].get<std::string>() + " " + finding["element"].get<std::string>() + ": " +
                                finding["text"].get<std::string>());
        const nlohmann::json data = PageData(report.strOut);
        for (const nlohmann::json& kind : data["findings"])
            for (const nlohmann::json& finding : kind[1])
                fromReport.push_back(kind[0].get<std::string>() + " " + finding[0].get<std::string>() + ": " +
                                     finding[1].get<std::string>());
        EXPECT_EQ(fromReport, fromCheck) << strDb;
        // Two empty lists would be equal as well; this makes sure that the comparison had
        // something to compare.
        EXPECT_FALSE(fromCheck.empty()) << strDb;
    }
}

// Writing over the database is refused with code 2, like the unknown form, while a folder as the
// target gives code 1.
TEST_F(TToolReportTest, ReportOverTheDatabaseOrIntoAFolderIsRefused)
{
    EXPECT_TRUE(FailedWith(RunOnSample({"report", "-o", "sample.db"}), 2,
                           "refusing to write the report over the database 'sample.db'"));
    // The refusal has to come before the output file is opened, as opening it for writing could
    // already have emptied the database.
    EXPECT_EQ(ReadFile("sample.db"), strSampleBytes);
    EXPECT_TRUE(FailedWith(RunOnSample({"report", "-o", "."}), 1, ""));
    EXPECT_TRUE(FailedWith(RunOnSample({"report", "--form", "four-level"}), 2, "--form"));
}
