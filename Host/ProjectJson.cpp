/*
 * Writes a project's rows out as one ordered JSON document, and hands JSON text for import to
 * TProjectImporter. An export checks the database, looks up the project row and then builds the
 * document from the groups down to the links of the device objects. Each level is a query run
 * through RowsAsJson, whose row function starts the queries of the level below with its own row's
 * id. pInvalid is passed down unchanged to ExportedText, so one pointer decides for the whole tree
 * how a bad text is treated. The column numbers in the row functions are positions in the SELECT
 * they belong to, so both must change together.
 */
#include "ProjectJson.h"

#include <nlohmann/json.hpp>

#include "AddressForm.h"
#include "ExportedText.h"
#include "GroupAddressDetails.h"
#include "GroupAddressText.h"
#include "HostError.h"
#include "ProjectAddressForm.h"
#include "ProjectImporter.h"
#include "SqliteStatement.h"
#include "Utf8Text.h"

namespace {

using TOrderedJson = nlohmann::ordered_json;

// Rows of szSql (?1 = lParentId) turned into JSON objects by toJson.
template <class TToJson>
TOrderedJson RowsAsJson(TSqliteDatabase& db, const char* szSql, int64_t lParentId, TToJson toJson)
{
    // Starting as an array makes a parent without rows give [] and not null, so a list member is
    // present even when it is empty.
    TOrderedJson rows = TOrderedJson::array();
    TSqliteStatement statement(db, szSql);
    statement.Bind(1, lParentId);
    while (statement.Step())
        rows.push_back(toJson(statement));
    return rows;
}

// No type is written as an empty string, so "valueType" is present in every element that can have
// one.
std::string ValueTypeText(const std::optional<TValueType>& type)
{
    return type ? type->ToString() : "";
}

// The details of a sub group row from column lFirst on (SqlColumns), added to
// its element.
void AddDetails(TOrderedJson& element, const TSqliteStatement& sub, int lFirst, TInvalidTexts* pInvalid)
{
    // lFirst is where the SqlColumns list begins in the caller's SELECT: 3 for nested sub groups,
    // 5 for flat addresses. The description is at lFirst and the security text at lFirst + 3, so 3
    // and 6, or 5 and 8. Both texts are read from the row through ExportedText, not taken from
    // details, so that a text that is not UTF-8 is reported with its record.
    const TGroupAddressDetails details = TGroupAddressDetails::FromRow(sub, lFirst);
    element["description"] = ExportedText(sub, lFirst, "sub group", "description", pInvalid);
    element["central"] = details.bCentral;
    element["unfiltered"] = details.bUnfiltered;
    element["security"] = ExportedText(sub, lFirst + 3, "sub group", "security", pInvalid);
    element["valueType"] = ValueTypeText(details.ValueType);
}

TOrderedJson SubGroupsAsJson(TSqliteDatabase& db, int64_t lMiddleGroupId, bool bDetails, TInvalidTexts* pInvalid)
{
    // The detail columns follow the three fixed ones, which is why the row function reads them
    // from column 3. Numbers are unique within a middle group, so this order is the same on every
    // export.
    const std::string strSql = "SELECT s.id, s.number, s.name, " + TGroupAddressDetails::SqlColumns(db, "s") +
                               " FROM sub_groups s WHERE s.middle_group_id = ?1 ORDER BY s.number";
    return RowsAsJson(db, strSql.c_str(), lMiddleGroupId, [bDetails, pInvalid](const TSqliteStatement& sub) {
        TOrderedJson element{{"number", sub.Int(1)}, {"name", ExportedText(sub, 2, "sub group", "name", pInvalid)}, {"id", sub.Int(0)}};
        if (bDetails)
            AddDetails(element, sub, 3, pInvalid);
        else
            element["valueType"] = ValueTypeText(TGroupAddressDetails::FromRow(sub, 3).ValueType);
        return element;
    });
}

// Main and middle groups by number, with their sub groups when bSubs (with
// all their details when bDetails, else only the value type).
TOrderedJson GroupsAsJson(TSqliteDatabase& db, int32_t lProjectId, bool bSubs, bool bDetails, TInvalidTexts* pInvalid)
{
    // The description column is there only from schema version 2 on, so its SQL comes from
    // GroupDescriptionColumn. It has to fill exactly one column, because the row functions read it
    // as column 3.
    const std::string strMainSql = "SELECT g.id, g.number, g.name, " + GroupDescriptionColumn(db, "g") +
                                   " FROM main_groups g WHERE g.project_id = ?1 ORDER BY g.number";
    const std::string strMiddleSql = "SELECT m.id, m.number, m.name, " + GroupDescriptionColumn(db, "m") +
                                     " FROM middle_groups m WHERE m.main_group_id = ?1 ORDER BY m.number";
    // Capturing strMiddleSql by reference is sound because RowsAsJson calls the function only
    // before it returns. The middle query is prepared anew for each main group, while the main
    // statement is still being stepped.
    return RowsAsJson(db, strMainSql.c_str(), lProjectId, [&db, bSubs, bDetails, pInvalid, &strMiddleSql](const TSqliteStatement& main) {
        const TOrderedJson middles = RowsAsJson(
            db, strMiddleSql.c_str(), main.Int(0), [&db, bSubs, bDetails, pInvalid](const TSqliteStatement& middle) {
                TOrderedJson group{{"number", middle.Int(1)},
                                   {"name", ExportedText(middle, 2, "middle group", "name", pInvalid)},
                                   {"id", middle.Int(0)},
                                   {"description", ExportedText(middle, 3, "middle group", "description", pInvalid)}};
                if (bSubs)
                    group["subs"] = SubGroupsAsJson(db, middle.Int(0), bDetails, pInvalid);
                return group;
            });
        return TOrderedJson{{"number", main.Int(1)},
                            {"name", ExportedText(main, 2, "main group", "name", pInvalid)},
                            {"id", main.Int(0)},
                            {"description", ExportedText(main, 3, "main group", "description", pInvalid)},
                            {"middles", middles}};
    });
}

// Every sub group as a flat address in the form given, by address.
TOrderedJson GroupAddressesAsJson(TSqliteDatabase& db, int32_t lProjectId, TGrpAddrForm form, bool bDetails,
                                  TInvalidTexts* pInvalid)
{
    // With middle numbers up to 7 and sub numbers up to 255, sorting by the three numbers is
    // sorting by the 16-bit address: 1/2/3 is 1 * 2048 + 2 * 256 + 3 = 2563, and 1/3/0 follows as
    // 2816.
    const std::string strSql =
        "SELECT s.id, g.number, m.number, s.number, s.name, " + TGroupAddressDetails::SqlColumns(db, "s") +
        " FROM sub_groups s "
        "JOIN middle_groups m ON m.id = s.middle_group_id JOIN main_groups g ON g.id = m.main_group_id "
        "WHERE g.project_id = ?1 ORDER BY g.number, m.number, s.number";
    return RowsAsJson(db, strSql.c_str(), lProjectId, [form, bDetails, pInvalid](const TSqliteStatement& sub) {
        TGroupAddressText address;
        address.lMain = static_cast<int>(sub.Int(1));
        address.lMiddle = static_cast<int>(sub.Int(2));
        address.lSub = static_cast<int>(sub.Int(3));
        TOrderedJson element{
            {"address", address.ToString(form)}, {"name", ExportedText(sub, 4, "sub group", "name", pInvalid)}, {"id", sub.Int(0)}};
        if (bDetails)
            AddDetails(element, sub, 5, pInvalid);
        else
            element["valueType"] = ValueTypeText(TGroupAddressDetails::FromRow(sub, 5).ValueType);
        return element;
    });
}

TOrderedJson DeviceAsJson(TSqliteDatabase& db, const TSqliteStatement& device, TInvalidTexts* pInvalid)
{
    const TOrderedJson parameters = RowsAsJson(
        db, "SELECT id, parameter_id, value_long, value_string FROM device_parameters WHERE device_id = ?1 ORDER BY id",
        device.Int(0), [pInvalid](const TSqliteStatement& row) {
            return TOrderedJson{
                {"id", row.Int(0)}, {"parameter", row.Int(1)}, {"value", row.Int(2)}, {"text", ExportedText(row, 3, "device parameter", "text", pInvalid)}};
        });
    const TOrderedJson objects = RowsAsJson(
        db, "SELECT id, comm_object_id, number, flag FROM device_objects WHERE device_id = ?1 ORDER BY id",
        device.Int(0), [&db](const TSqliteStatement& object) {
            // A link's own id is not written. The order by id still keeps the links of an object
            // in a fixed sequence.
            const TOrderedJson links = RowsAsJson(
                db, "SELECT sub_group_id, flag FROM sub_group_links WHERE device_object_id = ?1 ORDER BY id",
                object.Int(0), [](const TSqliteStatement& link) {
                    return TOrderedJson{{"subgroup", link.Int(0)}, {"flag", link.Int(1)}};
                });
            return TOrderedJson{{"id", object.Int(0)}, {"commObject", object.Int(1)}, {"number", object.Int(2)},
                                {"flag", object.Int(3)}, {"links", links}};
        });
    return TOrderedJson{{"id", device.Int(0)}, {"name", ExportedText(device, 1, "device", "name", pInvalid)}, {"parameters", parameters},
                        {"objects", objects}};
}

// Puts the document together for a project known to exist. form decides where the sub groups go,
// and the other lists are the same in every form.
TOrderedJson ProjectAsJson(TSqliteDatabase& db, int32_t lProjectId, const std::string& strName, TGrpAddrForm form,
                           bool bDetails, TInvalidTexts* pInvalid)
{
    // The name is checked here and not through ExportedText, so a bad project name fails the
    // export even when pInvalid is given.
    if (!TUtf8Text::IsValid(strName))
        throw THostError("the project's name is not UTF-8");
    // Members are printed in the order they are added here. Groups, parameters and communication
    // objects come before the devices, whose entries refer to them by id.
    TOrderedJson document;
    document["format"] = "varnok-project";
    document["version"] = 2;
    // "addressForm" is the form stored with the project, not the form asked for. A three-level
    // project exported in two-level form has two-level addresses but still says three-level here.
    document["project"] = TOrderedJson{
        {"id", lProjectId}, {"name", strName}, {"addressForm", TAddressForm::Name(StoredAddressForm(db, lProjectId))}};
    // Only the three-level form nests the sub groups. In the others "groups" ends at the middle
    // groups, and "groupAddresses" carries the sub groups, so each is written once.
    const bool bNested = form == TGrpAddrForm::ThreeLevel;
    document["groups"] = GroupsAsJson(db, lProjectId, bNested, bDetails, pInvalid);
    if (!bNested)
        document["groupAddresses"] = GroupAddressesAsJson(db, lProjectId, form, bDetails, pInvalid);
    document["parameters"] = RowsAsJson(
        db, "SELECT id, number, name, comm_object_key FROM parameters WHERE project_id = ?1 ORDER BY id", lProjectId,
        [pInvalid](const TSqliteStatement& row) {
            return TOrderedJson{
                {"id", row.Int(0)}, {"number", row.Int(1)}, {"name", ExportedText(row, 2, "parameter", "name", pInvalid)},
                {"commObjectKey", row.Int(3)}};
        });
    // The type columns start at 5, after the five fixed ones. The value type is read from 5 on and
    // the size from 7, so CommObjectTypeColumns must keep that order.
    const std::string strCommObjectsSql = "SELECT c.id, c.object_key, c.parameter_value, c.number, c.name, " +
                                          CommObjectTypeColumns(db, "c") +
                                          " FROM comm_objects c WHERE c.project_id = ?1 ORDER BY c.id";
    document["commObjects"] = RowsAsJson(db, strCommObjectsSql.c_str(), lProjectId, [pInvalid](const TSqliteStatement& row) {
        return TOrderedJson{{"id", row.Int(0)},
                            {"key", row.Int(1)},
                            {"parameterValue", row.Int(2)},
                            {"number", row.Int(3)},
                            {"name", ExportedText(row, 4, "communication object", "name", pInvalid)},
                            {"valueType", ValueTypeText(ValueTypeOfColumns(row, 5))},
                            {"sizeBits", row.Int(7)}};
    });
    document["devices"] = RowsAsJson(db, "SELECT id, name FROM devices WHERE project_id = ?1 ORDER BY id", lProjectId,
                                     [&db, pInvalid](const TSqliteStatement& device) { return DeviceAsJson(db, device, pInvalid); });
    return document;
}

} // namespace

