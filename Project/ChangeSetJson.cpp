/*
 * Turns a change set into JSON and reads that JSON back. Each row kind has a pair of AsJson and
 * Read, each key type a pair of AddKey and ReadKey, and TableAsJson and ReadTable choose among
 * them by overload for the table at hand. ChangeSetAsJson and ChangeSetFromJson walk the tables
 * with ForEachTable and take the member names from TableMembers by a running index, so that list
 * and the visiting order must agree. Reading is strict: each object states which members it may
 * have, and numbers are checked against a range.
 */
#include "ChangeSetJson.h"

#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

#include "JsonElement.h"

namespace {

using TOrderedJson = nlohmann::ordered_json;

// The limits are kept as int64_t, the type in which the ranges are passed, so a number is compared
// before it is narrowed.
constexpr int64_t lInt16Min = std::numeric_limits<int16_t>::min();
constexpr int64_t lInt16Max = std::numeric_limits<int16_t>::max();
constexpr int64_t lInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t lInt32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t lUint16Max = std::numeric_limits<uint16_t>::max();

// A missing type is written as an empty text, which ValueTypeOf reads back as missing. The
// messages of ChangeSetFields.h say "none" instead.
std::string ValueTypeText(const std::optional<TValueType>& type)
{
    return type ? type->ToString() : "";
}

// A missing member and an empty text both mean no value type. A text that Parse does not accept is
// refused at the member itself, so that the error names valueType and not just the row.
std::optional<TValueType> ValueTypeOf(const TJsonElement& row)
{
    const std::string strText = row.Text("valueType", "");
    if (strText.empty())
        return std::nullopt;
    const std::optional<TValueType> type = TValueType::Parse(strText);
    if (!type)
        row.Member("valueType").Fail(TValueType::Refusal(strText));
    return type;
}

// The cast loses nothing as long as the bounds given lie within int32_t, as the defaults do.
int32_t Int32(const TJsonElement& row, const char* szMember, int64_t lMin = lInt32Min, int64_t lMax = lInt32Max)
{
    return static_cast<int32_t>(row.Integer(szMember, lMin, lMax));
}

// The caller gives the bounds, which differ by field: a sub group's number ends at
// GRPADDR_SUB_MAX, a device parameter's neighbour fields at the 16-bit limits.
int Number(const TJsonElement& row, const char* szMember, int64_t lMin, int64_t lMax)
{
    return static_cast<int>(row.Integer(szMember, lMin, lMax));
}

// ---- rows ------------------------------------------------------------------

TOrderedJson AsJson(const TMainGroupRow& row)
{
    // nlohmann::json makes an object of a list of pairs that each start with a string, and
    // ordered_json keeps the members in the order written here.
    return {{"number", row.lNumber}, {"name", row.strName}, {"description", row.strDescription}};
}
void Read(const TJsonElement& json, TMainGroupRow& row)
{
    json.ExpectObject({"number", "name", "description"});
    // The braces fill the row in its declared order, so reordering the struct's members means
    // reordering this list too. A missing name is refused, while a missing description becomes an
    // empty text.
    row = {Number(json, "number", 0, GRPADDR_MAIN_MAX), json.Text("name"), json.Text("description", "")};
}

TOrderedJson AsJson(const TMiddleGroupRow& row)
{
    return {{"mainGroup", row.lMainGroupId}, {"number", row.lNumber}, {"name", row.strName},
            {"description", row.strDescription}};
}
void Read(const TJsonElement& json, TMiddleGroupRow& row)
{
    json.ExpectObject({"mainGroup", "number", "name", "description"});
    // The parent is read as an id; whether such a main group exists is found out only when the
    // change set is applied.
    row = {json.Id("mainGroup"), Number(json, "number", 0, GRPADDR_MIDDLE_MAX), json.Text("name"),
           json.Text("description", "")};
}

TOrderedJson AsJson(const TSubGroupRow& row)
{
    return {{"middleGroup", row.lMiddleGroupId},
            {"number", row.lNumber},
            {"name", row.strName},
            {"description", row.Details.strDescription},
            {"central", row.Details.bCentral},
            {"unfiltered", row.Details.bUnfiltered},
            {"security", row.Details.strSecurity},
            {"valueType", ValueTypeText(row.Details.ValueType)}};
}
void Read(const TJsonElement& json, TSubGroupRow& row)
{
    // The member names here must match those AsJson writes and those in ChangeSetMembers; a new
    // field needs an entry in each.
    json.ExpectObject(
        {"middleGroup", "number", "name", "description", "central", "unfiltered", "security", "valueType"});
    row.lMiddleGroupId = json.Id("middleGroup");
    row.lNumber = Number(json, "number", 0, GRPADDR_SUB_MAX);
    row.strName = json.Text("name");
    // The details have defaults, so a short form with only middleGroup, number and name is enough:
    // the texts are then empty, the flags false and the value type missing.
    row.Details.strDescription = json.Text("description", "");
    row.Details.bCentral = json.Boolean("central", false);
    row.Details.bUnfiltered = json.Boolean("unfiltered", false);
    row.Details.strSecurity = json.Text("security", "");
    row.Details.ValueType = ValueTypeOf(json);
}

TOrderedJson AsJson(const TParameterRow& row)
{
    return {{"number", row.lNumber}, {"name", row.strName}, {"commObjectKey", row.lCommObjectKey}};
}
void Read(const TJsonElement& json, TParameterRow& row)
{
    json.ExpectObject({"number", "name", "commObjectKey"});
    // The number may be negative here, unlike that of a group: it is bounded by the 16-bit signed
    // range.
    row = {Number(json, "number", lInt16Min, lInt16Max), json.Text("name"), Int32(json, "commObjectKey")};
}

TOrderedJson AsJson(const TCommObjectRow& row)
{
    // A missing size is written as 0, so the member is present for each communication object.
    return {{"key", row.lKey},           {"parameterValue", row.lParameterValue},
            {"number", row.lNumber},     {"name", row.strName},
            {"valueType", ValueTypeText(row.ValueType)}, {"sizeBits", row.SizeBits ? *row.SizeBits : 0}};
}
void Read(const TJsonElement& json, TCommObjectRow& row)
{
    json.ExpectObject({"key", "parameterValue", "number", "name", "valueType", "sizeBits"});
    row.lKey = Int32(json, "key");
    row.lParameterValue = Int32(json, "parameterValue");
    row.lNumber = Number(json, "number", 0, 255);
    row.strName = json.Text("name");
    row.ValueType = ValueTypeOf(json);
    // The last argument is the value for a missing member. Both a missing sizeBits and an explicit
    // 0 therefore give no size, while 8 gives a size of 8 bits.
    const int lSize = static_cast<int>(json.Integer("sizeBits", 0, lUint16Max, 0));
    row.SizeBits = lSize == 0 ? std::nullopt : std::optional<int>(lSize);
}

TOrderedJson AsJson(const TDeviceRow& row)
{
    return {{"name", row.strName}};
}
void Read(const TJsonElement& json, TDeviceRow& row)
{
    json.ExpectObject({"name"});
    row = {json.Text("name")};
}

TOrderedJson AsJson(const TDeviceParameterRow& row)
{
    return {{"device", row.lDeviceId}, {"parameter", row.lParameterId}, {"value", row.lValue}, {"text", row.strText}};
}
void Read(const TJsonElement& json, TDeviceParameterRow& row)
{
    json.ExpectObject({"device", "parameter", "value", "text"});
    // The text must be present even when it is empty, since no default is given.
    row = {json.Id("device"), json.Id("parameter"), Int32(json, "value"), json.Text("text")};
}

TOrderedJson AsJson(const TDeviceObjectRow& row)
{
    return {{"device", row.lDeviceId}, {"commObject", row.lCommObjectId}, {"number", row.lNumber}, {"flag", row.lFlag}};
}
void Read(const TJsonElement& json, TDeviceObjectRow& row)
{
    json.ExpectObject({"device", "commObject", "number", "flag"});
    // The number is signed 16-bit and the flag unsigned 16-bit, so a flag of 65535 passes and one
    // of 65536 does not.
    row = {json.Id("device"), json.Id("commObject"), Number(json, "number", lInt16Min, lInt16Max),
           Number(json, "flag", 0, lUint16Max)};
}

TOrderedJson AsJson(const TLinkRow& row)
{
    TOrderedJson json = {{"flag", row.lFlag}};
    // An id of 0 means that no row id is known; it is left out, and Read turns the missing member
    // back into 0.
    if (row.lId != 0)
        json["id"] = row.lId;
    return json;
}
void Read(const TJsonElement& json, TLinkRow& row)
{
    json.ExpectObject({"flag", "id"});
    row = {Number(json, "flag", 0, lUint16Max), json.Has("id") ? json.Id("id") : 0};
}

// ---- keys ------------------------------------------------------------------

void AddKey(TOrderedJson& json, int32_t lId)
{
    // The id goes straight into the change's object, beside "what", "before" and "after", and not
    // into a nested key.
    json["id"] = lId;
}
void AddKey(TOrderedJson& json, const TLinkKey& key)
{
    // A link has no id as its key; the pair of device object and sub group identifies it.
    json["deviceObject"] = key.first;
    json["subgroup"] = key.second;
}
void ReadKey(const TJsonElement& json, int32_t& lId)
{
    // The list covers the members of the whole change, not only the key's, because the permitted
    // key members depend on the key type and this overload knows it.
    json.ExpectObject({"id", "what", "whatAfter", "before", "after"});
    lId = json.Id("id");
}
void ReadKey(const TJsonElement& json, TLinkKey& key)
{
    json.ExpectObject({"deviceObject", "subgroup", "what", "whatAfter", "before", "after"});
    key = {json.Id("deviceObject"), json.Id("subgroup")};
}

// ---- tables ----------------------------------------------------------------

template <class TKey, class TRow>
TOrderedJson TableAsJson(const std::vector<TRowChange<TKey, TRow>>& changes)
{
    // Starting from an explicit array makes a table without changes come out as [] and not as
    // null.
    TOrderedJson table = TOrderedJson::array();
    for (const auto& change : changes) {
        TOrderedJson json;
        // The key is added first so that it also stands first in the text.
        AddKey(json, change.Key);
        json["what"] = change.strWhat;
        if (!change.strWhatAfter.empty())
            json["whatAfter"] = change.strWhatAfter;
        if (change.Before)
            json["before"] = AsJson(*change.Before);
        if (change.After)
            json["after"] = AsJson(*change.After);
        table.push_back(std::move(json));
    }
    return table;
}

template <class TKey, class TRow>
void ReadTable(const TJsonElement& root, const char* szMember, std::vector<TRowChange<TKey, TRow>>& changes)
{
    // The changes are appended in the order of the text; nothing is sorted here.
    for (const TJsonElement& json : root.Items(szMember)) {
        TRowChange<TKey, TRow> change;
        ReadKey(json, change.Key);
        change.strWhat = json.Text("what", "");
        change.strWhatAfter = json.Text("whatAfter", "");
        // The first letter of the member name decides which side the row goes to. A side that is
        // missing stays empty, which is what later marks the change as an addition or a removal.
        for (const char* szSide : {"before", "after"}) {
            if (!json.Has(szSide))
                continue;
            TRow row;
            Read(json.Member(szSide), row);
            (szSide[0] == 'b' ? change.Before : change.After) = row;
        }
        // With neither side, a change would count as added and removed at once and have no row to
        // write.
        if (!change.Before && !change.After)
            json.Fail("a change has \"before\", \"after\" or both");
        changes.push_back(std::move(change));
    }
}

// The members of the tables, in the order ForEachTable visits them.
const char* const TableMembers[] = {"mainGroups", "middleGroups",     "subGroups",     "parameters", "commObjects",
                                    "devices",    "deviceParameters", "deviceObjects", "links"};

using TKind = TJsonMember::TKind;

// Every member name a change set's reader reads, with what its value is
// (TJsonDocument keeps no others); each table's changes are refused without
// their key's first member, which ReadKey reads right after ExpectObject.
// "before" and "after" hold rows, or the texts of "projectName".
const std::vector<TJsonMember> ChangeSetMembers = {
    {"project", TKind::Value},
    {"projectName", TKind::Object},
    {"mainGroups", TKind::ObjectArray, "id"},
    {"middleGroups", TKind::ObjectArray, "id"},
    {"subGroups", TKind::ObjectArray, "id"},
    {"parameters", TKind::ObjectArray, "id"},
    {"commObjects", TKind::ObjectArray, "id"},
    {"devices", TKind::ObjectArray, "id"},
    {"deviceParameters", TKind::ObjectArray, "id"},
    {"deviceObjects", TKind::ObjectArray, "id"},
    {"links", TKind::ObjectArray, "deviceObject"},
    {"before", TKind::Object},
    {"after", TKind::Object},
    {"id", TKind::Value},
    {"what", TKind::Value},
    {"whatAfter", TKind::Value},
    {"deviceObject", TKind::Value},
    {"subgroup", TKind::Value},
    {"number", TKind::Value},
    {"name", TKind::Value},
    {"description", TKind::Value},
    {"mainGroup", TKind::Value},
    {"middleGroup", TKind::Value},
    {"central", TKind::Value},
    {"unfiltered", TKind::Value},
    {"security", TKind::Value},
    {"valueType", TKind::Value},
    {"commObjectKey", TKind::Value},
    {"key", TKind::Value},
    {"parameterValue", TKind::Value},
    {"sizeBits", TKind::Value},
    {"device", TKind::Value},
    {"parameter", TKind::Value},
    {"value", TKind::Value},
    {"text", TKind::Value},
    {"commObject", TKind::Value},
    {"flag", TKind::Value},
};

} // namespace

