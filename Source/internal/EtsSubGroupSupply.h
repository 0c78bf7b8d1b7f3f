// TEtsSubGroupSupply: the new sub groups of one load. Their memory comes
// from the sub groups' node cache (the one TEtsSubGroup's operator new and
// delete use) in runs of up to RUN_MAX blocks, whatever the cache keeps (a
// new chunk is cut only when it keeps none), so that a load locks the cache
// once per run rather than once per node; the blocks a load did not use go
// back when the supply ends; a supply's first run is as long as the last
// supply used (a middle group is usually as full as the one before), so that
// few are given back. While a node is made, the lines of the block
// two ahead are fetched, so that copying a record does not wait for memory.
// A node it makes is freed as any sub group (delete). Internal to the
// library; one supply per load (a whole tree's: TEtsSubGroupLoadScope), not
// shared between threads.
#ifndef VARNOKEXT_SOURCE_ETSSUBGROUPSUPPLY_H
#define VARNOKEXT_SOURCE_ETSSUBGROUPSUPPLY_H

#include <cstddef>
#include <atomic>
#include <cstdint>
#include <new>

#include "DalRecords.h"
#include "EtsSubGroup.h"
#include "EtsWideMoves.h"
#include "GroupAddressLayout.h"

class TEts2Cdi;
class TEtsNodeCache;

#if defined(__has_builtin)
#if __has_builtin(__builtin_prefetch)
#define VARNOKEXT_PREFETCH_BUILTIN 1
#endif
#endif

class TEtsSubGroupSupply {
public:
    TEtsSubGroupSupply() = default;
    ~TEtsSubGroupSupply();
    TEtsSubGroupSupply(const TEtsSubGroupSupply&) = delete;
    TEtsSubGroupSupply& operator=(const TEtsSubGroupSupply&) = delete;

    // new TEtsSubGroup(pEts2Cdi, &record, wMainMiddleNr), in a block of the
    // current run; throws std::bad_alloc as new does. Inline: a load makes
    // one node per record it reads.
    TEtsSubGroup* New(TEts2Cdi* pEts2Cdi, const DAL_SUBGROUP& record, uint16_t wMainMiddleNr)
    {
        // The constructor cannot throw, so the block cannot be lost here.
        return ::new (NextBlock()) TEtsSubGroup(pEts2Cdi, &record, wMainMiddleNr);
    }
    // The same node, made inline (the record copied with the moves of the
    // function this is built into: see EtsWideMoves.h).
    TEtsSubGroup* NewInPlace(TEts2Cdi* pEts2Cdi, const DAL_SUBGROUP& record, uint16_t wMainMiddleNr)
    {
        return ::new (NextBlock()) TEtsSubGroup(TEtsSubGroup::TInPlace{}, pEts2Cdi, record, wMainMiddleNr);
    }

    // The cache of freed sub group blocks; never destroyed, so that sub
    // groups freed during the process's exit still find it.
    static TEtsNodeCache& Cache();
    // Destroys every sub group of the chain at pHead, as deleting each in
    // turn does (pHead ends null), and gives their blocks back to the cache
    // in runs: one lock per run rather than one per node.
    static void FreeChain(TEtsSubGroup*& pHead) noexcept;

private:
    // A full middle group (sub numbers 0..255) in one run.
    static constexpr size_t RUN_MAX = 256;
    static constexpr size_t CACHE_LINE = 64;

    // The next block of the run, the run renewed when it is used up.
    void* NextBlock()
    {
        if (dwNext == dwCount)
            TakeRun();
        // Two nodes ahead: a node's time is about as long as memory takes.
        if (dwNext + 2 < dwCount)
            PrefetchForWrite(Blocks[dwNext + 2]);
        return Blocks[dwNext++];
    }
    // A new run from the cache (the current one is used up).
    void TakeRun();
    // How many blocks the last supply that ended made into nodes: a hint for
    // the length of a first run only, shared by every thread.
    static std::atomic<size_t> LastUsed;
    static constexpr size_t RUN_MIN = 16;
    // Asks the processor to fetch every line of the block at pBlock for
    // writing, so that the node made there does not wait for memory;
    // nothing where the compiler has no way to ask.
    static void PrefetchForWrite(const void* pBlock)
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

    void* Blocks[RUN_MAX];
    size_t dwNext = 0;  // the next unused block of the run
    size_t dwCount = 0; // blocks in the run
    size_t dwUsed = 0;  // blocks of earlier runs made into nodes
};

inline TEtsSubGroup::TEtsSubGroup(TInPlace, TEts2Cdi* pEts2Cdi, const DAL_SUBGROUP& record, uint16_t wMainMiddleNr)
    : pEts2Cdi(pEts2Cdi),
      pNext(nullptr),
      wGrpAddr(GrpAddrFromMainMiddle(wMainMiddleNr, static_cast<uint16_t>(record.SubgroupNumber)))
{
    EtsCopyRecordInPieces(DalSubGroup, record);
}

#endif
