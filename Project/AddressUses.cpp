#include "AddressUses.h"

#include <unordered_map>

namespace {

using TIndexOfId = std::unordered_map<int32_t, size_t>;

// An entry for every address of the range, in tree order; indexOfId finds
// an entry by its sub group id.
std::vector<TAddressUses> AddressesWithin(const TProjectTables& project, const TAddressRange& range,
                                          TIndexOfId& indexOfId)
{
    std::vector<TAddressUses> found;
    for (const TMainGroupEntry& main : project.Tree.MainGroups)
        for (const TMiddleGroupEntry& middle : main.MiddleGroups)
            for (const TSubGroupEntry& sub : middle.SubGroups)
                if (range.Contains(TGroupAddressText::OfValue(sub.wGrpAddr)) && indexOfId.emplace(sub.lId, found.size()).second)
                    found.push_back({&sub, {}});
    return found;
}

void AddUsesOf(const TDeviceSummary& device, const TDeviceTables& tables, const TIndexOfId& indexOfId,
               std::vector<TAddressUses>& found)
{
    for (const TObjectRow& object : tables.Objects)
        for (const TObjectLink& link : object.Links) {
            const auto it = indexOfId.find(link.lSubGroupId);
            if (it != indexOfId.end())
                found[it->second].Uses.push_back(
                    {&device, {object.lDeviceObjectId, object.uObjectNumber, object.strObjectName, {}}, link});
        }
}

} // namespace

std::optional<TAddressUses> TAddressUses::Find(const TProjectTables& project, uint16_t wGrpAddr)
{
    std::vector<TAddressUses> found = Within(project, TAddressRange(TGroupAddressText::OfValue(wGrpAddr)));
    if (found.empty())
        return std::nullopt;
    return std::move(found.front());
}

std::vector<TAddressUses> TAddressUses::Within(const TProjectTables& project, const TAddressRange& range)
{
    TIndexOfId indexOfId;
    std::vector<TAddressUses> found = AddressesWithin(project, range, indexOfId);
    for (const TProjectTables::TDeviceEntry& entry : project.Devices)
        if (entry.Tables)
            AddUsesOf(entry.Device, *entry.Tables, indexOfId, found);
    return found;
}

std::vector<TAddressUses> TAddressUses::WithinEach(TProjectTables& project, const std::vector<TDeviceSummary>& devices,
                                                   const TAddressRange& range, TDeviceTables::TScope scope)
{
    TIndexOfId indexOfId;
    std::vector<TAddressUses> found = AddressesWithin(project, range, indexOfId);
    for (const TDeviceSummary& device : devices) {
        TProjectTables::TDeviceEntry entry = project.TablesOf(device, scope);
        if (entry.Tables)
            AddUsesOf(device, *entry.Tables, indexOfId, found);
        else
            project.Devices.push_back(std::move(entry));
    }
    return found;
}
