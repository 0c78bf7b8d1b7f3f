#include "EtsMiddleGroup.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

#include "Ets2Cdi.h"
#include "EtsDalEnumerate.h"
#include "EtsGroupChain.h"
#include "EtsNodeCache.h"
#include "EtsReport.h"
#include "EtsSubGroupLoadScope.h"
#include "EtsSubGroupSupply.h"
#include "EtsSubIndexCache.h"
#include "EtsWideMoves.h"
#include "GroupAddressLayout.h"

namespace {

const char* const NO_ETS2CDI = "TMiddleGroup::Einlesen(): no Ets2Cdi!";
const char* const EINLESEN_FAILED = "EtsMiddleGroup::Einlesen()";

// The sub level has no fixed size: every count fits.
constexpr uint32_t NO_SUB_GROUP_LIMIT = UINT32_MAX;

// A full middle group (sub numbers 0..255): the nodes a load lists as it
// makes them; the index finds any further ones by walking on from the last.
constexpr size_t USUAL_SUB_GROUP_COUNT = 256;

// Middle groups per chunk of their memory: a tree has at most 8 per main
// group, so a few chunks hold the largest.
constexpr size_t MIDDLE_GROUP_CHUNK = 64;

// The memory of middle groups (see TEtsNodeCache): the Windows heap takes
// about as long for a middle group as loading it takes without.
TEtsNodeCache& MiddleGroupCache()
{
    // Never destroyed, so that middle groups freed during the process's exit
    // still find it.
    static TEtsNodeCache* const pCache = new TEtsNodeCache(sizeof(TEtsMiddleGroup), MIDDLE_GROUP_CHUNK);
    return *pCache;
}

int32_t SubGroupNumber(const TEtsSubGroup& subGroup)
{
    return subGroup.DalSubGroup.SubgroupNumber;
}

// Enumerates the host's sub groups of a middle group (see EtsEnumerate).
template <class TOnRecord>
int32_t ReadSubGroups(const TEtsMiddleGroup& middleGroup, TOnRecord onRecord)
{
    TEts2Cdi* const pEts2Cdi = middleGroup.pEts2Cdi;
    const int32_t lMiddleGroupId = middleGroup.DalMiddleGroup.MiddlegroupId;
    return EtsEnumerate<DAL_SUBGROUP>(
        [=](int32_t mode, DAL_SUBGROUP* pRecord) {
            return pEts2Cdi->DalGetSubgroupData(mode, DAL_NO_ID, lMiddleGroupId, pRecord);
        },
        onRecord);
}

// Appends a new sub group of record (made by supply) after pLast, the last
// node of middleGroup's chain (null for an empty chain), and returns it: the
// chain's new last node.
TEtsSubGroup* AppendSubGroup(TEtsMiddleGroup& middleGroup, const DAL_SUBGROUP& record, TEtsSubGroup* pLast,
                             TEtsSubGroupSupply& supply)
{
    TEtsSubGroup* pNew = supply.New(middleGroup.pEts2Cdi, record, middleGroup.wMainMiddleNr);
    return EtsChainAppendAfter(middleGroup.pSubGroup, pLast, pNew);
}

// What a full load has made of the sub group records: the first nodes of the
// new chain in order (those of a usual middle group: no allocation for the
// list), their count, and whether the host served them by number (the index
// is then the chain itself, without a sort).
struct TNewChain {
    TEtsSubGroup* pUsual[USUAL_SUB_GROUP_COUNT];
    uint32_t dwCount = 0;
    bool bInNumberOrder = true;
};

// The full load's enumeration: each record made into a node (from supply)
// at the end of middleGroup's (empty) chain and listed in chain. Returns the
// host's final result. Built twice (below), with and without wide moves for
// the copy of each record, so that making a node takes no call.
inline int32_t ReadNewChainInline(TEtsMiddleGroup& middleGroup, TNewChain& chain, TEtsSubGroupSupply& supply)
{
    TEts2Cdi* const pEts2Cdi = middleGroup.pEts2Cdi;
    const uint16_t wMainMiddleNr = middleGroup.wMainMiddleNr;
    TEtsSubGroup* pLast = nullptr;
    uint32_t dwCount = 0;
    bool bInNumberOrder = true;
    // The last number is kept here rather than read back from the node that
    // is still being written.
    int32_t lLastNumber = INT32_MIN;
    const int32_t lResult = ReadSubGroups(middleGroup, [&](const DAL_SUBGROUP& record) {
        const int32_t lNumber = record.SubgroupNumber;
        bInNumberOrder = bInNumberOrder && lLastNumber <= lNumber;
        lLastNumber = lNumber;
        TEtsSubGroup* const pNew = supply.NewInPlace(pEts2Cdi, record, wMainMiddleNr);
        pLast = EtsChainAppendAfter(middleGroup.pSubGroup, pLast, pNew);
        if (dwCount < USUAL_SUB_GROUP_COUNT)
            chain.pUsual[dwCount] = pNew;
        ++dwCount;
        return true;
    });
    chain.dwCount = dwCount;
    chain.bInNumberOrder = bInNumberOrder;
    return lResult;
}

VARNOKEXT_WIDE_FUNCTION VARNOKEXT_FLATTEN int32_t ReadNewChainWide(TEtsMiddleGroup& middleGroup, TNewChain& chain,
                                                                   TEtsSubGroupSupply& supply)
{
    return ReadNewChainInline(middleGroup, chain, supply);
}

VARNOKEXT_FLATTEN int32_t ReadNewChainPlain(TEtsMiddleGroup& middleGroup, TNewChain& chain,
                                            TEtsSubGroupSupply& supply)
{
    return ReadNewChainInline(middleGroup, chain, supply);
}

int32_t ReadNewChain(TEtsMiddleGroup& middleGroup, TNewChain& chain, TEtsSubGroupSupply& supply)
{
    return EtsWideMoves() ? ReadNewChainWide(middleGroup, chain, supply)
                          : ReadNewChainPlain(middleGroup, chain, supply);
}

} // namespace

