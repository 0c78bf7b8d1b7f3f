// Import and export of the JSON project description.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "HostError.h"
#include "HostFixture.h"
#include "ProjectImporterIds.h"
#include "ProjectJson.h"
#include "SqliteStatement.h"

namespace {

// A description of project 1 with the given sections after the project.
std::string Project1With(const std::string& strSections)
{
    // The comma is added only when sections follow, since JSON allows none before the closing
    // brace.
    return R"({"format": "varnok-project", "version": 1, "project": {"id": 1, "name": "Test House"})" +
           (strSections.empty() ? std::string() : ", " + strSections) + "}";
}

// The same in format version 2.
std::string Project2With(const std::string& strSections)
{
    // Version 2 admits members that version 1 refuses as unknown, such as description, central,
    // valueType and sizeBits.
    return R"({"format": "varnok-project", "version": 2, "project": {"id": 1, "name": "Test House"})" +
           (strSections.empty() ? std::string() : ", " + strSections) + "}";
}

// Runs work in a child process; true when it returns true there within the
// bound (a generous one: it guards against a parse that does not scale, not a
// measurement of speed).
bool SucceedsInChildWithin(std::chrono::seconds bound, bool (*work)())
{
    // A child process can be killed when it runs too long, which a thread cannot. The child leaves
    // through _exit, so it does not run the test program's exit handlers or go on with further
    // tests.
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(work() ? 0 : 1);
    const auto deadline = std::chrono::steady_clock::now() + bound;
    int iStatus = 0;
    // WNOHANG makes waitpid return 0 while the child is still running, so the loop can watch the
    // deadline between polls.
    while (::waitpid(pid, &iStatus, WNOHANG) == 0) {
        // After the kill a blocking wait collects the child, so no zombie is left behind.
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &iStatus, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A crash in the child is a failure too, because it is no normal exit with code 0.
    return WIFEXITED(iStatus) && WEXITSTATUS(iStatus) == 0;
}

// 400,000 empty devices: refused at the first one, after a parse that is
// linear in the length of the array.
bool LongArrayIsRefusedAtItsFirstElement()
{
    // The first element is written here and the loop starts at 1, so the array has exactly 400,000
    // elements.
    std::string strDevices = "[{}";
    for (int i = 1; i < 400000; ++i)
        strDevices += ",{}";
    const std::string strJson =
        R"({"format": "varnok-project", "version": 1, "project": {"id": 9, "name": "x"}, "devices": )" +
        strDevices + "]}";
    // Directory and database belong to the child and are destroyed when this function returns,
    // before the caller reaches _exit, which would skip their destructors.
    TTempDir dir;
    TSqliteHost host(dir.File("long.db"), TSqliteHost::TOpenMode::Create);
    try {
        ImportProjectJson(host, strJson);
    } catch (const THostError& error) {
        // The exact message matters: any other error would mean that the import stopped before it
        // looked at the first device.
        return std::string(error.what()) == "devices[0]: missing member \"id\"";
    }
    return false;
}

} // namespace

// Adds nothing to THostFixture; it gives these tests a suite name of their own.
class ProjectJson : public THostFixture {};

// Equal dumps show that ids survive the trip as well as content, and the second export shows that
// the text is stable: importing an export and exporting again changes nothing.
TEST_F(ProjectJson, ExportThenImportGivesTheSameDatabaseAndText)
{
    const std::string strExported = ExportProjectJson(*Host, 1);
    TSqliteHost copy(Dir.File("copy.db"), TSqliteHost::TOpenMode::Create);
    ImportProjectJson(copy, strExported);
    EXPECT_EQ(DumpDatabase(copy), DumpDatabase(*Host));
    EXPECT_EQ(ExportProjectJson(copy, 1), strExported);
}

TEST_F(ProjectJson, ExportWritesNestedGroupsByNumberAndEveryMember)
{
    const std::string strExported = ExportProjectJson(*Host, 1);
    // Main groups by number: 1, 2 (made for a flat address), 3; in main 1 the
    // middles 0 and 2, the flat two-level address 1/9 landing in middle 0.
    const std::vector<std::string> inOrder = {
        R"("number": 1,)", R"("name": "Lighting")", R"("name": "Ground")", R"("name": "All off")",
        R"("name": "Corridor")", R"("name": "Upstairs")", R"("name": "Hall")", R"("name": "Bath")",
        R"("name": "Shutter up")", R"("name": "Heating")", R"("name": "Setpoint")", R"("parameters")",
        R"("commObjects")", R"("devices")", R"("subgroup": 1205,)", R"("subgroup": 1009,)", R"("name": "Sensor")"};
    // Each search starts where the last part was found, so the list checks the order of the parts
    // and not only that they are there.
    size_t dwPos = 0;
    for (const std::string& strPart : inOrder) {
        const size_t dwFound = strExported.find(strPart, dwPos);
        ASSERT_NE(dwFound, std::string::npos) << strPart << " after position " << dwPos << " in\n" << strExported;
        dwPos = dwFound;
    }
    // The default form nests each address under its middle group and therefore writes no flat
    // list.
    EXPECT_EQ(strExported.find("groupAddresses"), std::string::npos);
    EXPECT_NE(strExported.find(R"("text": "abc")"), std::string::npos);
    // There is no project 9, and asking for it is an error rather than an empty document.
    EXPECT_THROW(ExportProjectJson(*Host, 9), THostError);
}

// Each text breaks UTF-8 in its own way: x'FC' is a bare Latin-1 byte, C0AF an overlong form,
// EDA080 a surrogate, F4908080 lies above U+10FFFF, C3 and E0 lack their following bytes, 80 has
// no lead byte and FF is no UTF-8 byte at all.
TEST_F(ProjectJson, ExportNamesTheRecordWhoseTextIsNotUtf8)
{
    // Another program may have written such texts straight into the file.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"UPDATE sub_groups SET name = 'K' || x'FC' || 'che' WHERE id = 3007", "sub group 3007: the name is not UTF-8"},
        {"UPDATE middle_groups SET name = x'C0AF' WHERE id = 120", "middle group 120: the name is not UTF-8"},
        {"UPDATE main_groups SET name = x'EDA080' WHERE id = 30", "main group 30: the name is not UTF-8"},
        {"UPDATE device_parameters SET value_string = x'F4908080' WHERE id = 10002",
         "device parameter 10002: the text is not UTF-8"},
        {"UPDATE devices SET name = x'FF' WHERE id = 2", "device 2: the name is not UTF-8"},
        {"UPDATE comm_objects SET name = x'C3' WHERE id = 2000", "communication object 2000: the name is not UTF-8"},
        {"UPDATE parameters SET name = x'80' WHERE id = 1", "parameter 1: the name is not UTF-8"},
        {"UPDATE projects SET name = x'E0' WHERE id = 1", "the project's name is not UTF-8"},
    };
    for (const auto& [strSql, strError] : cases) {
        // A new database for each case keeps one broken text per export, so the message can only
        // name that record.
        TTempDir dir;
        TSqliteHost host(dir.File("bad.db"), TSqliteHost::TOpenMode::Create);
        ImportProjectJson(host, szTestProjectJson);
        // The statement goes straight to the database because an import would refuse such bytes as
        // malformed JSON.
        TSqliteStatement(host.Database(), strSql.c_str()).Run();
        try {
            ExportProjectJson(host, 1);
            ADD_FAILURE() << "exported after " << strSql;
        } catch (const THostError& error) {
            EXPECT_EQ(std::string(error.what()), "cannot export project 1: " + strError);
        }
    }
}

