// TTreeFloor: the floor a full tree load is measured against. It makes the
// same host calls in the same order as TEtsGruppenAdressen::Einlesen (the
// device record, then each main group's middle groups, each middle group's
// sub groups) and has the host copy each record once, straight into the next
// slot of arrays sized once for the whole project.
#ifndef VARNOKEXT_BENCH_TREEFLOOR_H
#define VARNOKEXT_BENCH_TREEFLOOR_H

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "DalRecords.h"

class TEts2Cdi;

// Memory that begins on a cache line, as the library's read buffer does (and
// a sub group record is six lines long, so every slot does): the host's copy
// into a record that begins 16 bytes into a line, where a large vector's
// memory begins here, takes about a tenth longer, which would make the floor
// slower than it has to be.
template <class T>
struct TCacheLineAllocator {
    using value_type = T;
    static constexpr std::align_val_t LINE{64};
    TCacheLineAllocator() = default;
    template <class U>
    TCacheLineAllocator(const TCacheLineAllocator<U>&) noexcept
    {
    }
    T* allocate(size_t dwCount) { return static_cast<T*>(::operator new(dwCount * sizeof(T), LINE)); }
    void deallocate(T* p, size_t) noexcept { ::operator delete(p, LINE); }
    bool operator==(const TCacheLineAllocator&) const noexcept { return true; }
    bool operator!=(const TCacheLineAllocator&) const noexcept { return false; }
};

class TTreeFloor {
public:
    // Arrays for a project of that many main, middle and sub groups in all
    // (each with one spare slot for the buffer of the read that answers "no
    // more").
    TTreeFloor(size_t dwMainGroups, size_t dwMiddleGroups, size_t dwSubGroups);

    // One load of lDeviceId's project from host; returns the sub groups read.
    size_t Load(TEts2Cdi& host, int32_t lDeviceId);

private:
    template <class TRecord>
    using TSlots = std::vector<TRecord, TCacheLineAllocator<TRecord>>;
    TSlots<DAL_MAINGROUP> Main;
    TSlots<DAL_MIDDLEGROUP> Middle;
    TSlots<DAL_SUBGROUP> Sub;
};

#endif
