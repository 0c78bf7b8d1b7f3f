// TEtsMiddleGroup: a middle group of the tree and its sub groups.
//
// A middle group keeps a copy of the host's DAL_MIDDLEGROUP record, the host
// interface pointer (not owned), and its sub groups twice: in the owned chain
// pSubGroup (load order) and in the sorted index pSubGroupTab (by
// SubgroupNumber; equal numbers keep load order), a heap table of exactly
// dwSubGroupAnzahl non-owning pointers. Iteration goes by the index, look-ups
// by number or id walk the chain. There is no limit on the number of sub
// groups.
//
// Ownership: a middle group owns its sub group chain, its index table and the
// rest of its own chain (pNext). Sub group pointers it hands out stay valid
// until this middle group is reloaded (Einlesen) or destroyed. Not copyable.
//
// Failures of the loading operations raise Exception with a location message
// (text, "\nFile: ", source path, "\nLine: ", line, "\n"); what was appended
// before the failure stays in the chain, the index is then not rebuilt.
#ifndef VARNOKEXT_SOURCE_ETSMIDDLEGROUP_H
#define VARNOKEXT_SOURCE_ETSMIDDLEGROUP_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "DalRecords.h"
#include "EtsSubGroup.h"
#include "VarnokExtExport.h"
#include "Vcl.h" // Exception, raised by the loads

class TEts2Cdi;

class VARNOKEXT_API TEtsMiddleGroup {
public:
    // Stores the host pointer and a copy of *pDalMiddleGroup (must not be
    // null); wMainMiddleNr = (wMainGroupNr << 3) | low 16 bits of
    // MiddlegroupNumber, in 16 bits. Empty chain, no index table, count 0,
    // cursor -1, pNext null. Calls no host operation.
    TEtsMiddleGroup(TEts2Cdi* pEts2Cdi, const DAL_MIDDLEGROUP* pDalMiddleGroup, uint16_t wMainGroupNr);
    // Destroys the sub group chain, frees the index table, then destroys the
    // rest of its own chain.
    ~TEtsMiddleGroup();
    TEtsMiddleGroup(const TEtsMiddleGroup&) = delete;
    TEtsMiddleGroup& operator=(const TEtsMiddleGroup&) = delete;
    // new and delete as for any class; the memory of freed middle groups is
    // kept for the next ones (as for sub groups: see TEtsSubGroup).
    static void* operator new(std::size_t dwSize);
    static void operator delete(void* pNode, std::size_t dwSize) noexcept;

    // ---- model ----------------------------------------------------------
    // Appends pMiddleGroup (taking ownership) at the end of the chain that
    // starts at this node.
    void Add(TEtsMiddleGroup* pMiddleGroup);
    // Appends pSubGroup (taking ownership) at the end of the sub group
    // chain; the index is not touched.
    void Insert(TEtsSubGroup* pSubGroup);
    // dwAnzahl plus the number of nodes from this one to the end of its chain.
    uint32_t Anzahl(uint32_t dwAnzahl) const;
    // The value of the first sub group of the chain with that SubgroupId;
    // 0xFFFF if none.
    uint16_t GetGrpAddr(int32_t lSubGroupId) const;
    // The first sub group of the chain whose SubgroupNumber equals the
    // (sign-extended) number; null if none.
    TEtsSubGroup* GetSubGrpInfo(int16_t wSubGroupNr) const;
    // Sorts the index by SubgroupNumber (stable); nothing when it is empty.
    void SortSubGroup();
    // Iteration over the index: First gives slot 0 (null when empty), Next
    // the slot after the cursor (null past the end, until First restarts).
    TEtsSubGroup* GetSubGroupFirst();
    TEtsSubGroup* GetSubGroupNext();

    // ---- loading ----------------------------------------------------------
    // Full load: discards the sub groups and the index, then reads every sub
    // group of MiddlegroupId from the host and rebuilds the index.
    // Raises "TMiddleGroup::Einlesen(): no Ets2Cdi!" (no host; nothing read)
    // or "EtsMiddleGroup::Einlesen()" (enumeration failed; the sub groups
    // read before stay in the chain, count 0, no index).
    void Einlesen();
    // Lazy load: appends the host's sub groups that are not in the chain yet
    // (by SubgroupId) and rebuilds the index; existing ones stay untouched.
    // Raises "TMiddleGroup::Einlesen(): no Ets2Cdi!" or
    // "EtsMiddleGroup::LoadSubGroups()" (the sub groups appended before stay
    // in the chain; the index keeps its previous state).
    void LoadSubGroups();
    // Whether a sub group with that SubgroupId is in the chain. Never fails.
    bool SubGroupGeladen(int32_t lSubGroupId) const;

    // ---- adding -----------------------------------------------------------
    // Hands out the sub group with that number: from the chain if there
    // (no host call), else read by lSubGroupId
    // (DalGetSubgroupData(3, lSubGroupId, MiddlegroupId)), appended, index
    // rebuilt, then looked up by wSubGroupNr again: null when the host's
    // record carries another number (the node stays in the tree).
    // Raises "EtsMiddleGroup::Einlesen()" when the host does not deliver the
    // record ("TMiddleGroup::Einlesen(): no Ets2Cdi!" without a host); the
    // out-argument is then left as it was.
    void ggfAddGroupAddress(TEtsSubGroup*& pSubGroupResult, int16_t wSubGroupNr, int32_t lSubGroupId);

    TEts2Cdi* pEts2Cdi;           // not owned
    TEtsSubGroup* pSubGroup;      // head of the sub group chain; owned
    TEtsSubGroup** pSubGroupTab;  // sorted index, dwSubGroupAnzahl slots; table owned, nodes not
    int32_t lSubGroupIndex;       // iteration cursor, -1 initially
    uint32_t dwSubGroupAnzahl;    // number of sub groups in the index
    uint16_t wMainMiddleNr;       // (main group number << 3) | middle group number
    TEtsMiddleGroup* pNext;       // next middle group of the chain; owned
    DAL_MIDDLEGROUP DalMiddleGroup; // copy of the host record

private:
    void RebuildSubIndex();
    // The index over the chain of dwCount sub groups, whose first dwKnown
    // are listed at pKnown (the rest follow them in the chain): the count, a
    // new table of exactly that many slots unless it is 0, then sorted
    // unless bSorted says the chain is in number order already.
    void ReplaceSubIndex(TEtsSubGroup* const* pKnown, uint32_t dwKnown, uint32_t dwCount, bool bSorted);
    void FreeSubGroupTab();

    // The slots of the table at pSubGroupTab as it was made (the count may
    // change after), for giving it back.
    uint32_t dwSubGroupTabSlots = 0;
};

#endif
