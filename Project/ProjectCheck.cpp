#include "ProjectCheck.h"

#include <string>
#include <unordered_map>

#include "CountedText.h"
#include "DalProtocol.h"
#include "DalRecords.h"
#include "ExportGroupQueries.h"
#include "ExportedText.h"
#include "FindingCounts.h"
#include "GroupAddressDetails.h"
#include "HostError.h"
#include "ProjectTables.h"
#include "SqliteStatement.h"
#include "Utf8Text.h"
#include "ValueTypeCheck.h"

namespace {

// These strings tie everything together: the caller's set of kinds is matched with them, and
// CountsText compares them with each finding. A finding must be pushed under the same constant as
// its function's row in KindRows, or it is counted under another kind or not at all.
const char* const szUnreadableDevice = "unreadable-device";
const char* const szTooManyGroupAddresses = "too-many-group-addresses";
const char* const szMissingGroupAddress = "missing-group-address";
const char* const szObjectNumberMismatch = "object-number-mismatch";
const char* const szUnusedGroupAddress = "unused-group-address";
const char* const szNoSendingObject = "no-sending-object";
const char* const szUnlinkedObject = "unlinked-object";
const char* const szEmptyGroup = "empty-group";
const char* const szSameName = "same-name";
const char* const szCutName = "cut-name";
const char* const szNameNotUtf8 = "name-not-utf8";

using TRole = TFindingRef::TRole;
using TFindings = std::vector<TFinding>;

std::string Quoted(const std::string& strText)
{
    return "'" + strText + "'";
}

// ---- what findings name

TFindingRef DeviceRef(const TDeviceSummary& device)
{
    // The fields in order are role, id, name, address text, address value and number. What a role
    // does not have is left as an empty text or nullopt.
    return {TRole::Device, device.lDeviceId, device.strName, "", std::nullopt, std::nullopt};
}

// The number is taken wider than the 8 bits of an object number, because a number mismatch must be
// able to show a value such as 300 whole.
TFindingRef ObjectRef(int32_t lDeviceObjectId, int64_t lNumber, const std::string& strName)
{
    return {TRole::DeviceObject, lDeviceObjectId, strName, "", std::nullopt, lNumber};
}

TFindingRef AddressRef(TGrpAddrForm form, int32_t lId, uint16_t wGrpAddr, const std::string& strName)
{
    return {TRole::GroupAddress, lId, strName, GrpAddrText(wGrpAddr, form), wGrpAddr, std::nullopt};
}

TFindingRef PlainRef(TRole role, int32_t lId)
{
    return {role, lId, "", "", std::nullopt, std::nullopt};
}

std::string DeviceElement(const TDeviceSummary& device)
{
    return "device " + std::to_string(device.lDeviceId) + " " + Quoted(device.strName);
}

std::string ObjectElement(const TDeviceSummary& device, const TObjectRow& object)
{
    return DeviceElement(device) + " object " + std::to_string(object.uObjectNumber) + " " +
           Quoted(object.strObjectName) + " (device object " + std::to_string(object.lDeviceObjectId) + ")";
}

std::string AddressElement(const TFindingRef& address)
{
    // Text and address come from the reference itself, so the element line and the reference of a
    // finding cannot disagree.
    return "group address " + address.strAddress + " " + Quoted(address.strName) + " (id " +
           std::to_string(address.lId) + ")";
}

std::string GroupElement(const char* szLevel, const TFindingRef& group)
{
    return std::string(szLevel) + " " + group.strAddress + " " + Quoted(group.strName) + " (id " +
           std::to_string(group.lId) + ")";
}

// Every group address of the tree, in tree order.
template <class TVisit>
void ForEachAddress(const TGroupTreeSnapshot& tree, TVisit visit)
{
    for (const TMainGroupEntry& main : tree.MainGroups)
        for (const TMiddleGroupEntry& middle : main.MiddleGroups)
            for (const TSubGroupEntry& sub : middle.SubGroups)
                visit(sub);
}

// Reads one record by id into a zero-filled buffer and gives one text field.
template <class TRecord, size_t N, class TRead>
std::string RecordText(TRead read, char (TRecord::*pField)[N])
{
    // Any result but DAL_RECORD gives an empty text, so a record that cannot be read shows as ''
    // in the finding and does not stop the check.
    TRecord record = DalZeroRecord<TRecord>();
    return read(&record) == DAL_RECORD ? EtsRecordText(record.*pField) : std::string();
}

// One text of a row as the export reads it, and whether it was not UTF-8.
struct TRowText {
    std::string strText;
    bool bInvalid;
};

// The row's texts as the export reads them; its texts that are not UTF-8 in
// the export's order.
class TRowTexts {
public:
    TRowTexts(const TSqliteStatement& row, const char* szRecord)
        : Row(row),
          szRecord(szRecord)
    {
    }
    TRowText Read(int lColumn, const char* szField)
    {
        const size_t nInvalid = Invalid.size();
        std::string strText = ExportedText(Row, lColumn, szRecord, szField, &Invalid);
        return {std::move(strText), Invalid.size() != nInvalid};
    }
    const TInvalidTexts& InvalidTexts() const { return Invalid; }

private:
    const TSqliteStatement& Row;
    const char* szRecord;
    TInvalidTexts Invalid;
};

// A link that listens to its address, compactly: the names live once.
struct TListeningLink {
    uint32_t uDevice; // index into the devices
    int32_t lDeviceObjectId;
    uint32_t uObjectNumber;
    uint32_t uObjectName; // index into the object names
};

// The links of one sub group: whether one sends, how many there are and,
// while none sends, who listens.
struct TLinks {
    bool bSent = false;
    size_t nLinks = 0;
    std::vector<TListeningLink> Listening;
};

} // namespace

