// TEtsGruppenAdressen: the group address tree of one project, its root.
//
// The root holds the project's main groups twice: in the owned chain
// pMainGroup (load order) and in the sorted index pMainGroupTab of
// MAX_MAIN_GROUP_ANZAHL non-owning slots (by MaingroupNumber; equal numbers
// keep load order). Iteration goes by the index, look-ups by number or id
// walk the chains. Every read goes through the caller's TEts2Cdi.
//
// Loading: Einlesen / LoadAll read the whole tree (discarding the old one);
// LoadAllMainGroups reads the main groups only, and the drivers
// LoadAllMiddleGroups, LoadMidSubGroups, LoadMiddleGroups(id) and
// LoadSubGroups(id) add the lower levels on demand. ggfAddGroupAddress
// enters a missing group address from the host; CreateGroupAddress creates
// one in the host first.
//
// When a load finds more than 16 main groups, the chain keeps all of them and
// dwMainGroupAnzahl their number, but the index is left empty: the iteration
// hands out nothing until the next successful rebuild.
//
// Failures: Einlesen, LoadAll and ggfAddGroupAddress raise Exception with a
// location message (text, "\nFile: ", source path, "\nLine: ", line, "\n");
// LoadAllMainGroups reports its own failures with the bare where-text. The
// five drivers catch every Exception (also the nodes'), show it in a box
// captioned "Load MainGroups" (flags 0) and return false; other exception
// types pass through. What was read before a failure stays in the tree.
//
// Ownership: the caller owns the root and its TEts2Cdi; the root owns the
// whole tree. Node pointers it hands out stay valid until the part that
// holds them is reloaded or the root is destroyed. Not copyable.
#ifndef VARNOKEXT_SOURCE_ETSGRUPPENADRESSEN_H
#define VARNOKEXT_SOURCE_ETSGRUPPENADRESSEN_H

#include <cstdint>
#include <string>

#include "DalRecords.h"
#include "EtsMainGroup.h"
#include "EtsMiddleGroup.h"
#include "EtsSubGroup.h"
#include "VarnokExtExport.h"
#include "Vcl.h" // Exception, raised by the loads

class TEts2Cdi;

// Main groups per project (the group address value has 4 bits for them).
constexpr uint32_t MAX_MAIN_GROUP_ANZAHL = 16;

class VARNOKEXT_API TEtsGruppenAdressen {
public:
    // Stores the host pointer (not owned) and the default device id; project
    // 0, empty tree, cursor -1, count 0, all slots null, three-level view.
    // Calls no host operation.
    TEtsGruppenAdressen(TEts2Cdi* pEts2Cdi, int32_t lDeviceId);
    // Destroys the whole tree.
    ~TEtsGruppenAdressen();
    TEtsGruppenAdressen(const TEtsGruppenAdressen&) = delete;
    TEtsGruppenAdressen& operator=(const TEtsGruppenAdressen&) = delete;

    // ---- model ----------------------------------------------------------
    // Appends pMainGroup (taking ownership) at the end of the chain; the
    // index is not touched.
    void Insert(TEtsMainGroup* pMainGroup);
    // Sorts the main index by number, then every indexed main group's middle
    // index and every indexed middle group's sub index; nothing when empty.
    void SortMainGroup();
    // Iteration over the main index: First gives slot 0 (null when empty),
    // Next the slot after the cursor (null past the end, until First
    // restarts; right after construction or a full reload it gives slot 0).
    TEtsMainGroup* GetMainGroupFirst();
    TEtsMainGroup* GetMainGroupNext();
    // Null for a null main group, else its own GetMiddleGroupFirst / Next.
    TEtsMiddleGroup* GetMiddleGroupFirst(TEtsMainGroup* pMainGroup);
    TEtsMiddleGroup* GetMiddleGroupNext(TEtsMainGroup* pMainGroup);
    // Null for a null middle group, else its own GetSubGroupFirst / Next.
    TEtsSubGroup* GetSubGroupFirst(TEtsMiddleGroup* pMiddleGroup);
    TEtsSubGroup* GetSubGroupNext(TEtsMiddleGroup* pMiddleGroup);
    // The first main group of the chain whose MaingroupNumber equals the
    // (sign-extended) number; null if none.
    TEtsMainGroup* GetMainGrpInfo(int16_t wMainGroupNr) const;
    // The value of the sub group with that SubgroupId, searched through the
    // loaded chains; 0xFFFF if none.
    uint16_t GetGrpAddr(int32_t lSubGroupId) const;
    // GetGrpAddr(lSubGroupId) as text: "main/middle/sub" in the three-level
    // view, "main/sub" (11-bit sub) otherwise; an unknown id gives
    // "15/7/255" or "15/2047".
    std::string GrpAddrString(int32_t lSubGroupId) const;
    // The group address of a sub group computed from the host's records (sub
    // group, its middle group, its main group, each read by id):
    // main * 2048 + middle * 256 + sub, unmasked, wrapping in 32 bits.
    // -1 when a read fails or there is no host. Independent of the tree.
    int32_t GetAddrFromSubId(int32_t lSubGroupId) const;

