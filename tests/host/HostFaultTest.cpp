// Host behaviour the faults planted in tests/mutants/ showed untested: a
// second project beside the test house, read modes and the reasons of
// failed reads, optional members of a project file, the ends of the id
// range, and what the connection itself guarantees.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "HostError.h"
#include "HostFixture.h"
#include "ProjectJson.h"
#include "SqliteStatement.h"

namespace {

// Project 5 (no device has that id), named so that it sorts before
// "Test House": one address, no devices.
const char* const szBarnJson = R"({"format": "varnok-project", "version": 1, "project": {"id": 5, "name": "Barn"},
    "groupAddresses": [{"address": "1/0/1", "name": "Barn light"}]})";

// The project name a client gets from GetEtsInfo: that of the selected project, or of the first
// one by id if none is selected.
std::string EtsInfoName(TSqliteHost& host)
{
    tagETSINFO info;
    host.GetEtsInfo(&info);
    return info.szName;
}

} // namespace

class HostFault : public THostFixture {};

TEST_F(HostFault, ProjectsComeInIdOrderAndTheFirstIsNamedWithoutASelection)
{
    // By name Barn would come first, by id it comes second, so the expected order 1, 5 tells the
    // two sortings apart.
    ImportProjectJson(*Host, szBarnJson);
    std::vector<int32_t> ids;
    for (const TProjectSummary& project : Host->Projects())
        ids.push_back(project.lProjectId);
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 5}));
    EXPECT_EQ(Host->SelectedProjectId(), 1);
    EXPECT_EQ(EtsInfoName(*Host), "Test House");

    Host->SelectProject(5);
    EXPECT_EQ(EtsInfoName(*Host), "Barn");
    {
        // A second connection to the same file, so the host is not told that its selected project
        // has disappeared.
        TSqliteDatabase other(strDbPath, TSqliteDatabase::TOpenMode::ReadWrite);
        // Deletes from the bottom up: each subquery finds its rows through the parent groups,
        // which must still be there at that point.
        other.Exec("DELETE FROM sub_groups WHERE middle_group_id IN (SELECT m.id FROM middle_groups m JOIN "
                   "main_groups g ON g.id = m.main_group_id WHERE g.project_id = 5); "
                   "DELETE FROM middle_groups WHERE main_group_id IN (SELECT id FROM main_groups WHERE project_id = 5); "
                   "DELETE FROM main_groups WHERE project_id = 5; DELETE FROM projects WHERE id = 5",
                   "removing the selected project behind the host");
    }
    EXPECT_EQ(Host->SelectedProjectId(), 1) << "a selection that is gone falls back to the first project";
    EXPECT_EQ(EtsInfoName(*Host), "Test House");
}

TEST_F(HostFault, GroupAddressesAreCreatedInAProjectWithoutDevices)
{
    ImportProjectJson(*Host, szBarnJson);
    // Creates 1/0/2 next to the imported 1/0/1. With no device in project 5, the call has to
    // manage with the project id alone.
    const int32_t lId = Host->CoCreateGroupAddress(5, 1, 0, 2, "Barn door", false, false);
    ASSERT_GT(lId, 0) << Host->LastError();
    DAL_SUBGROUP sub;
    ASSERT_EQ(Host->DalGetSubgroupData(3, lId, -1, &sub), 0);
    EXPECT_EQ(EtsRecordText(sub.Name), "Barn door");
}

