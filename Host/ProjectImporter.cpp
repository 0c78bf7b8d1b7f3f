#include "ProjectImporter.h"

#include <algorithm>
#include <functional>
#include <limits>

#include "AddressForm.h"
#include "HostError.h"
#include "JsonElement.h"
#include "ProjectAddressForm.h"
#include "SqliteDatabase.h"
#include "SqliteStatement.h"
#include "SqliteTransaction.h"

namespace {

constexpr const char* szFormatName = "varnok-project";
// Both versions are read by the same code; version 2 only allows more members, which ExpectObject
// refuses in a version 1 file.
constexpr int64_t lOldestFormatVersion = 1;
constexpr int64_t lFormatVersion = 2;
constexpr int64_t lInt16Min = std::numeric_limits<int16_t>::min();
constexpr int64_t lInt16Max = std::numeric_limits<int16_t>::max();
constexpr int64_t lInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t lInt32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t lUint16Max = std::numeric_limits<uint16_t>::max();

using TKind = TJsonMember::TKind;

// Each array's items are refused by the import without the member named
// (NewId, the group numbers, the address, the link's sub group), since each
// item is read first by ExpectObject and then by that member.
const std::vector<TJsonMember> ProjectMembers = {
    {"format", TKind::Value},
    {"version", TKind::Value},
    {"project", TKind::Object},
    {"groups", TKind::ObjectArray, "number"},
    {"middles", TKind::ObjectArray, "number"},
    {"subs", TKind::ObjectArray, "number"},
    {"groupAddresses", TKind::ObjectArray, "address"},
    {"parameters", TKind::ObjectArray, "id"},
    {"commObjects", TKind::ObjectArray, "id"},
    {"devices", TKind::ObjectArray, "id"},
    {"objects", TKind::ObjectArray, "id"},
    {"links", TKind::ObjectArray, "subgroup", "address"},
    {"id", TKind::Value},
    {"name", TKind::Value},
    {"number", TKind::Value},
    {"address", TKind::Value},
    {"description", TKind::Value},
    {"central", TKind::Value},
    {"unfiltered", TKind::Value},
    {"security", TKind::Value},
    {"valueType", TKind::Value},
    {"key", TKind::Value},
    {"parameterValue", TKind::Value},
    {"sizeBits", TKind::Value},
    {"commObjectKey", TKind::Value},
    {"parameter", TKind::Value},
    {"value", TKind::Value},
    {"text", TKind::Value},
    {"commObject", TKind::Value},
    {"flag", TKind::Value},
    {"subgroup", TKind::Value},
    {"addressForm", TKind::Value},
};

// A row with that id (?1) in the project (?2).
constexpr const char* szParameterInProject = "SELECT 1 FROM parameters WHERE id = ?1 AND project_id = ?2";
// Like its neighbours, this takes the project as well as the id, so a row of another project
// counts as not there.
constexpr const char* szCommObjectInProject = "SELECT 1 FROM comm_objects WHERE id = ?1 AND project_id = ?2";
constexpr const char* szSubGroupInProject =
    "SELECT 1 FROM sub_groups s JOIN middle_groups m ON m.id = s.middle_group_id "
    "JOIN main_groups g ON g.id = m.main_group_id WHERE s.id = ?1 AND g.project_id = ?2";

// Runs a database step for an element; its THostError gets the element's path.
template <class TStep>
auto AtElement(const TJsonElement& element, TStep step) -> decltype(step())
{
    // Whatever the step returns, such as the id of a new row, is passed on. Only THostError is
    // caught; other exceptions go through as they are.
    try {
        return step();
    } catch (const THostError& error) {
        element.Fail(error.what());
    }
}

// The highest integer id the file gives anywhere in a list of elements:
// ids made for elements without one start above it. Malformed ids are left to
// the checks of the import itself.
int64_t HighestId(const std::vector<TJsonElement>& elements)
{
    // Stays 0 when no element has a usable id. Ids 4 and 9 beside an element without one give 9.
    int64_t lHighest = 0;
    for (const TJsonElement& element : elements) {
        if (element.Has("id")) {
            try {
                lHighest = std::max(lHighest, element.Integer("id", 1, lInt32Max));
            } catch (const THostError&) {
            }
        }
    }
    return lHighest;
}

// Puts the children of all parents in one list, one level down. A parent whose member cannot be
// read as a list adds nothing here; the import meets the same member later and reports it there.
std::vector<TJsonElement> ItemsOf(const std::vector<TJsonElement>& parents, const char* szMember)
{
    std::vector<TJsonElement> items;
    for (const TJsonElement& parent : parents) {
        try {
            const std::vector<TJsonElement> children = parent.Items(szMember);
            items.insert(items.end(), children.begin(), children.end());
        } catch (const THostError&) {
        }
    }
    return items;
}

TGroupIdFloors GroupIdFloors(const TJsonElement& root)
{
    std::vector<TJsonElement> mains, flat;
    // If "groups" cannot be read, "groupAddresses" is not tried and both lists stay empty. That
    // does no harm, since ImportGroups reads the same member and fails before any group is stored.
    try {
        mains = root.Items("groups");
        flat = root.Items("groupAddresses");
    } catch (const THostError&) {
    }
    const std::vector<TJsonElement> middles = ItemsOf(mains, "middles");
    std::vector<TJsonElement> subs = ItemsOf(middles, "subs");
    // Flat addresses are sub groups as well, so their ids count with the nested ones: a nested id
    // 12 and a flat id 40 give the floor 40.
    subs.insert(subs.end(), flat.begin(), flat.end());
    return TGroupIdFloors{HighestId(mains), HighestId(middles), HighestId(subs)};
}

// The optional name and id of a group element, read (and checked) before
// the database step that uses them.
struct TGroupFields {
    std::string strName;
    // Without a value the store makes an id, above the floor found for its kind of group.
    std::optional<int32_t> Id;
    std::string strDescription; // main and middle groups (version 2)
};

TGroupFields GroupFields(const TJsonElement& group)
{
    // In a version 1 file "description" is always the default here, as ExpectGroup and
    // ExpectSubGroup have refused the member by then.
    return TGroupFields{group.Text("name", ""), group.OptionalId("id"), group.Text("description", "")};
}

// An optional value type member: "" or missing is none.
std::optional<TValueType> ValueTypeOf(const TJsonElement& element)
{
    const std::string strText = element.Text("valueType", "");
    if (strText.empty())
        return std::nullopt;
    const std::optional<TValueType> type = TValueType::Parse(strText);
    // The refusal is raised on the member, so the message leads to the value type and not just to
    // the element around it.
    if (!type)
        element.Member("valueType").Fail(TValueType::Refusal(strText));
    return type;
}

// The details of a sub group element (all optional; version 2 files).
TGroupAddressDetails DetailsOf(const TJsonElement& sub)
{
    // Serves both versions: a version 1 element has none of these members left after
    // ExpectSubGroup, so each detail gets its default.
    TGroupAddressDetails details;
    details.strDescription = sub.Text("description", "");
    details.bCentral = sub.Boolean("central", false);
    details.bUnfiltered = sub.Boolean("unfiltered", false);
    details.strSecurity = sub.Text("security", "");
    details.ValueType = ValueTypeOf(sub);
    return details;
}

// The full group address in the element's "address" member, in any text
// form.
TGroupAddressText AddressOf(const TJsonElement& element)
{
    const TJsonElement member = element.Member("address");
    const std::string strAddress = member.Text();
    const std::optional<TGroupAddressText> address = TGroupAddressText::Parse(strAddress, false);
    if (!address)
        member.Fail(TGroupAddressText::Refusal(strAddress));
    return *address;
}

} // namespace