// What the kinds need of the project, read in one pass.
struct TProjectCheck::TFacts {
    TFacts(TSqliteHost& host, const TProjectSummary& project, const TOptions& options);

    bool Wants(const char* szKind) const { return Options.Kinds.empty() || Options.Kinds.count(szKind) != 0; }
    TFindings& Stored(const char* szKind) { return StoredByKind[szKind]; }

    void ReadDevice(const TProjectTables::TDeviceEntry& entry, uint32_t uDevice);
    void ReadTexts(const std::string& strProjectName);
    void ReadGroups();
    void ReadParameters();
    void ReadCommObjects();
    void ReadDevices();
    void ReadDeviceObjects(int32_t lDeviceId, const TDeviceSummary& summary);
    // The cut-name and name-not-utf8 findings of one element's texts.
    // element() and ref() give the element's words and reference, made only
    // for a finding.
    template <class TElement, class TRef, class TRecord, size_t N, class TRead>
    void CheckTexts(TElement element, TRef ref, const TRowText& text, char (TRecord::*pField)[N], TRead read,
                    const char* szWhat, const TRowTexts& row);

    uint32_t ObjectNameIndex(const std::string& strName);

    TSqliteHost& Host;
    TSqliteDatabase& Db;
    int32_t lProjectId;
    const TOptions Options;
    TProjectTables Tables; // the tree, and one device's tables at a time
    std::vector<TDeviceSummary> Devices;
    std::unordered_map<int32_t, TLinks> LinksBySubGroup; // every sub group id a readable device links
    std::vector<std::string> ObjectNames;
    std::unordered_map<std::string, uint32_t> ObjectNameIndexes;
    struct TCommObject {
        int64_t lNumber;
        std::string strName;
    };
    std::map<int32_t, TCommObject> CommObjects;
    std::map<int32_t, size_t> DeviceIndexById;
    TValueTypeCheck ValueTypes;
    std::map<std::string, TFindings> StoredByKind;
    const bool bCutNames, bNamesNotUtf8, bValueTypes;
};

