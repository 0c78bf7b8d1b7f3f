// TEtsSubGroup: one group address of the tree, a leaf below a middle group.
//
// A sub group keeps a copy of the host's DAL_SUBGROUP record, the host
// interface pointer (not owned) and its 16-bit group address value:
//   bits 14..11 main group, 10..8 middle group, 7..0 sub group number;
//   0xFFFF (ETS_GRPADDR_NONE) stands for no group address.
// The value is composed in 16-bit arithmetic without masking, so numbers out
// of range spill into the fields above (sub group 300 under 1/0 gives 0x092C).
//
// Ownership: a sub group owns the rest of its chain (pNext); destroying it
// destroys every sub group after it. Nodes are not copyable.
#ifndef VARNOKEXT_SOURCE_ETSSUBGROUP_H
#define VARNOKEXT_SOURCE_ETSSUBGROUP_H

#include <cstddef>
#include <cstdint>

#include "DalProtocol.h" // ETS_GRPADDR_NONE
#include "DalRecords.h"
#include "VarnokExtExport.h"

class TEts2Cdi;

class VARNOKEXT_API TEtsSubGroup {
public:
    // Stores the host pointer and a copy of *pDalSubGroup (must not be null);
    // wGrpAddr = (wMainMiddleNr << 8) | low 16 bits of SubgroupNumber, in 16
    // bits; pNext null.
    TEtsSubGroup(TEts2Cdi* pEts2Cdi, const DAL_SUBGROUP* pDalSubGroup, uint16_t wMainMiddleNr);
    // Destroys the rest of the chain (iteratively, however long it is).
    ~TEtsSubGroup();
    TEtsSubGroup(const TEtsSubGroup&) = delete;
    TEtsSubGroup& operator=(const TEtsSubGroup&) = delete;
    // new and delete as for any class (a caller may create and free sub
    // groups too); the memory of freed sub groups is kept for the next ones
    // (it stays with the process), so that reloading a tree does not ask the
    // system for fresh pages.
    static void* operator new(std::size_t dwSize);
    static void operator delete(void* pNode, std::size_t dwSize) noexcept;

    // Appends pSubGroup (taking ownership) at the end of the chain that
    // starts at this node.
    void Add(TEtsSubGroup* pSubGroup);
    // dwAnzahl plus the number of nodes from this one to the end of its chain.
    uint32_t Anzahl(uint32_t dwAnzahl) const;
    // This node's group address value.
    uint16_t GetGrpAddr() const;
    // wGrpAddr if lSubGroupId is this node's SubgroupId, else 0xFFFF; looks
    // at this node only, not at its chain.
    uint16_t GetGrpAddr(int32_t lSubGroupId) const;

    TEts2Cdi* pEts2Cdi;       // not owned
    TEtsSubGroup* pNext;      // next sub group of the chain; owned
    uint16_t wGrpAddr;        // group address value
    DAL_SUBGROUP DalSubGroup; // copy of the host record

private:
    // The full load's way to make a node (TEtsSubGroupSupply::NewInPlace):
    // the node the public constructor makes, with the record copied inline,
    // so that the load's loop makes it without a call. Defined inside the
    // library only.
    friend class TEtsSubGroupSupply;
    struct TInPlace {
    };
    inline TEtsSubGroup(TInPlace, TEts2Cdi* pEts2Cdi, const DAL_SUBGROUP& record, uint16_t wMainMiddleNr);
};

#endif
