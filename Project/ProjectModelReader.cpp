#include "ProjectModelReader.h"

#include <nlohmann/json.hpp>

#include "GroupAddressCsv.h"
#include "HostError.h"
#include "ProjectAddressForm.h"
#include "ProjectJson.h"
#include "SqliteDatabase.h"
#include "SqliteHost.h"
#include "SqliteStatement.h"

namespace {

// A condition on the rows read (a main group's number, a device's id) as
// parameter ?2, or none.
struct TRowFilter {
    // Must start with " AND", as it is appended to a query that already ends in a WHERE clause,
    // and must use a table alias of that query.
    const char* szCondition = "";
    bool bActive = false;
    int64_t lValue = 0;

    TRowFilter() = default;
    // An empty optional leaves the filter inactive and the 0 in lValue unused; bActive is what
    // tells that apart from a real 0, such as main group number 0.
    template <class TValue>
    TRowFilter(const char* szConditionArg, const std::optional<TValue>& value)
        : szCondition(szConditionArg), bActive(value.has_value()), lValue(value.value_or(0))
    {
    }
};

// The rows of strSql (?1 = the project id) with the filter's condition
// added, each handed to read.
template <class TRead>
void ForEachRow(TSqliteDatabase& db, const std::string& strSql, int32_t lProjectId, TRead read,
                const TRowFilter& filter = {}, TSqliteDatabase::TIndexUse indexUse = TSqliteDatabase::TIndexUse::Any)
{
    const std::string strFiltered = strSql + (filter.bActive ? filter.szCondition : "");
    TSqliteStatement statement(db, strFiltered.c_str(), indexUse);
    statement.Bind(1, lProjectId);
    if (filter.bActive)
        statement.Bind(2, filter.lValue);
    while (statement.Step())
        read(statement);
}

// How a read of whole tables avoids every index (NOT INDEXED; rows by id
// still go by rowid), so that a read-only connection checks none first; a
// filtered read may use them.
struct TWholeTableRead {
    const char* szNoIndex;
    TSqliteDatabase::TIndexUse IndexUse;

