#include "EtsSubGroupSupply.h"

#include <algorithm>

#include "EtsNodeCache.h"
#include "EtsSubGroup.h"

TEtsNodeCache& TEtsSubGroupSupply::Cache()
{
    static TEtsNodeCache* const pCache = new TEtsNodeCache(sizeof(TEtsSubGroup));
    return *pCache;
}

std::atomic<size_t> TEtsSubGroupSupply::LastUsed{RUN_MAX};

TEtsSubGroupSupply::~TEtsSubGroupSupply()
{
    Cache().ReleaseMany(Blocks + dwNext, dwCount - dwNext);
    LastUsed.store(dwUsed + dwNext, std::memory_order_relaxed);
}

void TEtsSubGroupSupply::FreeChain(TEtsSubGroup*& pHead) noexcept
{
    if (pHead == nullptr)
        return;
    TEtsNodeCache& cache = Cache();
    void* pFreed[RUN_MAX];
    size_t dwFreed = 0;
    while (pHead) {
        TEtsSubGroup* const pNode = pHead;
        pHead = pNode->pNext;
        pNode->pNext = nullptr;
        // Detached, it has nothing more to destroy; its block goes where
        // TEtsSubGroup's operator delete would send it.
        pNode->~TEtsSubGroup();
        pFreed[dwFreed++] = pNode;
        if (dwFreed == RUN_MAX) {
            cache.ReleaseMany(pFreed, dwFreed);
            dwFreed = 0;
        }
    }
    cache.ReleaseMany(pFreed, dwFreed);
}

void TEtsSubGroupSupply::TakeRun()
{
    const bool bFirst = dwCount == 0;
    dwUsed += dwNext;
    dwNext = dwCount = 0;
    const size_t dwHint = LastUsed.load(std::memory_order_relaxed);
    const size_t dwWanted = bFirst ? std::min(RUN_MAX, std::max(RUN_MIN, dwHint)) : RUN_MAX;
    dwCount = Cache().AllocateMany(Blocks, dwWanted);
}