TEST_F(HostFault, ModesOutsideTheReadSchemeAreRefusedAndLeaveTheRecord)
{
    // Modes 1, 2 and 3 are the served ones; these values lie just outside them on both sides, plus
    // a negative one.
    for (int32_t mode : {0, -1, 4}) {
        DAL_SUBGROUP sub;
        std::memset(&sub, 0x5A, sizeof(sub));
        // A successful mode 1 read first, so the refusal below cannot be blamed on the arguments
        // or on a set that was never started.
        ASSERT_EQ(Host->DalGetSubgroupData(1, -1, 120, &sub), 0);
        // Filled again because the successful read has overwritten the pattern. Four bytes of 0x5A
        // make the id 0x5A5A5A5A, which is still there only if the refused call did not touch the
        // record.
        std::memset(&sub, 0x5A, sizeof(sub));
        EXPECT_EQ(Host->DalGetSubgroupData(mode, -1, 120, &sub), 1) << "mode " << mode;
        EXPECT_EQ(int32_t{sub.SubgroupId}, 0x5A5A5A5A) << "mode " << mode;
        EXPECT_NE(Host->LastError().find("mode " + std::to_string(mode) + " is not served"), std::string::npos)
            << Host->LastError();
    }
}

TEST_F(HostFault, AFailedReadNamesItsOwnOperation)
{
    DAL_MAINGROUP main;
    DAL_MIDDLEGROUP middle;
    DAL_SUBGROUP sub;
    DAL_DEVICE_PARAM param;
    DAL_COMM_OBJECT comm;
    DAL_DEVICE_OBJECT object;
    DAL_SUB_TO_OBJECT link;
    DAL_DEVICE device;
    DAL_PARAMETER parameter;
    // Each call fails: mode 2 without its mode 1, or a set read of what is
    // read by id only.
    const std::vector<std::pair<const char*, std::function<int32_t()>>> calls = {
        {"DalGetMaingroupData", [&] { return Host->DalGetMaingroupData(2, -1, 1, &main); }},
        {"DalGetMiddlegroupData", [&] { return Host->DalGetMiddlegroupData(2, -1, 10, &middle); }},
        {"DalGetSubgroupData", [&] { return Host->DalGetSubgroupData(2, -1, 120, &sub); }},
        {"DalGetDeviceParamData", [&] { return Host->DalGetDeviceParamData(2, -1, 1, &param); }},
        {"DalGetCommunicationObjectData", [&] { return Host->DalGetCommunicationObjectData(2, -1, 100, -1, &comm); }},
        {"DalGetDeviceObjectData", [&] { return Host->DalGetDeviceObjectData(2, -1, 1, &object); }},
        {"DalGetSubgroupToObjectData", [&] { return Host->DalGetSubgroupToObjectData(2, -1, -1, 20001, &link); }},
        {"DalGetDeviceData", [&] { return Host->DalGetDeviceData(1, -1, -1, -1, -1, -1, &device); }},
        {"DalGetParameterData", [&] { return Host->DalGetParameterData(1, -1, -1, -1, &parameter); }},
    };
    for (const auto& [szOperation, call] : calls) {
        EXPECT_EQ(call(), 1) << szOperation;
        // Searching backwards from position 0 can only match at the start, so this checks a
        // prefix. Each entry names a different operation, so a message left over from the call
        // before would not pass.
        EXPECT_EQ(Host->LastError().rfind(std::string(szOperation) + ": ", 0), 0u)
            << szOperation << ": " << Host->LastError();
    }
}

TEST_F(HostFault, MembersLeftOutGetTheirDocumentedDefaults)
{
    // Imports into the existing project 1 and relies on its communication object 1000 and sub
    // group 1201. Left out are the object's flag, the link's flag and both parameter values; the
    // reads below expect 1 for the first, 0 for the second, and 0 and an empty text for the
    // values.
    ImportProjectJson(*Host, R"({"format": "varnok-project", "version": 1, "project": {"id": 1, "name": "Test House"},
        "devices": [{"id": 3, "parameters": [{"id": 10003, "parameter": 1}],
                     "objects": [{"id": 20003, "commObject": 1000, "number": 0, "links": [{"subgroup": 1201}]}]}]})");
    DAL_DEVICE_OBJECT object;
    ASSERT_EQ(Host->DalGetDeviceObjectData(3, 20003, 3, &object), 0);
    EXPECT_EQ(uint16_t{object.ObjectFlag}, 1);
    DAL_SUB_TO_OBJECT link;
    ASSERT_EQ(Host->DalGetSubgroupToObjectData(1, -1, -1, 20003, &link), 0);
    EXPECT_EQ(uint16_t{link.LinkFlag}, 0);
    DAL_DEVICE_PARAM param;
    ASSERT_EQ(Host->DalGetDeviceParamData(3, 10003, 3, &param), 0);
    EXPECT_EQ(int32_t{param.ValueLong}, 0);
    EXPECT_EQ(EtsRecordText(param.ValueString), "");
}