namespace {

using TFacts = TProjectCheck::TFacts;

// ---- the kinds made when they are asked for

void FindUnusedGroupAddresses(const TFacts& facts, const TProjectCheck::TVisit& visit)
{
    ForEachAddress(facts.Tables.Tree, [&](const TSubGroupEntry& sub) {
        if (facts.LinksBySubGroup.count(sub.lId) != 0)
            return;
        const TFindingRef address = AddressRef(facts.Options.Form, sub.lId, sub.wGrpAddr, sub.strName);
        visit({szUnusedGroupAddress, AddressElement(address), "no device object links it", {address}});
    });
}

// The flag of a link tells whether the object sends to the address (not 0)
// or only listens to it (0); docs/project-database.md.
void FindAddressesWithoutSender(const TFacts& facts, const TProjectCheck::TVisit& visit)
{
    ForEachAddress(facts.Tables.Tree, [&](const TSubGroupEntry& sub) {
        const auto found = facts.LinksBySubGroup.find(sub.lId);
        if (found == facts.LinksBySubGroup.end() || found->second.bSent)
            return;
        TFinding finding{
            szNoSendingObject, "", "", {AddressRef(facts.Options.Form, sub.lId, sub.wGrpAddr, sub.strName)}};
        finding.strElement = AddressElement(finding.Refs.front());
        finding.strText = CountedText(found->second.nLinks, "object links", "objects link") +
                          " it, all with link flag 0 (listening): no object sends to it";
        for (const TListeningLink& link : found->second.Listening) { // none kept without bListeners
            finding.Refs.push_back(DeviceRef(facts.Devices[link.uDevice]));
            finding.Refs.push_back(
                ObjectRef(link.lDeviceObjectId, link.uObjectNumber, facts.ObjectNames[link.uObjectName]));
        }
        visit(finding);
    });
}

void FindObjectSizeMismatches(const TFacts& facts, const TProjectCheck::TVisit& visit)
{
    facts.ValueTypes.FindObjectSizeMismatches(visit);
}

void FindAddressTypeSizes(const TFacts& facts, const TProjectCheck::TVisit& visit)
{
    facts.ValueTypes.FindAddressTypeSizes(visit);
}

// ---- the table of kinds: one row each, in report order; a kind without a
// function has its findings stored as they were read

struct TKindRow {
    TCheckKind Kind;
    void (*Find)(const TFacts& facts, const TProjectCheck::TVisit& visit);
};

const std::vector<TKindRow>& KindRows()
{
    static const std::vector<TKindRow> rows = {
        {{szUnreadableDevice, "unreadable device", "unreadable devices", true}, nullptr},
        {{szTooManyGroupAddresses, "device with more than 255 group addresses",
          "devices with more than 255 group addresses", true},
         nullptr},
        {{szMissingGroupAddress, "link to a missing group address", "links to missing group addresses", true}, nullptr},
        {{szObjectNumberMismatch, "object number unlike its communication object's",
          "object numbers unlike their communication objects'", true},
         nullptr},
        {{szUnusedGroupAddress, "unused group address", "unused group addresses", true}, FindUnusedGroupAddresses},
        {{szNoSendingObject, "group address no object sends to", "group addresses no object sends to", true},
         FindAddressesWithoutSender},
        {{szUnlinkedObject, "object without links", "objects without links", true}, nullptr},
        {{TValueTypeCheck::szObjectSizeMismatch, "group address whose objects differ in size",
          "group addresses whose objects differ in size", true},
         FindObjectSizeMismatches},
        {{TValueTypeCheck::szAddressTypeSize, "value type unlike its objects' in size",
          "value types unlike their objects' in size", true},
         FindAddressTypeSizes},
        {{szEmptyGroup, "empty group", "empty groups", false}, nullptr},
        {{szSameName, "name used twice in a middle group", "names used twice in a middle group", false}, nullptr},
        {{szCutName, "cut name", "cut names", false}, nullptr},
        {{szNameNotUtf8, "name that is not UTF-8", "names that are not UTF-8", false}, nullptr},
    };
    return rows;
}

} // namespace

// ---- the pass over the devices' tables

