/*
 * Collects a device's links in four passes and derives two lists from them. The passes build on
 * each other: records come first, then their communication objects, then their links, and last the
 * address value of each link. The address table is the sorted set of those values, and a value's
 * position in it is the group number used in the association table. GrpAddrListe therefore ties
 * the two table methods together and must match the current links. The link collection is kept
 * between calls and is read by the table methods only while its head is null.
 */
#include "EtsDeviceGrpAddrInfo.h"

#include <algorithm>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "DalProtocol.h"
#include "EtsDalEnumerate.h"
#include "EtsReport.h"

namespace {

const char* const WHERE_GET_SUB_TO_OBJECT_DATA = "TEtsDeviceGrpAddrInfo::GetSubToObjectData()";
const char* const WHERE_GET_GRP_ADDR_INFO_DATA = "TEtsDeviceGrpAddrInfo::GetGrpAddrInfoData()";

// A group number has 8 bits: no more values than this can be numbered.
constexpr size_t MAX_GRP_NR = 255;

// The source is shared by all objects of the class. As a local static it is constructed on first
// use, so it does not depend on the initialisation order of other globals.
TEtsDeviceGrpAddrInfo::TLinkInfoSource& LinkInfoSource()
{
    static TEtsDeviceGrpAddrInfo::TLinkInfoSource source;
    return source;
}

// Sort key of one association entry: object number in bits 0-7, group
// number in bits 8-15, and bit 16 set for a link whose LinkFlag is 0, so
// those come after all others.
uint32_t AssociationKey(uint8_t bObjectNumber, uint8_t bGrpNr, uint16_t wLinkFlag)
{
    // Example: object 5, group 2 and LinkFlag 0 give 0x05 | 0x0200 | 0x10000 = 0x10205. The low 16
    // bits, 0x0205, are the table entry.
    const uint32_t dwLinkFlagZero = wLinkFlag == 0 ? 1u : 0u;
    return bObjectNumber | (uint32_t{bGrpNr} << 8) | (dwLinkFlagZero << 16);
}

} // namespace

TEtsDeviceGrpAddrInfo::TEtsDeviceGrpAddrInfo(TEtsDeviceParam* pDeviceParam,
                                             std::map<int32_t, uint16_t>* pGrpAddrMap)
    : pDeviceParam(pDeviceParam), pGrpAddrMap(pGrpAddrMap), pGrpAddrInfo(nullptr)
{
}

TEtsDeviceGrpAddrInfo::~TEtsDeviceGrpAddrInfo()
{
    Delete();
}

// ---- the link collection ----------------------------------------------------

uint8_t TEtsDeviceGrpAddrInfo::Read()
{
    // The order matters: GetDeviceObjects creates the records that the other passes walk, and
    // GetGrpAddrInfos needs the links that GetSubToObjects appends.
    for (uint8_t (TEtsDeviceGrpAddrInfo::*pass)() : {&TEtsDeviceGrpAddrInfo::GetDeviceObjects,
                                                     &TEtsDeviceGrpAddrInfo::GetCommObjects,
                                                     &TEtsDeviceGrpAddrInfo::GetSubToObjects,
                                                     &TEtsDeviceGrpAddrInfo::GetGrpAddrInfos}) {
        const uint8_t bResult = (this->*pass)();
        if (bResult != ETS_DB_OK)
            return bResult;
    }
    return ETS_DB_OK;
}

void TEtsDeviceGrpAddrInfo::Delete()
{
    while (pGrpAddrInfo != nullptr) {
        // The successor and the links are reachable only through the record, so both are dealt
        // with before it is deleted.
        tagETS_GRPADDR_INFO* pNext = pGrpAddrInfo->pNext;
        DeleteLinkInfo(&pGrpAddrInfo->pLinkInfo);
        delete pGrpAddrInfo;
        pGrpAddrInfo = pNext;
    }
}

void TEtsDeviceGrpAddrInfo::DeleteLinkInfo(tagETS_LINK_INFO** ppLinkInfo)
{
    if (ppLinkInfo == nullptr)
        return;
    while (*ppLinkInfo != nullptr) {
        tagETS_LINK_INFO* pNext = (*ppLinkInfo)->pNext;
        delete *ppLinkInfo;
        *ppLinkInfo = pNext;
    }
}

