#include "EtsSubGroupSupply.h"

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

void TEtsSubGroupSupply::TakeRun()
{
    dwNext = dwCount = 0;
    dwCount = Cache().AllocateMany(Blocks, RUN_MAX);
}
