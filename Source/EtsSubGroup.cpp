#include "EtsSubGroup.h"

#include <cstring>
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#endif

#include "EtsGroupChain.h"
#include "EtsNodeCache.h"
#include "EtsSubGroupSupply.h"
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

// Copies a record in pieces of a size the compiler knows and expands inline
// as vector moves. The copy of every sub group a load reads is the biggest
// part of the load, and the alternatives cost more: the compiler expands a
// copy of the whole record as a string instruction (several times slower
// here, as it waits for the host's own string copy into the source), and a
// call of the C library's copy pays the call and its alignment steps (Wine's
// C runtime does those with string instructions too).
constexpr size_t COPY_PIECE = 64;
static_assert(sizeof(DAL_SUBGROUP) % COPY_PIECE == 0, "the record copies in whole pieces");

void CopyRecordInPieces(DAL_SUBGROUP& target, const DAL_SUBGROUP& source)
{
    unsigned char* const pTarget = reinterpret_cast<unsigned char*>(&target);
    const unsigned char* const pSource = reinterpret_cast<const unsigned char*>(&source);
    for (size_t i = 0; i < sizeof(DAL_SUBGROUP); i += COPY_PIECE)
        std::memcpy(pTarget + i, pSource + i, COPY_PIECE);
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// On a processor with 32-byte moves, the same copy in half as many of them
// (the build targets processors without them, so they are chosen at run
// time): a tenth off a whole load where the copy's stores set the pace.
constexpr size_t WIDE_PIECE = 32;
static_assert(sizeof(DAL_SUBGROUP) % WIDE_PIECE == 0, "the record copies in whole wide pieces");

__attribute__((target("avx"))) void CopyRecordWide(DAL_SUBGROUP& target, const DAL_SUBGROUP& source)
{
    unsigned char* const pTarget = reinterpret_cast<unsigned char*>(&target);
    const unsigned char* const pSource = reinterpret_cast<const unsigned char*>(&source);
    for (size_t i = 0; i < sizeof(DAL_SUBGROUP); i += WIDE_PIECE)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pTarget + i),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pSource + i)));
}

void CopyRecord(DAL_SUBGROUP& target, const DAL_SUBGROUP& source)
{
    static const bool bWide = __builtin_cpu_supports("avx");
    if (bWide)
        CopyRecordWide(target, source);
    else
        CopyRecordInPieces(target, source);
}
#else
void CopyRecord(DAL_SUBGROUP& target, const DAL_SUBGROUP& source)
{
    CopyRecordInPieces(target, source);
}
#endif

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
