/*
 * Narrows a copy of the tree level by level, leaving the caller's tree as it was. For 1/2/3 it
 * keeps main group 1, in it middle group 2, in that address 3, and stops early at the level the
 * range names.
 */
#include "SnapshotRange.h"

#include <algorithm>

namespace {

// Keeps the elements whose number is the wanted one; false when none is left.
template <class TEntry>
bool KeepNumber(std::vector<TEntry>& entries, int lNumber)
{
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const TEntry& entry) { return entry.lNumber != lNumber; }),
                  entries.end());
    return !entries.empty();
}

} // namespace

std::optional<TGroupTreeSnapshot> SnapshotWithin(const TGroupTreeSnapshot& tree, const TAddressRange& range)
{
    const TGroupAddressText* pPlace = range.Place();
    if (!pPlace)
        return tree;
    TGroupTreeSnapshot part = tree;
    if (!KeepNumber(part.MainGroups, pPlace->lMain))
        return std::nullopt;
    if (pPlace->Level == TGroupAddressText::TLevel::Main)
        return part;
    // Refers into part, so the erasing below changes the result itself; front() is valid because
    // KeepNumber has just found an entry.
    TMainGroupEntry& main = part.MainGroups.front();
    if (!KeepNumber(main.MiddleGroups, pPlace->lMiddle))
        return std::nullopt;
    if (pPlace->Level == TGroupAddressText::TLevel::Middle)
        return part;
    if (!KeepNumber(main.MiddleGroups.front().SubGroups, pPlace->lSub))
        return std::nullopt;
    return part;
}
