#include "ChangeSetJson.h"

#include <algorithm>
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

template <class TOut>
void Fields(TOut& out, const TMainGroupRow& row)
{
    out("number", row.lNumber);
    out("name", row.strName);
    out("description", row.strDescription);
}
void Read(const TJsonElement& json, TMainGroupRow& row)
{
    json.ExpectObject({"number", "name", "description"});
    row = {Number(json, "number", 0, GRPADDR_MAIN_MAX), json.Text("name"), json.Text("description", "")};
}

template <class TOut>
void Fields(TOut& out, const TMiddleGroupRow& row)
{
    out("mainGroup", row.lMainGroupId);
    out("number", row.lNumber);
    out("name", row.strName);
    out("description", row.strDescription);
}
void Read(const TJsonElement& json, TMiddleGroupRow& row)
{
    json.ExpectObject({"mainGroup", "number", "name", "description"});
    row = {json.Id("mainGroup"), Number(json, "number", 0, GRPADDR_MIDDLE_MAX), json.Text("name"),
           json.Text("description", "")};
}

template <class TOut>
void Fields(TOut& out, const TSubGroupRow& row)
{
    out("middleGroup", row.lMiddleGroupId);
    out("number", row.lNumber);
    out("name", row.strName);
    out("description", row.Details.strDescription);
    out("central", row.Details.bCentral);
    out("unfiltered", row.Details.bUnfiltered);
    out("security", row.Details.strSecurity);
    out("valueType", ValueTypeText(row.Details.ValueType));
}
void Read(const TJsonElement& json, TSubGroupRow& row)
{
    json.ExpectObject(
        {"middleGroup", "number", "name", "description", "central", "unfiltered", "security", "valueType"});
    row.lMiddleGroupId = json.Id("middleGroup");
    row.lNumber = Number(json, "number", 0, GRPADDR_SUB_MAX);
    row.strName = json.Text("name");
    row.Details.strDescription = json.Text("description", "");
    row.Details.bCentral = json.Boolean("central", false);
    row.Details.bUnfiltered = json.Boolean("unfiltered", false);
    row.Details.strSecurity = json.Text("security", "");
    row.Details.ValueType = ValueTypeOf(json);
}

template <class TOut>
void Fields(TOut& out, const TParameterRow& row)
{
    out("number", row.lNumber);
    out("name", row.strName);
    out("commObjectKey", row.lCommObjectKey);
}
void Read(const TJsonElement& json, TParameterRow& row)
{
    json.ExpectObject({"number", "name", "commObjectKey"});
    row = {Number(json, "number", lInt16Min, lInt16Max), json.Text("name"), Int32(json, "commObjectKey")};
}

template <class TOut>
void Fields(TOut& out, const TCommObjectRow& row)
{
    out("key", row.lKey);
    out("parameterValue", row.lParameterValue);
    out("number", row.lNumber);
    out("name", row.strName);
    out("valueType", ValueTypeText(row.ValueType));
    out("sizeBits", row.SizeBits ? *row.SizeBits : 0);
}
void Read(const TJsonElement& json, TCommObjectRow& row)
{
    json.ExpectObject({"key", "parameterValue", "number", "name", "valueType", "sizeBits"});
    row.lKey = Int32(json, "key");
    row.lParameterValue = Int32(json, "parameterValue");
    row.lNumber = Number(json, "number", 0, 255);
    row.strName = json.Text("name");
    row.ValueType = ValueTypeOf(json);
    const int lSize = static_cast<int>(json.Integer("sizeBits", 0, lUint16Max, 0));
    row.SizeBits = lSize == 0 ? std::nullopt : std::optional<int>(lSize);
}

template <class TOut>
void Fields(TOut& out, const TDeviceRow& row)
{
    out("name", row.strName);
}
void Read(const TJsonElement& json, TDeviceRow& row)
{
    json.ExpectObject({"name"});
    row = {json.Text("name")};
}

template <class TOut>
void Fields(TOut& out, const TDeviceParameterRow& row)
{
    out("device", row.lDeviceId);
    out("parameter", row.lParameterId);
    out("value", row.lValue);
    out("text", row.strText);
}
void Read(const TJsonElement& json, TDeviceParameterRow& row)
{
    json.ExpectObject({"device", "parameter", "value", "text"});
    row = {json.Id("device"), json.Id("parameter"), Int32(json, "value"), json.Text("text")};
}

template <class TOut>
void Fields(TOut& out, const TDeviceObjectRow& row)
{
    out("device", row.lDeviceId);
    out("commObject", row.lCommObjectId);
    out("number", row.lNumber);
    out("flag", row.lFlag);
}
void Read(const TJsonElement& json, TDeviceObjectRow& row)
{
    json.ExpectObject({"device", "commObject", "number", "flag"});
    row = {json.Id("device"), json.Id("commObject"), Number(json, "number", lInt16Min, lInt16Max),
           Number(json, "flag", 0, lUint16Max)};
}