uint8_t TEtsDeviceGrpAddrInfo::GetDeviceObjects()
{
    if (pDeviceParam->pDeviceObjectInfo == nullptr) {
        const uint8_t bResult = pDeviceParam->ReadDeviceObjectInfo(0);
        if (bResult != ETS_DB_OK)
            return bResult;
    }
    // Comes after the read above, so a failed read leaves the old collection in place.
    Delete();
    // ppTail points at the slot for the next record: first the head, then the pNext of the last
    // record. Appending thus needs no special case for an empty chain.
    tagETS_GRPADDR_INFO** ppTail = &pGrpAddrInfo;
    for (tagETS_DEVICE_OBJECT_INFO* pEntry = pDeviceParam->pDeviceObjectInfo; pEntry != nullptr;
         pEntry = pEntry->pNext) {
        *ppTail = new (std::nothrow) tagETS_GRPADDR_INFO{};
        // The null just stored also ends the chain, so the records made so far can still be walked
        // and freed.
        if (*ppTail == nullptr)
            return ETS_DB_FAILURE;
        (*ppTail)->DalDeviceObject = pEntry->DalDeviceObject;
        ppTail = &(*ppTail)->pNext;
    }
    return ETS_DB_OK;
}

uint8_t TEtsDeviceGrpAddrInfo::GetCommObjects()
{
    return ForEachRecord(&TEtsDeviceGrpAddrInfo::GetCommObjectData);
}

uint8_t TEtsDeviceGrpAddrInfo::GetCommObjectData(tagETS_GRPADDR_INFO* pRecord)
{
    // The list belongs to the parameter object. Once filled, it serves the later records of the
    // same pass without another read.
    if (pDeviceParam->pDeviceParameterInfo == nullptr) {
        const uint8_t bResult = pDeviceParam->ReadDeviceParameterInfo(0);
        if (bResult != ETS_DB_OK)
            return bResult;
    }
    const int32_t lCommObjectId = pRecord->DalDeviceObject.CommObjectId;
    // Parameters can hold several communication objects, so the search runs through both chain
    // levels and stops at the first matching id.
    for (tagETS_DEVICE_PARAMETER_INFO* pParameter = pDeviceParam->pDeviceParameterInfo; pParameter != nullptr;
         pParameter = pParameter->pNext)
        for (tagETS_COMM_OBJECT_INFO* pObject = pParameter->pCommObjectInfo; pObject != nullptr;
             pObject = pObject->pNext) {
            const int32_t lCandidateId = pObject->DalCommObject.CommObjectId;
            if (lCandidateId == lCommObjectId) {
                pRecord->DalCommObject = pObject->DalCommObject;
                return ETS_DB_OK;
            }
        }
    return ETS_DB_NOT_FOUND;
}

uint8_t TEtsDeviceGrpAddrInfo::GetSubToObjects()
{
    return ForEachRecord(&TEtsDeviceGrpAddrInfo::GetSubToObjectData);
}

uint8_t TEtsDeviceGrpAddrInfo::GetSubToObjectData(tagETS_GRPADDR_INFO* pRecord)
{
    // Without this, reading the same record again would append its links a second time. It also
    // sets the head to null, which ppTail relies on below.
    DeleteLinkInfo(&pRecord->pLinkInfo);
    const int32_t lDeviceObjectId = pRecord->DalDeviceObject.DeviceObjectId;
    tagETS_LINK_INFO** ppTail = &pRecord->pLinkInfo;
    // Tells a failed allocation apart from the host's own result, since both end the enumeration
    // early.
    bool bKept = true;
    const int32_t lResult = EtsEnumerate<DAL_SUB_TO_OBJECT>(
        [this, lDeviceObjectId](int32_t mode, DAL_SUB_TO_OBJECT* pLink) {
            return pDeviceParam->pEts2Cdi->DalGetSubgroupToObjectData(mode, DAL_NO_ID, DAL_NO_ID, lDeviceObjectId,
                                                                      pLink);
        },
        [&](const DAL_SUB_TO_OBJECT& link) {
            tagETS_LINK_INFO* pLinkInfo = NewLinkInfo();
            bKept = pLinkInfo != nullptr;
            if (!bKept) {
                ETS_ERROR_BOX(WHERE_GET_SUB_TO_OBJECT_DATA, "new ETS_LINK_INFO");
                return false;
            }
            pLinkInfo->DalSubToObject = link;
            *ppTail = pLinkInfo;
            // The new record's pNext must already be null, which is why a link source has to
            // supply zero-filled records.
            ppTail = &pLinkInfo->pNext;
            return true;
        });
    return EtsDeviceReadResult(lResult, bKept, WHERE_GET_SUB_TO_OBJECT_DATA, __FILE__, __LINE__);
}

