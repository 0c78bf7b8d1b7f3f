// TEtsNodeCache: the memory of freed tree nodes of one size, kept for the
// next nodes of that size, up to a limit. A tree that is reloaded (or
// replaced by a new one) then reuses the memory of the nodes it discarded
// instead of asking the system for fresh pages, which the system must zero
// first: for a full tree that costs about as much as reading it from an
// in-memory host. Internal to the library.
//
// Blocks come from the global operator new and, beyond the limit, go back to
// the global operator delete; the blocks kept stay with the process. Safe to
// use from several threads at once. Under AddressSanitizer every call passes
// straight through, so that the sanitizer still sees each node's lifetime.
#ifndef VARNOKEXT_SOURCE_ETSNODECACHE_H
#define VARNOKEXT_SOURCE_ETSNODECACHE_H

#include <cstddef>
#include <mutex>

class TEtsNodeCache {
public:
    // dwBlockSize: the size of every block (at least a pointer's);
    // dwMaxKept: the most freed blocks kept at once.
    TEtsNodeCache(size_t dwBlockSize, size_t dwMaxKept);
    TEtsNodeCache(const TEtsNodeCache&) = delete;
    TEtsNodeCache& operator=(const TEtsNodeCache&) = delete;

    // A block of dwBlockSize bytes: a kept one if there is one, else a new
    // one; throws std::bad_alloc as operator new does.
    void* Allocate();
    // Takes back a block that Allocate handed out (null: nothing).
    void Release(void* pBlock) noexcept;

private:
    struct TFreeBlock {
        TFreeBlock* pNext;
    };

    const size_t dwBlockSize;
    const size_t dwMaxKept;
    std::mutex Lock;
    TFreeBlock* pFree = nullptr; // the kept blocks
    size_t dwKept = 0;
};

#endif