nlohmann::ordered_json ChangeSetAsJson(const TChangeSet& changes)
{
    TOrderedJson json;
    json["project"] = changes.lProjectId;
    if (changes.ProjectName)
        json["projectName"] = {{"before", changes.ProjectName->first}, {"after", changes.ProjectName->second}};
    // The index lives outside the lambda and is captured by reference, so it moves on by one with
    // each table: 0 is mainGroups, 8 is links.
    size_t dwTable = 0;
    changes.ForEachTable([&](const auto& table) { json[TableMembers[dwTable++]] = TableAsJson(table); });
    return json;
}

TChangeSet ChangeSetFromJson(const std::string& strJsonText)
{
    // The member list goes to the parser, so a name missing from ChangeSetMembers would not reach
    // the readers below.
    const TJsonDocument document = TJsonDocument::Parse(strJsonText, ChangeSetMembers);
    const TJsonElement root(document);
    // The nine table names are listed by index; another table needs its entry here as well as in
    // TableMembers.
    root.ExpectObject({"project", "projectName", TableMembers[0], TableMembers[1], TableMembers[2], TableMembers[3],
                       TableMembers[4], TableMembers[5], TableMembers[6], TableMembers[7], TableMembers[8]});
    TChangeSet changes;
    changes.lProjectId = root.Id("project");
    if (root.Has("projectName")) {
        const TJsonElement name = root.Member("projectName");
        // A rename needs both names: neither Text call below has a default.
        name.ExpectObject({"before", "after"});
        changes.ProjectName = std::make_pair(name.Text("before"), name.Text("after"));
    }
    size_t dwTable = 0;
    // This call takes the non-const ForEachTable, which lets ReadTable fill the tables in place,
    // each under the name it is written with.
    changes.ForEachTable([&](auto& table) { ReadTable(root, TableMembers[dwTable++], table); });
    return changes;
}
