// TEtsNodeCache: the memory of tree nodes of one size. Blocks are cut from
// chunks of neighbouring blocks (CHUNK_BLOCKS unless the cache says
// otherwise: a full tree of sub groups fits in a few), and the blocks of
// freed nodes are kept for the next nodes of that size. So a tree lies in
// memory in load order, block after block without the heap's bookkeeping
// between them (a stream the processor's prefetching follows), and a tree
// that is reloaded (or replaced by a new one) reuses the memory of the nodes
// it discarded instead of asking the system for fresh pages, which the
// system must zero first. Internal to the library.
//
// The chunks stay with the process: its memory for nodes is the most it ever
// held at once. The kept blocks are listed in a stack of their addresses
// rather than linked through themselves, so that handing one out does not
// first have to read the block (a cache miss per node on a large tree); the
// last block taken back is the first handed out again (the memory most
// likely still in the processor's caches), and a run handed out goes up in
// address order whichever way its blocks came back. A load takes and gives
// back runs of blocks at once (AllocateMany, ReleaseMany): one lock per run
// instead of one per node. Safe to use from several threads at once. Under
// AddressSanitizer every block comes from the global operator new and goes
// back to the global operator delete, so that the sanitizer still sees each
// node's lifetime.
#ifndef VARNOKEXT_SOURCE_ETSNODECACHE_H
#define VARNOKEXT_SOURCE_ETSNODECACHE_H

#include <cstddef>
#include <mutex>
#include <vector>

class TEtsNodeCache {
public:
    // A chunk of sub groups: a full tree's in a few.
    static constexpr size_t CHUNK_BLOCKS = 4096;

    // dwBlockSize: the size of every block (at least a pointer's; rounded up
    // to a pointer's alignment); dwChunkBlocks (at least 1): the blocks of a
    // chunk.
    explicit TEtsNodeCache(size_t dwBlockSize, size_t dwChunkBlocks = CHUNK_BLOCKS);
    TEtsNodeCache(const TEtsNodeCache&) = delete;
    TEtsNodeCache& operator=(const TEtsNodeCache&) = delete;

    // A block of dwBlockSize bytes; throws std::bad_alloc as operator new does.
    void* Allocate();
    // Takes back a block that Allocate or AllocateMany handed out (null:
    // nothing).
    void Release(void* pBlock) noexcept;
    // Up to dwMax (at least 1) blocks into pBlocks; returns how many: the
    // kept blocks, or a new chunk's when none is kept (without chunks, under
    // AddressSanitizer: one). Throws std::bad_alloc, having changed nothing,
    // when the system has no memory for a new chunk.
    size_t AllocateMany(void** pBlocks, size_t dwMax);
    // Takes back dwCount blocks that Allocate or AllocateMany handed out.
    void ReleaseMany(void* const* pBlocks, size_t dwCount) noexcept;

private:
    // Cuts a new chunk into blocks and keeps them all (under the lock).
    void AddChunk();

    const size_t dwBlockSize;
    const size_t dwChunkBlocks;
    std::mutex Lock;
    // The free blocks, the last taken back last. Its capacity is kept at
    // least dwCut, the number of blocks cut, so that taking one back never
    // needs memory.
    std::vector<void*> Kept;
    size_t dwCut = 0;
};

#endif
