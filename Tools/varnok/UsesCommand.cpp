#include "UsesCommand.h"

#include <iostream>

#include <nlohmann/json.hpp>

#include "CountedText.h"
#include "GroupAddressLayout.h"
#include "JsonText.h"
#include "ProjectSession.h"
#include "AddressUses.h"
#include "ProjectTables.h"
#include "TextTable.h"
#include "ToolError.h"

namespace {

std::string GroupText(const TLinkRow& link)
{
    return link.uGroupNumber == 0 ? "-" : std::to_string(link.uGroupNumber);
}

void WriteText(std::ostream& out, const TSubGroupEntry& sub, const std::vector<TAddressUse>& uses)
{
    out << "Group address " << GrpAddrText(sub.wGrpAddr, TGrpAddrForm::ThreeLevel) << " '" << sub.strName << "' (id " << sub.lId
        << "): " << CountedText(uses.size(), "use") << "\n";
    if (uses.empty())
        return;
    TTextTable table({{"device", true}, {"device name", false}, {"object", true}, {"object name", false},
                      {"flag", true}, {"group", true}});
    for (const TAddressUse& use : uses)
        table.AddRow({std::to_string(use.pDevice->lDeviceId), use.pDevice->strName,
                      std::to_string(use.pObject->uObjectNumber), use.pObject->strObjectName,
                      std::to_string(use.pLink->wLinkFlag), GroupText(*use.pLink)});
    table.Write(out);
}

void WriteJson(std::ostream& out, const TSubGroupEntry& sub, const std::vector<TAddressUse>& uses)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const TAddressUse& use : uses)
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

void WarnUnnumbered(const TProjectTables& project, const std::vector<TAddressUse>& uses)
{
    const TDeviceSummary* pWarned = nullptr;
    for (const TAddressUse& use : uses) {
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
    const std::optional<TAddressUses> found = TAddressUses::Find(project, wGrpAddr);
    if (!found)
        throw TToolError("project " + std::to_string(Project().lProjectId) + " '" + Project().strName +
                         "' has no group address " + GrpAddrText(wGrpAddr, TGrpAddrForm::ThreeLevel));
    WarnUnnumbered(project, found->Uses);
    if (bJson)
        WriteJson(std::cout, *found->pSubGroup, found->Uses);
    else
        WriteText(std::cout, *found->pSubGroup, found->Uses);
    if (project.FailedCount() > 0)
        throw TToolError("the links of " + std::to_string(project.FailedCount()) + " devices could not be read; "
                         "their uses are not shown");
    return 0;
}
