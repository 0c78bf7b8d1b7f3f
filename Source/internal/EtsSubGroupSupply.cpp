#include "EtsSubGroupSupply.h"

#include <algorithm>
#include <new>

#include "EtsNodeCache.h"
#include "EtsSubGroup.h"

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
        // Runs double, so a middle group of a few sub groups takes few blocks.
        const size_t dwRun = dwCount == 0 ? RUN_FIRST : std::min(dwCount * 2, RUN_MAX);
        dwNext = dwCount = 0;
        Cache().AllocateMany(Blocks, dwRun);
        dwCount = dwRun;
    }
    // The constructor cannot throw, so the block cannot be lost here.
    return ::new (Blocks[dwNext++]) TEtsSubGroup(pEts2Cdi, &record, wMainMiddleNr);
}