uint8_t TEtsDeviceGrpAddrInfo::GetGrpAddrInfos()
{
    for (tagETS_GRPADDR_INFO* pRecord = pGrpAddrInfo; pRecord != nullptr; pRecord = pRecord->pNext)
        for (tagETS_LINK_INFO* pLinkInfo = pRecord->pLinkInfo; pLinkInfo != nullptr; pLinkInfo = pLinkInfo->pNext) {
            const uint8_t bResult = GetGrpAddrInfoData(pRecord, pLinkInfo);
            if (bResult != ETS_DB_OK)
                return bResult;
        }
    return ETS_DB_OK;
}

// A missing address is reported but does not stop Read. A freshly read link then keeps 0, and that
// 0 enters the group address table like any other value.
uint8_t TEtsDeviceGrpAddrInfo::GetGrpAddrInfoData(tagETS_GRPADDR_INFO* /*pRecord*/, tagETS_LINK_INFO* pLinkInfo)
{
    const int32_t lSubgroupId = pLinkInfo->DalSubToObject.SubgroupId;
    bool bFound = false;
    if (pGrpAddrMap != nullptr) {
        const auto found = pGrpAddrMap->find(lSubgroupId);
        bFound = found != pGrpAddrMap->end();
        if (bFound)
            pLinkInfo->wGrpAddr = found->second;
    }
    if (!bFound)
        ETS_ERROR_BOX(WHERE_GET_GRP_ADDR_INFO_DATA, "Group Address not found: " + std::to_string(lSubgroupId));
    // Also checked when the lookup failed, because a link handled before may still hold this
    // value.
    if (pLinkInfo->wGrpAddr == ETS_GRPADDR_NONE)
        ETS_ERROR_BOX(WHERE_GET_GRP_ADDR_INFO_DATA,
                      "LinkInfo->wGrpAddr == 0xFFFF\n Group Address ID: " + std::to_string(lSubgroupId));
    return ETS_DB_OK;
}

// ---- the two tables ---------------------------------------------------------

uint8_t TEtsDeviceGrpAddrInfo::GetDataForGrpAddrTabelle(std::list<uint16_t>& GrpAddrListeOut)
{
    const uint8_t bResult = ReadIfNothingCollected();
    if (bResult != ETS_DB_OK)
        return bResult;
    std::vector<uint16_t> vGrpAddr;
    for (tagETS_GRPADDR_INFO* pRecord = pGrpAddrInfo; pRecord != nullptr; pRecord = pRecord->pNext)
        for (tagETS_LINK_INFO* pLinkInfo = pRecord->pLinkInfo; pLinkInfo != nullptr; pLinkInfo = pLinkInfo->pNext)
            vGrpAddr.push_back(pLinkInfo->wGrpAddr);
    // unique removes only neighbouring duplicates, so the sort must come first. Example: 2305,
    // 2049, 2305 becomes 2049, 2305, which gives 2049 group number 1 and 2305 group number 2.
    std::sort(vGrpAddr.begin(), vGrpAddr.end());
    vGrpAddr.erase(std::unique(vGrpAddr.begin(), vGrpAddr.end()), vGrpAddr.end());
    GrpAddrListe.assign(vGrpAddr.begin(), vGrpAddr.end());
    GrpAddrListeOut = GrpAddrListe;
    return ETS_DB_OK;
}