TProjectCheck::TFacts::TFacts(TSqliteHost& host, const TProjectSummary& project, const TOptions& options)
    : Host(host),
      Db(host.Database()),
      lProjectId(project.lProjectId),
      Options(options),
      Tables(host, TSqliteHost::ProjectDeviceId(project.lProjectId)),
      Devices(host.Devices(project.lProjectId)),
      ValueTypes(options.Form),
      bCutNames(Wants(szCutName)),
      bNamesNotUtf8(Wants(szNameNotUtf8)),
      bValueTypes(Wants(TValueTypeCheck::szObjectSizeMismatch) || Wants(TValueTypeCheck::szAddressTypeSize))
{
    if (Options.VisitTree)
        Options.VisitTree(Tables.Tree);
    for (size_t d = 0; d < Devices.size(); ++d) {
        const TProjectTables::TDeviceEntry entry =
            Tables.TablesOf(Devices[d],
                            Options.bAssociationTables ? TDeviceTables::TScope::BothWhereNumbered
                                                       : TDeviceTables::TScope::GroupAddressTable,
                            Options.pBoxes);
        ReadDevice(entry, static_cast<uint32_t>(d));
        if (Options.VisitDevice)
            Options.VisitDevice(entry.Device, entry.Tables ? &*entry.Tables : nullptr, entry.strFailure);
    }
    if (Options.bWholeFile)
        host.CheckIntegrity(); // a damaged index would give wrong rows
    TSqliteStatement name(Db, "SELECT name FROM projects WHERE id = ?1");
    if (!name.Bind(1, lProjectId).Step())
        throw THostError("no project " + std::to_string(lProjectId));
    // The words of the export, whose reads these are.
    try {
        ReadTexts(name.Text(0));
    } catch (const THostError& error) {
        throw THostError("cannot export project " + std::to_string(lProjectId) + ": " + error.what());
    }
}

uint32_t TProjectCheck::TFacts::ObjectNameIndex(const std::string& strName)
{
    const auto found = ObjectNameIndexes.emplace(strName, static_cast<uint32_t>(ObjectNames.size()));
    if (found.second)
        ObjectNames.push_back(strName);
    return found.first->second;
}

void TProjectCheck::TFacts::ReadDevice(const TProjectTables::TDeviceEntry& entry, uint32_t uDevice)
{
    const TDeviceSummary& device = entry.Device;
    if (!entry.Tables) {
        if (Wants(szUnreadableDevice))
            Stored(szUnreadableDevice)
                .push_back({szUnreadableDevice, DeviceElement(device), entry.strFailure, {DeviceRef(device)}});
        return;
    }
    const size_t nLinked = entry.Tables->GroupAddresses.size();
    if (nLinked > TDeviceTables::nMaxNumberedGroupAddresses && Wants(szTooManyGroupAddresses))
        Stored(szTooManyGroupAddresses)
            .push_back({szTooManyGroupAddresses,
                        DeviceElement(device),
                        "its objects link " + std::to_string(nLinked) +
                            " distinct group addresses; an association table " + "numbers at most " +
                            std::to_string(TDeviceTables::nMaxNumberedGroupAddresses),
                        {DeviceRef(device)}});
    const bool bMissing = Wants(szMissingGroupAddress);
    const bool bLinks = Wants(szUnusedGroupAddress) || Wants(szNoSendingObject);
    const bool bUnlinked = Wants(szUnlinkedObject);
    for (const TObjectRow& object : entry.Tables->Objects) {
        for (const TObjectLink& link : object.Links) {
            if (bMissing && Tables.GrpAddrMap.count(link.lSubGroupId) == 0)
                Stored(szMissingGroupAddress)
                    .push_back({szMissingGroupAddress,
                                ObjectElement(device, object),
                                "links sub group id " + std::to_string(link.lSubGroupId) +
                                    ", which is no group address of the project",
                                {DeviceRef(device),
                                 ObjectRef(object.lDeviceObjectId, object.uObjectNumber, object.strObjectName),
                                 PlainRef(TRole::SubGroupId, link.lSubGroupId)}});
            if (!bLinks)
                continue;
            TLinks& links = LinksBySubGroup[link.lSubGroupId];
            ++links.nLinks;
            if (link.wLinkFlag != 0 && !links.bSent) {
                links.bSent = true;
                std::vector<TListeningLink>().swap(links.Listening); // no finding needs them now
            }
            if (!links.bSent && Options.bListeners)
                links.Listening.push_back(
                    {uDevice, object.lDeviceObjectId, object.uObjectNumber, ObjectNameIndex(object.strObjectName)});
        }
        if (bUnlinked && object.Links.empty())
            Stored(szUnlinkedObject)
                .push_back({szUnlinkedObject,
                            ObjectElement(device, object),
                            "links no group address",
                            {DeviceRef(device),
                             ObjectRef(object.lDeviceObjectId, object.uObjectNumber, object.strObjectName)}});
    }
}

// ---- the pass over the texts: the export's reads, in its order

