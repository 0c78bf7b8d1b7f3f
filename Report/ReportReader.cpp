/*
 * Builds the report model step by step: the group tree first, then the devices, then the links
 * that join the two, and last the findings of the project check. One TProjectTables object feeds
 * these steps. An address stores its users as positions in the device and object lists, so those
 * lists must keep the order and length of the tables they are copied from. A device whose tables
 * or parameters could not be read stays in the model with the failure text.
 */
#include "ReportReader.h"

#include <unordered_map>

#include "AddressDetails.h"
#include "DeviceParameters.h"
#include "ProjectCheck.h"
#include "ProjectTables.h"
#include "ProjectError.h"

namespace {

// Copies the snapshot's three levels in their given order. Children are collected in a local
// parent, which is moved into the model only once it is filled.
void ReadTree(const TGroupTreeSnapshot& tree, const std::unordered_map<int32_t, TGroupAddressDetails>& details,
              TReportModel& model)
{
    for (const TMainGroupEntry& main : tree.MainGroups) {
        TReportMainGroup reportMain{main.lId, main.lNumber, main.strName, {}};
        for (const TMiddleGroupEntry& middle : main.MiddleGroups) {
            TReportMiddleGroup reportMiddle{middle.lId, middle.lNumber, middle.strName, {}};
            reportMiddle.Addresses.reserve(middle.SubGroups.size());
            for (const TSubGroupEntry& sub : middle.SubGroups) {
                TReportAddress address{sub.lId, sub.wGrpAddr, sub.strName, "", "", {}};
                const auto found = details.find(sub.lId);
                // An address without details keeps its empty type and description and is still
                // listed.
                if (found != details.end()) {
                    // ValueType may be unset even when details exist; the text is then empty.
                    address.strValueType = found->second.ValueType ? found->second.ValueType->ToString() : "";
                    address.strDescription = found->second.strDescription;
                }
                reportMiddle.Addresses.push_back(std::move(address));
            }
            reportMain.MiddleGroups.push_back(std::move(reportMiddle));
        }
        model.MainGroups.push_back(std::move(reportMain));
    }
}

// Turns one table entry into a model device. Without Tables the three table lists stay empty and
// strFailure gives the reason, but the parameters are still read.
TReportDevice ReadDevice(TSqliteHost& host, const TProjectTables::TDeviceEntry& entry)
{
    TReportDevice device{entry.Device.lDeviceId, entry.Device.strName, entry.strFailure, "", {}, {}, {}, {}, ""};
    if (entry.Tables) {
        device.strAssociationFailure = entry.Tables->strAssociationFailure;
        for (const TGroupAddressRow& row : entry.Tables->GroupAddresses)
            device.GroupAddresses.push_back({row.uGroupNumber, row.wGrpAddr, row.strName});
        for (const TAssociationRow& row : entry.Tables->Associations)
            device.Associations.push_back({row.uGroupNumber, row.uObjectNumber, row.bKnownGroup, row.wGrpAddr,
                                           row.strGroupAddressName, row.strObjectName});
        for (const TObjectRow& object : entry.Tables->Objects) {
            TReportObject reportObject{object.lDeviceObjectId, object.uObjectNumber, object.strObjectName, {}};
            for (const TLinkRow& link : object.Links)
                reportObject.Links.push_back({link.wGrpAddr, link.wLinkFlag});
            device.Objects.push_back(std::move(reportObject));
        }
    }
    // Only TProjectError is turned into text here, so other exceptions end the whole report.
    try {
        for (const TParameterLine& line : TDeviceParameters::ReadAll(host, device.lId))
            device.Parameters.push_back({line.wNumber, line.strName, line.lValue, line.strText,
                                         TDeviceParameters::ObjectsText(line.Objects)});
    } catch (const TProjectError& error) {
        // Drops lines added before the error, so the list is either complete or empty with a
        // reason beside it.
        device.Parameters.clear();
        device.strParameterFailure = error.what();
    }
    return device;
}

// Each address's users: every link of every device object to its sub group.
void AddUsers(const TProjectTables& tables, TReportModel& model)
{
    // The pointers lead into the vectors of model.MainGroups, so no group or address may be added
    // while this map is in use. If an id occurs twice, emplace keeps the first address.
    std::unordered_map<int32_t, TReportAddress*> addressById;
    for (TReportMainGroup& main : model.MainGroups)
        for (TReportMiddleGroup& middle : main.MiddleGroups)
            for (TReportAddress& address : middle.Addresses)
                addressById.emplace(address.lId, &address);
    // d is also the position in model.Devices. Skipping a device without tables must not renumber
    // the later ones: with device 0 skipped, a link of object 2 of device 1 is stored as user {1,
    // 2, flag}.
    for (size_t d = 0; d < tables.Devices.size(); ++d) {
        if (!tables.Devices[d].Tables)
            continue;
        const std::vector<TObjectRow>& objects = tables.Devices[d].Tables->Objects;
        for (size_t o = 0; o < objects.size(); ++o)
            for (const TLinkRow& link : objects[o].Links) {
                const auto found = addressById.find(link.lSubGroupId);
                // A link to a sub group that the tree lacks gives no user here.
                if (found != addressById.end())
                    found->second->Users.push_back(
                        {static_cast<uint32_t>(d), static_cast<uint32_t>(o), link.wLinkFlag});
            }
    }
}

} // namespace

TReportModel TReportReader::Read(TSqliteHost& host, const TProjectSummary& project, TGrpAddrForm form,
                                 TBoxHolder* pBoxes)
{
    TReportModel model;
    model.lProjectId = project.lProjectId;
    model.strProjectName = project.strName;
    model.Form = form;

    // One read serves the page and the check: association tables wherever a
    // device has one, devices failing only where the check expects them to.
    const TProjectTables tables(host, TSqliteHost::ProjectDeviceId(project.lProjectId),
                                host.Devices(project.lProjectId), TDeviceTables::TScope::BothWhereNumbered, pBoxes);
    ReadTree(tables.Tree, TAddressDetails::Read(host.Database(), project.lProjectId), model);
    // Adds one model device per entry, also for a failed one. Leaving one out would shift the
    // positions that AddUsers stores.
    for (const TProjectTables::TDeviceEntry& entry : tables.Devices)
        model.Devices.push_back(ReadDevice(host, entry));
    // Needs the finished tree, because it looks up its addresses in model.MainGroups.
    AddUsers(tables, model);

    const TProjectCheck check(host, project, tables, {}, form);
    for (const TFinding& finding : check.Findings)
        model.Findings.push_back({finding.strKind, finding.strElement, finding.strText, FindingTarget(finding)});
    model.strFindingCounts = check.CountsText();
    for (const TCheckKind& kind : TProjectCheck::Kinds())
        model.KindWords.emplace(kind.szName, kind.szMany);
    return model;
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