void* TEtsMiddleGroup::operator new(std::size_t dwSize)
{
    // A derived class's larger objects take the global way.
    return dwSize == sizeof(TEtsMiddleGroup) ? MiddleGroupCache().Allocate() : ::operator new(dwSize);
}

void TEtsMiddleGroup::operator delete(void* pNode, std::size_t dwSize) noexcept
{
    if (dwSize == sizeof(TEtsMiddleGroup))
        MiddleGroupCache().Release(pNode);
    else
        ::operator delete(pNode);
}

TEtsMiddleGroup::TEtsMiddleGroup(TEts2Cdi* pEts2Cdi, const DAL_MIDDLEGROUP* pDalMiddleGroup, uint16_t wMainGroupNr)
    : pEts2Cdi(pEts2Cdi),
      pSubGroup(nullptr),
      pSubGroupTab(nullptr),
      lSubGroupIndex(-1),
      dwSubGroupAnzahl(0),
      wMainMiddleNr(0),
      pNext(nullptr),
      DalMiddleGroup(*pDalMiddleGroup)
{
    // Read from the source, not from the copy whose stores may not have
    // reached the cache yet.
    const uint16_t wMiddleGroupNr = static_cast<uint16_t>(pDalMiddleGroup->MiddlegroupNumber);
    wMainMiddleNr = GrpAddrMainMiddle(wMainGroupNr, wMiddleGroupNr);
}

TEtsMiddleGroup::~TEtsMiddleGroup()
{
    TEtsSubGroupSupply::FreeChain(pSubGroup);
    FreeSubGroupTab();
    EtsChainDestroy(pNext);
}

// ---- model -------------------------------------------------------------------

void TEtsMiddleGroup::Add(TEtsMiddleGroup* pMiddleGroup)
{
    EtsChainAppend(pNext, pMiddleGroup);
}

void TEtsMiddleGroup::Insert(TEtsSubGroup* pNewSubGroup)
{
    EtsChainAppend(pSubGroup, pNewSubGroup);
}

uint32_t TEtsMiddleGroup::Anzahl(uint32_t dwAnzahl) const
{
    return EtsChainCount(this, dwAnzahl);
}

uint16_t TEtsMiddleGroup::GetGrpAddr(int32_t lSubGroupId) const
{
    return EtsChainGrpAddr(pSubGroup, lSubGroupId);
}

TEtsSubGroup* TEtsMiddleGroup::GetSubGrpInfo(int16_t wSubGroupNr) const
{
    return EtsChainFindNumber(pSubGroup, wSubGroupNr, SubGroupNumber);
}

void TEtsMiddleGroup::SortSubGroup()
{
    if (dwSubGroupAnzahl == 0 || pSubGroupTab == nullptr)
        return;
    EtsSortIndex(pSubGroupTab, dwSubGroupAnzahl, SubGroupNumber);
}

TEtsSubGroup* TEtsMiddleGroup::GetSubGroupFirst()
{
    return EtsIndexFirst(pSubGroupTab, dwSubGroupAnzahl, NO_SUB_GROUP_LIMIT, lSubGroupIndex);
}

TEtsSubGroup* TEtsMiddleGroup::GetSubGroupNext()
{
    return EtsIndexNext(pSubGroupTab, dwSubGroupAnzahl, NO_SUB_GROUP_LIMIT, lSubGroupIndex);
}

// ---- loading -------------------------------------------------------------------