void TProjectCheck::TFacts::ReadTexts(const std::string& strProjectName)
{
    if (!TUtf8Text::IsValid(strProjectName))
        throw THostError("the project's name is not UTF-8");
    ReadGroups();
    ReadParameters();
    ReadCommObjects();
    ReadDevices();
}

// A cut name: the full text is longer than the record keeps; the finding
// shows the record's text. A text that is not UTF-8 is named instead, with
// every text of its row that is not.
template <class TElement, class TRef, class TRecord, size_t N, class TRead>
void TProjectCheck::TFacts::CheckTexts(TElement element, TRef ref, const TRowText& text, char (TRecord::*pField)[N],
                                       TRead read, const char* szWhat, const TRowTexts& row)
{
    if (bCutNames && !text.bInvalid && text.strText.size() >= N)
        Stored(szCutName).push_back({szCutName,
                                     element(),
                                     "its " + std::string(szWhat) + " has " + std::to_string(text.strText.size()) +
                                         " bytes, the record keeps " + std::to_string(N - 1) + ": shown as " +
                                         Quoted(RecordText(read, pField)),
                                     {ref()}});
    if (bNamesNotUtf8)
        for (const TInvalidText& invalid : row.InvalidTexts())
            Stored(szNameNotUtf8)
                .push_back({szNameNotUtf8,
                            element(),
                            "its " + invalid.strField + " is not UTF-8: shown as " + Quoted(invalid.strShown),
                            {ref()}});
}