TProjectImporter::TProjectImporter(TSqliteDatabase& db) : Db(db)
{
}

const std::vector<TJsonMember>& TProjectImporter::Members()
{
    return ProjectMembers;
}

// Must come before the fields are read, as GroupFields does not know the version. szChildren is
// the member holding the next level, "middles" or "subs".
void TProjectImporter::ExpectGroup(const TJsonElement& group, const char* szChildren) const
{
    if (bVersion2)
        group.ExpectObject({"number", "name", "id", "description", szChildren});
    else
        group.ExpectObject({"number", "name", "id", szChildren});
}

// szWhere is the member that places the sub group: "number" inside a middle group, "address" in
// the flat list.
void TProjectImporter::ExpectSubGroup(const TJsonElement& sub, const char* szWhere) const
{
    if (bVersion2)
        sub.ExpectObject({szWhere, "name", "id", "description", "central", "unfiltered", "security", "valueType"});
    else
        sub.ExpectObject({szWhere, "name", "id"});
}

int32_t TProjectImporter::Import(const std::string& strJsonText)
{
    return Import(TJsonDocument::Parse(strJsonText, ProjectMembers));
}

int32_t TProjectImporter::Import(std::istream& jsonText)
{
    return Import(TJsonDocument::Parse(jsonText, ProjectMembers));
}

