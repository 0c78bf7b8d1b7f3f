#include "ProjectCheck.h"

#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "CountedText.h"
#include "GroupAddressLayout.h"
#include "DalProtocol.h"
#include "DalRecords.h"
#include "ProjectJson.h"
#include "ProjectTables.h"

namespace {

const char* const szUnreadableDevice = "unreadable-device";
const char* const szTooManyGroupAddresses = "too-many-group-addresses";
const char* const szMissingGroupAddress = "missing-group-address";
const char* const szUnusedGroupAddress = "unused-group-address";
const char* const szUnlinkedObject = "unlinked-object";
const char* const szCutName = "cut-name";

// Kinds in report order, with the summary's words for one and for more.
struct TKindLabel {
    const char* szKind;
    const char* szOne;
    const char* szMany;
};
const std::vector<TKindLabel> KindLabels = {
    {szUnreadableDevice, "unreadable device", "unreadable devices"},
    {szTooManyGroupAddresses, "device with more than 255 group addresses", "devices with more than 255 group addresses"},
    {szMissingGroupAddress, "link to a missing group address", "links to missing group addresses"},
    {szUnusedGroupAddress, "unused group address", "unused group addresses"},
    {szUnlinkedObject, "object without links", "objects without links"},
    {szCutName, "cut name", "cut names"},
};

std::string Quoted(const std::string& strText)
{
    return "'" + strText + "'";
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

void CheckDevice(const TProjectTables& project, const TProjectTables::TDeviceEntry& entry,
                 std::map<std::string, std::vector<TFinding>>& byKind)
{
    const std::string strDevice = DeviceElement(entry.Device);
    if (!entry.Tables) {
        byKind[szUnreadableDevice].push_back({szUnreadableDevice, strDevice, entry.strFailure});
        return;
    }
    const size_t nLinked = entry.Tables->GroupAddresses.size();
    if (nLinked > TDeviceTables::nMaxNumberedGroupAddresses)
        byKind[szTooManyGroupAddresses].push_back(
            {szTooManyGroupAddresses, strDevice,
             "its objects link " + std::to_string(nLinked) + " distinct group addresses; an association table " +
                 "numbers at most " + std::to_string(TDeviceTables::nMaxNumberedGroupAddresses)});
    for (const TObjectRow& object : entry.Tables->Objects) {
        if (object.Links.empty())
            byKind[szUnlinkedObject].push_back({szUnlinkedObject, ObjectElement(entry.Device, object),
                                                "links no group address"});
        for (const TLinkRow& link : object.Links)
            if (project.GrpAddrMap.count(link.lSubGroupId) == 0)
                byKind[szMissingGroupAddress].push_back(
                    {szMissingGroupAddress, ObjectElement(entry.Device, object),
                     "links sub group id " + std::to_string(link.lSubGroupId) +
                         ", which is no group address of the project"});
    }
}

void CheckUnused(const TProjectTables& project, std::vector<TFinding>& findings)
{
    std::set<int32_t> linked;
    for (const TProjectTables::TDeviceEntry& entry : project.Devices)
        if (entry.Tables)
            for (const TObjectRow& object : entry.Tables->Objects)
                for (const TLinkRow& link : object.Links)
                    linked.insert(link.lSubGroupId);
    for (const TMainGroupEntry& main : project.Tree.MainGroups)
        for (const TMiddleGroupEntry& middle : main.MiddleGroups)
            for (const TSubGroupEntry& sub : middle.SubGroups)
                if (linked.count(sub.lId) == 0)
                    findings.push_back({szUnusedGroupAddress,
                                        "group address " + GrpAddrText(sub.wGrpAddr, TGrpAddrForm::ThreeLevel) + " " +
                                            Quoted(sub.strName) + " (id " + std::to_string(sub.lId) + ")",
                                        "no device object links it"});
}

// ---- cut names: the full texts of the export beside the host's records

// Reads one record by id into a zero-filled buffer and gives one text field.
template <class TRecord, size_t N, class TRead>
std::string RecordText(TRead read, char (TRecord::*pField)[N])
{
    TRecord record = DalZeroRecord<TRecord>();
    return read(&record) == DAL_RECORD ? EtsRecordText(record.*pField) : std::string();
}

template <class TRecord, size_t N, class TRead>
void CheckText(std::vector<TFinding>& findings, const std::string& strElement, const std::string& strFull,
               char (TRecord::*pField)[N], TRead read, const char* szWhat = "name")
{
    if (strFull.size() < N)
        return;
    findings.push_back({szCutName, strElement,
                        "its " + std::string(szWhat) + " has " + std::to_string(strFull.size()) + " bytes, the record keeps " +
                            std::to_string(N - 1) + ": shown as " + Quoted(RecordText(read, pField))});
}

std::string Id(const nlohmann::json& element)
{
    return std::to_string(element.at("id").get<int32_t>());
}

void CheckGroupNames(TSqliteHost& host, const nlohmann::json& groups, std::vector<TFinding>& findings)
{
    for (const nlohmann::json& main : groups) {
        const int32_t lMainId = main.at("id").get<int32_t>();
        const std::string strMain = std::to_string(main.at("number").get<int>());
        CheckText(findings, "main group " + strMain + " (id " + Id(main) + ")", main.at("name"), &DAL_MAINGROUP::Name,
                  [&](DAL_MAINGROUP* p) { return host.DalGetMaingroupData(DAL_MODE_BY_ID, lMainId, DAL_NO_ID, p); });
        for (const nlohmann::json& middle : main.at("middles")) {
            const int32_t lMiddleId = middle.at("id").get<int32_t>();
            const std::string strMiddle = strMain + "/" + std::to_string(middle.at("number").get<int>());
            CheckText(findings, "middle group " + strMiddle + " (id " + Id(middle) + ")", middle.at("name"),
                      &DAL_MIDDLEGROUP::Name,
                      [&](DAL_MIDDLEGROUP* p) { return host.DalGetMiddlegroupData(DAL_MODE_BY_ID, lMiddleId, DAL_NO_ID, p); });
            for (const nlohmann::json& sub : middle.at("subs")) {
                const int32_t lSubId = sub.at("id").get<int32_t>();
                CheckText(findings,
                          "group address " + strMiddle + "/" + std::to_string(sub.at("number").get<int>()) +
                              " (id " + Id(sub) + ")",
                          sub.at("name"), &DAL_SUBGROUP::Name,
                          [&](DAL_SUBGROUP* p) { return host.DalGetSubgroupData(DAL_MODE_BY_ID, lSubId, DAL_NO_ID, p); });
            }
        }
    }
}

void CheckOtherNames(TSqliteHost& host, const nlohmann::json& document, std::vector<TFinding>& findings)
{
    for (const nlohmann::json& parameter : document.at("parameters")) {
        const int32_t lId = parameter.at("id").get<int32_t>();
        CheckText(findings, "parameter " + Id(parameter), parameter.at("name"), &DAL_PARAMETER::ParameterName,
                  [&](DAL_PARAMETER* p) { return host.DalGetParameterData(DAL_MODE_BY_ID, lId, DAL_NO_ID, DAL_NO_ID, p); });
    }
    for (const nlohmann::json& object : document.at("commObjects")) {
        const int32_t lId = object.at("id").get<int32_t>();
        CheckText(findings, "communication object " + Id(object), object.at("name"), &DAL_COMM_OBJECT::Name,
                  [&](DAL_COMM_OBJECT* p) { return host.DalGetCommunicationObjectData(DAL_MODE_BY_ID, lId, DAL_NO_ID, DAL_NO_ID, p); });
    }
    for (const nlohmann::json& device : document.at("devices")) {
        const int32_t lDeviceId = device.at("id").get<int32_t>();
        const std::string strDevice = "device " + Id(device);
        CheckText(findings, strDevice, device.at("name"), &DAL_DEVICE::Name,
                  [&](DAL_DEVICE* p) { return host.DalGetDeviceData(DAL_MODE_BY_ID, lDeviceId, DAL_NO_ID, DAL_NO_ID, DAL_NO_ID, DAL_NO_ID, p); });
        for (const nlohmann::json& parameter : device.at("parameters")) {
            const int32_t lId = parameter.at("id").get<int32_t>();
            CheckText(findings, strDevice + " parameter value " + Id(parameter), parameter.at("text"),
                      &DAL_DEVICE_PARAM::ValueString,
                      [&](DAL_DEVICE_PARAM* p) { return host.DalGetDeviceParamData(DAL_MODE_BY_ID, lId, DAL_NO_ID, p); }, "text");
        }
    }
}

} // namespace

TProjectCheck::TProjectCheck(TSqliteHost& host, const TProjectSummary& project, TBoxHolder* pBoxes)
{
    const TProjectTables tables(host, TSqliteHost::ProjectDeviceId(project.lProjectId),
                                host.Devices(project.lProjectId), TDeviceTables::TScope::GroupAddressTable,
                                pBoxes);
    nDevices = tables.Devices.size();
    nGroupAddresses = tables.Tree.SubGroupCount();

    std::map<std::string, std::vector<TFinding>> byKind;
    for (const TProjectTables::TDeviceEntry& entry : tables.Devices)
        CheckDevice(tables, entry, byKind);
    CheckUnused(tables, byKind[szUnusedGroupAddress]);
    const nlohmann::json document = nlohmann::json::parse(ExportProjectJson(host, project.lProjectId));
    CheckGroupNames(host, document.at("groups"), byKind[szCutName]);
    CheckOtherNames(host, document, byKind[szCutName]);

    for (const TKindLabel& label : KindLabels) {
        for (TFinding& finding : byKind[label.szKind])
            Findings.push_back(std::move(finding));
    }
}

std::string TProjectCheck::CountsText() const
{
    std::string strCounts;
    for (const TKindLabel& label : KindLabels) {
        size_t nCount = 0;
        for (const TFinding& finding : Findings)
            nCount += finding.strKind == label.szKind ? 1 : 0;
        if (nCount == 0)
            continue;
        strCounts += (strCounts.empty() ? "" : ", ") + CountedText(nCount, label.szOne, label.szMany);
    }
    return strCounts;
}