// Ids given anywhere in the file are respected before new ones are handed out. 7/1/3 comes earlier
// in the file than the given 9000 but gets 9001, and the two-level address gets 9002.
TEST_F(ProjectJson, FlatAddressesAndMissingIdsFitAroundTheGivenOnes)
{
    ImportProjectJson(*Host, Project1With(R"("groups": [{"number": 7, "middles": [{"number": 1, "subs": [{"number": 3}]}]}],
        "groupAddresses": [{"address": "7/1/4", "name": "given", "id": 9000}, {"address": "7/300", "name": "two-level"}])"));
    const std::string strExported = ExportProjectJson(*Host, 1);
    // "7/300" is split into middle and sub group: 300 = 1 * 256 + 44, so it appears as number 44
    // under middle group 1 of main group 7.
    for (const char* szPart : {R"("number": 3,
              "name": "",
              "id": 9001)", R"("number": 4,
              "name": "given",
              "id": 9000)", R"("number": 44,
              "name": "two-level",
              "id": 9002)"})
        EXPECT_NE(strExported.find(szPart), std::string::npos) << szPart << "\n" << strExported;
}

TEST_F(ProjectJson, ALaterFileBuildsOnWhatTheDatabaseHolds)
{
    // The new device refers to parameter 1, communication object 1001 and two sub groups that the
    // file itself does not contain; they are found among the records project 1 already has.
    ImportProjectJson(*Host, Project1With(R"("devices": [{"id": 3, "name": "Dimmer",
        "parameters": [{"id": 10003, "parameter": 1, "value": 2}],
        "objects": [{"id": 20003, "commObject": 1001, "number": 1,
                     "links": [{"subgroup": 1205, "flag": 1}, {"address": "2/1/4"}]}]}])"));
    DAL_SUB_TO_OBJECT link;
    // With 1 the call fetches the first link of object 20003, and with 2 the one after it.
    ASSERT_EQ(Host->DalGetSubgroupToObjectData(1, -1, -1, 20003, &link), 0);
    EXPECT_EQ(int32_t{link.SubgroupId}, 1205);
    ASSERT_EQ(Host->DalGetSubgroupToObjectData(2, -1, -1, 20003, &link), 0);
    // The second link was given as address 2/1/4 and is stored as the sub group's id, 2104.
    EXPECT_EQ(int32_t{link.SubgroupId}, 2104);
    // The two devices of the test project are kept and the new one is added: an import extends a
    // project and does not replace it.
    EXPECT_EQ(Host->Devices(1).size(), 3u);
}

TEST_F(ProjectJson, BadFilesAreRefusedByElementAndChangeNothing)
{
    // strError is only the beginning of the expected message. The cases that end in "malformed
    // JSON: " leave the parser's own wording open.
    struct TCase {
        std::string strJson;
        std::string strError;
    };
    // A section that would be accepted alone. Put before an unknown member, it shows that the good
    // parts of a refused file are not kept either.
    const std::string strValidTail = R"("groupAddresses": [{"address": "9/0/1", "id": 9001}])";
    // Messages begin with the path to the faulty element, counted from 0. Addresses are compared
    // by value, so "1/517" clashes with 1/2/5 because 517 = 2 * 256 + 5. An id up to
    // 18446744073709551615 is quoted exactly; a longer one is read as a floating-point number and
    // quoted as 1.2345678901234568e+25.
    const std::vector<TCase> cases = {
        {Project1With(R"("groupAddresses": [{"address": "9/0/1", "description": "x"}])"), "groupAddresses[0]: unknown member \"description\""},
        {Project1With(R"("groups": [{"number": 9, "description": "x"}])"), "groups[0]: unknown member \"description\""},
        {Project1With(R"("commObjects": [{"id": 3000, "key": 100, "parameterValue": 0, "number": 0, "valueType": "1.001"}])"), "commObjects[0]: unknown member \"valueType\""},
        {Project2With(R"("groupAddresses": [{"address": "9/0/1", "valueType": "9.x"}])"), "groupAddresses[0].valueType: \"9.x\" is not a value type"},
        {Project2With(R"("groupAddresses": [{"address": "9/0/1", "valueType": "DPT-9-1"}])"), "groupAddresses[0].valueType: \"DPT-9-1\" is not a value type"},
        {Project2With(R"("groupAddresses": [{"address": "9/0/1", "central": 1}])"), "groupAddresses[0].central: expected true or false, found number"},
        {Project2With(R"("groups": [{"number": 9, "middles": [{"number": 0, "subs": [{"number": 1, "valueType": "0.001"}]}]}])"), "groups[0].middles[0].subs[0].valueType: \"0.001\" is not a value type"},
        {Project2With(R"("commObjects": [{"id": 3000, "key": 100, "parameterValue": 0, "number": 0, "sizeBits": 65536}])"), "commObjects[0].sizeBits: 65536 is out of range 0..65535"},
        {Project2With(R"("commObjects": [{"id": 3000, "key": 100, "parameterValue": 0, "number": 0, "valueType": "DPST-1"}])"), "commObjects[0].valueType: \"DPST-1\" is not a value type"},
        {"{\"format\": \"varnok-project\", ", "malformed JSON: "},
        {"[1, 2]", "document: expected an object, found array"},
        {R"({"format": "other", "version": 1, "project": {"id": 1, "name": "Test House"}})", "format: expected \"varnok-project\""},
        {R"({"format": "varnok-project", "version": 3, "project": {"id": 1, "name": "Test House"}})", "version: 3 is out of range 1..2"},
        {R"({"format": "varnok-project", "version": 1})", "document: missing member \"project\""},
        {R"({"format": "varnok-project", "version": 1, "project": {"id": 1, "name": "Other name"}})", "project.name: project 1 exists with the name \"Test House\""},
        {R"({"format": "varnok-project", "version": 1, "project": {"id": 1, "name": "Test House", "id": 2}})", "malformed JSON: member \"id\" given twice in one object"},
        {Project1With(R"("devices": [{"id": 3, "name": "A"}, {"id": 4, "objects": [], "name": "B", "objects": []}])"), "malformed JSON: member \"objects\" given twice in one object"},
        {Project1With(R"("devices": [{"id": 3}]} trailing)"), "malformed JSON: "},
        {Project1With(strValidTail + R"(, "devics": [])"), "document: unknown member \"devics\""},
        {Project1With(R"("groups": [{"number": "1"}])"), "groups[0].number: expected an integer, found string"},
        {Project1With(R"("groups": [{"number": 16}])"), "groups[0].number: 16 is out of range 0..15"},
        {Project1With(R"("groups": [{"number": 9, "middles": [{"number": 8}]}])"), "groups[0].middles[0].number: 8 is out of range 0..7"},
        {Project1With(R"("groups": [{"number": 9, "middles": [{"number": 0, "subs": [{"number": 256}]}]}])"), "groups[0].middles[0].subs[0].number: 256 is out of range 0..255"},
        {Project1With(R"("groups": [{"number": 9, "middles": [{"number": 0, "subs": [{"number": 1.5}]}]}])"), "groups[0].middles[0].subs[0].number: expected an integer, found number"},
        {Project1With(R"("groups": [{"number": 9, "id": 0}])"), "groups[0].id: 0 is out of range 1..2147483647"},
        {Project1With(R"("groups": [{"number": 9, "id": 2147483648}])"), "groups[0].id: 2147483648 is out of range 1..2147483647"},
        {Project1With(R"("groups": [{"number": 9, "id": 12345678901234567890123456}])"), "groups[0].id: 1.2345678901234568e+25 is out of range 1..2147483647"},
        {Project1With(R"("groups": [{"number": 9, "id": -12345678901234567890123456}])"), "groups[0].id: -1.2345678901234568e+25 is out of range 1..2147483647"},
        {Project1With(R"("groups": [{"number": 9, "id": 18446744073709551615}])"), "groups[0].id: 18446744073709551615 is out of range 1..2147483647"},
        {Project1With(R"("groups": [{"number": 9, "id": 10}])"), "groups[0]: duplicate main group id 10"},
        {Project1With(R"("groups": [{"number": 1}])"), "groups[0]: main group 1 already exists"},
        {Project1With(R"("groups": [{"number": 9, "middles": [{"number": 0, "subs": [{"number": 1}, {"number": 1}]}]}])"), "groups[0].middles[0].subs[1]: group address 9/0/1 already exists"},
        {Project1With(R"("groupAddresses": [{"address": "1/2/5"}])"), "groupAddresses[0]: group address 1/2/5 already exists"},
        {Project1With(R"("groupAddresses": [{"address": "1/517"}])"), "groupAddresses[0]: group address 1/2/5 already exists"},
        {Project1With(R"("groupAddresses": [{"address": "1/2/256"}])"), "groupAddresses[0].address: \"1/2/256\" is not a group address"},
        {Project1With(R"("groupAddresses": [{"address": "9/0/1", "id": 3007}])"), "groupAddresses[0]: duplicate sub group id 3007"},
        {Project1With(R"("groupAddresses": [{"address": "9/0/1", "name": "a\u0000b"}])"), "groupAddresses[0].name: the text holds a NUL character"},
        {Project1With("\"groupAddresses\": [{\"address\": \"9/0/1\", \"name\": \"K\xFC" "che\"}]"), "malformed JSON: "},
        {Project1With(R"("groupAddresses": [{"address": "9/0/1", "name": "\ud800"}])"), "malformed JSON: "},
        {Project1With(R"("parameters": [{"id": 2, "number": 1, "commObjectKey": 5}])"), "parameters[0].id: duplicate parameter id 2"},
        {Project1With(R"("parameters": [{"id": 3, "number": 40000, "commObjectKey": 5}])"), "parameters[0].number: 40000 is out of range -32768..32767"},
        {Project1With(R"("parameters": [{"id": 3, "number": 1}])"), "parameters[0]: missing member \"commObjectKey\""},
        {Project1With(R"("commObjects": [{"id": 3000, "key": 999, "parameterValue": 0, "number": 0}])"), "commObjects[0].key: no parameter with commObjectKey 999"},
        {Project1With(R"("commObjects": [{"id": 3000, "key": 100, "parameterValue": 0, "number": 256}])"), "commObjects[0].number: 256 is out of range 0..255"},
        {Project1With(R"("devices": [{"id": 3, "name": "A"}, {"id": 3, "name": "B"}])"), "devices[1].id: duplicate device id 3"},
        {Project1With(R"("devices": [{"id": 3, "parameters": [{"id": 10001, "parameter": 1}]}])"), "devices[0].parameters[0].id: duplicate device parameter id 10001"},
        {Project1With(R"("devices": [{"id": 3, "parameters": [{"id": 10003, "parameter": 7}]}])"), "devices[0].parameters[0]: no parameter 7"},
        {Project1With(R"("devices": [{"id": 3, "parameters": [{"id": 10003, "parameter": 1, "text": 5}]}])"), "devices[0].parameters[0].text: expected a text, found number"},
        {Project1With(R"("devices": [{"id": 3, "objects": [{"id": 20003, "commObject": 1234, "number": 0}]}])"), "devices[0].objects[0]: no communication object 1234"},
        {Project1With(R"("devices": [{"id": 3, "objects": [{"id": 20003, "commObject": 1000, "number": 0, "flag": 65536}]}])"), "devices[0].objects[0].flag: 65536 is out of range 0..65535"},
        {Project1With(R"("devices": [{"id": 3}, {"id": 4}, {"id": 5, "objects": [{"id": 20003, "commObject": 1000, "number": 0, "links": [{"subgroup": 1201}, {"subgroup": 4711}]}]}])"), "devices[2].objects[0].links[1]: no sub group 4711"},
        {Project1With(R"("devices": [{"id": 3, "objects": [{"id": 20003, "commObject": 1000, "number": 0, "links": [{"address": "1/0/3"}]}]}])"), "devices[0].objects[0].links[0]: no group address 1/0/3"},
        {Project1With(R"("devices": [{"id": 3, "objects": [{"id": 20003, "commObject": 1000, "number": 0, "links": [{"subgroup": 1201, "address": "1/2/1"}]}]}])"), "devices[0].objects[0].links[0]: a link names its sub group by \"subgroup\" or by \"address\", one of them"},
        {Project1With(R"("devices": [{"id": 3, "objects": [{"id": 20003, "commObject": 1000, "number": 0, "links": [{"subgroup": 1201}, {"address": "1/2/1"}]}]}])"), "devices[0].objects[0].links[1]: sub group 1201 is linked twice"},
    };
    // The dump is taken once and compared after the last case. The cases share one database, so
    // whatever a refused file left behind would still show at the end.
    const std::string strBefore = DumpDatabase(*Host);
    for (const TCase& c : cases) {
        try {
            ImportProjectJson(*Host, c.strJson);
            ADD_FAILURE() << "accepted: " << c.strJson;
        } catch (const THostError& error) {
            // Cuts the actual message to the length of the expected beginning, so extra text after
            // it does not fail the case.
            EXPECT_EQ(std::string(error.what()).substr(0, c.strError.size()), c.strError) << c.strJson;
        }
    }
    EXPECT_EQ(DumpDatabase(*Host), strBefore);
}

TEST_F(ProjectJson, ProjectsStayApart)
{
    // A second project may not take over the first one's references or keys.
    const std::string strHeader = R"({"format": "varnok-project", "version": 1, "project": {"id": 2, "name": "Barn"}, )";
    // The header leaves its object open, so each body brings the closing brace. Keys are unique
    // across projects, which is why key 100 is refused as belonging to project 1, while a lookup
    // sees only the importing project and reports the same key as absent.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"("parameters": [{"id": 3, "number": 1, "commObjectKey": 100}]})", "parameters[0].commObjectKey: key 100 belongs to project 1"},
        {R"("devices": [{"id": 3, "parameters": [{"id": 10003, "parameter": 1}]}]})", "devices[0].parameters[0]: no parameter 1"},
        {R"("devices": [{"id": 3, "objects": [{"id": 20003, "commObject": 1000, "number": 0}]}]})", "devices[0].objects[0]: no communication object 1000"},
        {R"("commObjects": [{"id": 3000, "key": 100, "parameterValue": 0, "number": 0}]})", "commObjects[0].key: no parameter with commObjectKey 100"},
    };
    const std::string strBefore = DumpDatabase(*Host);
    for (const auto& [strBody, strError] : cases) {
        try {
            ImportProjectJson(*Host, strHeader + strBody);
            ADD_FAILURE() << "accepted: " << strBody;
        } catch (const THostError& error) {
            EXPECT_EQ(std::string(error.what()), strError);
        }
    }
    // The refused files must not have created project 2 either, which is compared before the
    // accepted import adds it.
    EXPECT_EQ(DumpDatabase(*Host), strBefore);
    // Group addresses need to be unique only inside a project, so 1/2/5 may exist in both.
    ImportProjectJson(*Host, strHeader + R"("groupAddresses": [{"address": "1/2/5", "name": "same address, other project"}]})");
    EXPECT_EQ(Host->Projects().size(), 2u);
}

