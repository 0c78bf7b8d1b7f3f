#include "EtsSubGroup.h"

#include "EtsGroupChain.h"
#include "EtsNodeCache.h"
#include "EtsSubGroupSupply.h"
#include "EtsWideMoves.h"
#include "GroupAddressLayout.h"

void* TEtsSubGroup::operator new(std::size_t dwSize)
{
    // A derived class's larger objects take the global way.
    return dwSize == sizeof(TEtsSubGroup) ? TEtsSubGroupSupply::Cache().Allocate() : ::operator new(dwSize);
}

void TEtsSubGroup::operator delete(void* pNode, std::size_t dwSize) noexcept
{
    if (dwSize == sizeof(TEtsSubGroup))
        TEtsSubGroupSupply::Cache().Release(pNode);
    else
        ::operator delete(pNode);
}

namespace {

VARNOKEXT_WIDE_FUNCTION void CopyRecordWide(DAL_SUBGROUP& target, const DAL_SUBGROUP& source)
{
    EtsCopyRecordInPieces(target, source);
}

void CopyRecord(DAL_SUBGROUP& target, const DAL_SUBGROUP& source)
{
    if (EtsWideMoves())
        CopyRecordWide(target, source);
    else
        EtsCopyRecordInPieces(target, source);
}

} // namespace

TEtsSubGroup::TEtsSubGroup(TEts2Cdi* pEts2Cdi, const DAL_SUBGROUP* pDalSubGroup, uint16_t wMainMiddleNr)
    : pEts2Cdi(pEts2Cdi), pNext(nullptr), wGrpAddr(0)
{
    // The number is read from the source, which is in the cache, not from
    // the copy just being written.
    const uint16_t wSubGroupNr = static_cast<uint16_t>(pDalSubGroup->SubgroupNumber);
    wGrpAddr = GrpAddrFromMainMiddle(wMainMiddleNr, wSubGroupNr);
    CopyRecord(DalSubGroup, *pDalSubGroup);
}

TEtsSubGroup::~TEtsSubGroup()
{
    TEtsSubGroupSupply::FreeChain(pNext);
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