int32_t TProjectImporter::Import(const TJsonDocument& document)
{
    const TJsonElement root(document);
    root.ExpectObject({"format", "version", "project", "groups", "groupAddresses", "parameters", "commObjects",
                       "devices"});
    if (root.Text("format") != szFormatName)
        root.Member("format").Fail(std::string("expected \"") + szFormatName + "\"");
    bVersion2 = root.Integer("version", lOldestFormatVersion, lFormatVersion) >= 2;

    TSqliteTransaction transaction(Db);
    ParameterIds = IdsOf("parameters");
    CommObjectIds = IdsOf("comm_objects");
    DeviceIds = IdsOf("devices");
    DeviceParameterIds = IdsOf("device_parameters");
    DeviceObjectIds = IdsOf("device_objects");
    TGroupStore store(Db, GroupIdFloors(root));
    ImportProject(root.Member("project"));
    ImportGroups(root, store);
    ImportGroupAddresses(root, store);
    ImportParameters(root);
    ImportCommObjects(root);
    ImportDevices(root, store);
    if (const std::optional<TGrpAddrForm> form = AddressFormOf(root))
        WriteAddressForm(Db, lProjectId, *form);
    transaction.Commit();
    return lProjectId;
}

TProjectImporterIds TProjectImporter::IdsOf(const char* szTable)
{
    const std::string strSql = std::string("SELECT coalesce(max(id), 0) FROM ") + szTable;
    TSqliteStatement highest(Db, strSql.c_str());
    return TProjectImporterIds(highest.Step() ? highest.Int(0) : 0);
}

int32_t TProjectImporter::NewId(const TJsonElement& element, const char* szTable, const char* szKind,
                                const TProjectImporterIds& ids)
{
    const int32_t lId = element.Id("id");
    if (!ids.CertainlyFree(lId) && TGroupStore::HasRow(Db, szTable, lId))
        element.Member("id").Fail(std::string("duplicate ") + szKind + " id " + std::to_string(lId));
    return lId;
}

int32_t TProjectImporter::Reference(const TJsonElement& element, const char* szMember, const char* szInProjectSql,
                                    const char* szKind, const TProjectImporterIds& added)
{
    const int32_t lId = element.Id(szMember);
    if (added.Added(lId))
        return lId;
    TSqliteStatement statement(Db, szInProjectSql);
    if (!statement.Bind(1, lId).Bind(2, lProjectId).Step())
        element.Fail(std::string("no ") + szKind + " " + std::to_string(lId));
    return lId;
}

// The form to store: the project's "addressForm" when given; for a project
// this import makes, else the one form of its flat address list's texts
// (none when they mix forms or the groups are nested: three-level stays).
std::optional<TGrpAddrForm> TProjectImporter::AddressFormOf(const TJsonElement& root) const
{
    const TJsonElement project = root.Member("project");
    // ImportProject has refused this member in a version 1 file by now, so it is found here only
    // in version 2.
    if (project.Has("addressForm")) {
        const TJsonElement member = project.Member("addressForm");
        const std::string strName = member.Text();
        const std::vector<std::string> names = TAddressForm::Names();
        if (std::find(names.begin(), names.end(), strName) == names.end())
            member.Fail("expected \"three-level\", \"two-level\" or \"free\"");
        return TAddressForm::Of(strName);
    }
    // A project that existed before is not given a form guessed from the addresses added to it.
    if (!bNewProject || !root.Has("groupAddresses"))
        return std::nullopt;
    std::optional<TGrpAddrForm> form;
    // ImportGroupAddresses has already parsed each of these texts. The first one sets the form and
    // the rest must agree: a three-level text followed by a two-level one ends with no form, and
    // so does an empty list.
    for (const TJsonElement& entry : root.Items("groupAddresses")) {
        const TGrpAddrForm entryForm = TAddressForm::OfText(TGroupAddressText::Trimmed(entry.Member("address").Text()));
        if (form && *form != entryForm)
            return std::nullopt;
        form = entryForm;
    }
    return form;
}