// A parse that looked back over all earlier elements for each new one would need about 400,000 *
// 400,000 / 2 = 80,000,000,000 steps and run far past the bound, while a linear one stays well
// inside it.
TEST_F(ProjectJson, ALongArrayIsReadInLinearTime)
{
    EXPECT_TRUE(SucceedsInChildWithin(std::chrono::seconds(60), LongArrayIsRefusedAtItsFirstElement));
}

TEST_F(ProjectJson, TwoLevelAndFreeLevelExportsImportBackToTheSameProject)
{
    // Kept as the reference for the copies: a project imported from a flat form must still export
    // the nested form unchanged.
    const std::string strThreeLevel = ExportProjectJson(*Host, 1);
    // The same six addresses in both forms. Two-level joins middle and sub group, so 2/1/4 becomes
    // 2/260 with 1 * 256 + 4. Free is the whole value, 2 * 2048 + 260 = 4356. The order by value
    // is the same as in the nested form.
    const std::vector<std::pair<TGrpAddrForm, std::vector<std::string>>> forms = {
        {TGrpAddrForm::TwoLevel, {R"("address": "1/0",)", R"("address": "1/9",)", R"("address": "1/513",)",
                                  R"("address": "1/517",)", R"("address": "2/260",)", R"("address": "3/7",)"}},
        {TGrpAddrForm::Free, {R"("address": "2048",)", R"("address": "2057",)", R"("address": "2561",)",
                              R"("address": "2565",)", R"("address": "4356",)", R"("address": "6151",)"}},
    };
    for (const auto& [form, addressesInOrder] : forms) {
        const std::string strExported = ExportProjectJson(*Host, 1, form);
        size_t dwPos = 0;
        for (const std::string& strAddress : addressesInOrder) {
            // Searching on from the last hit checks the order, as the addresses have to appear in
            // ascending sequence.
            dwPos = strExported.find(strAddress, dwPos);
            ASSERT_NE(dwPos, std::string::npos) << strAddress << " in order in\n" << strExported;
        }
        // The flat forms list addresses without nesting them, yet the dump comparison below still
        // demands every main and middle group with its name and id.
        EXPECT_EQ(strExported.find("\"subs\""), std::string::npos);
        TTempDir dir;
        TSqliteHost copy(dir.File("copy.db"), TSqliteHost::TOpenMode::Create);
        ImportProjectJson(copy, strExported);
        EXPECT_EQ(DumpDatabase(copy), DumpDatabase(*Host)) << strExported;
        EXPECT_EQ(ExportProjectJson(copy, 1, form), strExported);
        // The form is a choice made at export and is not stored with the project, so the copy can
        // write the three-level text again.
        EXPECT_EQ(ExportProjectJson(copy, 1), strThreeLevel);
    }
}

