#include "AddressUses.h"

namespace {

const TSubGroupEntry* FindSubGroup(const TGroupTreeSnapshot& tree, uint16_t wGrpAddr)
{
    for (const TMainGroupEntry& main : tree.MainGroups)
        for (const TMiddleGroupEntry& middle : main.MiddleGroups)
            for (const TSubGroupEntry& sub : middle.SubGroups)
                if (sub.wGrpAddr == wGrpAddr)
                    return &sub;
    return nullptr;
}

} // namespace

std::optional<TAddressUses> TAddressUses::Find(const TProjectTables& project, uint16_t wGrpAddr)
{
    TAddressUses found;
    found.pSubGroup = FindSubGroup(project.Tree, wGrpAddr);
    if (!found.pSubGroup)
        return std::nullopt;
    for (const TProjectTables::TDeviceEntry& entry : project.Devices) {
        if (!entry.Tables)
            continue;
        for (const TObjectRow& object : entry.Tables->Objects)
            for (const TLinkRow& link : object.Links)
                if (link.lSubGroupId == found.pSubGroup->lId)
                    found.Uses.push_back({&entry.Device, &object, &link});
    }
    return found;
}
