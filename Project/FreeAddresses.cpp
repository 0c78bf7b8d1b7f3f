#include "FreeAddresses.h"

#include <vector>

#include "GroupRangeStore.h"

std::vector<TGroupAddressText> FreeAddresses(TSqliteDatabase& db, int32_t lProjectId, const TAddressRange& range,
                                             size_t nCount)
{
    std::vector<bool> taken(TGroupAddressText::lFreeMax + 1, false);
    for (uint16_t wValue : TGroupRangeStore(db).AddressValues(lProjectId, range.Place()))
        taken[wValue] = true;
    std::vector<TGroupAddressText> free;
    for (uint32_t uValue = range.FirstValue(); uValue <= range.LastValue() && free.size() < nCount; ++uValue)
        if (!taken[uValue])
            free.push_back(TGroupAddressText::OfValue(static_cast<uint16_t>(uValue)));
    return free;
}