void TProjectCheck::TFacts::ReadGroups()
{
    const std::string strMainSql = ExportMainGroupsSql(Db);
    const std::string strMiddleSql = ExportMiddleGroupsSql(Db);
    const std::string strSubSql = ExportSubGroupsSql(Db);
    const bool bEmpty = Wants(szEmptyGroup);
    const bool bSameName = Wants(szSameName);
    TSqliteStatement mains(Db, strMainSql.c_str());
    mains.Bind(1, lProjectId);
    while (mains.Step()) {
        const int32_t lMainId = static_cast<int32_t>(mains.Int(0));
        const int64_t lMain = mains.Int(1);
        TRowTexts mainTexts(mains, "main group");
        const TRowText mainName = mainTexts.Read(2, "name");
        mainTexts.Read(3, "description");
        const std::string strMain = std::to_string(lMain);
        CheckTexts([&] { return "main group " + strMain + " (id " + std::to_string(lMainId) + ")"; },
                   [&] { return PlainRef(TRole::MainGroup, lMainId); }, mainName, &DAL_MAINGROUP::Name,
                   [&](DAL_MAINGROUP* p) { return Host.DalGetMaingroupData(DAL_MODE_BY_ID, lMainId, DAL_NO_ID, p); },
                   "name", mainTexts);
        bool bHasMiddles = false;
        TSqliteStatement middles(Db, strMiddleSql.c_str());
        middles.Bind(1, lMainId);
        while (middles.Step()) {
            bHasMiddles = true;
            const int32_t lMiddleId = static_cast<int32_t>(middles.Int(0));
            const int64_t lMiddle = middles.Int(1);
            TRowTexts middleTexts(middles, "middle group");
            const TRowText middleName = middleTexts.Read(2, "name");
            middleTexts.Read(3, "description");
            const std::string strMiddle = strMain + "/" + std::to_string(lMiddle);
            const TFindingRef group{TRole::MiddleGroup, lMiddleId,    middleName.strText,
                                    strMiddle,          std::nullopt, lMiddle};
            CheckTexts(
                [&] { return "middle group " + strMiddle + " (id " + std::to_string(lMiddleId) + ")"; },
                [&] { return PlainRef(TRole::MiddleGroup, lMiddleId); }, middleName, &DAL_MIDDLEGROUP::Name,
                [&](DAL_MIDDLEGROUP* p) { return Host.DalGetMiddlegroupData(DAL_MODE_BY_ID, lMiddleId, DAL_NO_ID, p); },
                "name", middleTexts);
            // The addresses (id, value) of each name in tree order; the
            // names in the order first met.
            std::unordered_map<std::string, std::vector<std::pair<int32_t, uint16_t>>> byName;
            std::vector<std::string> order;
            TSqliteStatement subs(Db, strSubSql.c_str());
            subs.Bind(1, lMiddleId);
            bool bHasSubs = false;
            while (subs.Step()) {
                bHasSubs = true;
                const int32_t lSubId = static_cast<int32_t>(subs.Int(0));
                const uint16_t wValue = GrpAddrCompose(static_cast<uint16_t>(lMain), static_cast<uint16_t>(lMiddle),
                                                       static_cast<uint16_t>(subs.Int(1)));
                TRowTexts subTexts(subs, "sub group");
                const TRowText subName = subTexts.Read(2, "name");
                if (Options.bAddressDetails) {
                    subTexts.Read(3, "description");
                    subTexts.Read(6, "security");
                }
                if (bValueTypes)
                    ValueTypes.AddAddress(lSubId, wValue, subName.strText, ValueTypeOfColumns(subs, 7));
                if (Options.VisitAddressDetails)
                    Options.VisitAddressDetails(lSubId, TGroupAddressDetails::FromRow(subs, 3));
                CheckTexts(
                    [&] {
                        return "group address " + GrpAddrText(wValue, Options.Form) + " (id " + std::to_string(lSubId) +
                               ")";
                    },
                    [&] { return AddressRef(Options.Form, lSubId, wValue, ""); }, subName, &DAL_SUBGROUP::Name,
                    [&](DAL_SUBGROUP* p) { return Host.DalGetSubgroupData(DAL_MODE_BY_ID, lSubId, DAL_NO_ID, p); },
                    "name", subTexts);
                if (!bSameName || subName.strText.empty())
                    continue;
                std::vector<std::pair<int32_t, uint16_t>>& named = byName[subName.strText];
                if (named.empty())
                    order.push_back(subName.strText);
                named.emplace_back(lSubId, wValue);
            }
            if (bEmpty && !bHasSubs)
                Stored(szEmptyGroup)
                    .push_back({szEmptyGroup, GroupElement("middle group", group), "holds no group address", {group}});
            for (const std::string& strName : order) {
                const std::vector<std::pair<int32_t, uint16_t>>& named = byName[strName];
                if (named.size() < 2)
                    continue;
                TFinding finding{szSameName, GroupElement("middle group", group), "", {group}};
                std::string strList;
                for (const std::pair<int32_t, uint16_t>& address : named) {
                    finding.Refs.push_back(AddressRef(Options.Form, address.first, address.second, strName));
                    strList += (strList.empty() ? "" : ", ") + finding.Refs.back().strAddress + " (id " +
                               std::to_string(address.first) + ")";
                }
                finding.strText = CountedText(named.size(), "group address", "group addresses") + " are named " +
                                  Quoted(strName) + ": " + strList;
                Stored(szSameName).push_back(std::move(finding));
            }
        }
        if (bEmpty && !bHasMiddles) {
            const TFindingRef group{TRole::MainGroup, lMainId, mainName.strText, strMain, std::nullopt, lMain};
            Stored(szEmptyGroup)
                .push_back({szEmptyGroup, GroupElement("main group", group), "holds no middle group", {group}});
        }
    }
}

void TProjectCheck::TFacts::ReadParameters()
{
    TSqliteStatement parameters(Db, "SELECT id, name FROM parameters WHERE project_id = ?1 ORDER BY id");
    parameters.Bind(1, lProjectId);
    while (parameters.Step()) {
        const int32_t lId = static_cast<int32_t>(parameters.Int(0));
        TRowTexts texts(parameters, "parameter");
        const TRowText name = texts.Read(1, "name");
        CheckTexts(
            [&] { return "parameter " + std::to_string(lId); }, [&] { return PlainRef(TRole::Parameter, lId); }, name,
            &DAL_PARAMETER::ParameterName,
            [&](DAL_PARAMETER* p) { return Host.DalGetParameterData(DAL_MODE_BY_ID, lId, DAL_NO_ID, DAL_NO_ID, p); },
            "name", texts);
    }
}

