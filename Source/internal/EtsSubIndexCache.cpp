#include "EtsSubIndexCache.h"

#include <new>

#include "EtsKeepFreed.h"

TEtsSubIndexCache& TEtsSubIndexCache::Instance()
{
    static TEtsSubIndexCache* const pCache = new TEtsSubIndexCache();
    return *pCache;
}

TEtsSubGroup** TEtsSubIndexCache::Allocate(uint32_t dwSlots)
{
    if (ETS_KEEP_FREED && dwSlots <= MAX_SLOTS) {
        std::lock_guard<std::mutex> guard(Lock);
        std::vector<TEtsSubGroup**>& kept = Kept[dwSlots];
        if (!kept.empty()) {
            TEtsSubGroup** const pTable = kept.back();
            kept.pop_back();
            dwKeptSlots -= dwSlots;
            return pTable;
        }
    }
    return new TEtsSubGroup*[dwSlots];
}

void TEtsSubIndexCache::Release(TEtsSubGroup** pTable, uint32_t dwSlots) noexcept
{
    if (pTable == nullptr)
        return;
    if (ETS_KEEP_FREED && dwSlots <= MAX_SLOTS) {
        std::lock_guard<std::mutex> guard(Lock);
        if (dwKeptSlots + dwSlots <= MAX_KEPT_SLOTS) {
            try {
                Kept[dwSlots].push_back(pTable);
                dwKeptSlots += dwSlots;
                return;
            } catch (const std::bad_alloc&) {
                // No room to list it: freed below instead.
            }
        }
    }
    delete[] pTable;
}