TEST_F(ProjectJson, TheWrittenTextIsTheDocumentsDumpInEveryForm)
{
    // Texts that JSON escapes, and a project without devices (an empty array).
    ImportProjectJson(*Host, Project1With(R"("groupAddresses": [{"address": "9/0/1", "id": 9001,
        "name": "Quote \" back\\slash\ttab \u0001 \u00e9 \u20ac"}])"));
    ImportProjectJson(*Host, R"({"format": "varnok-project", "version": 1, "project": {"id": 4, "name": "Empty"}})");
    for (const int32_t lProject : {1, 4})
        for (const TGrpAddrForm form : {TGrpAddrForm::ThreeLevel, TGrpAddrForm::TwoLevel, TGrpAddrForm::Free})
            EXPECT_EQ(ExportProjectJson(*Host, lProject, form), ExportProjectDocument(*Host, lProject, form).dump(2) + "\n")
                << lProject;
}

// An address without a slash is taken as the 15-bit value, and spaces around it are accepted, as "
// 32767 " shows. It is split on import: 18433 = 9 * 2048 + 1 gives 9/0/1.
TEST_F(ProjectJson, FreeLevelAddressesAreTheValueItself)
{
    // 9/0/1 is 18433, 15/7/255 the largest, 32767.
    ImportProjectJson(*Host, Project1With(R"("groupAddresses": [{"address": "18433", "id": 9001}, {"address": " 32767 "}],
        "devices": [{"id": 3, "objects": [{"id": 20003, "commObject": 1000, "number": 0,
                     "links": [{"address": "2565"}, {"address": "18433"}]}]}])"));
    DAL_SUB_TO_OBJECT link;
    ASSERT_EQ(Host->DalGetSubgroupToObjectData(1, -1, -1, 20003, &link), 0);
    // The link address 2565 is 2048 + 2 * 256 + 5, that is 1/2/5, which already exists as sub
    // group 1205.
    EXPECT_EQ(int32_t{link.SubgroupId}, 1205);
    ASSERT_EQ(Host->DalGetSubgroupToObjectData(2, -1, -1, 20003, &link), 0);
    // 18433 is defined in the same file, so the group addresses are in place before the devices'
    // links are looked up.
    EXPECT_EQ(int32_t{link.SubgroupId}, 9001);
    const std::string strExported = ExportProjectJson(*Host, 1);
    EXPECT_NE(strExported.find(R"("number": 9,)"), std::string::npos);
    // 32767 = 15 * 2048 + 7 * 256 + 255, so the sub group's number is 255. It came without an id
    // and gets the one after the given 9001.
    EXPECT_NE(strExported.find(R"("number": 255,
              "name": "",
              "id": 9002)"), std::string::npos) << strExported;

    // Digits alone are read as a number and checked against the range, while a sign or a
    // hexadecimal prefix makes the text no address at all. The value has to be a JSON text, so a
    // bare 2565 is refused. 4097 is in range, but as 2/0/1 it names no existing address.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {R"("groupAddresses": [{"address": "32768"}])", "groupAddresses[0].address: 32768 is out of range 0..32767"},
        {R"("groupAddresses": [{"address": "65535"}])", "groupAddresses[0].address: 65535 is out of range 0..32767"},
        {R"("groupAddresses": [{"address": "123456789012"}])", "groupAddresses[0].address: 123456789012 is out of range 0..32767"},
        {R"("groupAddresses": [{"address": "-1"}])", "groupAddresses[0].address: \"-1\" is not a group address (main/middle/sub, main/sub or a number 0..32767)"},
        {R"("groupAddresses": [{"address": "0x10"}])", "groupAddresses[0].address: \"0x10\" is not a group address"},
        {R"("groupAddresses": [{"address": 2565}])", "groupAddresses[0].address: expected a text, found number"},
        {R"("devices": [{"id": 4, "objects": [{"id": 20004, "commObject": 1000, "number": 0, "links": [{"address": "40000"}]}]}])", "devices[0].objects[0].links[0].address: 40000 is out of range 0..32767"},
        {R"("devices": [{"id": 4, "objects": [{"id": 20004, "commObject": 1000, "number": 0, "links": [{"address": "4097"}]}]}])", "devices[0].objects[0].links[0]: no group address 4097"},
    };
    // Taken after the accepted import above, so the final comparison covers the refused files
    // only.
    const std::string strBefore = DumpDatabase(*Host);
    for (const auto& [strBody, strError] : refused) {
        try {
            ImportProjectJson(*Host, Project1With(strBody));
            ADD_FAILURE() << "accepted: " << strBody;
        } catch (const THostError& error) {
            EXPECT_EQ(std::string(error.what()).substr(0, strError.size()), strError);
        }
    }
    EXPECT_EQ(DumpDatabase(*Host), strBefore);
}

// Value types are accepted in several spellings and written back in one: "DPST-1-1" becomes
// "1.001", "DPST-5-1" becomes "5.001" and "9.1" becomes "9.001", while a bare main number such as
// "9" stays as it is.
TEST_F(ProjectJson, VersionTwoDetailsAndValueTypesGoBothWays)
{
    // Details may come with nested sub groups and with flat addresses alike. Members that are left
    // out take defaults: an empty text, false, or 0 for sizeBits.
    ImportProjectJson(*Host, Project2With(R"("groups": [{"number": 9, "description": "Outside", "middles": [{"number": 0, "description": "Garden", "subs": [
          {"number": 1, "name": "Switch", "description": "Line 1\r\nLine 2", "central": true,
           "security": "On", "valueType": "DPST-1-1"}]}]}],
        "groupAddresses": [{"address": "9/0/2", "unfiltered": true, "valueType": "9"},
                           {"address": "9/0/3", "valueType": "9.1"}],
        "parameters": [{"id": 3, "number": 3, "commObjectKey": 300}],
        "commObjects": [{"id": 3000, "key": 300, "parameterValue": 0, "number": 0, "valueType": "DPST-5-1", "sizeBits": 8},
                        {"id": 3001, "key": 300, "parameterValue": 1, "number": 1}])"));
    const std::string strExported = ExportProjectJson(*Host, 1);
    // Each part is searched from the start, so this checks presence and not order. The parts span
    // several lines, which also fixes the order of members and the indentation inside a record.
    // Bath has no details and still writes every member with its default.
    for (const char* szPart :
         {R"("version": 2,)",
          R"("number": 9,
      "name": "",
      "id": 32,
      "description": "Outside",
      "middles": [
        {
          "number": 0,
          "name": "",
          "id": 302,
          "description": "Garden",
          "subs": [)",
          R"("number": 1,
              "name": "Switch",
              "id": 3008,
              "description": "Line 1\r\nLine 2",
              "central": true,
              "unfiltered": false,
              "security": "On",
              "valueType": "1.001")",
          R"("name": "",
              "id": 3009,
              "description": "",
              "central": false,
              "unfiltered": true,
              "security": "",
              "valueType": "9")",
          R"("id": 3010,)", R"("valueType": "9.001")",
          R"("name": "",
      "valueType": "5.001",
      "sizeBits": 8)",
          R"("name": "",
      "valueType": "",
      "sizeBits": 0)",
          R"("name": "Bath",
              "id": 1205,
              "description": "",
              "central": false,
              "unfiltered": false,
              "security": "",
              "valueType": "")"})
        EXPECT_NE(strExported.find(szPart), std::string::npos) << szPart << "\n" << strExported;

    TTempDir dir;
    TSqliteHost copy(dir.File("copy.db"), TSqliteHost::TOpenMode::Create);
    // Importing the normalised spellings must give the same records as the original ones did, so
    // the dump and the second export have to match.
    ImportProjectJson(copy, strExported);
    EXPECT_EQ(DumpDatabase(copy), DumpDatabase(*Host));
    EXPECT_EQ(ExportProjectJson(copy, 1), strExported);
    for (const TGrpAddrForm form : {TGrpAddrForm::TwoLevel, TGrpAddrForm::Free}) {
        // The form's number goes into the file name because both copies live in the same directory
        // and each needs a database of its own.
        TSqliteHost flat(dir.File("flat" + std::to_string(static_cast<int>(form)) + ".db"), TSqliteHost::TOpenMode::Create);
        ImportProjectJson(flat, ExportProjectJson(*Host, 1, form));
        // The flat forms have no nested sub groups, so equal dumps show that description, flags,
        // security and value type travel with the flat addresses too, and the descriptions of main
        // and middle groups with their groups.
        EXPECT_EQ(DumpDatabase(flat), DumpDatabase(*Host));
    }
}