void TProjectCheck::TFacts::ReadCommObjects()
{
    const std::string strSql = "SELECT c.id, c.number, c.name, " + CommObjectTypeColumns(Db, "c") +
                               " FROM comm_objects c WHERE c.project_id = ?1 ORDER BY c.id";
    TSqliteStatement objects(Db, strSql.c_str());
    objects.Bind(1, lProjectId);
    while (objects.Step()) {
        const int32_t lId = static_cast<int32_t>(objects.Int(0));
        TRowTexts texts(objects, "communication object");
        const TRowText name = texts.Read(2, "name");
        CommObjects[lId] = {objects.Int(1), name.strText};
        ValueTypes.AddCommObject(lId, name.strText, ValueTypeOfColumns(objects, 3), objects.Int(5));
        CheckTexts([&] { return "communication object " + std::to_string(lId); },
                   [&] { return PlainRef(TRole::CommObject, lId); }, name, &DAL_COMM_OBJECT::Name,
                   [&](DAL_COMM_OBJECT* p) {
                       return Host.DalGetCommunicationObjectData(DAL_MODE_BY_ID, lId, DAL_NO_ID, DAL_NO_ID, p);
                   },
                   "name", texts);
    }
}

void TProjectCheck::TFacts::ReadDevices()
{
    for (size_t d = 0; d < Devices.size(); ++d)
        DeviceIndexById.emplace(Devices[d].lDeviceId, d);
    TSqliteStatement devices(Db, "SELECT id, name FROM devices WHERE project_id = ?1 ORDER BY id");
    devices.Bind(1, lProjectId);
    while (devices.Step()) {
        const int32_t lDeviceId = static_cast<int32_t>(devices.Int(0));
        const std::string strDevice = "device " + std::to_string(lDeviceId);
        TRowTexts deviceTexts(devices, "device");
        const TRowText name = deviceTexts.Read(1, "name");
        CheckTexts(
            [&] { return strDevice; }, [&] { return PlainRef(TRole::Device, lDeviceId); }, name, &DAL_DEVICE::Name,
            [&](DAL_DEVICE* p) {
                return Host.DalGetDeviceData(DAL_MODE_BY_ID, lDeviceId, DAL_NO_ID, DAL_NO_ID, DAL_NO_ID, DAL_NO_ID, p);
            },
            "name", deviceTexts);
        TSqliteStatement parameters(Db,
                                    "SELECT id, value_string FROM device_parameters WHERE device_id = ?1 ORDER BY id");
        parameters.Bind(1, lDeviceId);
        while (parameters.Step()) {
            const int32_t lId = static_cast<int32_t>(parameters.Int(0));
            TRowTexts texts(parameters, "device parameter");
            const TRowText text = texts.Read(1, "text");
            CheckTexts(
                [&] { return strDevice + " parameter value " + std::to_string(lId); },
                [&] { return PlainRef(TRole::DeviceParameter, lId); }, text, &DAL_DEVICE_PARAM::ValueString,
                [&](DAL_DEVICE_PARAM* p) { return Host.DalGetDeviceParamData(DAL_MODE_BY_ID, lId, DAL_NO_ID, p); },
                "text", texts);
        }
        ValueTypes.AddDevice(lDeviceId, name.strText);
        const auto summary = DeviceIndexById.find(lDeviceId);
        ReadDeviceObjects(lDeviceId, summary == DeviceIndexById.end() ? TDeviceSummary{} : Devices[summary->second]);
    }
    if (bValueTypes)
        ValueTypes.ReadListedObjects(Db, lProjectId);
}

