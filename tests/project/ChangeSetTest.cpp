// Change sets: the difference of two projects, applied to a project
// database, and refused when the database is no longer as it expects.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "ChangeSetApply.h"
#include "ChangeSetJson.h"
#include "GroupStore.h"
#include "HostFixture.h"
#include "ProjectDiff.h"
#include "ProjectError.h"
#include "PlanUpdate.h"
#include "ProjectJson.h"
#include "ProjectMerge.h"
#include "ProjectModelReader.h"
#include "SmallProjects.h"
#include "SqliteStatement.h"

namespace {

template <class TWork>
std::string RefusalOf(TWork work)
{
    try {
        work();
    } catch (const TProjectError& error) {
        return error.what();
    }
    return "";
}

TProjectModel InMemory(const TProjectModel& model, TSqliteHost& host)
{
    WriteSmallProject(host, model);
    return ReadProjectModel(host.Database(), model.lProjectId);
}

// A reader of one device's rows from a host's project database.
TReadDeviceRows DeviceRowsOf(TSqliteHost& host)
{
    return [&host](TProjectModel& model, int32_t lDeviceId) { ReadDeviceRows(host.Database(), model, lDeviceId); };
}

// apply(diff(A, B)) to A gives B, and the inverse brings A back; by address,
// it gives B with A's ids for the groups A has at the same address. The
// change set's JSON form reads back as the same change set.
TEST(ChangeSetProperty, ApplyingTheDifferenceGivesTheOtherProject)
{
    std::mt19937 random(19);
    TSmallProjectDraw draw([&random] { return static_cast<uint8_t>(random()); });
    for (int iRound = 0; iRound < 300; ++iRound) {
        SCOPED_TRACE("round " + std::to_string(iRound));
        const TProjectModel a = draw.Project();
        const TProjectModel b = draw.Project();
        TSqliteHost host(":memory:", TSqliteHost::TOpenMode::Create);
        ASSERT_TRUE(InMemory(a, host).SameContent(a));

        const TChangeSet changes = DiffProjects(a, b);
        ASSERT_EQ(ChangeSetFromJson(ChangeSetAsJson(changes).dump()), changes);
        ASSERT_EQ(ChangeSetJsonText(changes), ChangeSetAsJson(changes).dump());
        ApplyChangeSet(host.Database(), changes);
        ASSERT_TRUE(ReadProjectModel(host.Database(), 1).SameContent(b));
        EXPECT_TRUE(DiffProjects(b, ReadProjectModel(host.Database(), 1)).Empty());

        ApplyChangeSet(host.Database(), changes.Inverse());
        ASSERT_TRUE(ReadProjectModel(host.Database(), 1).SameContent(a));

        ApplyChangeSet(host.Database(), DiffProjects(a, b, TProjectMatch::ByAddress));
        ASSERT_TRUE(ReadProjectModel(host.Database(), 1).SameContent(WithGroupIdsOf(a, b)));
    }
}

// The history's text of a change set is dump()'s, for every text a name
// may hold, and refuses a text that is not UTF-8 as dump() does.
TEST(ChangeSetJsonTextTest, IsTheTextDumpWrites)
{
    const std::string texts[] = {"", "Hall", "K\xC3\xBC" "che", "say \"hi\"", "a\\b", "line\nnext\ttab",
                                 std::string("nul\0x", 5), "\x01\x1F\x7F", "\xE2\x82\xAC 5"};
    for (const std::string& strText : texts) {
        SCOPED_TRACE(strText);
        TChangeSet changes;
        changes.lProjectId = 3;
        changes.ProjectName = std::make_pair(strText, "B");
        TSubGroupRow sub{7, 1, strText, {}};
        sub.Details.strSecurity = strText;
        sub.Details.bCentral = true;
        changes.SubGroups.push_back({42, std::nullopt, sub, "1/2/1", strText});
        changes.Links.push_back({{5, 42}, TLinkRow{1, 9}, std::nullopt, strText, ""});
        EXPECT_EQ(ChangeSetJsonText(changes), ChangeSetAsJson(changes).dump());
    }
    TChangeSet bad;
    bad.lProjectId = 1;
    bad.Devices.push_back({5, std::nullopt, TDeviceRow{"\xFF\xFE"}, "device 5", ""});
    EXPECT_THROW(ChangeSetAsJson(bad).dump(), nlohmann::json::exception);
    EXPECT_THROW(ChangeSetJsonText(bad), nlohmann::json::exception);
}

// A project merged with itself, or updated from its own plan, stays as it
// is; a part that is the project with some of its addresses removed merges
// without a conflict and changes nothing.
// Device by device (each side's rows of one device at a time, a row may be
// another device's on the other side) gives the change set of the whole
// projects.
TEST(ChangeSetProperty, TheDifferenceDeviceByDeviceIsTheWholeDifference)
{
    std::mt19937 random(23);
    TSmallProjectDraw draw([&random] { return static_cast<uint8_t>(random()); });
    for (int iRound = 0; iRound < 300; ++iRound) {
        SCOPED_TRACE("round " + std::to_string(iRound));
        TSqliteHost hostA(":memory:", TSqliteHost::TOpenMode::Create), hostB(":memory:", TSqliteHost::TOpenMode::Create);
        const TProjectModel a = InMemory(draw.Project(), hostA);
        TProjectModel drawn = draw.Project();
        // Every other row handed to the next device (the drawn rows' ids tell
        // their device), some with a change of their own, some without.
        std::vector<int32_t> devices;
        for (const auto& device : drawn.Devices)
            devices.push_back(device.first);
        const auto nextDevice = [&devices](int32_t lDeviceId) {
            const auto at = std::find(devices.begin(), devices.end(), lDeviceId);
            return at + 1 == devices.end() ? devices.front() : *(at + 1);
        };
        for (auto& [lId, row] : drawn.DeviceObjects)
            if (lId % 2)
                row.lDeviceId = nextDevice(row.lDeviceId);
        for (auto& [lId, row] : drawn.DeviceParameters)
            if (lId % 3 == 0)
                row.lDeviceId = nextDevice(row.lDeviceId);
        const TProjectModel b = InMemory(drawn, hostB);
        TProjectModel outlineA = ReadProjectModelOutline(hostA.Database(), 1);
        TProjectModel outlineB = ReadProjectModelOutline(hostB.Database(), 1);
        EXPECT_TRUE(outlineA.Links.empty() && outlineA.DeviceObjects.empty() && outlineA.DeviceParameters.empty());
        EXPECT_EQ(DiffProjectsDeviceByDevice(outlineA, outlineB, DeviceRowsOf(hostA), DeviceRowsOf(hostB)),
                  DiffProjects(a, b));
    }
}

TEST(PlanUpdateAndMergeProperty, TheProjectItselfChangesNothing)
{
    std::mt19937 random(23);
    TSmallProjectDraw draw([&random] { return static_cast<uint8_t>(random()); });
    const TIdFree anyIdFree = [](const char*, int32_t) { return true; };
    for (int iRound = 0; iRound < 200; ++iRound) {
        SCOPED_TRACE("round " + std::to_string(iRound));
        const TProjectModel a = draw.Project();
        const TMergeResult merged = MergedProject(a, a, TMergeWinner::None, TNewGroupIds{1000, 1000, 1000}, anyIdFree);
        EXPECT_TRUE(merged.Conflicts.empty());
        EXPECT_TRUE(DiffProjects(a, merged.Merged).Empty());
        EXPECT_TRUE(DiffProjects(a, UpdatedPlan(a, a, {true, false}, TNewGroupIds{1000, 1000, 1000})).Empty());

        TProjectModel part = a;
        for (auto sub = part.SubGroups.begin(); sub != part.SubGroups.end();)
            sub = sub->first % 2 ? part.SubGroups.erase(sub) : std::next(sub);
        part.DeviceObjects.clear();
        part.DeviceParameters.clear();
        part.Links.clear();
        part.Devices.clear();
        const TMergeResult fromPart = MergedProject(a, part, TMergeWinner::None, TNewGroupIds{1000, 1000, 1000}, anyIdFree);
        EXPECT_TRUE(fromPart.Conflicts.empty());
        EXPECT_TRUE(DiffProjects(a, fromPart.Merged).Empty());
    }
}

// Whichever side wins, a merge of two drawn projects is a project the
// database takes: its change set applies to the first and reads back as it.
TEST(PlanUpdateAndMergeProperty, MergedProjectsApply)
{
    std::mt19937 random(29);
    TSmallProjectDraw draw([&random] { return static_cast<uint8_t>(random()); });
    for (int iRound = 0; iRound < 100; ++iRound) {
        SCOPED_TRACE("round " + std::to_string(iRound));
        const TProjectModel a = draw.Project();
        const TProjectModel b = draw.Project();
        for (TMergeWinner winner : {TMergeWinner::Here, TMergeWinner::Part}) {
            TSqliteHost host(":memory:", TSqliteHost::TOpenMode::Create);
            WriteSmallProject(host, a);
            TSqliteDatabase& db = host.Database();
            const TMergeResult merged =
                MergedProject(a, b, winner, TNewGroupIds::AboveAllIn(db),
                              [&db](const char* szTable, int32_t lId) { return !TGroupStore::HasRow(db, szTable, lId); });
            ApplyChangeSet(db, DiffProjects(a, merged.Merged));
            EXPECT_TRUE(ReadProjectModel(db, 1).SameContent(merged.Merged));
        }
    }
}

// A part read one device at a time (its rows, some another device's in
// this project, read for each device alone) merges as the whole part does:
// the same result and the same conflicts, whichever side wins.
TEST(PlanUpdateAndMergeProperty, MergingDeviceByDeviceIsMergingTheWholePart)
{
    std::mt19937 random(31);
    TSmallProjectDraw draw([&random] { return static_cast<uint8_t>(random()); });
    const TIdFree someIdsFree = [](const char*, int32_t lId) { return lId % 3 != 0; };
    const auto conflictTexts = [](const TMergeResult& merge) {
        std::vector<std::vector<std::string>> texts;
        for (const TMergeConflict& conflict : merge.Conflicts)
            texts.push_back({conflict.strWhat, conflict.strHere, conflict.strPart});
        return texts;
    };
    for (int iRound = 0; iRound < 200; ++iRound) {
        SCOPED_TRACE("round " + std::to_string(iRound));
        const TProjectModel here = draw.Project();
        TProjectModel drawn = here;
        if (iRound % 2) // else the project with its rows handed to other devices
            drawn = draw.Project();
        std::vector<int32_t> devices;
        for (const auto& device : drawn.Devices)
            devices.push_back(device.first);
        for (auto& [lId, row] : drawn.DeviceObjects)
            if (lId % 2 && !devices.empty())
                row.lDeviceId = devices[static_cast<size_t>(lId) % devices.size()];
        TSqliteHost host(":memory:", TSqliteHost::TOpenMode::Create);
        const TProjectModel part = InMemory(drawn, host);
        const TProjectModel outline = ReadProjectModelOutline(host.Database(), 1);
        const TReadDeviceRows readPart = [&host](TProjectModel& model, int32_t lDeviceId) {
            ReadDeviceRows(host.Database(), model, lDeviceId);
        };
        for (TMergeWinner winner : {TMergeWinner::None, TMergeWinner::Here, TMergeWinner::Part}) {
            const TMergeResult whole = MergedProject(here, part, winner, TNewGroupIds{1000, 1000, 1000}, someIdsFree);
            const TMergeResult byDevice =
                MergedProjectDeviceByDevice(here, outline, readPart, winner, TNewGroupIds{1000, 1000, 1000}, someIdsFree);
            EXPECT_TRUE(byDevice.Merged.SameContent(whole.Merged));
            EXPECT_EQ(conflictTexts(byDevice), conflictTexts(whole));
        }
    }
}

// Both sides read device by device (this project's rows from its database,
// the part's from its own) give the change set from the project to the whole
// merge and the same conflicts: with rows another device holds on either
// side, a part's devices numbered otherwise (their rows' ids held by other
// devices here, compared before or after them, so that the rows get new ids
// in the same order). The change set applies and reads back as the merge.
TEST(PlanUpdateAndMergeProperty, MergeChangeDeviceByDeviceIsTheChangeToTheWholeMerge)
{
    std::mt19937 random(37);
    TSmallProjectDraw draw([&random] { return static_cast<uint8_t>(random()); });
    const TIdFree someIdsFree = [](const char*, int32_t lId) { return lId % 3 != 0; };
    const auto conflictTexts = [](const std::vector<TMergeConflict>& conflicts) {
        std::vector<std::vector<std::string>> texts;
        for (const TMergeConflict& conflict : conflicts)
            texts.push_back({conflict.strWhat, conflict.strHere, conflict.strPart});
        return texts;
    };
    // Every odd object (and every third parameter value) handed to the
    // device its id picks.
    const auto handOut = [](TProjectModel& model, int32_t lSeed) {
        std::vector<int32_t> devices;
        for (const auto& device : model.Devices)
            devices.push_back(device.first);
        if (devices.empty())
            return;
        for (auto& [lId, row] : model.DeviceObjects)
            if (lId % 2)
                row.lDeviceId = devices[static_cast<size_t>(lId + lSeed) % devices.size()];
        for (auto& [lId, row] : model.DeviceParameters)
            if (lId % 3 == 0)
                row.lDeviceId = devices[static_cast<size_t>(lId + lSeed) % devices.size()];
    };
    // The devices numbered otherwise, their rows keeping their ids: the
    // other way round (1 and 3 swap, drawn ones are 1 to 3) or after the
    // drawn ones.
    const auto renumberDevices = [](TProjectModel& model, bool bSwap) {
        const auto number = [bSwap](int32_t lId) { return bSwap ? 4 - lId : lId + 3; };
        std::map<int32_t, TDeviceRow> devices;
        for (const auto& [lId, row] : model.Devices)
            devices[number(lId)] = row;
        model.Devices = devices;
        for (auto& [lId, row] : model.DeviceObjects)
            row.lDeviceId = number(row.lDeviceId);
        for (auto& [lId, row] : model.DeviceParameters)
            row.lDeviceId = number(row.lDeviceId);
    };
    for (int iRound = 0; iRound < 300; ++iRound) {
        SCOPED_TRACE("round " + std::to_string(iRound));
        TProjectModel drawnHere = draw.Project();
        TProjectModel drawnPart = iRound % 3 == 0 ? drawnHere : draw.Project();
        if (iRound % 2)
            handOut(drawnPart, iRound);
        if (iRound % 4 >= 2)
            handOut(drawnHere, iRound + 1);
        if (iRound % 7 != 0)
            renumberDevices(drawnPart, iRound % 7 < 3);
        TSqliteHost hostHere(":memory:", TSqliteHost::TOpenMode::Create);
        TSqliteHost hostPart(":memory:", TSqliteHost::TOpenMode::Create);
        const TProjectModel here = InMemory(drawnHere, hostHere);
        const TProjectModel part = InMemory(drawnPart, hostPart);
        const TProjectModel partOutline = ReadProjectModelOutline(hostPart.Database(), 1);
        for (TMergeWinner winner : {TMergeWinner::None, TMergeWinner::Here, TMergeWinner::Part}) {
            const TMergeResult whole = MergedProject(here, part, winner, TNewGroupIds{1000, 1000, 1000}, someIdsFree);
            TProjectModel hereOutline = ReadProjectModelOutline(hostHere.Database(), 1);
            const TMergeChange byDevice = MergeChangeDeviceByDevice(
                hereOutline, DeviceRowsOf(hostHere), RowDeviceIn(hostHere.Database(), 1), partOutline,
                DeviceRowsOf(hostPart), winner, TNewGroupIds{1000, 1000, 1000}, someIdsFree);
            EXPECT_EQ(byDevice.Changes, DiffProjects(here, whole.Merged));
            EXPECT_EQ(conflictTexts(byDevice.Conflicts), conflictTexts(whole.Conflicts));
            EXPECT_TRUE(hereOutline.DeviceObjects.empty() && hereOutline.DeviceParameters.empty() &&
                        hereOutline.Links.empty());
            TSqliteHost applied(":memory:", TSqliteHost::TOpenMode::Create);
            InMemory(drawnHere, applied);
            ApplyChangeSet(applied.Database(), byDevice.Changes);
            EXPECT_TRUE(ReadProjectModel(applied.Database(), 1).SameContent(whole.Merged));
        }
    }
}

// A part of other origin brings devices whose parameter values and objects
// have the ids of other devices' rows in this database (each database
// numbers its rows alone). Such a row is added under a new id, the next
// above every id of its table in the project and the part that the
// database has free, and the links of an object follow it; the device
// holding the id keeps its rows. A device the part replaces gives up its
// own ids first. Both ways of merging give that change set, which applies
// and whose inverse brings the project back.
TEST(MergeRowIdsTest, APartsRowsWhoseIdsOtherDevicesHoldGetNewIds)
{
    const auto withDevice = [](TProjectModel model, int32_t lDeviceId, const char* szName,
                               const std::vector<int32_t>& values, const std::vector<int32_t>& objects,
                               const std::vector<TLinkKey>& links) {
        model.Devices[lDeviceId] = TDeviceRow{szName};
        for (const int32_t lId : values)
            model.DeviceParameters[lId] = TDeviceParameterRow{lDeviceId, 1, lId % 7, ""};
        for (const int32_t lId : objects)
            model.DeviceObjects[lId] = TDeviceObjectRow{lDeviceId, 1000, static_cast<int>(lId % 10), 1};
        for (const TLinkKey& link : links)
            model.Links[link] = TLinkRow{1};
        return model;
    };
    TProjectModel plan;
    plan.lProjectId = 1;
    plan.strName = "House";
    plan.MainGroups[1] = TMainGroupRow{0, "Lights", ""};
    plan.MiddleGroups[10] = TMiddleGroupRow{1, 0, "Hall", ""};
    plan.SubGroups[100] = TSubGroupRow{10, 0, "Hall light", {}};
    plan.SubGroups[101] = TSubGroupRow{10, 1, "Hall status", {}};
    plan.Parameters[1] = TParameterRow{1, "Mode", 100};
    plan.CommObjects[1000] = TCommObjectRow{100, 0, 0, "Switch", std::nullopt, std::nullopt};
    // Here device 1 holds value 10011 and object 20010; the part's new
    // device 2 has value 10011 and objects 20010 and 20011.
    const TProjectModel drawnHere = withDevice(plan, 1, "Switch", {10011}, {20010}, {{20010, 100}});
    const TProjectModel dimmer = withDevice(plan, 2, "Dimmer", {10011}, {20010, 20011}, {{20010, 101}, {20011, 100}});
    const TProjectModel dimmerAndOtherSwitch = withDevice(dimmer, 1, "Switch v2", {}, {}, {});
    struct TCase {
        const char* szName;
        const TProjectModel& Part;
        TMergeWinner Winner;
        bool bOtherProjectHolds; // objects 20011 and 20012 in project 2 of the database
        std::map<int32_t, int32_t> Values, Objects; // the merge's: id -> device
        std::set<TLinkKey> Links;
    };
    const TCase cases[] = {
        {"a new device", dimmer, TMergeWinner::None, false, {{10011, 1}, {10012, 2}},
         {{20010, 1}, {20011, 2}, {20012, 2}}, {{20010, 100}, {20012, 101}, {20011, 100}}},
        {"ids of another project", dimmer, TMergeWinner::None, true, {{10011, 1}, {10012, 2}},
         {{20010, 1}, {20013, 2}, {20014, 2}}, {{20010, 100}, {20013, 101}, {20014, 100}}},
        {"the holder kept", dimmerAndOtherSwitch, TMergeWinner::Here, false, {{10011, 1}, {10012, 2}},
         {{20010, 1}, {20011, 2}, {20012, 2}}, {{20010, 100}, {20012, 101}, {20011, 100}}},
        {"the holder replaced first", dimmerAndOtherSwitch, TMergeWinner::Part, false, {{10011, 2}},
         {{20010, 2}, {20011, 2}}, {{20010, 101}, {20011, 100}}},
    };
    const auto devicesOf = [](const auto& rows) {
        std::map<int32_t, int32_t> devices;
        for (const auto& row : rows)
            devices[row.first] = row.second.lDeviceId;
        return devices;
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.szName);
        TSqliteHost hostHere(":memory:", TSqliteHost::TOpenMode::Create);
        TSqliteHost hostPart(":memory:", TSqliteHost::TOpenMode::Create);
        const TProjectModel here = InMemory(drawnHere, hostHere);
        const TProjectModel part = InMemory(test.Part, hostPart);
        TSqliteDatabase& db = hostHere.Database();
        if (test.bOtherProjectHolds)
            db.Exec("INSERT INTO projects (id, name) VALUES (2, 'Other'); "
                    "INSERT INTO comm_objects (id, project_id, object_key, parameter_value, number) "
                    "VALUES (5000, 2, 500, 0, 0); "
                    "INSERT INTO devices (id, project_id, name) VALUES (5, 2, 'Other'); "
                    "INSERT INTO device_objects (id, device_id, comm_object_id, number) "
                    "VALUES (20011, 5, 5000, 0), (20012, 5, 5000, 1)",
                    "adding another project");
        const TIdFree idFree = [&db](const char* szTable, int32_t lId) {
            return !TGroupStore::HasRow(db, szTable, lId);
        };
        const TMergeResult whole = MergedProject(here, part, test.Winner, TNewGroupIds::AboveAllIn(db), idFree);
        TProjectModel hereOutline = ReadProjectModelOutline(db, 1);
        const TMergeChange byDevice = MergeChangeDeviceByDevice(
            hereOutline, DeviceRowsOf(hostHere), RowDeviceIn(db, 1), ReadProjectModelOutline(hostPart.Database(), 1),
            DeviceRowsOf(hostPart), test.Winner, TNewGroupIds::AboveAllIn(db), idFree);
        EXPECT_EQ(whole.Conflicts.size(), &test.Part == &dimmer ? 0u : 1u);
        EXPECT_EQ(byDevice.Conflicts.size(), whole.Conflicts.size());
        EXPECT_EQ(byDevice.Changes, DiffProjects(here, whole.Merged));

        ApplyChangeSet(db, byDevice.Changes);
        const TProjectModel merged = ReadProjectModel(db, 1);
        EXPECT_TRUE(merged.SameContent(whole.Merged));
        EXPECT_EQ(devicesOf(merged.DeviceParameters), test.Values);
        EXPECT_EQ(devicesOf(merged.DeviceObjects), test.Objects);
        std::set<TLinkKey> links;
        for (const auto& link : merged.Links)
            links.insert(link.first);
        EXPECT_EQ(links, test.Links);
        ApplyChangeSet(db, byDevice.Changes.Inverse());
        EXPECT_TRUE(ReadProjectModel(db, 1).SameContent(here));
    }
}

