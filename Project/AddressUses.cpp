/*
 * Matches the address tree with the device links by sub group id. Within first lists the sub
 * groups in range and notes each one's position, then goes once through the links and files each
 * under its sub group. Find is the same search over a range of one address.
 */
#include "AddressUses.h"

#include <unordered_map>

std::optional<TAddressUses> TAddressUses::Find(const TProjectTables& project, uint16_t wGrpAddr)
{
    std::vector<TAddressUses> found = Within(project, TAddressRange(TGroupAddressText::OfValue(wGrpAddr)));
    if (found.empty())
        return std::nullopt;
    return std::move(found.front());
}

std::vector<TAddressUses> TAddressUses::Within(const TProjectTables& project, const TAddressRange& range)
{
    std::vector<TAddressUses> found;
    // Positions in found rather than pointers, which would dangle when the vector grows. An id met
    // again is not inserted, so it gets no second entry.
    std::unordered_map<int32_t, size_t> indexOfId;
    for (const TMainGroupEntry& main : project.Tree.MainGroups)
        for (const TMiddleGroupEntry& middle : main.MiddleGroups)
            for (const TSubGroupEntry& sub : middle.SubGroups)
                if (range.Contains(TGroupAddressText::OfValue(sub.wGrpAddr)) && indexOfId.emplace(sub.lId, found.size()).second)
                    found.push_back({&sub, {}});
    for (const TProjectTables::TDeviceEntry& entry : project.Devices) {
        if (!entry.Tables)
            continue;
        for (const TObjectRow& object : entry.Tables->Objects)
            for (const TLinkRow& link : object.Links) {
                // A link to a sub group outside the range has no position and is passed over.
                const auto it = indexOfId.find(link.lSubGroupId);
                if (it != indexOfId.end())
                    found[it->second].Uses.push_back({&entry.Device, &object, &link});
            }
    }
    return found;
}