// The objects' numbers against their communication objects', and their
// links for the value types.
void TProjectCheck::TFacts::ReadDeviceObjects(int32_t lDeviceId, const TDeviceSummary& summary)
{
    const bool bNumbers = Wants(szObjectNumberMismatch);
    const bool bTypes = bValueTypes;
    if (!bNumbers && !bTypes)
        return;
    TSqliteStatement objects(Db,
                             "SELECT id, comm_object_id, number FROM device_objects WHERE device_id = ?1 ORDER BY id");
    objects.Bind(1, lDeviceId);
    while (objects.Step()) {
        const int32_t lObjectId = static_cast<int32_t>(objects.Int(0));
        const int32_t lCommObjectId = static_cast<int32_t>(objects.Int(1));
        const int64_t lNumber = objects.Int(2);
        if (bTypes) {
            TSqliteStatement links(Db,
                                   "SELECT sub_group_id FROM sub_group_links WHERE device_object_id = ?1 ORDER BY id");
            links.Bind(1, lObjectId);
            while (links.Step())
                ValueTypes.AddLink(lCommObjectId, static_cast<int32_t>(links.Int(0)));
        }
        const auto found = CommObjects.find(lCommObjectId);
        if (!bNumbers || found == CommObjects.end())
            continue; // the device cannot be read: a finding of its own
        const TCommObject& comm = found->second;
        const int lObjectNumber = static_cast<int>(lNumber);
        const int lCommNumber = static_cast<int>(comm.lNumber);
        if (lObjectNumber == lCommNumber)
            continue;
        std::string strText = "its number " + std::to_string(lObjectNumber) + " differs from " +
                              std::to_string(lCommNumber) + ", the number of its communication object " +
                              std::to_string(lCommObjectId) + " " + Quoted(comm.strName) +
                              ", which the association table shows";
        if (lObjectNumber > 255 || lObjectNumber < 0)
            strText += " (" + std::to_string(lObjectNumber) + " does not fit the 8-bit object number)";
        Stored(szObjectNumberMismatch)
            .push_back({szObjectNumberMismatch,
                        DeviceElement(summary) + " object " + std::to_string(lObjectNumber) + " (device object " +
                            std::to_string(lObjectId) + ")",
                        strText,
                        {DeviceRef(summary),
                         ObjectRef(lObjectId, lObjectNumber, comm.strName),
                         {TRole::CommObject, lCommObjectId, comm.strName, "", std::nullopt, lCommNumber}}});
    }
}

// ---- the check

const std::vector<TCheckKind>& TProjectCheck::Kinds()
{
    // Built once from the rows on the first call and kept until the program ends, so pointers
    // handed out by KindNamed stay valid.
    static const std::vector<TCheckKind> kinds = [] {
        std::vector<TCheckKind> all;
        for (const TKindRow& row : KindRows())
            all.push_back(row.Kind);
        return all;
    }();
    return kinds;
}

// The name must match exactly; an unknown one gives null, which the caller has to test for.
const TCheckKind* TProjectCheck::KindNamed(const std::string& strName)
{
    for (const TCheckKind& kind : Kinds())
        if (strName == kind.szName)
            return &kind;
    return nullptr;
}

TProjectCheck::TProjectCheck(TSqliteHost& host, const TProjectSummary& project, const TOptions& options)
    : Facts(std::make_unique<TFacts>(host, project, options))
{
    nDevices = Facts->Devices.size();
    nGroupAddresses = Facts->Tables.Tree.SubGroupCount();
    if (Facts->Wants(TValueTypeCheck::szObjectSizeMismatch))
        Facts->ValueTypes.FindMixedTypes([this](const TFinding& note) { Notes.push_back(note); });
}

namespace {

TProjectCheck::TOptions CollectingOptions(TBoxHolder* pBoxes, const std::set<std::string>& kinds, TGrpAddrForm form)
{
    TProjectCheck::TOptions options;
    options.Kinds = kinds;
    options.Form = form;
    options.pBoxes = pBoxes;
    return options;
}

} // namespace

TProjectCheck::TProjectCheck(TSqliteHost& host, const TProjectSummary& project, TBoxHolder* pBoxes,
                             const std::set<std::string>& kinds, TGrpAddrForm form)
    : TProjectCheck(host, project, CollectingOptions(pBoxes, kinds, form))
{
    ForEachFinding([this](const TFinding& finding) { Findings.push_back(finding); });
}

TProjectCheck::~TProjectCheck() = default;

void TProjectCheck::ForEachFinding(const TVisit& visit) const
{
    for (const TKindRow& row : KindRows()) {
        if (!Facts->Wants(row.Kind.szName))
            continue;
        if (row.Find) {
            row.Find(*Facts, visit);
            continue;
        }
        const auto stored = Facts->StoredByKind.find(row.Kind.szName);
        if (stored != Facts->StoredByKind.end())
            for (const TFinding& finding : stored->second)
                visit(finding);
    }
}

const TGroupTreeSnapshot& TProjectCheck::Tree() const
{
    return Facts->Tables.Tree;
}

std::string TProjectCheck::CountsText() const
{
    TFindingCounts counts;
    for (const TFinding& finding : Findings)
        counts.Add(finding);
    return counts.Text();
}
