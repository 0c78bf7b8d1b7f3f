#include "ProjectJson.h"

#include <ostream>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "AddressForm.h"
#include "ExportGroupQueries.h"
#include "ExportedText.h"
#include "GroupAddressDetails.h"
#include "GroupAddressText.h"
#include "JsonIndent.h"
#include "HostError.h"
#include "ProjectAddressForm.h"
#include "ProjectImporter.h"
#include "SqliteStatement.h"
#include "Utf8Text.h"

namespace {

using TOrderedJson = nlohmann::ordered_json;

// Each row of szSql (?1 = lParentId) turned into a JSON object by toJson and
// given to each, one at a time.
template <class TToJson, class TEach>
void EachRowAsJson(TSqliteDatabase& db, const char* szSql, int64_t lParentId, TToJson toJson, TEach each)
{
    TSqliteStatement statement(db, szSql);
    statement.Bind(1, lParentId);
    while (statement.Step())
        each(toJson(statement));
}

// The rows of szSql as one array.
template <class TToJson>
TOrderedJson RowsAsJson(TSqliteDatabase& db, const char* szSql, int64_t lParentId, TToJson toJson)
{
    TOrderedJson rows = TOrderedJson::array();
    EachRowAsJson(db, szSql, lParentId, toJson, [&rows](TOrderedJson row) { rows.push_back(std::move(row)); });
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
    const std::string strSql = ExportSubGroupsSql(db);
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
template <class TEach>
void EachGroupAsJson(TSqliteDatabase& db, int32_t lProjectId, bool bSubs, bool bDetails, TInvalidTexts* pInvalid,
                     TEach each)
{
    const std::string strMainSql = ExportMainGroupsSql(db);
    const std::string strMiddleSql = ExportMiddleGroupsSql(db);
    const auto mainAsJson = [&db, bSubs, bDetails, pInvalid, &strMiddleSql](const TSqliteStatement& main) {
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
    };
    EachRowAsJson(db, strMainSql.c_str(), lProjectId, mainAsJson, each);
}

// Every sub group as a flat address in the form given, by address.
template <class TEach>
void EachGroupAddressAsJson(TSqliteDatabase& db, int32_t lProjectId, TGrpAddrForm form, bool bDetails,
                            TInvalidTexts* pInvalid, TEach each)
{
    const std::string strSql =
        "SELECT s.id, g.number, m.number, s.number, s.name, " + TGroupAddressDetails::SqlColumns(db, "s") +
        " FROM sub_groups s "
        "JOIN middle_groups m ON m.id = s.middle_group_id JOIN main_groups g ON g.id = m.main_group_id "
        "WHERE g.project_id = ?1 ORDER BY g.number, m.number, s.number";
    const auto subAsJson = [form, bDetails, pInvalid](const TSqliteStatement& sub) {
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
    };
    EachRowAsJson(db, strSql.c_str(), lProjectId, subAsJson, each);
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

// The description, member by member, into sink: Member(key, value) for a
// value, Array(key, eachElement) for an array whose elements eachElement(each)
// gives one at a time, in document order.
template <class TSink>
void WriteProject(TSink& sink, TSqliteDatabase& db, int32_t lProjectId, const std::string& strName, TGrpAddrForm form,
                  bool bDetails, TInvalidTexts* pInvalid)
{
    if (!TUtf8Text::IsValid(strName))
        throw THostError("the project's name is not UTF-8");
    sink.Member("format", "varnok-project");
    sink.Member("version", 2);
    sink.Member("project", TOrderedJson{
        {"id", lProjectId}, {"name", strName}, {"addressForm", TAddressForm::Name(StoredAddressForm(db, lProjectId))}});
    const bool bNested = form == TGrpAddrForm::ThreeLevel;
    sink.Array("groups", [&](auto each) { EachGroupAsJson(db, lProjectId, bNested, bDetails, pInvalid, each); });
    if (!bNested)
        sink.Array("groupAddresses",
                   [&](auto each) { EachGroupAddressAsJson(db, lProjectId, form, bDetails, pInvalid, each); });
    const auto parameterAsJson = [pInvalid](const TSqliteStatement& row) {
        return TOrderedJson{
            {"id", row.Int(0)}, {"number", row.Int(1)}, {"name", ExportedText(row, 2, "parameter", "name", pInvalid)},
            {"commObjectKey", row.Int(3)}};
    };
    sink.Array("parameters", [&](auto each) {
        EachRowAsJson(db, "SELECT id, number, name, comm_object_key FROM parameters WHERE project_id = ?1 ORDER BY id",
                      lProjectId, parameterAsJson, each);
    });
    const std::string strCommObjectsSql = "SELECT c.id, c.object_key, c.parameter_value, c.number, c.name, " +
                                          CommObjectTypeColumns(db, "c") +
                                          " FROM comm_objects c WHERE c.project_id = ?1 ORDER BY c.id";
    const auto commObjectAsJson = [pInvalid](const TSqliteStatement& row) {
        return TOrderedJson{{"id", row.Int(0)},
                            {"key", row.Int(1)},
                            {"parameterValue", row.Int(2)},
                            {"number", row.Int(3)},
                            {"name", ExportedText(row, 4, "communication object", "name", pInvalid)},
                            {"valueType", ValueTypeText(ValueTypeOfColumns(row, 5))},
                            {"sizeBits", row.Int(7)}};
    };
    sink.Array("commObjects",
               [&](auto each) { EachRowAsJson(db, strCommObjectsSql.c_str(), lProjectId, commObjectAsJson, each); });
    const auto deviceAsJson = [&db, pInvalid](const TSqliteStatement& device) { return DeviceAsJson(db, device, pInvalid); };
    sink.Array("devices", [&](auto each) {
        EachRowAsJson(db, "SELECT id, name FROM devices WHERE project_id = ?1 ORDER BY id", lProjectId, deviceAsJson,
                      each);
    });
}

// Collects the members into one document.
class TDocumentSink {
public:
    template <class TValue>
    void Member(const char* szKey, TValue&& value)
    {
        Document[szKey] = std::forward<TValue>(value);
    }
    template <class TEachElement>
    void Array(const char* szKey, TEachElement eachElement)
    {
        TOrderedJson& array = Document[szKey] = TOrderedJson::array();
        eachElement([&array](TOrderedJson element) { array.push_back(std::move(element)); });
    }

    TOrderedJson Document;
};

// Writes the members as they come, in the document's dump(2) form: each
// element is dumped alone and indented to its depth (a dumped string holds no
// raw line break, so every line break starts a line of its own).
class TStreamSink {
public:
    explicit TStreamSink(std::ostream& out) : Out(out) {}

    template <class TValue>
    void Member(const char* szKey, TValue&& value)
    {
        Key(szKey);
        WriteIndentedJson(Out, TOrderedJson(std::forward<TValue>(value)).dump(2), 1);
    }
    template <class TEachElement>
    void Array(const char* szKey, TEachElement eachElement)
    {
        Key(szKey);
        bool bFirst = true;
        eachElement([this, &bFirst](const TOrderedJson& element) {
            Out << (bFirst ? "[\n" : ",\n") << JsonIndent(2);
            WriteIndentedJson(Out, element.dump(2), 2);
            bFirst = false;
        });
        Out << (bFirst ? "[]" : "\n" + JsonIndent(1) + "]");
    }
    void End() { Out << (bAny ? "\n}" : "{}"); }

private:
    void Key(const char* szKey)
    {
        Out << (bAny ? ",\n" : "{\n") << JsonIndent(1) << TOrderedJson(szKey).dump() << ": ";
        bAny = true;
    }

    std::ostream& Out;
    bool bAny = false;
};

// The checks before any row is read: the whole file, then the project;
// the project's name.
std::string ProjectToExport(TSqliteHost& host, int32_t lProjectId)
{
    host.CheckIntegrity(); // a damaged index would export, and import back, wrong rows
    TSqliteStatement project(host.Database(), "SELECT name FROM projects WHERE id = ?1");
    if (!project.Bind(1, lProjectId).Step())
        throw THostError("no project " + std::to_string(lProjectId));
    return project.Text(0);
}

// WriteProject into sink, its failures named as the export's.
template <class TSink>
void ExportInto(TSink& sink, TSqliteHost& host, int32_t lProjectId, TGrpAddrForm form, bool bAddressDetails,
                TInvalidTexts* pInvalid)
{
    const std::string strName = ProjectToExport(host, lProjectId);
    try {
        WriteProject(sink, host.Database(), lProjectId, strName, form, bAddressDetails, pInvalid);
    } catch (const THostError& error) {
        throw THostError("cannot export project " + std::to_string(lProjectId) + ": " + error.what());
    }
}

} // namespace

// The importer keeps state of the import it runs, such as the project id and the file's version,
// so each call makes a new one. The project id that Import returns is dropped.
void ImportProjectJson(TSqliteHost& host, const std::string& strJsonText)
{
    TProjectImporter(host.Database()).Import(strJsonText);
}

void ImportProjectJson(TSqliteHost& host, std::istream& jsonText)
{
    TProjectImporter(host.Database()).Import(jsonText);
}

std::string ExportProjectJson(TSqliteHost& host, int32_t lProjectId, TGrpAddrForm form)
{
    std::ostringstream text;
    WriteProjectJson(text, host, lProjectId, form);
    return text.str();
}

void WriteProjectJson(std::ostream& out, TSqliteHost& host, int32_t lProjectId, TGrpAddrForm form)
{
    TStreamSink sink(out);
    ExportInto(sink, host, lProjectId, form, true, nullptr);
    sink.End();
    out << "\n";
}

nlohmann::ordered_json ExportProjectDocument(TSqliteHost& host, int32_t lProjectId, TGrpAddrForm form,
                                             bool bAddressDetails, TInvalidTexts* pInvalid)
{
    TDocumentSink sink;
    ExportInto(sink, host, lProjectId, form, bAddressDetails, pInvalid);
    return std::move(sink.Document);
}
