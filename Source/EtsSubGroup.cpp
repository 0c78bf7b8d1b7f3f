#include "EtsSubGroup.h"

#include "EtsGroupChain.h"
#include "GroupAddressLayout.h"

TEtsSubGroup::TEtsSubGroup(TEts2Cdi* pEts2Cdi, const DAL_SUBGROUP* pDalSubGroup, uint16_t wMainMiddleNr)
    : pEts2Cdi(pEts2Cdi), pNext(nullptr), wGrpAddr(0), DalSubGroup(*pDalSubGroup)
{
    const uint16_t wSubGroupNr = static_cast<uint16_t>(DalSubGroup.SubgroupNumber);
    wGrpAddr = GrpAddrFromMainMiddle(wMainMiddleNr, wSubGroupNr);
}

TEtsSubGroup::~TEtsSubGroup()
{
    EtsChainDestroy(pNext);
}

void TEtsSubGroup::Add(TEtsSubGroup* pSubGroup)
{
    EtsChainAppend(pNext, pSubGroup);
}

uint32_t TEtsSubGroup::Anzahl(uint32_t dwAnzahl) const
{
    return EtsChainCount(this, dwAnzahl);
}

uint16_t TEtsSubGroup::GetGrpAddr() const
{
    return wGrpAddr;
}

uint16_t TEtsSubGroup::GetGrpAddr(int32_t lSubGroupId) const
{
    return DalSubGroup.SubgroupId == lSubGroupId ? wGrpAddr : ETS_GRPADDR_NONE;
}