template <class TOut>
void Fields(TOut& out, const TLinkRow& row)
{
    out("flag", row.lFlag);
    if (row.lId != 0)
        out("id", row.lId);
}
void Read(const TJsonElement& json, TLinkRow& row)
{
    json.ExpectObject({"flag", "id"});
    row = {Number(json, "flag", 0, lUint16Max), json.Has("id") ? json.Id("id") : 0};
}

// ---- keys ------------------------------------------------------------------

template <class TOut>
void KeyFields(TOut& out, int32_t lId)
{
    out("id", lId);
}
template <class TOut>
void KeyFields(TOut& out, const TLinkKey& key)
{
    out("deviceObject", key.first);
    out("subgroup", key.second);
}
void ReadKey(const TJsonElement& json, int32_t& lId)
{
    json.ExpectObject({"id", "what", "whatAfter", "before", "after"});
    lId = json.Id("id");
}
void ReadKey(const TJsonElement& json, TLinkKey& key)
{
    json.ExpectObject({"deviceObject", "subgroup", "what", "whatAfter", "before", "after"});
    key = {json.Id("deviceObject"), json.Id("subgroup")};
}

// ---- tables ----------------------------------------------------------------

// One change's members; a row is given to out.Row(name, row).
template <class TOut, class TKey, class TRow>
void ChangeFields(TOut& out, const TRowChange<TKey, TRow>& change)
{
    KeyFields(out, change.Key);
    out("what", change.strWhat);
    if (!change.strWhatAfter.empty())
        out("whatAfter", change.strWhatAfter);
    if (change.Before)
        out.Row("before", *change.Before);
    if (change.After)
        out.Row("after", *change.After);
}

// The members given to a JSON object of nlohmann's, in their order.
struct TTreeFields {
    TOrderedJson json = TOrderedJson::object();
    template <class TValue>
    void operator()(const char* szName, const TValue& value)
    {
        json[szName] = value;
    }
    template <class TRow>
    void Row(const char* szName, const TRow& row)
    {
        TTreeFields fields;
        Fields(fields, row);
        json[szName] = std::move(fields.json);
    }
};

template <class TKey, class TRow>
TOrderedJson TableAsJson(const std::vector<TRowChange<TKey, TRow>>& changes)
{
    TOrderedJson table = TOrderedJson::array();
    for (const auto& change : changes) {
        TTreeFields fields;
        ChangeFields(fields, change);
        table.push_back(std::move(fields.json));
    }
    return table;
}

// The members written straight into JSON text as dump() writes them: no
// separators between tokens, texts escaped (by nlohmann itself for any text
// that needs it, which also refuses one that is not UTF-8).
class TTextFields {
public:
    explicit TTextFields(std::string& strOut) : strOut(strOut) {}

    void operator()(const char* szName, int lValue)
    {
        Name(szName);
        strOut += std::to_string(lValue);
    }
    void operator()(const char* szName, bool bValue)
    {
        Name(szName);
        strOut += bValue ? "true" : "false";
    }
    void operator()(const char* szName, const std::string& strValue)
    {
        Name(szName);
        Text(strOut, strValue);
    }
    template <class TRow>
    void Row(const char* szName, const TRow& row)
    {
        Name(szName);
        strOut += '{';
        TTextFields fields(strOut);
        Fields(fields, row);
        strOut += '}';
    }
    template <class TKey, class TRow>
    void Table(const char* szName, const std::vector<TRowChange<TKey, TRow>>& changes)
    {
        Name(szName);
        strOut += '[';
        for (size_t i = 0; i < changes.size(); ++i) {
            strOut += i == 0 ? "{" : ",{";
            TTextFields fields(strOut);
            ChangeFields(fields, changes[i]);
            strOut += '}';
        }
        strOut += ']';
    }

    static void Text(std::string& strOut, const std::string& strText)
    {
        const bool bPlain = std::all_of(strText.begin(), strText.end(), [](char c) {
            return c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
        });
        if (!bPlain) {
            strOut += TOrderedJson(strText).dump();
            return;
        }
        strOut += '"';
        strOut += strText;
        strOut += '"';
    }

private:
    void Name(const char* szName)
    {
        if (!bFirst)
            strOut += ',';
        bFirst = false;
        strOut += '"';
        strOut += szName;
        strOut += "\":";
    }

    std::string& strOut;
    bool bFirst = true;
};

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

std::string ChangeSetJsonText(const TChangeSet& changes)
{
    std::string strText = "{";
    TTextFields fields(strText);
    fields("project", changes.lProjectId);
    if (changes.ProjectName) {
        strText += ",\"projectName\":{\"before\":";
        TTextFields::Text(strText, changes.ProjectName->first);
        strText += ",\"after\":";
        TTextFields::Text(strText, changes.ProjectName->second);
        strText += '}';
    }
    size_t dwTable = 0;
    changes.ForEachTable([&](const auto& table) { fields.Table(TableMembers[dwTable++], table); });
    strText += '}';
    return strText;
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
