#include "EtsMiddleGroup.h"

#include <cstdint>

#include "Ets2Cdi.h"
#include "EtsDalEnumerate.h"
#include "EtsGroupChain.h"
#include "EtsReport.h"
#include "GroupAddressLayout.h"

namespace {

const char* const NO_ETS2CDI = "TMiddleGroup::Einlesen(): no Ets2Cdi!";
const char* const EINLESEN_FAILED = "EtsMiddleGroup::Einlesen()";

// The sub level has no fixed size: every count fits.
constexpr uint32_t NO_SUB_GROUP_LIMIT = UINT32_MAX;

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

} // namespace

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
    const uint16_t wMiddleGroupNr = static_cast<uint16_t>(DalMiddleGroup.MiddlegroupNumber);
    wMainMiddleNr = GrpAddrMainMiddle(wMainGroupNr, wMiddleGroupNr);
}

TEtsMiddleGroup::~TEtsMiddleGroup()
{
    EtsChainDestroy(pSubGroup);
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
    EtsChainDestroy(pSubGroup);
    FreeSubGroupTab();
    if (pEts2Cdi == nullptr)
        ETS_RAISE(NO_ETS2CDI);

    const int32_t lResult = ReadSubGroups(*this, [this](const DAL_SUBGROUP& record) {
        AppendSubGroup(record);
        return true;
    });
    if (lResult != DAL_NO_MORE)
        ETS_RAISE(EINLESEN_FAILED);
    RebuildSubIndex();
}

void TEtsMiddleGroup::LoadSubGroups()
{
    if (pEts2Cdi == nullptr)
        ETS_RAISE(NO_ETS2CDI);

    const int32_t lResult = ReadSubGroups(*this, [this](const DAL_SUBGROUP& record) {
        if (!SubGroupGeladen(record.SubgroupId))
            AppendSubGroup(record);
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
    AppendSubGroup(record);
    RebuildSubIndex();
    pSubGroupResult = GetSubGrpInfo(wSubGroupNr);
}

// ---- helpers ---------------------------------------------------------------------

void TEtsMiddleGroup::AppendSubGroup(const DAL_SUBGROUP& record)
{
    Insert(new TEtsSubGroup(pEts2Cdi, &record, wMainMiddleNr));
}

// Recount; with sub groups a new table of exactly the count replaces the old
// one (filled in chain order, then sorted). Without any the table stays.
void TEtsMiddleGroup::RebuildSubIndex()
{
    dwSubGroupAnzahl = EtsChainCount(pSubGroup, 0);
    if (dwSubGroupAnzahl != 0) {
        TEtsSubGroup** pNewTab = new TEtsSubGroup*[dwSubGroupAnzahl];
        EtsFillIndex(pNewTab, pSubGroup);
        delete[] pSubGroupTab;
        pSubGroupTab = pNewTab;
    }
    SortSubGroup();
}

void TEtsMiddleGroup::FreeSubGroupTab()
{
    delete[] pSubGroupTab;
    pSubGroupTab = nullptr;
}