// The ids an import added answer exactly, whatever their order (runs out of
// order, a run that ends at the largest id); an id is free only above all.
TEST(ProjectImporterIdsTest, TellsAddedIdsAndFreeOnesExactly)
{
    TProjectImporterIds ids(50);
    for (int32_t lId : {100, 101, 102, 7, 8, 300, 2147483646, 2147483647, 103, 9})
        ids.Add(lId);
    struct TCase {
        int64_t lId;
        bool bAdded;
    };
    const TCase cases[] = {{100, true}, {103, true}, {104, false}, {99, false}, {6, false}, {7, true}, {9, true},
                           {10, false}, {300, true}, {301, false}, {2147483645, false}, {2147483647, true}};
    for (const TCase& c : cases)
        EXPECT_EQ(ids.Added(c.lId), c.bAdded) << c.lId;
    ids.Add(5); // added after a look-up
    EXPECT_TRUE(ids.Added(5));
    EXPECT_FALSE(ids.CertainlyFree(2147483647));

    TProjectImporterIds fresh(50);
    EXPECT_FALSE(fresh.CertainlyFree(50));
    EXPECT_TRUE(fresh.CertainlyFree(51));
    fresh.Add(60);
    EXPECT_FALSE(fresh.CertainlyFree(55)); // below an added one: the table is asked
    EXPECT_TRUE(fresh.CertainlyFree(61));
}