class ChangeSetApplyTest : public THostFixture {
protected:
    TProjectModel Now() { return ReadProjectModel(Host->Database(), 1); }
    void Run(const char* szSql) { Host->Database().Exec(szSql, "changing the test project"); }
};

TEST_F(ChangeSetApplyTest, AddressesSwapAndMoveWithTheirLinks)
{
    const TProjectModel a = Now();
    TProjectModel b = a;
    std::swap(b.SubGroups[1205].lNumber, b.SubGroups[1201].lNumber); // 1/2/5 <-> 1/2/1
    b.SubGroups[3007].lMiddleGroupId = 120;                           // 3/0/7 -> 1/2/7
    b.SubGroups[1000].strName = "Everything off";
    const TChangeSet changes = DiffProjects(a, b);
    ASSERT_EQ(changes.SubGroups.size(), 4u);
    EXPECT_EQ(changes.SubGroups[3].strWhat, "3/0/7");
    EXPECT_EQ(changes.SubGroups[3].strWhatAfter, "1/2/7");

    ApplyChangeSet(Host->Database(), changes);
    EXPECT_TRUE(Now().SameContent(b));
    EXPECT_EQ(Now().Links.count(TLinkKey{20002, 3007}), 1u); // the link followed its sub group
}

// Each case changes the database after the change set was made; applying it
// is then refused with a message naming the element, and nothing is written.
TEST_F(ChangeSetApplyTest, ChangeSetThatNoLongerAppliesIsRefusedWithNothingWritten)
{
    struct TCase {
        const char* szName;
        const char* szSinceSql;
        const char* szRefusal;
    };
    const TCase cases[] = {
        {"renamed since", "UPDATE sub_groups SET name = 'Bathroom' WHERE id = 1205",
         "1/2/5 (sub group 1205) has changed since: name is 'Bathroom', expected 'Bath'"},
        {"removed since", "DELETE FROM sub_group_links WHERE sub_group_id = 1000; DELETE FROM sub_groups WHERE id = 1000",
         "1/0/0 (sub group 1000) is no longer in project 1"},
        {"id taken since", "INSERT INTO sub_groups (id, middle_group_id, number, name) VALUES (1299, 100, 77, 'x')",
         "1/2/99 (sub group 1299) exists already"},
        {"address taken since", "INSERT INTO sub_groups (id, middle_group_id, number, name) VALUES (1300, 120, 99, 'x')",
         "1/2/99 (sub group 1299): the place is taken by sub group 1300"},
        {"linked since", "INSERT INTO sub_group_links (device_object_id, sub_group_id, flag) VALUES (20002, 1201, 0)",
         "cannot remove 1/2/1 (sub group 1201): device object 20002 refers to it"},
        {"project renamed since", "UPDATE projects SET name = 'Other House'",
         "project 1 has changed since: its name is 'Other House', expected 'Test House'"},
    };
    const TProjectModel a = Now();
    TProjectModel b = a;
    b.strName = "Test House 2";
    b.SubGroups[1205].strName = "Bathroom ceiling";
    b.SubGroups[1000].strName = "All lights off";
    b.SubGroups[1299] = TSubGroupRow{120, 99, "New", {}};
    b.SubGroups.erase(1201);
    const TChangeSet changes = DiffProjects(a, b);
    int iCase = 0;
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.szName);
        TSqliteHost host(Dir.File("case" + std::to_string(++iCase) + ".db"), TSqliteHost::TOpenMode::Create);
        ImportProjectJson(host, szTestProjectJson);
        host.Database().Exec(test.szSinceSql, "changing the test project");
        const std::string strBefore = DumpDatabase(host);
        EXPECT_EQ(RefusalOf([&] { ApplyChangeSet(host.Database(), changes); }), test.szRefusal);
        EXPECT_EQ(DumpDatabase(host), strBefore);
    }
}

