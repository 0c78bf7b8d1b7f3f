#include "EtsNodeCache.h"

#include <algorithm>
#include <functional>
#include <new>

#include "EtsKeepFreed.h"

namespace {

size_t BlockSize(size_t dwSize)
{
    const size_t dwAlign = alignof(void*);
    return (std::max(dwSize, sizeof(void*)) + dwAlign - 1) / dwAlign * dwAlign;
}

} // namespace

TEtsNodeCache::TEtsNodeCache(size_t dwBlockSize, size_t dwChunkBlocks)
    : dwBlockSize(BlockSize(dwBlockSize)), dwChunkBlocks(std::max<size_t>(dwChunkBlocks, 1))
{
}

void* TEtsNodeCache::Allocate()
{
    void* pBlock = nullptr;
    AllocateMany(&pBlock, 1);
    return pBlock;
}

void TEtsNodeCache::Release(void* pBlock) noexcept
{
    if (pBlock != nullptr)
        ReleaseMany(&pBlock, 1);
}

size_t TEtsNodeCache::AllocateMany(void** pBlocks, size_t dwMax)
{
    if (!ETS_KEEP_FREED) {
        pBlocks[0] = ::operator new(dwBlockSize);
        return 1;
    }
    std::lock_guard<std::mutex> guard(Lock);
    if (Kept.empty())
        AddChunk();
    const size_t dwCount = std::min(dwMax, Kept.size());
    // Last in, first out, and each run in ascending address order, whichever
    // way its blocks came back (a tree freed front to back returns them in
    // load order, a new chunk is kept in reverse): the processor's
    // prefetching follows a run that goes up best.
    const auto first = Kept.end() - static_cast<std::ptrdiff_t>(dwCount);
    if (std::less<void*>()(*first, Kept.back()))
        std::copy(first, Kept.end(), pBlocks);
    else
        std::reverse_copy(first, Kept.end(), pBlocks);
    Kept.resize(Kept.size() - dwCount);
    return dwCount;
}

void TEtsNodeCache::ReleaseMany(void* const* pBlocks, size_t dwCount) noexcept
{
    // A load that used its whole run gives nothing back: no lock for that.
    if (dwCount == 0)
        return;
    if (!ETS_KEEP_FREED) {
        for (size_t i = 0; i < dwCount; ++i)
            ::operator delete(pBlocks[i]);
        return;
    }
    std::lock_guard<std::mutex> guard(Lock);
    // Within the capacity (every block ever cut fits), so this never
    // allocates; a block that did not come from here (a caller deleting a
    // larger object through a sub group pointer) could exceed it, and is
    // then left to the process rather than risk a failure here.
    const size_t dwFits = std::min(dwCount, Kept.capacity() - Kept.size());
    Kept.insert(Kept.end(), pBlocks, pBlocks + dwFits);
}

void TEtsNodeCache::AddChunk()
{
    // Room in the stack for the new blocks first: if that fails, nothing
    // has changed.
    const size_t dwNeeded = dwCut + dwChunkBlocks;
    if (Kept.capacity() < dwNeeded)
        Kept.reserve(std::max(2 * Kept.capacity(), dwNeeded));
    char* const pChunk = static_cast<char*>(::operator new(dwBlockSize * dwChunkBlocks));
    // Kept in reverse, so that the chunk is handed out front to back.
    for (size_t i = dwChunkBlocks; i-- > 0;)
        Kept.push_back(pChunk + i * dwBlockSize);
    dwCut += dwChunkBlocks;
}
