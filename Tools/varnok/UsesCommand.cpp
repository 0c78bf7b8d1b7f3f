#include "UsesCommand.h"

#include <iostream>

#include <nlohmann/json.hpp>

#include "GroupAddressLayout.h"
#include "JsonText.h"
#include "ProjectSession.h"
#include "ProjectTables.h"
#include "TextTable.h"
#include "ToolError.h"

namespace {

struct TUse {
    const TDeviceSummary* pDevice;
    const TObjectRow* pObject;
    const TLinkRow* pLink;
};

const TSubGroupEntry* FindSubGroup(const TGroupTreeSnapshot& tree, uint16_t wGrpAddr)
{
    for (const TMainGroupEntry& main : tree.MainGroups)
        for (const TMiddleGroupEntry& middle : main.MiddleGroups)
            for (const TSubGroupEntry& sub : middle.SubGroups)
                if (sub.wGrpAddr == wGrpAddr)
                    return &sub;
    return nullptr;
}

std::vector<TUse> UsesOf(const TProjectTables& project, int32_t lSubGroupId)
{
    std::vector<TUse> uses;
    for (const TProjectTables::TDeviceEntry& entry : project.Devices) {
        if (!entry.Tables)
            continue;
        for (const TObjectRow& object : entry.Tables->Objects)
            for (const TLinkRow& link : object.Links)
                if (link.lSubGroupId == lSubGroupId)
                    uses.push_back({&entry.Device, &object, &link});
    }
    return uses;
}

std::string GroupText(const TLinkRow& link)
{
    return link.uGroupNumber == 0 ? "-" : std::to_string(link.uGroupNumber);
}

void WriteText(std::ostream& out, const TSubGroupEntry& sub, const std::vector<TUse>& uses)
{
    out << "Group address " << GrpAddrText(sub.wGrpAddr, TGrpAddrForm::ThreeLevel) << " '" << sub.strName << "' (id " << sub.lId
        << "): " << uses.size() << (uses.size() == 1 ? " use" : " uses") << "\n";
    if (uses.empty())
        return;
    TTextTable table({{"device", true}, {"device name", false}, {"object", true}, {"object name", false},
                      {"flag", true}, {"group", true}});
    for (const TUse& use : uses)
        table.AddRow({std::to_string(use.pDevice->lDeviceId), use.pDevice->strName,
                      std::to_string(use.pObject->uObjectNumber), use.pObject->strObjectName,
                      std::to_string(use.pLink->wLinkFlag), GroupText(*use.pLink)});
    table.Write(out);
}

void WriteJson(std::ostream& out, const TSubGroupEntry& sub, const std::vector<TUse>& uses)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const TUse& use : uses)
        list.push_back({{"device", use.pDevice->lDeviceId},
                        {"deviceName", use.pDevice->strName},
                        {"deviceObject", use.pObject->lDeviceObjectId},
                        {"object", use.pObject->uObjectNumber},
                        {"objectName", use.pObject->strObjectName},
                        {"flag", use.pLink->wLinkFlag},
                        {"group", use.pLink->uGroupNumber == 0 ? nlohmann::ordered_json()
                                                               : nlohmann::ordered_json(use.pLink->uGroupNumber)}});
    out << JsonText({{"address", GrpAddrText(sub.wGrpAddr, TGrpAddrForm::ThreeLevel)},
                     {"value", sub.wGrpAddr},
                     {"id", sub.lId},
                     {"name", sub.strName},
                     {"uses", std::move(list)}})
        << "\n";
}

void WarnUnnumbered(const TProjectTables& project, const std::vector<TUse>& uses)
{
    const TDeviceSummary* pWarned = nullptr;
    for (const TUse& use : uses) {
        if (use.pLink->uGroupNumber != 0 || use.pDevice == pWarned)
            continue;
        pWarned = use.pDevice;
        TToolError::PrintWarning("device " + std::to_string(use.pDevice->lDeviceId) +
                                 " links more group addresses than a group number counts (" +
                                 std::to_string(TDeviceTables::nMaxNumberedGroupAddresses) +
                                 "), so it has no group numbers (see varnok check)");
    }
    for (const TProjectTables::TDeviceEntry& entry : project.Devices)
        if (!entry.Tables)
            TToolError::PrintError(entry.strFailure);
}

} // namespace

TUsesCommand::TUsesCommand(CLI::App& parent, std::string& strDbPath)
    : TCommand(parent, "uses", "List the device objects linked to a group address", strDbPath,
               {TCommandNeeds::TDatabase::Read, TCommandNeeds::TProject::Chosen})
{
    App().add_option("ADDRESS", strAddress, "main/middle/sub (1/2/5), main/sub (1/517) or free-level (2565)")->required();
    App().add_flag("--json", bJson, "print JSON instead of a table");
}

int TUsesCommand::Run()
{
    const uint16_t wGrpAddr = AddressArgument(strAddress).Value();
    const TProjectTables project(Session().Host(), TreeDeviceId(), Session().DevicesOf(Project().lProjectId),
                                 TDeviceTables::TScope::GroupAddressTable);
    Session().ExpectSoundReads();
    const TSubGroupEntry* pSub = FindSubGroup(project.Tree, wGrpAddr);
    if (!pSub)
        throw TToolError("project " + std::to_string(Project().lProjectId) + " '" + Project().strName +
                         "' has no group address " + GrpAddrText(wGrpAddr, TGrpAddrForm::ThreeLevel));
    const std::vector<TUse> uses = UsesOf(project, pSub->lId);
    WarnUnnumbered(project, uses);
    if (bJson)
        WriteJson(std::cout, *pSub, uses);
    else
        WriteText(std::cout, *pSub, uses);
    if (project.FailedCount() > 0)
        throw TToolError("the links of " + std::to_string(project.FailedCount()) + " devices could not be read; "
                         "their uses are not shown");
    return 0;
}
