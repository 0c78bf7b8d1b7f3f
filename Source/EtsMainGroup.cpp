#include "EtsMainGroup.h"

#include <algorithm>
#include <memory>

#include "Ets2Cdi.h"
#include "EtsDalEnumerate.h"
#include "EtsGroupChain.h"
#include "EtsReport.h"
#include "EtsSubGroupLoadScope.h"

namespace {

// Also raised by LoadMiddleGroups and ggfAddGroupAddress, so the text names Einlesen whichever of
// the three failed.
const char* const NO_ETS2CDI = "TEtsMainGroup::Einlesen(): no Ets2Cdi!";
const char* const EINLESEN_FAILED = "TEtsMainGroup::Einlesen()";
const char* const TOO_MANY_MIDDLE_GROUPS = "TEtsMainGroup::Einlesen(): dwMiddleGroupAnzahl > MAX_MIDDLE_GROUP_ANZAHL!";

int32_t MiddleGroupNumber(const TEtsMiddleGroup& middleGroup)
{
    return middleGroup.DalMiddleGroup.MiddlegroupNumber;
}

// Enumerates the host's middle groups of a main group (see EtsEnumerate).
template <class TOnRecord>
int32_t ReadMiddleGroups(const TEtsMainGroup& mainGroup, TOnRecord onRecord)
{
    TEts2Cdi* const pEts2Cdi = mainGroup.pEts2Cdi;
    const int32_t lMainGroupId = mainGroup.DalMainGroup.MaingroupId;
    return EtsEnumerate<DAL_MIDDLEGROUP>(
        [=](int32_t mode, DAL_MIDDLEGROUP* pRecord) {
            return pEts2Cdi->DalGetMiddlegroupData(mode, DAL_NO_ID, lMainGroupId, pRecord);
        },
        onRecord);
}

} // namespace

// wMainGroupNr is taken from the parameter because DalMainGroup is declared last and is still
// unfilled at that point. The cast keeps 16 bits: 65537 would become 1.
TEtsMainGroup::TEtsMainGroup(TEts2Cdi* pEts2Cdi, const DAL_MAINGROUP* pDalMainGroup)
    : pEts2Cdi(pEts2Cdi),
      pMiddleGroup(nullptr),
      dwMiddleGroupAnzahl(0),
      lMiddleGroupIndex(-1),
      wMainGroupNr(static_cast<uint16_t>(pDalMainGroup->MaingroupNumber)),
      pMiddleGroupTab{},
      pNext(nullptr),
      DalMainGroup(*pDalMainGroup)
{
}

TEtsMainGroup::~TEtsMainGroup()
{
    EtsChainDestroy(pMiddleGroup);
    EtsChainDestroy(pNext);
}

// ---- model -------------------------------------------------------------------

void TEtsMainGroup::Add(TEtsMainGroup* pMainGroup)
{
    EtsChainAppend(pNext, pMainGroup);
}

void TEtsMainGroup::Insert(TEtsMiddleGroup* pNewMiddleGroup)
{
    EtsChainAppend(pMiddleGroup, pNewMiddleGroup);
}

uint32_t TEtsMainGroup::Anzahl(uint32_t dwAnzahl) const
{
    return EtsChainCount(this, dwAnzahl);
}

uint16_t TEtsMainGroup::GetGrpAddr(int32_t lSubGroupId) const
{
    return EtsChainGrpAddr(pMiddleGroup, lSubGroupId);
}

TEtsMiddleGroup* TEtsMainGroup::GetMiddleGrpInfo(int16_t wMiddleGroupNr) const
{
    return EtsChainFindNumber(pMiddleGroup, wMiddleGroupNr, MiddleGroupNumber);
}

void TEtsMainGroup::SortMiddleGroup()
{
    // After an overflow the count can be 9 while the table has 8 slots, all null; without this
    // test the loop below would dereference null and run past the end.
    if (!EtsIndexUsable(dwMiddleGroupAnzahl, MAX_MIDDLE_GROUP_ANZAHL))
        return;
    EtsSortIndex(pMiddleGroupTab, dwMiddleGroupAnzahl, MiddleGroupNumber);
    for (uint32_t i = 0; i < dwMiddleGroupAnzahl; ++i)
        pMiddleGroupTab[i]->SortSubGroup();
}

TEtsMiddleGroup* TEtsMainGroup::GetMiddleGroupFirst()
{
    // The cursor is a member, so two iterations over the same main group at one time disturb each
    // other.
    return EtsIndexFirst(pMiddleGroupTab, dwMiddleGroupAnzahl, MAX_MIDDLE_GROUP_ANZAHL, lMiddleGroupIndex);
}

TEtsMiddleGroup* TEtsMainGroup::GetMiddleGroupNext()
{
    return EtsIndexNext(pMiddleGroupTab, dwMiddleGroupAnzahl, MAX_MIDDLE_GROUP_ANZAHL, lMiddleGroupIndex);
}

// ---- loading -------------------------------------------------------------------

