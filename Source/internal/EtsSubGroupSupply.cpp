#include "EtsSubGroupSupply.h"

#include <cstddef>
#include <new>

#include "EtsNodeCache.h"
#include "EtsSubGroup.h"

namespace {

#if defined(__has_builtin)
#if __has_builtin(__builtin_prefetch)
#define VARNOKEXT_PREFETCH_BUILTIN 1
#endif
#endif

constexpr size_t CACHE_LINE = 64;

// Asks the processor to fetch every line of the block at pBlock for
// writing, so that the node made there next does not wait for memory;
// nothing where the compiler has no way to ask.
void PrefetchForWrite(void* pBlock)
{
#ifdef VARNOKEXT_PREFETCH_BUILTIN
    const char* const p = static_cast<const char*>(pBlock);
    for (size_t i = 0; i < sizeof(TEtsSubGroup); i += CACHE_LINE)
        __builtin_prefetch(p + i, 1);
    __builtin_prefetch(p + sizeof(TEtsSubGroup) - 1, 1);
#else
    static_cast<void>(pBlock);
#endif
}

} // namespace

TEtsNodeCache& TEtsSubGroupSupply::Cache()
{
    static TEtsNodeCache* const pCache = new TEtsNodeCache(sizeof(TEtsSubGroup));
    return *pCache;
}

TEtsSubGroupSupply::~TEtsSubGroupSupply()
{
    Cache().ReleaseMany(Blocks + dwNext, dwCount - dwNext);
}

TEtsSubGroup* TEtsSubGroupSupply::New(TEts2Cdi* pEts2Cdi, const DAL_SUBGROUP& record, uint16_t wMainMiddleNr)
{
    if (dwNext == dwCount) {
        dwNext = dwCount = 0;
        dwCount = Cache().AllocateMany(Blocks, RUN_MAX);
    }
    if (dwNext + 1 < dwCount)
        PrefetchForWrite(Blocks[dwNext + 1]);
    // The constructor cannot throw, so the block cannot be lost here.
    return ::new (Blocks[dwNext++]) TEtsSubGroup(pEts2Cdi, &record, wMainMiddleNr);
}