// A project that exists already is added to, when the names agree.
void TProjectImporter::ImportProject(const TJsonElement& project)
{
    if (bVersion2)
        project.ExpectObject({"id", "name", "addressForm"});
    else
        project.ExpectObject({"id", "name"});
    lProjectId = project.Id("id");
    const std::string strName = project.Text("name");
    if (BeforeWritingTold)
        BeforeWritingTold(lProjectId);
    TSqliteStatement existing(Db, "SELECT name FROM projects WHERE id = ?1");
    if (existing.Bind(1, lProjectId).Step()) {
        if (existing.Text(0) != strName)
            project.Member("name").Fail("project " + std::to_string(lProjectId) + " exists with the name \"" +
                                        existing.Text(0) + "\"");
        return;
    }
    TSqliteStatement insert(Db, "INSERT INTO projects (id, name) VALUES (?1, ?2)");
    insert.Bind(1, lProjectId).Bind(2, strName).Run();
    bNewProject = true;
}

void TProjectImporter::ImportGroups(const TJsonElement& root, TGroupStore& store)
{
    for (const TJsonElement& main : root.Items("groups")) {
        ExpectGroup(main, "middles");
        const int lMain = static_cast<int>(main.Integer("number", 0, GRPADDR_MAIN_MAX));
        const TGroupFields mainFields = GroupFields(main);
        const int32_t lMainId = AtElement(main, [&] {
            return store.AddMainGroup(lProjectId, lMain, mainFields.strName, mainFields.Id, mainFields.strDescription);
        });
        for (const TJsonElement& middle : main.Items("middles")) {
            ExpectGroup(middle, "subs");
            const int lMiddle = static_cast<int>(middle.Integer("number", 0, GRPADDR_MIDDLE_MAX));
            const TGroupFields middleFields = GroupFields(middle);
            const int32_t lMiddleId = AtElement(middle, [&] {
                return store.AddMiddleGroup(lMainId, lMiddle, middleFields.strName, middleFields.Id,
                                            middleFields.strDescription);
            });
            for (const TJsonElement& sub : middle.Items("subs")) {
                ExpectSubGroup(sub, "number");
                const TGroupAddressText address{TGroupAddressText::TLevel::Sub, lMain, lMiddle,
                                                static_cast<int>(sub.Integer("number", 0, GRPADDR_SUB_MAX))};
                const TGroupFields subFields = GroupFields(sub);
                const TGroupAddressDetails details = DetailsOf(sub);
                const int32_t lSubId = AtElement(sub, [&] {
                    try {
                        return store.AddSubGroup(lMiddleId, address.lSub, subFields.strName, subFields.Id, &details);
                    } catch (const THostError&) {
                        if (store.FindSubGroup(lMiddleId, address.lSub)) // named as an address here
                            throw THostError("group address " + address.ToString() + " already exists");
                        throw;
                    }
                });
                SubGroupIds.Add(lSubId);
            }
        }
    }
}

void TProjectImporter::ImportGroupAddresses(const TJsonElement& root, TGroupStore& store)
{
    for (const TJsonElement& entry : root.Items("groupAddresses")) {
        ExpectSubGroup(entry, "address");
        const TGroupAddressText address = AddressOf(entry);
        const TGroupFields fields = GroupFields(entry);
        const TGroupAddressDetails details = DetailsOf(entry);
        SubGroupIds.Add(AtElement(entry, [&] {
            return store.AddGroupAddress(lProjectId, address, fields.strName, fields.Id, &details);
        }));
    }
}

