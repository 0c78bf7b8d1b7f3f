#include "ReportReader.h"

#include <unordered_map>

#include "DeviceParameters.h"
#include "DeviceTables.h"
#include "FindingCounts.h"
#include "GroupAddressDetails.h"
#include "GroupTreeSnapshot.h"
#include "ProjectCheck.h"
#include "ProjectError.h"

namespace {

void ReadTree(const TGroupTreeSnapshot& tree, TReportModel& model)
{
    for (const TMainGroupEntry& main : tree.MainGroups) {
        TReportMainGroup reportMain{main.lId, main.lNumber, main.strName, {}};
        for (const TMiddleGroupEntry& middle : main.MiddleGroups) {
            TReportMiddleGroup reportMiddle{middle.lId, middle.lNumber, middle.strName, {}};
            reportMiddle.Addresses.reserve(middle.SubGroups.size());
            for (const TSubGroupEntry& sub : middle.SubGroups)
                reportMiddle.Addresses.push_back({sub.lId, sub.wGrpAddr, sub.strName, "", "", {}});
            reportMain.MiddleGroups.push_back(std::move(reportMiddle));
        }
        model.MainGroups.push_back(std::move(reportMain));
    }
}

// The model's addresses by sub group id: the first of an id in tree order
// takes its details and users.
using TAddressById = std::unordered_map<int32_t, TReportAddress*>;

TAddressById AddressesById(TReportModel& model)
{
    TAddressById addressById;
    for (TReportMainGroup& main : model.MainGroups)
        for (TReportMiddleGroup& middle : main.MiddleGroups)
            for (TReportAddress& address : middle.Addresses)
                addressById.emplace(address.lId, &address);
    return addressById;
}

TReportDevice ReadDevice(TSqliteHost& host, const TDeviceSummary& summary, const TDeviceTables* pTables,
                         const std::string& strFailure)
{
    TReportDevice device{summary.lDeviceId, summary.strName, strFailure, "", {}, {}, {}, {}, ""};
    if (pTables) {
        device.strAssociationFailure = pTables->strAssociationFailure;
        for (const TGroupAddressRow& row : pTables->GroupAddresses)
            device.GroupAddresses.push_back({row.uGroupNumber, row.wGrpAddr, row.strName});
        for (const TAssociationRow& row : pTables->Associations)
            device.Associations.push_back({row.uGroupNumber, row.uObjectNumber, row.bKnownGroup, row.wGrpAddr,
                                           row.strGroupAddressName, row.strObjectName});
        for (const TObjectRow& object : pTables->Objects) {
            TReportObject reportObject{object.lDeviceObjectId, object.uObjectNumber, object.strObjectName, {}};
            for (const TObjectLink& link : object.Links)
                reportObject.Links.push_back({link.wGrpAddr, link.wLinkFlag});
            device.Objects.push_back(std::move(reportObject));
        }
    }
    try {
        for (const TParameterLine& line : TDeviceParameters::ReadAll(host, device.lId))
            device.Parameters.push_back({line.wNumber, line.strName, line.lValue, line.strText,
                                         TDeviceParameters::ObjectsText(line.Objects)});
    } catch (const TProjectError& error) {
        device.Parameters.clear();
        device.strParameterFailure = error.what();
    }
    return device;
}

// Each address's users: every link of every device object to its sub group.
void AddUsers(const TDeviceTables& tables, uint32_t uDevice, const TAddressById& addressById)
{
    const std::vector<TObjectRow>& objects = tables.Objects;
    for (size_t o = 0; o < objects.size(); ++o)
        for (const TObjectLink& link : objects[o].Links) {
            const auto found = addressById.find(link.lSubGroupId);
            if (found != addressById.end())
                found->second->Users.push_back({uDevice, static_cast<uint32_t>(o), link.wLinkFlag});
        }
}

} // namespace

TReportModel TReportReader::Read(TSqliteHost& host, const TProjectSummary& project, TGrpAddrForm form,
                                 TBoxHolder* pBoxes)
{
    TReportModel model;
    std::vector<TReportDevice> devices;
    Read(host, project, form, pBoxes, model, [&](const TReportDevice& device) { devices.push_back(device); });
    model.Devices = std::move(devices);
    return model;
}

void TReportReader::Read(TSqliteHost& host, const TProjectSummary& project, TGrpAddrForm form, TBoxHolder* pBoxes,
                         TReportModel& model, const TVisitDevice& visitDevice)
{
    model.lProjectId = project.lProjectId;
    model.strProjectName = project.strName;
    model.Form = form;

    // One read serves the page and the check: association tables wherever a
    // device has one, devices failing only where the check expects them to.
    // The reads are protected table by table, as every read-only command's
    // are: the check need not check the whole file once more.
    TAddressById addressById;
    uint32_t uDevices = 0;
    TProjectCheck::TOptions options;
    options.Form = form;
    options.pBoxes = pBoxes;
    options.bAssociationTables = true;
    options.bAddressDetails = false;
    options.bWholeFile = false;
    options.bListeners = false; // the page links a finding to its element alone
    options.VisitTree = [&](const TGroupTreeSnapshot& tree) {
        ReadTree(tree, model);
        addressById = AddressesById(model);
    };
    options.VisitAddressDetails = [&](int32_t lSubGroupId, const TGroupAddressDetails& details) {
        const auto found = addressById.find(lSubGroupId);
        if (found == addressById.end())
            return;
        found->second->strValueType = details.ValueType ? details.ValueType->ToString() : "";
        found->second->strDescription = details.strDescription;
    };
    options.VisitDevice = [&](const TDeviceSummary& device, const TDeviceTables* pTables, const std::string& strFailure) {
        if (pTables)
            AddUsers(*pTables, uDevices, addressById);
        ++uDevices;
        visitDevice(ReadDevice(host, device, pTables, strFailure));
    };
    const TProjectCheck check(host, project, options);
    TFindingCounts counts;
    check.ForEachFinding([&](const TFinding& finding) {
        counts.Add(finding);
        model.Findings.push_back({finding.strKind, finding.strElement, finding.strText, FindingTarget(finding)});
    });
    model.strFindingCounts = counts.Text();
    for (const TCheckKind& kind : TProjectCheck::Kinds())
        model.KindWords.emplace(kind.szName, kind.szMany);
}

// The letter keeps ids of different record kinds apart: device 12 gives "d12" and group address 12
// gives "a12".
std::string TReportReader::FindingTarget(const TFinding& finding)
{
    // front() on an empty list is undefined, so a finding without references leaves here.
    if (finding.Refs.empty())
        return "";
    const TFindingRef& element = finding.Refs.front();
    switch (element.Role) {
    case TFindingRef::TRole::Device: return "d" + std::to_string(element.lId);
    case TFindingRef::TRole::DeviceObject: return "o" + std::to_string(element.lId);
    case TFindingRef::TRole::GroupAddress: return "a" + std::to_string(element.lId);
    case TFindingRef::TRole::MainGroup: return "m" + std::to_string(element.lId);
    case TFindingRef::TRole::MiddleGroup: return "g" + std::to_string(element.lId);
    default: return "";
    }
}
