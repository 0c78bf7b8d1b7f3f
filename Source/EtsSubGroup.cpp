#include "EtsSubGroup.h"

#include "EtsGroupChain.h"
#include "EtsNodeCache.h"
#include "GroupAddressLayout.h"

namespace {

// As many sub groups as there are group address values: a whole tree of
// distinct addresses, reloaded, finds all the memory it needs.
constexpr size_t MAX_KEPT_SUB_GROUPS = 65536;

// Never destroyed: sub groups freed during the process's exit still find it.
TEtsNodeCache& SubGroupCache()
{
    static TEtsNodeCache* const pCache = new TEtsNodeCache(sizeof(TEtsSubGroup), MAX_KEPT_SUB_GROUPS);
    return *pCache;
}

} // namespace

void* TEtsSubGroup::operator new(std::size_t dwSize)
{
    // A derived class's larger objects take the global way.
    return dwSize == sizeof(TEtsSubGroup) ? SubGroupCache().Allocate() : ::operator new(dwSize);
}

void TEtsSubGroup::operator delete(void* pNode, std::size_t dwSize) noexcept
{
    if (dwSize == sizeof(TEtsSubGroup))
        SubGroupCache().Release(pNode);
    else
        ::operator delete(pNode);
}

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