// A key belongs to one project: the objects it selects are looked up by the
// key alone.
void TProjectImporter::ImportParameters(const TJsonElement& root)
{
    for (const TJsonElement& parameter : root.Items("parameters")) {
        parameter.ExpectObject({"id", "number", "name", "commObjectKey"});
        const int32_t lId = NewId(parameter, "parameters", "parameter", ParameterIds);
        const int64_t lKey = parameter.Integer("commObjectKey", lInt32Min, lInt32Max);
        TSqliteStatement other(Db, "SELECT project_id FROM parameters WHERE comm_object_key = ?1 AND project_id <> ?2");
        if (other.Bind(1, lKey).Bind(2, lProjectId).Step())
            parameter.Member("commObjectKey")
                .Fail("key " + std::to_string(lKey) + " belongs to project " + std::to_string(other.Int(0)));
        TSqliteStatement insert(Db, "INSERT INTO parameters (id, project_id, number, name, comm_object_key) "
                                    "VALUES (?1, ?2, ?3, ?4, ?5)");
        insert.Bind(1, lId).Bind(2, lProjectId).Bind(3, parameter.Integer("number", lInt16Min, lInt16Max));
        insert.Bind(4, parameter.Text("name", "")).Bind(5, lKey).Run();
        ParameterIds.Add(lId);
    }
}