void TEtsMainGroup::Einlesen()
{
    // Every middle group below takes its nodes from one supply.
    const TEtsSubGroupLoadScope loadScope;
    ClearMiddleGroups();
    if (pEts2Cdi == nullptr)
        ETS_RAISE(NO_ETS2CDI);

    // The chain's last node, kept rather than looked for at each append.
    TEtsMiddleGroup* pLast = nullptr;
    const int32_t lResult = ReadMiddleGroups(*this, [this, &pLast](const DAL_MIDDLEGROUP& record) {
        pLast = InsertFullyLoaded(record, pLast);
        return true;
    });
    if (lResult != DAL_NO_MORE)
        ETS_RAISE(EINLESEN_FAILED);
    // Every middle group was loaded whole just now and sorted its sub groups.
    if (!RebuildMiddleIndex(false))
        ETS_RAISE(TOO_MANY_MIDDLE_GROUPS);
}

void TEtsMainGroup::LoadMiddleGroups()
{
    if (pEts2Cdi == nullptr)
        ETS_RAISE(NO_ETS2CDI);

    // The id check walks the chain as it grows, so an id the host delivers twice is entered once.
    // Einlesen makes no such check.
    const int32_t lResult = ReadMiddleGroups(*this, [this](const DAL_MIDDLEGROUP& record) {
        if (!MiddleGroupGeladen(record.MiddlegroupId))
            Insert(NewMiddleGroup(record));
        return true;
    });
    // Raising here skips the rebuild: nodes appended so far are in the chain, but count and table
    // still describe the previous build.
    if (lResult != DAL_NO_MORE)
        ETS_RAISE(EINLESEN_FAILED);
    if (!RebuildMiddleIndex())
        ETS_RAISE(TOO_MANY_MIDDLE_GROUPS);
}

bool TEtsMainGroup::MiddleGroupGeladen(int32_t lMiddleGroupId) const
{
    return EtsChainFind(pMiddleGroup, [lMiddleGroupId](const TEtsMiddleGroup& middleGroup) {
               return middleGroup.DalMiddleGroup.MiddlegroupId == lMiddleGroupId;
           }) != nullptr;
}

// ---- adding ----------------------------------------------------------------------

void TEtsMainGroup::ggfAddGroupAddress(TEtsSubGroup*& pSubGroupResult, int16_t wMiddleGroupNr, int16_t wSubGroupNr,
                                       int32_t lSubGroupId)
{
    if (TEtsMiddleGroup* pFound = GetMiddleGrpInfo(wMiddleGroupNr)) {
        pFound->ggfAddGroupAddress(pSubGroupResult, wSubGroupNr, lSubGroupId);
        return;
    }
    if (pEts2Cdi == nullptr)
        ETS_RAISE(NO_ETS2CDI);

    const int32_t lNumber = wMiddleGroupNr;
    const int32_t lResult = ReadMiddleGroups(*this, [this, lNumber](const DAL_MIDDLEGROUP& record) {
        if (record.MiddlegroupNumber != lNumber)
            return true;
        InsertFullyLoaded(record, nullptr);
        return false;
    });
    if (lResult != DAL_NO_MORE)
        ETS_RAISE("TEtsMainGroup::ggfAddGroupAddress()");
    if (!RebuildMiddleIndex())
        ETS_RAISE(TOO_MANY_MIDDLE_GROUPS);

    const TEtsMiddleGroup* pMiddle = GetMiddleGrpInfo(wMiddleGroupNr);
    pSubGroupResult = pMiddle ? pMiddle->GetSubGrpInfo(wSubGroupNr) : nullptr;
}

// ---- helpers ---------------------------------------------------------------------

TEtsMiddleGroup* TEtsMainGroup::NewMiddleGroup(const DAL_MIDDLEGROUP& record) const
{
    // The main number becomes the upper part of the middle group's address prefix: main 2 and
    // middle 3 give (2 << 3) | 3 = 19.
    return new TEtsMiddleGroup(pEts2Cdi, &record, static_cast<uint16_t>(DalMainGroup.MaingroupNumber));
}

// Reads the new middle group whole before it enters the chain: when its load
// raises, it is freed and the chain stays as it was.
TEtsMiddleGroup* TEtsMainGroup::InsertFullyLoaded(const DAL_MIDDLEGROUP& record, TEtsMiddleGroup* pLast)
{
    std::unique_ptr<TEtsMiddleGroup> pNew(NewMiddleGroup(record));
    pNew->Einlesen();
    if (pLast == nullptr)
        pLast = EtsChainLast(pMiddleGroup);
    return EtsChainAppendAfter(pMiddleGroup, pLast, pNew.release());
}

bool TEtsMainGroup::RebuildMiddleIndex(bool bSortBelow)
{
    if (!EtsRebuildFixedIndex(pMiddleGroupTab, dwMiddleGroupAnzahl, pMiddleGroup))
        return false;
    // Only the table is reordered: a chain numbered 5, 1, 3 is iterated as 1, 3, 5 but keeps its
    // load order.
    if (bSortBelow)
        SortMiddleGroup();
    else
        EtsSortIndex(pMiddleGroupTab, dwMiddleGroupAnzahl, MiddleGroupNumber);
    return true;
}

void TEtsMainGroup::ClearMiddleGroups()
{
    dwMiddleGroupAnzahl = 0;
    lMiddleGroupIndex = -1;
    EtsChainDestroy(pMiddleGroup);
    // The slots still point at the nodes just destroyed, so they are nulled.
    std::fill(std::begin(pMiddleGroupTab), std::end(pMiddleGroupTab), nullptr);
}
