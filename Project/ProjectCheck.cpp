/*
 * Runs a set of consistency checks over one project and collects a finding for each problem met,
 * with its kind, the element it concerns, a text and typed references. The checks draw on two
 * views of the project: tables computed per device, and the JSON export of the whole project. The
 * check for cut names also reads single records back from the host. A constructor gets both views
 * ready, and Find bundles them into one input and runs the rows of one table in order, so findings
 * come out grouped by kind. The same table gives the public list of kinds and the order of the
 * counts text.
 */
#include "ProjectCheck.h"

#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "CountedText.h"
#include "DalProtocol.h"
#include "DalRecords.h"
#include "ProjectJson.h"
#include "ProjectTables.h"
#include "ValueTypeCheck.h"

namespace {

// The project's export as the check reads it.
using TDocument = nlohmann::ordered_json;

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

// What every kind looks at.
struct TCheckInput {
    // The members are references, so the input is valid only while the objects it was built from
    // live; Find keeps them all alive until the last row has run.
    TSqliteHost& Host;
    const TProjectTables& Tables;
    const TDocument& Document; // the project's export
    TGrpAddrForm Form;
    const TValueTypeCheck& ValueTypes;
    // Filled by FindObjectSizeMismatches alone, so there are no notes when a caller's selection
    // leaves that kind out.
    TFindings& Notes; // what is worth knowing but no finding
    const TInvalidTexts& InvalidTexts; // of the export, in its order
};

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

// The text follows the form asked for, while the value beside it is the same in every form.
TFindingRef AddressRef(const TCheckInput& input, int32_t lId, uint16_t wGrpAddr, const std::string& strName)
{
    return {TRole::GroupAddress, lId, strName, GrpAddrText(wGrpAddr, input.Form), wGrpAddr, std::nullopt};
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

// Every object of the devices whose tables were computed, with its device.
template <class TVisit>
void ForEachObject(const TCheckInput& input, TVisit visit)
{
    // Devices without tables are passed over; they show up as unreadable devices, and their links
    // are not seen by the kinds built on this walk.
    for (const TProjectTables::TDeviceEntry& entry : input.Tables.Devices)
        if (entry.Tables)
            for (const TObjectRow& object : entry.Tables->Objects)
                visit(entry.Device, object);
}

// Every group address of the tree, in tree order.
template <class TVisit>
void ForEachAddress(const TCheckInput& input, TVisit visit)
{
    for (const TMainGroupEntry& main : input.Tables.Tree.MainGroups)
        for (const TMiddleGroupEntry& middle : main.MiddleGroups)
            for (const TSubGroupEntry& sub : middle.SubGroups)
                visit(sub);
}

// ---- the kinds over the devices' tables

void FindUnreadableDevices(const TCheckInput& input, TFindings& findings)
{
    for (const TProjectTables::TDeviceEntry& entry : input.Tables.Devices)
        if (!entry.Tables)
            findings.push_back({szUnreadableDevice, DeviceElement(entry.Device), entry.strFailure, {DeviceRef(entry.Device)}});
}

void FindTooManyGroupAddresses(const TCheckInput& input, TFindings& findings)
{
    for (const TProjectTables::TDeviceEntry& entry : input.Tables.Devices) {
        // A device without tables counts as 0 here, since the kind before already reports it. A
        // device exactly at the limit passes, one address more is reported.
        const size_t nLinked = entry.Tables ? entry.Tables->GroupAddresses.size() : 0;
        if (nLinked > TDeviceTables::nMaxNumberedGroupAddresses)
            findings.push_back(
                {szTooManyGroupAddresses, DeviceElement(entry.Device),
                 "its objects link " + std::to_string(nLinked) + " distinct group addresses; an association table " +
                     "numbers at most " + std::to_string(TDeviceTables::nMaxNumberedGroupAddresses),
                 {DeviceRef(entry.Device)}});
    }
}

void FindMissingGroupAddresses(const TCheckInput& input, TFindings& findings)
{
    ForEachObject(input, [&](const TDeviceSummary& device, const TObjectRow& object) {
        // One finding for each such link: an object that links two missing ids is reported twice.
        // The id gets a role of its own, as there is no address or name to show for it.
        for (const TLinkRow& link : object.Links)
            if (input.Tables.GrpAddrMap.count(link.lSubGroupId) == 0)
                findings.push_back({szMissingGroupAddress, ObjectElement(device, object),
                                    "links sub group id " + std::to_string(link.lSubGroupId) +
                                        ", which is no group address of the project",
                                    {DeviceRef(device),
                                     ObjectRef(object.lDeviceObjectId, object.uObjectNumber, object.strObjectName),
                                     {TRole::SubGroupId, link.lSubGroupId, "", "", std::nullopt, std::nullopt}}});
    });
}

void FindUnusedGroupAddresses(const TCheckInput& input, TFindings& findings)
{
    // Two passes: the linked ids are gathered over all objects first, because only then is it
    // known that nothing links an address. Walking the tree afterwards puts the findings in tree
    // order. Linked ids that the tree lacks simply never match.
    std::set<int32_t> linked;
    ForEachObject(input, [&](const TDeviceSummary&, const TObjectRow& object) {
        for (const TLinkRow& link : object.Links)
            linked.insert(link.lSubGroupId);
    });
    ForEachAddress(input, [&](const TSubGroupEntry& sub) {
        if (linked.count(sub.lId) != 0)
            return;
        const TFindingRef address = AddressRef(input, sub.lId, sub.wGrpAddr, sub.strName);
        findings.push_back({szUnusedGroupAddress, AddressElement(address), "no device object links it", {address}});
    });
}

// The flag of a link tells whether the object sends to the address (not 0)
// or only listens to it (0); docs/project-database.md.
void FindAddressesWithoutSender(const TCheckInput& input, TFindings& findings)
{
    // Refs grows by two for each link, so it cannot serve as the link count: 3 links make 6
    // references, and nLinks says 3.
    struct TListeners {
        bool bSent = false;
        size_t nLinks = 0;
        std::vector<TFindingRef> Refs; // device and object of each link
    };
    std::map<int32_t, TListeners> bySubGroup;
    ForEachObject(input, [&](const TDeviceSummary& device, const TObjectRow& object) {
        for (const TLinkRow& link : object.Links) {
            // The first link to an id creates its entry, so an entry that exists has at least one
            // link. The pass over the tree relies on that.
            TListeners& listeners = bySubGroup[link.lSubGroupId];
            // One sending link is enough: once set, the flag stays set whatever links follow.
            listeners.bSent = listeners.bSent || link.wLinkFlag != 0;
            ++listeners.nLinks;
            listeners.Refs.push_back(DeviceRef(device));
            listeners.Refs.push_back(ObjectRef(object.lDeviceObjectId, object.uObjectNumber, object.strObjectName));
        }
    });
    ForEachAddress(input, [&](const TSubGroupEntry& sub) {
        const auto found = bySubGroup.find(sub.lId);
        // An address without an entry has no links at all and belongs to the unused addresses, so
        // no address is reported under both kinds.
        if (found == bySubGroup.end() || found->second.bSent)
            return;
        // Element and text start empty because the element line is made from the address
        // reference, which must be stored in the finding first.
        TFinding finding{szNoSendingObject, "", "", {AddressRef(input, sub.lId, sub.wGrpAddr, sub.strName)}};
        finding.strElement = AddressElement(finding.Refs.front());
        // The two wordings differ in the verb as well, so that one listener reads "object links
        // it" and several read "objects link it".
        finding.strText = CountedText(found->second.nLinks, "object links", "objects link") +
                          " it, all with link flag 0 (listening): no object sends to it";
        // The address stays in front; after it come device and object in turn for each link.
        finding.Refs.insert(finding.Refs.end(), found->second.Refs.begin(), found->second.Refs.end());
        findings.push_back(std::move(finding));
    });
}

void FindUnlinkedObjects(const TCheckInput& input, TFindings& findings)
{
    ForEachObject(input, [&](const TDeviceSummary& device, const TObjectRow& object) {
        if (object.Links.empty())
            findings.push_back({szUnlinkedObject, ObjectElement(device, object), "links no group address",
                                {DeviceRef(device),
                                 ObjectRef(object.lDeviceObjectId, object.uObjectNumber, object.strObjectName)}});
    });
}

// ---- the kinds over the project's export

std::string Id(const TDocument& element)
{
    // The id as text for messages; IdOf gives the number for lookups and references. In both, at()
    // throws when the key is missing, so a document of another shape ends the check instead of
    // giving a wrong id.
    return std::to_string(element.at("id").get<int32_t>());
}

int32_t IdOf(const TDocument& element)
{
    return element.at("id").get<int32_t>();
}

int NumberOf(const TDocument& element)
{
    return element.at("number").get<int>();
}

void FindObjectNumberMismatches(const TCheckInput& input, TFindings& findings)
{
    // The pointers lead into the export, which is not changed and outlives this function, so no
    // object has to be copied.
    std::map<int32_t, const TDocument*> commObjects;
    for (const TDocument& object : input.Document.at("commObjects"))
        commObjects[IdOf(object)] = &object;
    // The export's devices are matched with the tables' summaries by id. Devices without tables
    // are included, so an unreadable one still gets its name in a finding.
    std::map<int32_t, TDeviceSummary> devices;
    for (const TProjectTables::TDeviceEntry& entry : input.Tables.Devices)
        devices[entry.Device.lDeviceId] = entry.Device;
    for (const TDocument& device : input.Document.at("devices")) {
        for (const TDocument& object : device.at("objects")) {
            const auto found = commObjects.find(object.at("commObject").get<int32_t>());
            if (found == commObjects.end())
                continue; // the device cannot be read: a finding of its own
            const TDocument& commObject = *found->second;
            const int lNumber = NumberOf(object);
            const int lCommNumber = NumberOf(commObject);
            // Example: object number 5 with communication object number 4 is a finding; 260 with 4
            // is one too, with the remark on the 8-bit range added below.
            if (lNumber == lCommNumber)
                continue;
            const TDeviceSummary& summary = devices[IdOf(device)];
            // The name is taken from the communication object and stands in both the device
            // object's reference and the communication object's.
            const std::string strName = commObject.at("name").get<std::string>();
            std::string strText = "its number " + std::to_string(lNumber) + " differs from " +
                                  std::to_string(lCommNumber) + ", the number of its communication object " +
                                  Id(commObject) + " " + Quoted(strName) + ", which the association table shows";
            // The bounds themselves fit: 0 and 255 get no remark, -1 and 256 do.
            if (lNumber > 255 || lNumber < 0)
                strText += " (" + std::to_string(lNumber) + " does not fit the 8-bit object number)";
            findings.push_back({szObjectNumberMismatch,
                                DeviceElement(summary) + " object " + std::to_string(lNumber) + " (device object " +
                                    Id(object) + ")",
                                strText,
                                {DeviceRef(summary), ObjectRef(IdOf(object), lNumber, strName),
                                 {TRole::CommObject, IdOf(commObject), strName, "", std::nullopt, lCommNumber}}});
        }
    }
}

// Puts the export's three numbers together into one address value. This needs an export in
// three-level form, which both constructors ask for whatever form the findings are shown in.
uint16_t SubValue(int lMain, int lMiddle, int lSub)
{
    return GrpAddrCompose(static_cast<uint16_t>(lMain), static_cast<uint16_t>(lMiddle), static_cast<uint16_t>(lSub));
}

// A main group's address text is its number alone, such as "3"; a middle group's is both numbers,
// such as "3/1".
TFindingRef MainGroupRef(const TDocument& main)
{
    return {TRole::MainGroup, IdOf(main), main.at("name").get<std::string>(), std::to_string(NumberOf(main)),
            std::nullopt, NumberOf(main)};
}

TFindingRef MiddleGroupRef(const TDocument& main, const TDocument& middle)
{
    return {TRole::MiddleGroup, IdOf(middle), middle.at("name").get<std::string>(),
            std::to_string(NumberOf(main)) + "/" + std::to_string(NumberOf(middle)), std::nullopt, NumberOf(middle)};
}

std::string GroupElement(const char* szLevel, const TFindingRef& group)
{
    return std::string(szLevel) + " " + group.strAddress + " " + Quoted(group.strName) + " (id " +
           std::to_string(group.lId) + ")";
}

void FindEmptyGroups(const TCheckInput& input, TFindings& findings)
{
    for (const TDocument& main : input.Document.at("groups")) {
        // A main group is reported only when it has no middle group; one whose middle groups are
        // all empty is not itself a finding, but each of those middle groups is.
        if (main.at("middles").empty()) {
            const TFindingRef group = MainGroupRef(main);
            findings.push_back({szEmptyGroup, GroupElement("main group", group), "holds no middle group", {group}});
        }
        for (const TDocument& middle : main.at("middles")) {
            if (!middle.at("subs").empty())
                continue;
            const TFindingRef group = MiddleGroupRef(main, middle);
            findings.push_back({szEmptyGroup, GroupElement("middle group", group), "holds no group address", {group}});
        }
    }
}

void FindSameNames(const TCheckInput& input, TFindings& findings)
{
    for (const TDocument& main : input.Document.at("groups")) {
        for (const TDocument& middle : main.at("middles")) {
            // The map is made anew for each middle group, so a name used once in each of two
            // middle groups is no finding. Names are compared byte for byte, so a difference in
            // case makes them different.
            std::map<std::string, std::vector<TFindingRef>> byName; // in tree order within each name
            std::vector<std::string> order;                         // names in the order first met
            for (const TDocument& sub : middle.at("subs")) {
                const std::string strName = sub.at("name").get<std::string>();
                // Addresses without a name would otherwise all count as sharing one.
                if (strName.empty())
                    continue;
                std::vector<TFindingRef>& named = byName[strName];
                // The list is empty only when the name is met for the first time, so this test
                // must come before the push_back; it puts each name into the order once.
                if (named.empty())
                    order.push_back(strName);
                named.push_back(AddressRef(input, IdOf(sub), SubValue(NumberOf(main), NumberOf(middle), NumberOf(sub)),
                                           strName));
            }
            const TFindingRef group = MiddleGroupRef(main, middle);
            for (const std::string& strName : order) {
                const std::vector<TFindingRef>& named = byName[strName];
                if (named.size() < 2)
                    continue;
                // Example in three-level form: "Lamp" at 1/1/1 with id 5 and at 1/1/4 with id 9
                // gives "1/1/1 (id 5), 1/1/4 (id 9)".
                std::string strList;
                for (const TFindingRef& address : named)
                    strList += (strList.empty() ? "" : ", ") + address.strAddress + " (id " + std::to_string(address.lId) + ")";
                TFinding finding{szSameName, GroupElement("middle group", group),
                                 CountedText(named.size(), "group address", "group addresses") + " are named " +
                                     Quoted(strName) + ": " + strList,
                                 {group}};
                // The middle group stays the first reference, followed by the addresses in tree
                // order.
                finding.Refs.insert(finding.Refs.end(), named.begin(), named.end());
                findings.push_back(std::move(finding));
            }
        }
    }
}

// ---- cut names: the full texts of the export beside the host's records

// Reads one record by id into a zero-filled buffer and gives one text field.
template <class TRecord, size_t N, class TRead>
std::string RecordText(TRead read, char (TRecord::*pField)[N])
{
    // Any result but DAL_RECORD gives an empty text, so a record that cannot be read shows as ''
    // in the finding and does not stop the check.
    TRecord record = DalZeroRecord<TRecord>();
    return read(&record) == DAL_RECORD ? EtsRecordText(record.*pField) : std::string();
}

// N is deduced from the record's field, so the limit follows the record's declaration and is
// stated nowhere else.
template <class TRecord, size_t N, class TRead>
void CheckText(TFindings& findings, const std::string& strElement, const TFindingRef& ref, const std::string& strFull,
               char (TRecord::*pField)[N], TRead read, const char* szWhat = "name")
{
    // One byte of the field is kept for the terminator: with a field of 31 bytes, a text of 30
    // passes and one of 31 is reported as cut to 30. Bytes count, not characters, so a UTF-8
    // umlaut takes two. The record is read only after this test, which spares a host call for each
    // text that fits.
    if (strFull.size() < N)
        return;
    findings.push_back({szCutName, strElement,
                        "its " + std::string(szWhat) + " has " + std::to_string(strFull.size()) + " bytes, the record keeps " +
                            std::to_string(N - 1) + ": shown as " + Quoted(RecordText(read, pField)),
                        {ref}});
}

// Carries role and id only; the finding's element line tells which element is meant.
TFindingRef PlainRef(TRole role, const TDocument& element)
{
    return {role, IdOf(element), "", "", std::nullopt, std::nullopt};
}

// Calls visit(element, ref, text, field, read, record, what) for every name
// (and device parameter text) of the export in report order: field and read
// give its host record, record and what its words in the export's refusal.
template <class TVisit>
void ForEachGroupText(const TCheckInput& input, TVisit visit)
{
    TSqliteHost& host = input.Host;
    for (const TDocument& main : input.Document.at("groups")) {
        const int32_t lMainId = IdOf(main);
        const std::string strMain = std::to_string(NumberOf(main));
        // The read function captures this loop's variables by reference, so a visitor must call it
        // during the visit and not keep it for later.
        visit("main group " + strMain + " (id " + Id(main) + ")", PlainRef(TRole::MainGroup, main),
                  main.at("name"), &DAL_MAINGROUP::Name,
                  [&](DAL_MAINGROUP* p) { return host.DalGetMaingroupData(DAL_MODE_BY_ID, lMainId, DAL_NO_ID, p); },
              "main group", "name");
        for (const TDocument& middle : main.at("middles")) {
            const int32_t lMiddleId = IdOf(middle);
            const std::string strMiddle = strMain + "/" + std::to_string(NumberOf(middle));
            visit("middle group " + strMiddle + " (id " + Id(middle) + ")",
                      PlainRef(TRole::MiddleGroup, middle), middle.at("name"), &DAL_MIDDLEGROUP::Name,
                      [&](DAL_MIDDLEGROUP* p) { return host.DalGetMiddlegroupData(DAL_MODE_BY_ID, lMiddleId, DAL_NO_ID, p); },
                  "middle group", "name");
            for (const TDocument& sub : middle.at("subs")) {
                const int32_t lSubId = IdOf(sub);
                const uint16_t wValue = SubValue(NumberOf(main), NumberOf(middle), NumberOf(sub));
                // The name is left empty as in PlainRef, but the address is given, since the
                // element line is built from it.
                TFindingRef address = AddressRef(input, lSubId, wValue, "");
                visit("group address " + address.strAddress + " (id " + Id(sub) + ")", address,
                          sub.at("name"), &DAL_SUBGROUP::Name,
                          [&](DAL_SUBGROUP* p) { return host.DalGetSubgroupData(DAL_MODE_BY_ID, lSubId, DAL_NO_ID, p); },
                      "sub group", "name");
            }
        }
    }
}

// The second half of the report order: parameters, communication objects, then each device
// followed directly by its own parameter values.
template <class TVisit>
void ForEachOtherText(const TCheckInput& input, TVisit visit)
{
    TSqliteHost& host = input.Host;
    const TDocument& document = input.Document;
    for (const TDocument& parameter : document.at("parameters")) {
        const int32_t lId = IdOf(parameter);
        visit("parameter " + Id(parameter), PlainRef(TRole::Parameter, parameter), parameter.at("name"),
                  &DAL_PARAMETER::ParameterName,
                  [&](DAL_PARAMETER* p) { return host.DalGetParameterData(DAL_MODE_BY_ID, lId, DAL_NO_ID, DAL_NO_ID, p); },
              "parameter", "name");
    }
    for (const TDocument& object : document.at("commObjects")) {
        const int32_t lId = IdOf(object);
        visit("communication object " + Id(object), PlainRef(TRole::CommObject, object),
                  object.at("name"), &DAL_COMM_OBJECT::Name,
                  [&](DAL_COMM_OBJECT* p) { return host.DalGetCommunicationObjectData(DAL_MODE_BY_ID, lId, DAL_NO_ID, DAL_NO_ID, p); },
              "communication object", "name");
    }
    for (const TDocument& device : document.at("devices")) {
        const int32_t lDeviceId = IdOf(device);
        const std::string strDevice = "device " + Id(device);
        const TFindingRef deviceRef = PlainRef(TRole::Device, device);
        visit(strDevice, deviceRef, device.at("name"), &DAL_DEVICE::Name,
                  [&](DAL_DEVICE* p) { return host.DalGetDeviceData(DAL_MODE_BY_ID, lDeviceId, DAL_NO_ID, DAL_NO_ID, DAL_NO_ID, DAL_NO_ID, p); },
              "device", "name");
        for (const TDocument& parameter : device.at("parameters")) {
            const int32_t lId = IdOf(parameter);
            // The last argument is "text" here, not "name". It must equal the field name in the
            // export's list of invalid texts, because FindCutNames looks entries up by it.
            visit(strDevice + " parameter value " + Id(parameter),
                      PlainRef(TRole::DeviceParameter, parameter), parameter.at("text"), &DAL_DEVICE_PARAM::ValueString,
                      [&](DAL_DEVICE_PARAM* p) { return host.DalGetDeviceParamData(DAL_MODE_BY_ID, lId, DAL_NO_ID, p); },
                  "device parameter", "text");
        }
    }
}

template <class TVisit>
void ForEachText(const TCheckInput& input, TVisit visit)
{
    // The visitor is copied for each half. Those used here capture by reference, so both copies
    // add to the same findings.
    ForEachGroupText(input, visit);
    ForEachOtherText(input, visit);
}

// The export's marked form of a text that is not UTF-8, or null.
const TInvalidText* InvalidText(const TCheckInput& input, const std::string& strRecord, int64_t lId,
                                const std::string& strField)
{
    // Record, id and field must all agree: an id alone does not tell a main group from a device,
    // and one record can have several texts in the list. The pointer returned leads into the
    // input's own list.
    for (const TInvalidText& text : input.InvalidTexts)
        if (text.lId == lId && text.strRecord == strRecord && text.strField == strField)
            return &text;
    return nullptr;
}

void FindCutNames(const TCheckInput& input, TFindings& findings)
{
    // Field and read are auto because each element has its own record type and field length;
    // CheckText is instantiated for each of them.
    ForEachText(input, [&](const std::string& strElement, const TFindingRef& ref, const std::string& strFull,
                           auto pField, auto read, const char* szRecord, const char* szWhat) {
        if (!InvalidText(input, szRecord, ref.lId, szWhat)) // the record keeps the bytes the export marked
            CheckText(findings, strElement, ref, strFull, pField, read, szWhat);
    });
}

// Each text the export met that is not UTF-8 (a name, text or description),
// named by its element in report order: the other kinds read its marked form.
void FindNamesNotUtf8(const TCheckInput& input, TFindings& findings)
{
    ForEachText(input, [&](const std::string& strElement, const TFindingRef& ref, const std::string&, auto, auto,
                           const char* szRecord, const char*) {
        // The field is not compared, unlike in InvalidText, so texts that ForEachText does not
        // visit, such as a description, are reported at their record's place too. A record with a
        // bad name and a bad description gives two findings.
        for (const TInvalidText& text : input.InvalidTexts)
            if (text.lId == ref.lId && text.strRecord == szRecord)
                findings.push_back({szNameNotUtf8, strElement,
                                    "its " + text.strField + " is not UTF-8: shown as " + Quoted(text.strShown), {ref}});
    });
}

// ---- value types

// Objects of one size but different types are a note beside these.
void FindObjectSizeMismatches(const TCheckInput& input, TFindings& findings)
{
    input.ValueTypes.FindObjectSizeMismatches(findings);
    // These go to the notes and not to the findings, so CountsText does not count them.
    input.ValueTypes.FindMixedTypes(input.Notes);
}

void FindAddressTypeSizes(const TCheckInput& input, TFindings& findings)
{
    input.ValueTypes.FindAddressTypeSizes(findings);
}

// ---- the table of kinds: one row each, in report order

struct TKindRow {
    TCheckKind Kind;
    // A plain function pointer is enough, as the checks keep no state between runs and get all
    // they need through the input.
    void (*Find)(const TCheckInput& input, TFindings& findings);
};

const std::vector<TKindRow>& KindRows()
{
    // The order of the rows is the order of the findings, of Kinds and of CountsText. A new kind
    // needs its name, its function and a row here; nothing else lists the kinds.
    static const std::vector<TKindRow> rows = {
        {{szUnreadableDevice, "unreadable device", "unreadable devices", true}, FindUnreadableDevices},
        {{szTooManyGroupAddresses, "device with more than 255 group addresses",
          "devices with more than 255 group addresses", true},
         FindTooManyGroupAddresses},
        {{szMissingGroupAddress, "link to a missing group address", "links to missing group addresses", true},
         FindMissingGroupAddresses},
        {{szObjectNumberMismatch, "object number unlike its communication object's",
          "object numbers unlike their communication objects'", true},
         FindObjectNumberMismatches},
        {{szUnusedGroupAddress, "unused group address", "unused group addresses", true}, FindUnusedGroupAddresses},
        {{szNoSendingObject, "group address no object sends to", "group addresses no object sends to", true},
         FindAddressesWithoutSender},
        {{szUnlinkedObject, "object without links", "objects without links", true}, FindUnlinkedObjects},
        {{TValueTypeCheck::szObjectSizeMismatch, "group address whose objects differ in size",
          "group addresses whose objects differ in size", true},
         FindObjectSizeMismatches},
        {{TValueTypeCheck::szAddressTypeSize, "value type unlike its objects' in size",
          "value types unlike their objects' in size", true},
         FindAddressTypeSizes},
        {{szEmptyGroup, "empty group", "empty groups", false}, FindEmptyGroups},
        {{szSameName, "name used twice in a middle group", "names used twice in a middle group", false},
         FindSameNames},
        {{szCutName, "cut name", "cut names", false}, FindCutNames},
        {{szNameNotUtf8, "name that is not UTF-8", "names that are not UTF-8", false}, FindNamesNotUtf8},
    };
    return rows;
}

} // namespace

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

TProjectCheck::TProjectCheck(TSqliteHost& host, const TProjectSummary& project, TBoxHolder* pBoxes,
                             const std::set<std::string>& kinds, TGrpAddrForm form)
{
    const TProjectTables tables(host, TSqliteHost::ProjectDeviceId(project.lProjectId),
                                host.Devices(project.lProjectId), TDeviceTables::TScope::GroupAddressTable, pBoxes);
    // The export call fills this list, so it has to run before Find, where the checks for cut and
    // non-UTF-8 texts read it.
    TInvalidTexts invalid;
    const nlohmann::ordered_json document =
        ExportProjectDocument(host, project.lProjectId, TGrpAddrForm::ThreeLevel, true, &invalid);
    Find(host, tables, document, invalid, kinds, form);
}

// Uses tables the caller already has, which spares computing every device again. They must belong
// to the same project, as the kinds set them beside its export.
TProjectCheck::TProjectCheck(TSqliteHost& host, const TProjectSummary& project, const TProjectTables& tables,
                             const std::set<std::string>& kinds, TGrpAddrForm form)
{
    // No kind reads an address's details but its value type.
    TInvalidTexts invalid;
    const nlohmann::ordered_json document =
        ExportProjectDocument(host, project.lProjectId, TGrpAddrForm::ThreeLevel, false, &invalid);
    Find(host, tables, document, invalid, kinds, form);
}

void TProjectCheck::Find(TSqliteHost& host, const TProjectTables& tables, const nlohmann::ordered_json& document,
                         const TInvalidTexts& invalid, const std::set<std::string>& kinds, TGrpAddrForm form)
{
    // Both totals are set whatever kinds were chosen, so they tell the size of the project and not
    // how much was checked.
    nDevices = tables.Devices.size();
    nGroupAddresses = tables.Tree.SubGroupCount();
    // Made from the same export and held here because the input only refers to it; it must exist
    // until the loop is done.
    const TValueTypeCheck valueTypes(document, form);
    const TCheckInput input{host, tables, document, form, valueTypes, Notes, invalid};
    for (const TKindRow& row : KindRows())
        if (kinds.empty() || kinds.count(row.Kind.szName) != 0)
            row.Find(input, Findings);
}

std::string TProjectCheck::CountsText() const
{
    std::string strCounts;
    for (const TCheckKind& kind : Kinds()) {
        size_t nCount = 0;
        // Counts by kind name over all findings, once for each kind, so the parts follow the
        // table's order.
        for (const TFinding& finding : Findings)
            nCount += finding.strKind == kind.szName ? 1 : 0;
        // Kinds without findings are left out, so a project with none gives an empty text. Two
        // unused addresses and one empty group give two parts, joined by a comma.
        if (nCount == 0)
            continue;
        strCounts += (strCounts.empty() ? "" : ", ") + CountedText(nCount, kind.szOne, kind.szMany);
    }
    return strCounts;
}
