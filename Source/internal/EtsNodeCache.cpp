#include "EtsNodeCache.h"

#include <new>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool CACHE_ON = false;
#else
constexpr bool CACHE_ON = true;
#endif

} // namespace

TEtsNodeCache::TEtsNodeCache(size_t dwBlockSize, size_t dwMaxKept)
    : dwBlockSize(dwBlockSize < sizeof(TFreeBlock) ? sizeof(TFreeBlock) : dwBlockSize), dwMaxKept(dwMaxKept)
{
}

void* TEtsNodeCache::Allocate()
{
    if (CACHE_ON) {
        std::lock_guard<std::mutex> guard(Lock);
        if (pFree != nullptr) {
            TFreeBlock* pBlock = pFree;
            pFree = pBlock->pNext;
            --dwKept;
            return pBlock;
        }
    }
    return ::operator new(dwBlockSize);
}

void TEtsNodeCache::Release(void* pBlock) noexcept
{
    if (pBlock == nullptr)
        return;
    if (CACHE_ON) {
        std::lock_guard<std::mutex> guard(Lock);
        if (dwKept < dwMaxKept) {
            pFree = new (pBlock) TFreeBlock{pFree};
            ++dwKept;
            return;
        }
    }
    ::operator delete(pBlock);
}