    // ---- loading ----------------------------------------------------------
    // Full load of the project of device lLoadDeviceId (lDeviceId keeps its
    // value): discards the tree, reads the device record (lProjectId), then
    // every main group with all its middle and sub groups, and sorts.
    // Raises "TEtsGruppenAdressen::Einlesen: no Ets2Cdi!",
    // "TEtsGruppenAdressen::Einlesen: no DalGetDeviceData()!",
    // "TEtsGruppenAdressen::Einlesen()" (main group enumeration failed) or
    // "TEtsGruppenAdressen::Einlesen(): dwMainGroupAnzahl > MAX_MAIN_GROUP_ANZAHL!"
    // and lets the nodes' exceptions through; a main group whose own load
    // failed does not enter the tree, the ones before it stay.
    void Einlesen(int32_t lLoadDeviceId);
    // Einlesen of lLoadDeviceId, or of lDeviceId when it is 0 or negative.
    void LoadAll(int32_t lLoadDeviceId);
    // Stores lLoadDeviceId in lDeviceId, discards the tree and reads the
    // project's main groups only. True on success; on failure a box captioned
    // "Load MainGroups" with the bare where-text
    // ("TEtsGruppenAdressenA::LoadAllMainGroups...") and false.
    bool LoadAllMainGroups(int32_t lLoadDeviceId);
    // Every main group (index order) reads its missing middle groups. False
    // without a box when there is no main group; false after the box on a
    // failure (what was loaded before stays).
    bool LoadAllMiddleGroups();
    // As LoadAllMiddleGroups, and then every middle group of each main group
    // reads its missing sub groups.
    bool LoadMidSubGroups();
    // The first main group (index order) with that MaingroupId reads its
    // missing middle groups: true; false without a box when none has it,
    // false after the box on a failure.
    bool LoadMiddleGroups(int32_t lMainGroupId);
    // The first loaded middle group (index order) with that MiddlegroupId
    // reads its missing sub groups: true; false when none has it (also when
    // its main group's middle groups were never loaded), false after the box
    // on a failure.
    bool LoadSubGroups(int32_t lMiddleGroupId);

    // ---- adding -----------------------------------------------------------
    // Hands out the sub group main/middle/sub, reading from the host exactly
    // the missing part: an existing main group passes the request on; a
    // missing one is searched in the project's main groups and, when found,
    // read whole and entered. The out-argument receives null when the host
    // lacks a level. lSubGroupId is needed only to read the sub group itself.
    // Raises "TEtsGruppenAdressen::ggfAddGroupAddress(): lProjectId == 0"
    // (never loaded), "TEtsGruppenAdressen::Einlesen()" (enumeration failed),
    // "TEtsGruppenAdressen::ggfAddGroupAddress(): dwMainGroupAnzahl > MAX_MAIN_GROUP_ANZAHL!"
    // (the new main group made 17; it stays in the chain) and what the node
    // levels raise; the out-argument is then left as it was.
    void ggfAddGroupAddress(TEtsSubGroup*& pSubGroupResult, int16_t wMainGroupNr, int16_t wMiddleGroupNr,
                            int16_t wSubGroupNr, int32_t lSubGroupId);
    // Creates main/middle/sub named strName in the host
    // (CoCreateGroupAddress(lProjectId, main, middle, sub, name, false,
    // false)) and enters it with ggfAddGroupAddress under the new id: true.
    // False, with no change, when the tree has no project (no host call) or
    // the host answers -1. Exceptions of ggfAddGroupAddress pass through.
    bool CreateGroupAddress(TEtsSubGroup*& pSubGroupResult, int16_t wMainGroupNr, int16_t wMiddleGroupNr,
                            int16_t wSubGroupNr, std::string strName);

    TEts2Cdi* pEts2Cdi;                                 // not owned
    int32_t lDeviceId;                                  // device whose project loads by default
    int32_t lProjectId;                                 // project of the last load; 0 until then
    DAL_DEVICE DalDevice;                               // device record of the last load
    TEtsMainGroup* pMainGroup;                          // head of the main group chain; owned
    int32_t lMainGroupIndex;                            // iteration cursor, -1 initially
    uint32_t dwMainGroupAnzahl;                         // number of main groups in the index
    TEtsMainGroup* pMainGroupTab[MAX_MAIN_GROUP_ANZAHL]; // sorted index; not owning
    bool bThreeLevelView;                               // text form of GrpAddrString; true

private:
    void DiscardMainGroups();
    bool ReadProject(int32_t lLoadDeviceId);
    TEtsMainGroup* NewMainGroup(const DAL_MAINGROUP& record) const;
    // Loads a new main group of record whole, then appends it after pLast
    // (the chain's last node; null: the end is looked for); returns it.
    TEtsMainGroup* InsertFullyLoaded(const DAL_MAINGROUP& record, TEtsMainGroup* pLast);
    // Rebuilds and sorts the main index: false (index empty) when the chain
    // outgrew it. bSortBelow sorts the levels below again (SortMainGroup);
    // a full load passes false, its nodes have just sorted their own.
    bool RebuildMainIndex(bool bSortBelow = true);
    bool DriveMiddleGroupLoads(bool bWithSubGroups);
};

#endif