// The importer keeps state of the import it runs, such as the project id and the file's version,
// so each call makes a new one. The project id that Import returns is dropped.
void ImportProjectJson(TSqliteHost& host, const std::string& strJsonText)
{
    TProjectImporter(host.Database()).Import(strJsonText);
}

std::string ExportProjectJson(TSqliteHost& host, int32_t lProjectId, TGrpAddrForm form)
{
    // The defaults apply here: all address details, and no pInvalid, so a text that is not UTF-8
    // raises THostError before dump sees it. The output is indented by two spaces and ends with a
    // newline.
    return ExportProjectDocument(host, lProjectId, form).dump(2) + "\n";
}

nlohmann::ordered_json ExportProjectDocument(TSqliteHost& host, int32_t lProjectId, TGrpAddrForm form,
                                             bool bAddressDetails, TInvalidTexts* pInvalid)
{
    TSqliteDatabase& db = host.Database();
    host.CheckIntegrity(); // a damaged index would export, and import back, wrong rows
    TSqliteStatement project(db, "SELECT name FROM projects WHERE id = ?1");
    if (!project.Bind(1, lProjectId).Step())
        throw THostError("no project " + std::to_string(lProjectId));

    // Only errors from building the document get this prefix, which adds the project id to a
    // message that names just a record. A failed integrity check or an unknown project is thrown
    // before the try and keeps its own wording.
    try {
        return ProjectAsJson(db, lProjectId, project.Text(0), form, bAddressDetails, pInvalid);
    } catch (const THostError& error) {
        throw THostError("cannot export project " + std::to_string(lProjectId) + ": " + error.what());
    }
}