void TEtsMiddleGroup::Einlesen()
{
    dwSubGroupAnzahl = 0;
    lSubGroupIndex = -1;
    TEtsSubGroupSupply::FreeChain(pSubGroup);
    FreeSubGroupTab();
    if (pEts2Cdi == nullptr)
        ETS_RAISE(NO_ETS2CDI);

    TNewChain chain;
    int32_t lResult;
    if (TEtsSubGroupSupply* pShared = TEtsSubGroupLoadScope::Supply()) {
        lResult = ReadNewChain(*this, chain, *pShared);
    } else {
        TEtsSubGroupSupply supply;
        lResult = ReadNewChain(*this, chain, supply);
    }
    if (lResult != DAL_NO_MORE)
        ETS_RAISE(EINLESEN_FAILED);
    const uint32_t dwListed = std::min<uint32_t>(chain.dwCount, USUAL_SUB_GROUP_COUNT);
    ReplaceSubIndex(chain.pUsual, dwListed, chain.dwCount, chain.bInNumberOrder);
}

void TEtsMiddleGroup::LoadSubGroups()
{
    if (pEts2Cdi == nullptr)
        ETS_RAISE(NO_ETS2CDI);

    // The ids in the chain, kept up to date as the load appends: the same
    // answers as SubGroupGeladen, without a walk per record.
    std::unordered_set<int32_t> loadedIds;
    for (const TEtsSubGroup* pNode = pSubGroup; pNode; pNode = pNode->pNext) {
        const int32_t lId = pNode->DalSubGroup.SubgroupId; // a packed field: copied, never bound
        loadedIds.insert(lId);
    }
    TEtsSubGroup* pLast = EtsChainLast(pSubGroup);
    TEtsSubGroupSupply supply;
    const int32_t lResult = ReadSubGroups(*this, [this, &loadedIds, &pLast, &supply](const DAL_SUBGROUP& record) {
        const int32_t lId = record.SubgroupId;
        if (loadedIds.insert(lId).second)
            pLast = AppendSubGroup(*this, record, pLast, supply);
        return true;
    });
    if (lResult != DAL_NO_MORE)
        ETS_RAISE("EtsMiddleGroup::LoadSubGroups()");
    RebuildSubIndex();
}

bool TEtsMiddleGroup::SubGroupGeladen(int32_t lSubGroupId) const
{
    return EtsChainFind(pSubGroup, [lSubGroupId](const TEtsSubGroup& subGroup) {
               return subGroup.DalSubGroup.SubgroupId == lSubGroupId;
           }) != nullptr;
}

// ---- adding ----------------------------------------------------------------------

void TEtsMiddleGroup::ggfAddGroupAddress(TEtsSubGroup*& pSubGroupResult, int16_t wSubGroupNr, int32_t lSubGroupId)
{
    if (TEtsSubGroup* pFound = GetSubGrpInfo(wSubGroupNr)) {
        pSubGroupResult = pFound;
        return;
    }
    if (pEts2Cdi == nullptr)
        ETS_RAISE(NO_ETS2CDI);

    DAL_SUBGROUP record = DalZeroRecord<DAL_SUBGROUP>();
    const int32_t lMiddleGroupId = DalMiddleGroup.MiddlegroupId;
    if (pEts2Cdi->DalGetSubgroupData(DAL_MODE_BY_ID, lSubGroupId, lMiddleGroupId, &record) != DAL_RECORD)
        ETS_RAISE(EINLESEN_FAILED);
    TEtsSubGroupSupply supply;
    AppendSubGroup(*this, record, EtsChainLast(pSubGroup), supply);
    RebuildSubIndex();
    pSubGroupResult = GetSubGrpInfo(wSubGroupNr);
}

// ---- helpers ---------------------------------------------------------------------

// Recount; with sub groups a new table of exactly the count replaces the old
// one (filled in chain order, then sorted). Without any the table stays.
void TEtsMiddleGroup::RebuildSubIndex()
{
    ReplaceSubIndex(nullptr, 0, EtsChainCount(pSubGroup, 0), false);
}

void TEtsMiddleGroup::ReplaceSubIndex(TEtsSubGroup* const* pKnown, uint32_t dwKnown, uint32_t dwCount, bool bSorted)
{
    dwSubGroupAnzahl = dwCount;
    if (dwSubGroupAnzahl != 0) {
        TEtsSubGroup** pNewTab = TEtsSubIndexCache::Instance().Allocate(dwSubGroupAnzahl);
        std::copy(pKnown, pKnown + dwKnown, pNewTab);
        // The rest follow the known ones in the chain.
        TEtsSubGroup* pNode = dwKnown == 0 ? pSubGroup : pKnown[dwKnown - 1]->pNext;
        for (uint32_t i = dwKnown; i < dwSubGroupAnzahl; ++i, pNode = pNode->pNext)
            pNewTab[i] = pNode;
        FreeSubGroupTab();
        pSubGroupTab = pNewTab;
        dwSubGroupTabSlots = dwSubGroupAnzahl;
    }
    if (!bSorted)
        SortSubGroup();
}

void TEtsMiddleGroup::FreeSubGroupTab()
{
    TEtsSubIndexCache::Instance().Release(pSubGroupTab, dwSubGroupTabSlots);
    pSubGroupTab = nullptr;
    dwSubGroupTabSlots = 0;
}
