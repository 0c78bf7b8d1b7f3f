// TEtsMainGroup: a main group of the tree and its middle groups.
//
// A main group keeps a copy of the host's DAL_MAINGROUP record, the host
// interface pointer (not owned), and its middle groups twice: in the owned
// chain pMiddleGroup (load order) and in the sorted index pMiddleGroupTab of
// MAX_MIDDLE_GROUP_ANZAHL non-owning slots (by MiddlegroupNumber; equal
// numbers keep load order). Iteration goes by the index, look-ups by number
// or id walk the chain.
//
// When a load finds more than 8 middle groups, the chain keeps all of them
// and dwMiddleGroupAnzahl their number, but the index is left empty: the
// iteration hands out nothing until the next successful rebuild.
//
// Ownership: a main group owns its middle group chain (and through it the
// sub groups) and the rest of its own chain (pNext). Pointers it hands out
// stay valid until this main group is reloaded (Einlesen) or destroyed. Not
// copyable.
//
// Failures raise Exception with a location message (text, "\nFile: ",
// source path, "\nLine: ", line, "\n"); what was appended before the failure
// stays in the chain.
#ifndef VARNOKEXT_SOURCE_ETSMAINGROUP_H
#define VARNOKEXT_SOURCE_ETSMAINGROUP_H

#include <cstdint>

#include "DalRecords.h"
#include "EtsMiddleGroup.h"
#include "EtsSubGroup.h"
#include "VarnokExtExport.h"
#include "Vcl.h" // Exception, raised by the loads

class TEts2Cdi;

// Middle groups per main group (the group address value has 3 bits for them).
constexpr uint32_t MAX_MIDDLE_GROUP_ANZAHL = 8;

class VARNOKEXT_API TEtsMainGroup {
public:
    // Stores the host pointer and a copy of *pDalMainGroup (must not be
    // null); wMainGroupNr = low 16 bits of MaingroupNumber. Empty chain,
    // count 0, cursor -1, all slots null, pNext null. Calls no host operation.
    TEtsMainGroup(TEts2Cdi* pEts2Cdi, const DAL_MAINGROUP* pDalMainGroup);
    // Destroys the middle group chain, then the rest of its own chain.
    ~TEtsMainGroup();
    TEtsMainGroup(const TEtsMainGroup&) = delete;
    TEtsMainGroup& operator=(const TEtsMainGroup&) = delete;

    // ---- model ----------------------------------------------------------
    // Appends pMainGroup (taking ownership) at the end of the chain that
    // starts at this node.
    void Add(TEtsMainGroup* pMainGroup);
    // Appends pMiddleGroup (taking ownership) at the end of the middle group
    // chain; the index is not touched.
    void Insert(TEtsMiddleGroup* pMiddleGroup);
    // dwAnzahl plus the number of nodes from this one to the end of its chain.
    uint32_t Anzahl(uint32_t dwAnzahl) const;
    // The first value other than 0xFFFF of the middle groups' GetGrpAddr, in
    // chain order; 0xFFFF if none.
    uint16_t GetGrpAddr(int32_t lSubGroupId) const;
    // The first middle group of the chain whose MiddlegroupNumber equals the
    // (sign-extended) number; null if none.
    TEtsMiddleGroup* GetMiddleGrpInfo(int16_t wMiddleGroupNr) const;
    // Sorts the index by MiddlegroupNumber (stable), then the sub group index
    // of every indexed middle group; nothing when the index is empty.
    void SortMiddleGroup();
    // Iteration over the index: First gives slot 0 (null when empty), Next
    // the slot after the cursor (null past the end, until First restarts).
    TEtsMiddleGroup* GetMiddleGroupFirst();
    TEtsMiddleGroup* GetMiddleGroupNext();

    // ---- loading ----------------------------------------------------------
    // Full load: discards the middle groups, reads every middle group of
    // MaingroupId with all its sub groups, rebuilds and sorts the index.
    // Raises "TEtsMainGroup::Einlesen(): no Ets2Cdi!" (nothing read),
    // "TEtsMainGroup::Einlesen()" (enumeration failed; the middle groups read
    // before stay in the chain, count 0), or
    // "TEtsMainGroup::Einlesen(): dwMiddleGroupAnzahl > MAX_MIDDLE_GROUP_ANZAHL!"
    // (all of them in the chain, index empty). A failure inside a middle
    // group's load propagates, and that middle group is not entered.
    void Einlesen();
    // Lazy load: appends the host's middle groups not in the chain yet (by
    // MiddlegroupId), without their sub groups; rebuilds and sorts the index.
    // Raises the texts of Einlesen; existing middle groups stay untouched.
    void LoadMiddleGroups();
    // Whether a middle group with that MiddlegroupId is in the chain.
    bool MiddleGroupGeladen(int32_t lMiddleGroupId) const;

    // ---- adding -----------------------------------------------------------
    // Hands out the sub group middle/sub of this main group: an existing
    // middle group passes the request on (TEtsMiddleGroup::ggfAddGroupAddress);
    // a missing one is searched in the host and, when found, read whole and
    // entered. The out-argument receives null when a level is still missing.
    // Raises "TEtsMainGroup::ggfAddGroupAddress()" (enumeration failed),
    // "TEtsMainGroup::Einlesen(): dwMiddleGroupAnzahl > MAX_MIDDLE_GROUP_ANZAHL!"
    // (the new middle group made 9; it stays in the chain), or what the
    // loads below raise; the out-argument is then left as it was.
    void ggfAddGroupAddress(TEtsSubGroup*& pSubGroupResult, int16_t wMiddleGroupNr, int16_t wSubGroupNr,
                            int32_t lSubGroupId);

    TEts2Cdi* pEts2Cdi;                                       // not owned
    TEtsMiddleGroup* pMiddleGroup;                            // head of the middle group chain; owned
    uint32_t dwMiddleGroupAnzahl;                             // number of middle groups in the index
    int32_t lMiddleGroupIndex;                                // iteration cursor, -1 initially
    uint16_t wMainGroupNr;                                    // low 16 bits of MaingroupNumber
    TEtsMiddleGroup* pMiddleGroupTab[MAX_MIDDLE_GROUP_ANZAHL]; // sorted index; not owning
    TEtsMainGroup* pNext;                                     // next main group of the chain; owned
    DAL_MAINGROUP DalMainGroup;                               // copy of the host record

private:
    TEtsMiddleGroup* NewMiddleGroup(const DAL_MIDDLEGROUP& record) const;
    // Loads a new middle group of record whole, then appends it after pLast
    // (the chain's last node; null: the end is looked for); returns it.
    TEtsMiddleGroup* InsertFullyLoaded(const DAL_MIDDLEGROUP& record, TEtsMiddleGroup* pLast);
    // Rebuilds and sorts the middle index: false (index empty) when the
    // chain outgrew it. bSortBelow sorts the sub indexes again
    // (SortMiddleGroup); a full load passes false, its nodes are fresh.
    bool RebuildMiddleIndex(bool bSortBelow = true);
    void ClearMiddleGroups();
};

#endif