    explicit TWholeTableRead(bool bWhole)
        : szNoIndex(bWhole ? " NOT INDEXED" : ""),
          IndexUse(bWhole ? TSqliteDatabase::TIndexUse::None : TSqliteDatabase::TIndexUse::Any)
    {
    }
};

int32_t Int32(const TSqliteStatement& row, int lColumn)
{
    return static_cast<int32_t>(row.Int(lColumn));
}

int Number(const TSqliteStatement& row, int lColumn)
{
    return static_cast<int>(row.Int(lColumn));
}

// Every group, or those of one main group (by its number) with the links to
// its addresses.
void ReadGroups(TSqliteDatabase& db, TProjectModel& model, std::optional<int> mainNumber = std::nullopt)
{
    const TRowFilter filter{" AND g.number = ?2", mainNumber};
    const TWholeTableRead whole(!mainNumber);
    ForEachRow(db,
               "SELECT g.id, g.number, g.name, " + GroupDescriptionColumn(db, "g") + " FROM main_groups g" +
                   whole.szNoIndex + " WHERE g.project_id = ?1",
               model.lProjectId, [&model](const TSqliteStatement& row) {
                   model.MainGroups[Int32(row, 0)] = TMainGroupRow{Number(row, 1), row.Text(2), row.Text(3)};
               },
               filter, whole.IndexUse);
    ForEachRow(db,
               "SELECT m.id, m.main_group_id, m.number, m.name, " + GroupDescriptionColumn(db, "m") +
                   " FROM middle_groups m" + whole.szNoIndex + " JOIN main_groups g" + whole.szNoIndex +
                   " ON g.id = m.main_group_id WHERE g.project_id = ?1",
               model.lProjectId, [&model](const TSqliteStatement& row) {
                   model.MiddleGroups[Int32(row, 0)] =
                       TMiddleGroupRow{Int32(row, 1), Number(row, 2), row.Text(3), row.Text(4)};
               },
               filter, whole.IndexUse);
    ForEachRow(db,
               "SELECT s.id, s.middle_group_id, s.number, s.name, " + TGroupAddressDetails::SqlColumns(db, "s") +
                   " FROM sub_groups s" + whole.szNoIndex + " JOIN middle_groups m" + whole.szNoIndex +
                   " ON m.id = s.middle_group_id JOIN main_groups g" + whole.szNoIndex +
                   " ON g.id = m.main_group_id WHERE g.project_id = ?1",
               model.lProjectId, [&model](const TSqliteStatement& row) {
                   model.SubGroups[Int32(row, 0)] =
                       TSubGroupRow{Int32(row, 1), Number(row, 2), row.Text(3), TGroupAddressDetails::FromRow(row, 4)};
               },
               filter, whole.IndexUse);
    if (!mainNumber)
        return;
    ForEachRow(db,
               "SELECT l.device_object_id, l.sub_group_id, l.flag, l.id FROM sub_group_links l "
               "JOIN sub_groups s ON s.id = l.sub_group_id JOIN middle_groups m ON m.id = s.middle_group_id "
               "JOIN main_groups g ON g.id = m.main_group_id WHERE g.project_id = ?1",
               model.lProjectId,
               [&model](const TSqliteStatement& row) {
                   model.Links[TLinkKey{Int32(row, 0), Int32(row, 1)}] = TLinkRow{Number(row, 2), Int32(row, 3)};
               },
               filter);
}

void ReadDefinitions(TSqliteDatabase& db, TProjectModel& model)
{
    const TWholeTableRead whole(true);
    ForEachRow(db, "SELECT id, number, name, comm_object_key FROM parameters NOT INDEXED WHERE project_id = ?1",
               model.lProjectId, [&model](const TSqliteStatement& row) {
                   model.Parameters[Int32(row, 0)] = TParameterRow{Number(row, 1), row.Text(2), Int32(row, 3)};
               },
               {}, whole.IndexUse);
    ForEachRow(db,
               "SELECT c.id, c.object_key, c.parameter_value, c.number, c.name, " + CommObjectTypeColumns(db, "c") +
                   " FROM comm_objects c NOT INDEXED WHERE c.project_id = ?1",
               model.lProjectId, [&model](const TSqliteStatement& row) {
                   model.CommObjects[Int32(row, 0)] = TCommObjectRow{
                       Int32(row, 1), Int32(row, 2), Number(row, 3), row.Text(4), ValueTypeOfColumns(row, 5),
                       row.IsNull(7) ? std::nullopt : std::optional<int>(Number(row, 7))};
               },
               {}, whole.IndexUse);
}

// Every device's own row, or one's.
void ReadDeviceList(TSqliteDatabase& db, TProjectModel& model, std::optional<int32_t> deviceId = std::nullopt)
{
    const TRowFilter filter{" AND d.id = ?2", deviceId};
    const TWholeTableRead whole(!deviceId);
    ForEachRow(db, std::string("SELECT d.id, d.name FROM devices d") + whole.szNoIndex + " WHERE d.project_id = ?1",
               model.lProjectId,
               [&model](const TSqliteStatement& row) { model.Devices[Int32(row, 0)] = TDeviceRow{row.Text(1)}; },
               filter, whole.IndexUse);
}

// The parameter values, objects and their links of every device, or of one.
void ReadDeviceContent(TSqliteDatabase& db, TProjectModel& model, std::optional<int32_t> deviceId = std::nullopt)
{
    const TRowFilter filter{" AND d.id = ?2", deviceId};
    ForEachRow(db,
               "SELECT p.id, p.device_id, p.parameter_id, p.value_long, p.value_string FROM device_parameters p "
               "JOIN devices d ON d.id = p.device_id WHERE d.project_id = ?1",
               model.lProjectId, [&model](const TSqliteStatement& row) {
                   model.DeviceParameters[Int32(row, 0)] =
                       TDeviceParameterRow{Int32(row, 1), Int32(row, 2), Int32(row, 3), row.Text(4)};
               },
               filter);
    ForEachRow(db,
               "SELECT o.id, o.device_id, o.comm_object_id, o.number, o.flag FROM device_objects o "
               "JOIN devices d ON d.id = o.device_id WHERE d.project_id = ?1",
               model.lProjectId, [&model](const TSqliteStatement& row) {
                   model.DeviceObjects[Int32(row, 0)] =
                       TDeviceObjectRow{Int32(row, 1), Int32(row, 2), Number(row, 3), Number(row, 4)};
               },
               filter);
    ForEachRow(db,
               "SELECT l.device_object_id, l.sub_group_id, l.flag, l.id FROM sub_group_links l "
               "JOIN device_objects o ON o.id = l.device_object_id JOIN devices d ON d.id = o.device_id "
               "WHERE d.project_id = ?1",
               model.lProjectId, [&model](const TSqliteStatement& row) {
                   model.Links[TLinkKey{Int32(row, 0), Int32(row, 1)}] = TLinkRow{Number(row, 2), Int32(row, 3)};
               },
               filter);
}

// Every device, or one, with its parameter values, objects and their links.
void ReadDevices(TSqliteDatabase& db, TProjectModel& model, std::optional<int32_t> deviceId = std::nullopt)
{
    ReadDeviceList(db, model, deviceId);
    ReadDeviceContent(db, model, deviceId);
}

// Requires a host with at least one project, as front() of an empty list is undefined; it is
// called right after the JSON import into the fresh database.
int32_t OnlyProject(TSqliteHost& host)
{
    return host.Projects().front().lProjectId;
}

// The project's own row: its name and address form.
TProjectModel ProjectRow(TSqliteDatabase& db, int32_t lProjectId)
{
    TSqliteStatement project(db, "SELECT name FROM projects WHERE id = ?1");
    // An unknown id shows as a query without a row, and is reported here before other tables are
    // read for it.
    if (!project.Bind(1, lProjectId).Step())
        throw THostError("no project " + std::to_string(lProjectId));
    TProjectModel model;
    model.lProjectId = lProjectId;
    model.strName = project.Text(0);
    model.Form = StoredAddressForm(db, lProjectId);
    return model;
}

} // namespace