uint8_t TEtsDeviceGrpAddrInfo::GetDataForVerbindungsTabelle(std::list<uint16_t>& VerbindungsListeOut)
{
    const uint8_t bResult = ReadIfNothingCollected();
    if (bResult != ETS_DB_OK)
        return bResult;
    // With at most 255 values, the cast of the group number to 8 bits below loses nothing.
    if (GrpAddrListe.size() > MAX_GRP_NR) {
        ETS_ERROR_BOX("TEtsDeviceGrpAddrInfo::GetDataForVerbindungsTabelle()", "more than 255 group addresses");
        return ETS_DB_FAILURE;
    }
    std::vector<uint32_t> vKeys;
    // The loop goes on after a miss so that each unnumbered link gets its box; the call fails only
    // afterwards, before the member list is touched.
    bool bAllNumbered = true;
    for (tagETS_GRPADDR_INFO* pRecord = pGrpAddrInfo; pRecord != nullptr; pRecord = pRecord->pNext)
        for (tagETS_LINK_INFO* pLinkInfo = pRecord->pLinkInfo; pLinkInfo != nullptr; pLinkInfo = pLinkInfo->pNext) {
            // Uses the position rather than GetGrpNr, whose failure code 2 looks the same as group
            // number 2.
            const size_t dwGrpNr = PositionInListe(GrpAddrListe, pLinkInfo->wGrpAddr);
            if (dwGrpNr == 0) {
                GetGrpNr(GrpAddrListe, pLinkInfo->wGrpAddr); // shows the "not found" box
                bAllNumbered = false;
                continue;
            }
            vKeys.push_back(AssociationKey(pRecord->DalCommObject.ObjectNumber, static_cast<uint8_t>(dwGrpNr),
                                           pLinkInfo->DalSubToObject.LinkFlag));
        }
    if (!bAllNumbered)
        return ETS_DB_FAILURE;
    // Plain numeric order yields the table order. Keys 0x10100, 0x00201 and 0x00103 sort to
    // 0x00103, 0x00201, 0x10100, so the entries are 0x0103, 0x0201, 0x0100.
    std::sort(vKeys.begin(), vKeys.end());
    VerbindungsListe.clear();
    // The mask drops bit 16, which only served the sorting. The LinkFlag 0 block cannot be
    // recognised from the entries any more, so the list must not be sorted again.
    for (uint32_t dwKey : vKeys)
        VerbindungsListe.push_back(static_cast<uint16_t>(dwKey & 0xFFFF));
    VerbindungsListeOut = VerbindungsListe;
    return ETS_DB_OK;
}

bool TEtsDeviceGrpAddrInfo::InListeGrpAddr(const std::list<uint16_t>& Liste, uint16_t wGrpAddr)
{
    return PositionInListe(Liste, wGrpAddr) != 0;
}

uint8_t TEtsDeviceGrpAddrInfo::GetGrpNr(const std::list<uint16_t>& Liste, uint16_t wGrpAddr)
{
    const size_t dwPosition = PositionInListe(Liste, wGrpAddr);
    if (dwPosition != 0)
        return static_cast<uint8_t>(dwPosition); // 8-bit counter: position 256 gives 0
    ETS_ERROR_BOX("TEtsDeviceGrpAddrInfo::GetGrpNr()", "wGrpAddr not found");
    return ETS_DB_FAILURE;
}

uint8_t TEtsDeviceGrpAddrInfo::ReadIfNothingCollected()
{
    // A device without device objects also leaves the head null, so it is read again on the next
    // call.
    return pGrpAddrInfo == nullptr ? Read() : ETS_DB_OK;
}

// Runs one pass through a member pointer; records after the first failure are left as they were.
uint8_t TEtsDeviceGrpAddrInfo::ForEachRecord(uint8_t (TEtsDeviceGrpAddrInfo::*pOperation)(tagETS_GRPADDR_INFO*))
{
    for (tagETS_GRPADDR_INFO* pRecord = pGrpAddrInfo; pRecord != nullptr; pRecord = pRecord->pNext) {
        const uint8_t bResult = (this->*pOperation)(pRecord);
        if (bResult != ETS_DB_OK)
            return bResult;
    }
    return ETS_DB_OK;
}

// Counts from 1 so that 0 is free to mean "not there". With duplicates the first position counts.
size_t TEtsDeviceGrpAddrInfo::PositionInListe(const std::list<uint16_t>& Liste, uint16_t wGrpAddr)
{
    size_t dwPosition = 0;
    for (uint16_t wElement : Liste) {
        ++dwPosition;
        if (wElement == wGrpAddr)
            return dwPosition;
    }
    return 0;
}

// ---- allocation seam --------------------------------------------------------

TEtsDeviceGrpAddrInfo::TLinkInfoSource TEtsDeviceGrpAddrInfo::SetLinkInfoSource(TLinkInfoSource NewSource)
{
    // Installs the new source and hands back the old one in one step, so the caller can restore it
    // later.
    return std::exchange(LinkInfoSource(), std::move(NewSource));
}

TEtsDeviceGrpAddrInfo::tagETS_LINK_INFO* TEtsDeviceGrpAddrInfo::NewLinkInfo()
{
    // An empty std::function tests false. A null from an installed source is passed on as a failed
    // allocation, without falling back to new.
    if (LinkInfoSource())
        return LinkInfoSource()();
    return new (std::nothrow) tagETS_LINK_INFO{};
}