void TProjectImporter::ImportCommObjects(const TJsonElement& root)
{
    for (const TJsonElement& object : root.Items("commObjects")) {
        if (bVersion2)
            object.ExpectObject({"id", "key", "parameterValue", "number", "name", "valueType", "sizeBits"});
        else
            object.ExpectObject({"id", "key", "parameterValue", "number", "name"});
        const int32_t lId = NewId(object, "comm_objects", "communication object", CommObjectIds);
        const int64_t lKey = object.Integer("key", lInt32Min, lInt32Max);
        TSqliteStatement governing(Db, "SELECT 1 FROM parameters WHERE comm_object_key = ?1 AND project_id = ?2");
        if (!governing.Bind(1, lKey).Bind(2, lProjectId).Step())
            object.Member("key").Fail("no parameter with commObjectKey " + std::to_string(lKey));
        TSqliteStatement insert(Db, "INSERT INTO comm_objects (id, project_id, object_key, parameter_value, number, "
                                    "name, value_type_main, value_type_sub, size_bits) "
                                    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
        insert.Bind(1, lId).Bind(2, lProjectId).Bind(3, lKey);
        insert.Bind(4, object.Integer("parameterValue", lInt32Min, lInt32Max));
        insert.Bind(5, object.Integer("number", 0, 255)).Bind(6, object.Text("name", ""));
        if (const std::optional<TValueType> type = ValueTypeOf(object)) {
            insert.Bind(7, type->lMain);
            if (type->Sub)
                insert.Bind(8, *type->Sub);
        }
        // 0: the size is not known.
        if (const int64_t lBits = object.Integer("sizeBits", 0, lUint16Max, 0))
            insert.Bind(9, lBits);
        insert.Run();
        CommObjectIds.Add(lId);
    }
}

void TProjectImporter::ImportDevices(const TJsonElement& root, TGroupStore& store)
{
    for (const TJsonElement& device : root.Items("devices")) {
        device.ExpectObject({"id", "name", "parameters", "objects"});
        const int32_t lDeviceId = NewId(device, "devices", "device", DeviceIds);
        TSqliteStatement insert(Db, "INSERT INTO devices (id, project_id, name) VALUES (?1, ?2, ?3)");
        insert.Bind(1, lDeviceId).Bind(2, lProjectId).Bind(3, device.Text("name", "")).Run();
        DeviceIds.Add(lDeviceId);
        ImportDeviceParameters(device, lDeviceId);
        ImportDeviceObjects(device, lDeviceId, store);
    }
}

void TProjectImporter::ImportDeviceParameters(const TJsonElement& device, int32_t lDeviceId)
{
    for (const TJsonElement& parameter : device.Items("parameters")) {
        parameter.ExpectObject({"id", "parameter", "value", "text"});
        const int32_t lId = NewId(parameter, "device_parameters", "device parameter", DeviceParameterIds);
        const int32_t lDefinitionId = Reference(parameter, "parameter", szParameterInProject, "parameter", ParameterIds);
        TSqliteStatement insert(Db, "INSERT INTO device_parameters (id, device_id, parameter_id, value_long, "
                                    "value_string) VALUES (?1, ?2, ?3, ?4, ?5)");
        insert.Bind(1, lId).Bind(2, lDeviceId).Bind(3, lDefinitionId);
        insert.Bind(4, parameter.Integer("value", lInt32Min, lInt32Max, 0)).Bind(5, parameter.Text("text", "")).Run();
        DeviceParameterIds.Add(lId);
    }
}

void TProjectImporter::ImportDeviceObjects(const TJsonElement& device, int32_t lDeviceId, TGroupStore& store)
{
    for (const TJsonElement& object : device.Items("objects")) {
        object.ExpectObject({"id", "commObject", "number", "flag", "links"});
        const int32_t lId = NewId(object, "device_objects", "device object", DeviceObjectIds);
        const int32_t lCommObjectId = Reference(object, "commObject", szCommObjectInProject, "communication object",
                                              CommObjectIds);
        TSqliteStatement insert(Db, "INSERT INTO device_objects (id, device_id, comm_object_id, number, flag) "
                                    "VALUES (?1, ?2, ?3, ?4, ?5)");
        insert.Bind(1, lId).Bind(2, lDeviceId).Bind(3, lCommObjectId);
        insert.Bind(4, object.Integer("number", lInt16Min, lInt16Max)).Bind(5, object.Integer("flag", 0, lUint16Max, 1));
        insert.Run();
        DeviceObjectIds.Add(lId);
        ImportLinks(object, lId, store);
    }
}

void TProjectImporter::ImportLinks(const TJsonElement& object, int32_t lDeviceObjectId, TGroupStore& store)
{
    for (const TJsonElement& link : object.Items("links")) {
        link.ExpectObject({"subgroup", "address", "flag"});
        // Resolved outside the try block, because expectOnce can only look for a repeated link
        // once the sub group is known.
        const int32_t lSubGroupId = LinkedSubGroup(link, store);
        // The schema's unique key refuses a second link; it is named (before
        // anything else wrong with the link) only when the insert failed.
        const auto expectOnce = [&] {
            TSqliteStatement twice(Db, "SELECT 1 FROM sub_group_links WHERE device_object_id = ?1 AND sub_group_id = ?2");
            if (twice.Bind(1, lDeviceObjectId).Bind(2, lSubGroupId).Step())
                link.Fail("sub group " + std::to_string(lSubGroupId) + " is linked twice");
        };
        // Reading the flag is inside too, so a second link with a bad flag is reported as linked
        // twice. For links to sub groups 12 and 12 the first insert succeeds, the second fails,
        // and expectOnce finds the first row.
        try {
            const int64_t lFlag = link.Integer("flag", 0, lUint16Max, 0);
            TSqliteStatement insert(Db, "INSERT INTO sub_group_links (device_object_id, sub_group_id, flag) "
                                        "VALUES (?1, ?2, ?3)");
            insert.Bind(1, lDeviceObjectId).Bind(2, lSubGroupId).Bind(3, lFlag).Run();
        } catch (const THostError&) {
            // Throws its own error when the link is a repeated one; if it returns, the cause was
            // something else and the first error goes on.
            expectOnce();
            throw;
        }
    }
}

int32_t TProjectImporter::LinkedSubGroup(const TJsonElement& link, TGroupStore& store)
{
    const bool bById = link.Has("subgroup");
    if (bById == link.Has("address"))
        link.Fail("a link names its sub group by \"subgroup\" or by \"address\", one of them");
    if (bById)
        return Reference(link, "subgroup", szSubGroupInProject, "sub group", SubGroupIds);
    const TGroupAddressText address = AddressOf(link);
    const std::optional<int32_t> lSubGroupId = store.FindAddress(lProjectId, address);
    if (!lSubGroupId)
        link.Fail("no group address " + link.Text("address"));
    return *lSubGroupId;
}