TProjectModel ReadProjectModelOutline(TSqliteDatabase& db, int32_t lProjectId)
{
    TProjectModel model = ProjectRow(db, lProjectId);
    ReadGroups(db, model);
    ReadDefinitions(db, model);
    ReadDeviceList(db, model);
    return model;
}

TProjectModel ReadProjectModel(TSqliteDatabase& db, int32_t lProjectId)
{
    TProjectModel model = ReadProjectModelOutline(db, lProjectId);
    ReadDeviceContent(db, model);
    return model;
}

void ReadDeviceRows(TSqliteDatabase& db, TProjectModel& model, int32_t lDeviceId)
{
    ReadDeviceContent(db, model, lDeviceId);
}

TProjectModel ReadProjectModelPart(TSqliteDatabase& db, int32_t lProjectId, const TModelScope& scope)
{
    TProjectModel model = ProjectRow(db, lProjectId);
    if (scope.bAllGroups)
        ReadGroups(db, model);
    // A number without a main group adds no rows, so a group created between two reads of the same
    // scope is absent from the first and present in the second.
    for (int lMainNumber : scope.MainNumbers)
        ReadGroups(db, model, lMainNumber);
    if (!scope.Devices.empty())
        ReadDefinitions(db, model); // they name the parameter values
    for (int32_t lDeviceId : scope.Devices)
        ReadDevices(db, model, lDeviceId);
    return model;
}

TProjectModel ReadProjectModelJson(const std::string& strJsonText)
{
    // Lives only for this call; the model returned holds plain values and needs nothing from the
    // database afterwards.
    TSqliteHost memory(":memory:", TSqliteHost::TOpenMode::Create);
    ImportProjectJson(memory, strJsonText);
    return ReadProjectModel(memory.Database(), OnlyProject(memory));
}

TProjectModel ReadProjectModelCsv(const std::string& strCsvText, int32_t lProjectId, const std::string& strName)
{
    TSqliteHost memory(":memory:", TSqliteHost::TOpenMode::Create);
    TSqliteStatement insert(memory.Database(), "INSERT INTO projects (id, name) VALUES (?1, ?2)");
    // The project row is stored before the import, which adds its addresses under this id;
    // ReadProjectModel would also throw without it.
    insert.Bind(1, lProjectId).Bind(2, strName).Run();
    ImportGroupAddressCsv(memory, lProjectId, strCsvText);
    return ReadProjectModel(memory.Database(), lProjectId);
}

bool JsonGivesGroupAddressIds(const std::string& strJsonText)
{
    // The false turns parse exceptions off: malformed text gives a discarded value, which is not
    // an object and so ends in false below.
    const nlohmann::json document = nlohmann::json::parse(strJsonText, nullptr, false);
    size_t nGiven = 0;
    const auto countSubs = [&nGiven](const nlohmann::json& subs) {
        for (const nlohmann::json& sub : subs) {
            if (!sub.is_object() || !sub.contains("id"))
                return false;
            ++nGiven;
        }
        return true;
    };
    if (!document.is_object())
        return false;
    // contains() is asked first because operator[] on a const json must not be given a missing
    // key.
    if (document.contains("groupAddresses") && !countSubs(document["groupAddresses"]))
        return false;
    for (const nlohmann::json& main : document.value("groups", nlohmann::json::array()))
        for (const nlohmann::json& middle : main.value("middles", nlohmann::json::array()))
            if (!countSubs(middle.value("subs", nlohmann::json::array())))
                return false;
    // With no address at all nGiven is 0 and the answer is false. Three addresses with two ids do
    // not get here, as countSubs has already stopped at the one without.
    return nGiven != 0;
}