TEST_F(HostFault, TheLastIdIsGivenOutAndThenNoMore)
{
    const int32_t lLastId = std::numeric_limits<int32_t>::max();
    // The imported id is one below the largest int32_t, 2147483647, so the next new sub group gets
    // exactly that last value and the one after it has none left.
    ImportProjectJson(*Host, R"({"format": "varnok-project", "version": 1, "project": {"id": 1, "name": "Test House"},
        "groupAddresses": [{"address": "5/0/1", "id": 2147483646}]})");
    EXPECT_EQ(Host->CoCreateGroupAddress(1, 5, 0, 2, "last", false, false), lLastId) << Host->LastError();
    // Taken after the last successful creation, so the comparison below covers only what the
    // failed call might have written.
    const std::string strBefore = DumpDatabase(*Host);
    EXPECT_EQ(Host->CoCreateGroupAddress(1, 5, 0, 3, "one too many", false, false), -1);
    EXPECT_NE(Host->LastError().find("no free id left in sub_groups"), std::string::npos) << Host->LastError();
    EXPECT_EQ(DumpDatabase(*Host), strBefore);
}

TEST_F(HostFault, TheConnectionEnforcesForeignKeys)
{
    // Device object 20001 exists and sub group 4711 does not, so only the foreign key can refuse
    // the row. SQLite keeps this check as a setting of each connection, usually off, hence the
    // test through the host's own one.
    EXPECT_THROW(Host->Database().Exec("INSERT INTO sub_group_links (device_object_id, sub_group_id) "
                                       "VALUES (20001, 4711)",
                                       "linking a sub group that does not exist"),
                 THostError);
}

TEST_F(HostFault, AnOlderSchemaVersionIsRefusedUntouched)
{
    Host->Database().Exec("PRAGMA user_version = 0", "pretending an earlier schema");
    // Closes the database, so the bytes read next are the file as it stands with no host working
    // on it.
    Host.reset();
    const std::string strBytes = ReadWholeFile(strDbPath);
    EXPECT_THROW(TSqliteHost host(strDbPath), THostError);
    // Comparing whole files also catches a quiet upgrade or any other write made before the
    // refusal.
    EXPECT_EQ(ReadWholeFile(strDbPath), strBytes);
}

// 0x01 and 0x1F are the lowest and highest of these characters below the space, and 0x7F stands
// alone above the printable ones. The literals are split because a hex escape would otherwise take
// the following b as another digit.
TEST(HostFaultSafeFileName, EveryControlCharacterIsReplaced)
{
    // A changed name keeps its cleaned stem before the "-" and its hash.
    for (const char* szName : {"a\x01" "b", "a\x1F" "b", "a\x7F" "b"})
        EXPECT_EQ(TSqliteHost::SafeFileName(szName).substr(0, 4), "a_b-") << szName;
    // Space and '~' are the first and last printable ASCII characters. They need no replacement,
    // so the name comes back as it is, without a hash.
    EXPECT_EQ(TSqliteHost::SafeFileName("a b~"), "a b~");
}

TEST(HostFaultSafeFileName, NoNameIsLongerThanOneHundredCharacters)
{
    // Exactly 100 characters is still allowed and returned unchanged. Anything longer is altered
    // and gets a hash, which must fit within the 100 too, so lengths just above the limit are
    // tried as well as a far larger one.
    EXPECT_EQ(TSqliteHost::SafeFileName(std::string(100, 'x')), std::string(100, 'x'));
    for (size_t dwLength : {101u, 102u, 150u})
        EXPECT_LE(TSqliteHost::SafeFileName(std::string(dwLength, 'x')).size(), 100u) << dwLength;
}
