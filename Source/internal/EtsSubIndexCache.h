// TEtsSubIndexCache: the sub group index tables of middle groups, kept when
// freed for the next table of the same size. Each table is a heap table of
// exactly its count of slots, made by new[] and, when not kept, freed by
// delete[]; a full load makes one per middle group, and the heap's own
// bookkeeping for that is slow with some C runtimes (the Windows heap's
// about 0.1 µs a table). Keeps tables of up to MAX_SLOTS slots, MAX_KEPT_SLOTS
// slots in all (a tree of 65,536 addresses), and frees any beyond. Safe to
// use from several threads at once. Under AddressSanitizer it keeps none,
// so that the sanitizer sees each table's lifetime. Internal to the library.
#ifndef VARNOKEXT_SOURCE_ETSSUBINDEXCACHE_H
#define VARNOKEXT_SOURCE_ETSSUBINDEXCACHE_H

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

class TEtsSubGroup;

class TEtsSubIndexCache {
public:
    // The one cache; never destroyed, so that tables freed during the
    // process's exit still find it.
    static TEtsSubIndexCache& Instance();

    // A table of exactly dwSlots (at least 1) slots, contents unspecified;
    // throws std::bad_alloc as new[] does.
    TEtsSubGroup** Allocate(uint32_t dwSlots);
    // Takes back a table of dwSlots slots that Allocate handed out (null:
    // nothing).
    void Release(TEtsSubGroup** pTable, uint32_t dwSlots) noexcept;

private:
    static constexpr uint32_t MAX_SLOTS = 256;
    static constexpr size_t MAX_KEPT_SLOTS = 65536;

    TEtsSubIndexCache() = default;

    std::mutex Lock;
    // Kept[n]: the kept tables of n slots, the last taken back last.
    std::vector<TEtsSubGroup**> Kept[MAX_SLOTS + 1];
    size_t dwKeptSlots = 0;
};

#endif