TEST_F(ChangeSetApplyTest, AddedGroupUnderAParentOfAnotherProjectIsRefused)
{
    Run("INSERT INTO projects (id, name) VALUES (2, 'Other'); "
        "INSERT INTO main_groups (id, project_id, number, name) VALUES (90, 2, 0, 'Other main')");
    TProjectModel a = Now();
    TProjectModel b = a;
    b.MiddleGroups[901] = TMiddleGroupRow{90, 0, "Foreign", ""};
    const std::string strBefore = DumpDatabase(*Host);
    EXPECT_EQ(RefusalOf([&] { ApplyChangeSet(Host->Database(), DiffProjects(a, b)); }),
              "middle group 901 would refer to an element that is not in project 1");
    EXPECT_EQ(DumpDatabase(*Host), strBefore);
}

// A change set removes and adds whole rows (an undo adds back what was
// removed): a column it does not carry would be lost. Each column of the
// tables it writes is in this list, or the test names it.
TEST_F(ChangeSetApplyTest, ChangeSetsCarryEveryColumnOfTheRowsTheyWrite)
{
    const std::map<std::string, std::set<std::string>> carried = {
        {"main_groups", {"id", "project_id", "number", "name", "description"}},
        {"middle_groups", {"id", "main_group_id", "number", "name", "description"}},
        {"sub_groups",
         {"id", "middle_group_id", "number", "name", "description", "central", "unfiltered", "security",
          "value_type_main", "value_type_sub"}},
        {"parameters", {"id", "project_id", "number", "name", "comm_object_key"}},
        {"comm_objects",
         {"id", "project_id", "object_key", "parameter_value", "number", "name", "value_type_main", "value_type_sub",
          "size_bits"}},
        {"devices", {"id", "project_id", "name"}},
        {"device_parameters", {"id", "device_id", "parameter_id", "value_long", "value_string"}},
        {"device_objects", {"id", "device_id", "comm_object_id", "number", "flag"}},
        {"sub_group_links", {"id", "device_object_id", "sub_group_id", "flag"}},
    };
    for (const auto& table : carried) {
        const std::string strSql = "SELECT name FROM pragma_table_info('" + table.first + "')";
        TSqliteStatement columns(Host->Database(), strSql.c_str());
        std::set<std::string> present;
        while (columns.Step())
            present.insert(columns.Text(0));
        EXPECT_EQ(present, table.second) << table.first << ": a column change sets do not carry, or one gone "
                                         << "(see Project/ProjectModel.h and Project/ChangeSetTables.h)";
    }
}

TEST(ProjectDiffTest, ProjectsOfDifferentAddressFormsAreNotCompared)
{
    TProjectModel a, b;
    a.Form = TGrpAddrForm::ThreeLevel;
    b.Form = TGrpAddrForm::TwoLevel;
    EXPECT_EQ(RefusalOf([&] { DiffProjects(a, b); }),
              "the projects are kept in different address forms (three-level and two-level); set one to the "
              "other's form (varnok form) first");
    b.Form.reset();
    EXPECT_TRUE(DiffProjects(a, b).Empty());
}

// An export in any form reads back as the project, with its stored form.
TEST_F(ChangeSetApplyTest, ExportReadsBackAsTheSameProjectInEachForm)
{
    const TProjectModel fromDatabase = Now();
    for (TGrpAddrForm form : {TGrpAddrForm::ThreeLevel, TGrpAddrForm::TwoLevel, TGrpAddrForm::Free}) {
        const TProjectModel fromJson = ReadProjectModelJson(ExportProjectJson(*Host, 1, form));
        EXPECT_TRUE(fromJson.SameContent(fromDatabase));
        EXPECT_EQ(fromJson.Form, fromDatabase.Form);
    }
}

} // namespace
