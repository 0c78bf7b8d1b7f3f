/*
 * Loads a device's parameters and objects from the host into linked lists and answers look-ups,
 * value access and counts from them. Loading the parameters is a chain: the device parameter
 * supplies the ParameterId, the parameter read with it supplies the CommObjectKey, and that key
 * selects the communication objects. Look-ups load a list when its head is null, so callers need
 * no explicit read. Set goes to the host first and then to the local copy, while Get uses the copy
 * alone. GetObjects asks the host again and joins the answer with the device-object list through
 * CommObjectId.
 */
#include "EtsDeviceParamBasis.h"

#include <new>
#include <utility>

#include "DalProtocol.h"
#include "EtsDalEnumerate.h"
#include "EtsGroupChain.h"
#include "EtsReport.h"

namespace {

// Shared by the device-id check and the enumeration of the same operation, so both report under
// one where-text.
const char* const WHERE_READ_DEVICE_PARAM = "TEtsDeviceParamBasis::ReadDeviceParam()";
// ReadCommObjects shows its missing device id under this where-text too.
const char* const WHERE_READ_COMM_OBJECT = "TEtsDeviceParamBasis::ReadCommObject()";
const char* const WHERE_READ_DEVICE_OBJECT = "TEtsDeviceParamBasis::ReadDeviceObject()";
// Used by ReplaceDeviceObjectList, so a lazy read without a device id is also reported under this
// text.
const char* const WHERE_READ_DEVICE_OBJECT_INFO = "TEtsDeviceParamBasis::ReadDeviceObjectInfo()";
const char* const NO_DEVICE_ID = "no 'lDeviceId' defined";

// Runs an enumeration whose records are appended, each in a zero-filled new
// entry, to the chain starting at pHead.
template <class TEntry, class TRecord, class TReadRecord>
uint8_t EtsEnumerateInto(TEntry*& pHead, TRecord TEntry::*pRecordField, const char* szWhere, const char* szFile,
                         int lLine, TReadRecord ReadRecord)
{
    // The tail is looked up once and then carried along, so an append need not walk the chain
    // again. Entries already present stay in front, so reading twice without a release in between
    // lists every record twice.
    TEntry* pLast = EtsChainLast(pHead);
    // Tells a stop caused by a failed allocation apart from an end that came from the host; the
    // result is formed from both values.
    bool bKept = true;
    const int32_t lResult = EtsEnumerate<TRecord>(ReadRecord, [&](const TRecord& record) {
        TEntry* pEntry = new (std::nothrow) TEntry();
        bKept = pEntry != nullptr;
        if (!bKept)
            return false;
        // The member pointer names the record field, which lets one template fill three entry
        // types. The other fields, such as pNext and pCommObjectInfo, keep the zero from the
        // allocation.
        pEntry->*pRecordField = record;
        pLast = EtsChainAppendAfter(pHead, pLast, pEntry);
        return true;
    });
    return EtsDeviceReadResult(lResult, bKept, szWhere, szFile, lLine);
}

} // namespace

// In the initialisers the name in parentheses is the parameter, which hides the member of the same
// name.
TEtsDeviceParamBasis::TEtsDeviceParamBasis(TEts2Cdi* pEts2Cdi, int32_t lDeviceId)
    : pEts2Cdi(pEts2Cdi), lDeviceId(lDeviceId), pDeviceParameterInfo(nullptr), pDeviceObjectInfo(nullptr),
      pRetiredDeviceObjectInfo(nullptr)
{
}

TEtsDeviceParamBasis::~TEtsDeviceParamBasis()
{
    Delete();
}

// ---- device id ---------------------------------------------------------------

bool TEtsDeviceParamBasis::AcceptDeviceId(int32_t lNewDeviceId, const char* szWhere, const char* szFile, int lLine)
{
    // A nonzero id is stored for later operations too. That is why the nested reads can pass 0 and
    // still work on the device accepted by the outer call.
    if (lNewDeviceId != 0)
        lDeviceId = lNewDeviceId;
    if (lDeviceId != 0)
        return true;
    EtsErrorBox(szWhere, NO_DEVICE_ID, szFile, lLine);
    return false;
}

// ---- reading -----------------------------------------------------------------

uint8_t TEtsDeviceParamBasis::ReadDeviceParameterInfo(int32_t lNewDeviceId)
{
    // The id is checked before anything is released; the other way round, a call without an id
    // would lose the old list. File and line are taken here so that the report gets the position
    // of the calling operation.
    if (!AcceptDeviceId(lNewDeviceId, "TEtsDeviceParamBasis::ReadDeviceParameterInfo()", __FILE__, __LINE__))
        return ETS_DB_FAILURE;
    // ReadDeviceParam only appends, so without this release the old entries would remain in front
    // of the new ones.
    DeleteDeviceParameterInfo();
    // The order of the three steps is fixed: ReadParameter needs the ParameterId stored here, and
    // ReadCommObjects needs the CommObjectKey that ReadParameter fetches.
    uint8_t bResult = ReadDeviceParam(0);
    if (bResult == ETS_DB_OK)
        bResult = ReadParameter(0);
    if (bResult == ETS_DB_OK)
        bResult = ReadCommObjects(0);
    return bResult;
}

uint8_t TEtsDeviceParamBasis::ReadDeviceParam(int32_t lNewDeviceId)
{
    if (!AcceptDeviceId(lNewDeviceId, WHERE_READ_DEVICE_PARAM, __FILE__, __LINE__))
        return ETS_DB_FAILURE;
    return EtsEnumerateInto(pDeviceParameterInfo, &tagETS_DEVICE_PARAMETER_INFO::DalDeviceParam,
                            WHERE_READ_DEVICE_PARAM, __FILE__, __LINE__, [this](int32_t mode, DAL_DEVICE_PARAM* p) {
                                return pEts2Cdi->DalGetDeviceParamData(mode, DAL_NO_ID, lDeviceId, p);
                            });
}

uint8_t TEtsDeviceParamBasis::ReadParameter(int32_t lNewDeviceId)
{
    if (!AcceptDeviceId(lNewDeviceId, "TEtsDeviceParamBasis::ReadParameter()", __FILE__, __LINE__))
        return ETS_DB_FAILURE;
    // Works on the entries already in the list; with an empty list the host is not asked and the
    // result is 0. If the second of three fresh entries meets the silent failure, the first keeps
    // its parameter and the third stays zero.
    for (tagETS_DEVICE_PARAMETER_INFO* pEntry = pDeviceParameterInfo; pEntry; pEntry = pEntry->pNext) {
        const int32_t lParameterId = pEntry->DalDeviceParam.ParameterId;
        // Any answer but the silent failure leaves the record as the host wrote it.
        if (pEts2Cdi->DalGetParameterData(DAL_MODE_BY_ID, lParameterId, DAL_NO_ID, DAL_NO_ID,
                                          &pEntry->DalParameter) == DAL_SILENT_FAILURE)
            return ETS_DB_FAILURE;
    }
    return ETS_DB_OK;
}

uint8_t TEtsDeviceParamBasis::ReadCommObjects(int32_t lNewDeviceId)
{
    if (!AcceptDeviceId(lNewDeviceId, WHERE_READ_COMM_OBJECT, __FILE__, __LINE__))
        return ETS_DB_FAILURE;
    // Each failing step has shown its own box; the walk goes on.
    for (tagETS_DEVICE_PARAMETER_INFO* pEntry = pDeviceParameterInfo; pEntry; pEntry = pEntry->pNext)
        ReadCommObject(pEntry);
    return ETS_DB_OK;
}

uint8_t TEtsDeviceParamBasis::ReadCommObject(tagETS_DEVICE_PARAMETER_INFO* pEntry)
{
    if (pEntry == nullptr)
        return ETS_DB_FAILURE;
    // The key comes from the parameter record, so ReadParameter must have filled the entry before.
    // In a fresh entry it is still zero.
    const int32_t lCommObjectKey = pEntry->DalParameter.CommObjectKey;
    // Appends to the entry's own chain, so a second call for the same entry adds its objects
    // again.
    return EtsEnumerateInto(pEntry->pCommObjectInfo, &tagETS_COMM_OBJECT_INFO::DalCommObject,
                            WHERE_READ_COMM_OBJECT, __FILE__, __LINE__,
                            [this, lCommObjectKey](int32_t mode, DAL_COMM_OBJECT* p) {
                                return pEts2Cdi->DalGetCommunicationObjectData(mode, DAL_NO_ID, lCommObjectKey,
                                                                               DAL_NO_ID, p);
                            });
}

uint8_t TEtsDeviceParamBasis::ReadDeviceObjectInfo(int32_t lNewDeviceId)
{
    return ReplaceDeviceObjectList(lNewDeviceId, true);
}

// The replacing read. The lazy reads pass bFreeRetired false, so that a list
// dropped by GetDeviceObject outlives the read that follows the drop.
uint8_t TEtsDeviceParamBasis::ReplaceDeviceObjectList(int32_t lNewDeviceId, bool bFreeRetired)
{
    if (!AcceptDeviceId(lNewDeviceId, WHERE_READ_DEVICE_OBJECT_INFO, __FILE__, __LINE__))
        return ETS_DB_FAILURE;
    // An explicit read frees the retired entries as well, which ends the validity of record
    // pointers handed out earlier. The lazy callers come here only with a null head, so for them
    // the other branch has nothing to free.
    if (bFreeRetired)
        DeleteDeviceObjectInfo();
    else
        EtsChainDestroy(pDeviceObjectInfo);
    return ReadDeviceObject(0);
}

uint8_t TEtsDeviceParamBasis::ReadDeviceObject(int32_t lNewDeviceId)
{
    if (!AcceptDeviceId(lNewDeviceId, WHERE_READ_DEVICE_OBJECT, __FILE__, __LINE__))
        return ETS_DB_FAILURE;
    return EtsEnumerateInto(pDeviceObjectInfo, &tagETS_DEVICE_OBJECT_INFO::DalDeviceObject,
                            WHERE_READ_DEVICE_OBJECT, __FILE__, __LINE__, [this](int32_t mode, DAL_DEVICE_OBJECT* p) {
                                return pEts2Cdi->DalGetDeviceObjectData(mode, DAL_NO_ID, lDeviceId, p);
                            });
}

// ---- release -------------------------------------------------------------------

void TEtsDeviceParamBasis::DeleteDeviceParameterInfo()
{
    // Each entry owns a second chain, so that one is released before the entry itself. The
    // successor is saved first because pNext cannot be read after the delete. The head moves along
    // and ends as null.
    while (pDeviceParameterInfo) {
        tagETS_DEVICE_PARAMETER_INFO* pNext = pDeviceParameterInfo->pNext;
        EtsChainDestroy(pDeviceParameterInfo->pCommObjectInfo);
        delete pDeviceParameterInfo;
        pDeviceParameterInfo = pNext;
    }
}

void TEtsDeviceParamBasis::DeleteDeviceObjectInfo()
{
    EtsChainDestroy(pDeviceObjectInfo);
    EtsChainDestroy(pRetiredDeviceObjectInfo);
}

void TEtsDeviceParamBasis::Delete()
{
    // The device id stays stored, so a later look-up reads the lists again.
    DeleteDeviceParameterInfo();
    DeleteDeviceObjectInfo();
}

// Moves the device-object list in front of the retired chain.
void TEtsDeviceParamBasis::RetireDeviceObjectList()
{
    // Example: with A, B in the list and C already retired, the retired chain becomes A, B, C and
    // the list head null. An empty list leaves the retired chain as it is.
    tagETS_DEVICE_OBJECT_INFO* pLast = EtsChainLast(pDeviceObjectInfo);
    if (pLast == nullptr)
        return;
    // Hooking the older retired entries behind the last one keeps them reachable for
    // DeleteDeviceObjectInfo; otherwise they would be lost.
    pLast->pNext = pRetiredDeviceObjectInfo;
    pRetiredDeviceObjectInfo = pDeviceObjectInfo;
    // Without this both heads would own the same entries, and the release would free them twice.
    pDeviceObjectInfo = nullptr;
}

// ---- lists on demand -------------------------------------------------------------

bool TEtsDeviceParamBasis::ParameterListAvailable()
{
    // Tested here because ReadDeviceParameterInfo would show a box for a missing id, whereas
    // look-ups and counts stay silent.
    if (lDeviceId == 0)
        return false;
    // The host is asked only while the head is null. A successful read that finds no parameters
    // also counts as available, and the walk that follows simply finds nothing.
    return pDeviceParameterInfo != nullptr || ReadDeviceParameterInfo(0) == ETS_DB_OK;
}

bool TEtsDeviceParamBasis::DeviceObjectListAvailable()
{
    if (lDeviceId == 0)
        return false;
    // Passing false keeps retired entries alive, so pointers from GetDalDeviceObject survive a
    // lazy read.
    return pDeviceObjectInfo != nullptr || ReplaceDeviceObjectList(0, false) == ETS_DB_OK;
}

// ---- look-up -----------------------------------------------------------------------

tagETS_DEVICE_PARAMETER_INFO* TEtsDeviceParamBasis::Find(int16_t wParameterNumber)
{
    if (!ParameterListAvailable())
        return nullptr;
    for (tagETS_DEVICE_PARAMETER_INFO* pEntry = pDeviceParameterInfo; pEntry; pEntry = pEntry->pNext)
        if (pEntry->DalParameter.ParameterNumber == wParameterNumber)
            return pEntry;
    return nullptr;
}

tagETS_DEVICE_PARAMETER_INFO* TEtsDeviceParamBasis::Find(std::string strName)
{
    if (!ParameterListAvailable())
        return nullptr;
    for (tagETS_DEVICE_PARAMETER_INFO* pEntry = pDeviceParameterInfo; pEntry; pEntry = pEntry->pNext)
        if (EtsRecordText(pEntry->DalParameter.ParameterName) == strName)
            return pEntry;
    return nullptr;
}

// ---- values ----------------------------------------------------------------------------

uint8_t TEtsDeviceParamBasis::Get(tagETS_DEVICE_PARAMETER_INFO* pEntry, int32_t& lValue)
{
    if (pEntry == nullptr)
        return ETS_DB_NOT_FOUND;
    // Written only when the entry exists, so the caller's variable keeps its value on a failed
    // look-up.
    lValue = pEntry->DalDeviceParam.ValueLong;
    return ETS_DB_OK;
}

uint8_t TEtsDeviceParamBasis::Get(int16_t wParameterNumber, int32_t& lValue)
{
    return Get(Find(wParameterNumber), lValue);
}

uint8_t TEtsDeviceParamBasis::Get(std::string strName, int32_t& lValue)
{
    return Get(Find(std::move(strName)), lValue);
}

uint8_t TEtsDeviceParamBasis::Set(tagETS_DEVICE_PARAMETER_INFO* pEntry, int32_t lValue)
{
    if (pEntry == nullptr)
        return ETS_DB_NOT_FOUND;
    // The host goes first, so a refusal leaves the local copy in step with it. The value is
    // addressed by DeviceParameterId, not by the ParameterId that ReadParameter uses.
    if (pEts2Cdi->CoSetDeviceParameterValueLong(pEntry->DalDeviceParam.DeviceParameterId, lValue, false, false) == 0)
        return ETS_DB_FAILURE;
    // Later calls of Get and GetObjects see the new number without another read.
    pEntry->DalDeviceParam.ValueLong = lValue;
    return ETS_DB_OK;
}

uint8_t TEtsDeviceParamBasis::Set(int16_t wParameterNumber, int32_t lValue)
{
    return Set(Find(wParameterNumber), lValue);
}

uint8_t TEtsDeviceParamBasis::Set(std::string strName, int32_t lValue)
{
    return Set(Find(std::move(strName)), lValue);
}

uint8_t TEtsDeviceParamBasis::Get(tagETS_DEVICE_PARAMETER_INFO* pEntry, std::string& strValue)
{
    if (pEntry == nullptr)
        return ETS_DB_NOT_FOUND;
    strValue = EtsRecordText(pEntry->DalDeviceParam.ValueString);
    return ETS_DB_OK;
}

uint8_t TEtsDeviceParamBasis::Get(int16_t wParameterNumber, std::string& strValue)
{
    return Get(Find(wParameterNumber), strValue);
}

uint8_t TEtsDeviceParamBasis::Get(std::string strName, std::string& strValue)
{
    return Get(Find(std::move(strName)), strValue);
}

uint8_t TEtsDeviceParamBasis::Set(tagETS_DEVICE_PARAMETER_INFO* pEntry, std::string strValue)
{
    if (pEntry == nullptr)
        return ETS_DB_NOT_FOUND;
    // The host receives the full text and only the local copy is cut: after setting 1200
    // characters, Get returns the first 1000 until the list is read again. ValueLong, which
    // GetObjects compares, is not changed here.
    if (pEts2Cdi->CoSetDeviceParameterValueString(pEntry->DalDeviceParam.DeviceParameterId, strValue, false,
                                                  false) == 0)
        return ETS_DB_FAILURE;
    // The field holds 1001 bytes: at most 1000 characters, always terminated.
    EtsSetRecordText(pEntry->DalDeviceParam.ValueString, strValue);
    return ETS_DB_OK;
}

uint8_t TEtsDeviceParamBasis::Set(int16_t wParameterNumber, std::string strValue)
{
    return Set(Find(wParameterNumber), std::move(strValue));
}

uint8_t TEtsDeviceParamBasis::Set(std::string strName, std::string strValue)
{
    return Set(Find(std::move(strName)), std::move(strValue));
}

// ---- objects -------------------------------------------------------------------------------

uint8_t TEtsDeviceParamBasis::GetObjects(tagETS_DEVICE_PARAMETER_INFO* pEntry, std::list<tagDAL_OBJECT_INFO>& Objects)
{
    if (pEntry == nullptr)
        return ETS_DB_NOT_FOUND;
    // The entry's stored pCommObjectInfo chain is not used here; only the key and the current
    // value are taken from the entry.
    const int32_t lCommObjectKey = pEntry->DalParameter.CommObjectKey;
    const int32_t lValueLong = pEntry->DalDeviceParam.ValueLong;
    // Every read gets a zero-filled buffer, as the host would see a fresh one.
    auto ReadRecord = [&](int32_t mode, DAL_COMM_OBJECT* pRecord) {
        *pRecord = DalZeroRecord<DAL_COMM_OBJECT>();
        return pEts2Cdi->DalGetCommunicationObjectData(mode, DAL_NO_ID, lCommObjectKey, DAL_NO_ID, pRecord);
    };
    // Example: with ValueLong 1 and host records whose ParameterValue is 0, 1 and 1, the second
    // and third are appended. A record that does not match is skipped and the enumeration goes on.
    const int32_t lResult = EtsEnumerate<DAL_COMM_OBJECT>(ReadRecord, [&](const DAL_COMM_OBJECT& record) {
        if (record.ParameterValue == lValueLong) {
            tagDAL_OBJECT_INFO work{};
            work.DalCommObject = record;
            // The result is ignored so that an object without a partner is still listed. A miss
            // retires the device-object list, so the next matching record reads it again, inside
            // the running enumeration.
            GetDeviceObject(work); // without a device object the pair keeps a zero one
            Objects.push_back(work);
        }
        return true;
    });
    // The flag is true because this callback never stops the enumeration itself; only the host's
    // answer decides the result.
    return EtsDeviceReadResult(lResult, true, "TEtsDeviceParamBasis::GetObjects()", __FILE__, __LINE__);
}

uint8_t TEtsDeviceParamBasis::GetObjects(int16_t wParameterNumber, std::list<tagDAL_OBJECT_INFO>& Objects)
{
    return GetObjects(Find(wParameterNumber), Objects);
}

uint8_t TEtsDeviceParamBasis::GetObjects(std::string strName, std::list<tagDAL_OBJECT_INFO>& Objects)
{
    return GetObjects(Find(std::move(strName)), Objects);
}

uint8_t TEtsDeviceParamBasis::GetDeviceObject(tagDAL_OBJECT_INFO& ObjectInfo)
{
    // Calls the read directly, not through DeviceObjectListAvailable, so the caller gets the
    // read's own result code and a missing device id shows its box.
    if (pDeviceObjectInfo == nullptr) {
        const uint8_t bResult = ReplaceDeviceObjectList(0, false);
        if (bResult != ETS_DB_OK)
            return bResult;
    }
    const int32_t lCommObjectId = ObjectInfo.DalCommObject.CommObjectId;
    for (const tagETS_DEVICE_OBJECT_INFO* pEntry = pDeviceObjectInfo; pEntry; pEntry = pEntry->pNext)
        if (pEntry->DalDeviceObject.CommObjectId == lCommObjectId) {
            // A copy, so the caller's pair stays usable after the list is released.
            ObjectInfo.DalDeviceObject = pEntry->DalDeviceObject;
            return ETS_DB_OK;
        }
    // The next operation that needs the list asks the host again.
    RetireDeviceObjectList();
    return ETS_DB_NOT_FOUND;
}

// ---- counts and numbers ------------------------------------------------------------------

uint32_t TEtsDeviceParamBasis::countCommObject(tagETS_DEVICE_PARAMETER_INFO* pEntry)
{
    // Counts what ReadCommObject has stored so far; unlike the two counts below, it never starts a
    // read.
    return pEntry ? EtsChainCount(pEntry->pCommObjectInfo, 0) : 0;
}

uint32_t TEtsDeviceParamBasis::countDeviceObject()
{
    // A result of 0 does not tell an empty list from one that could not be read.
    return DeviceObjectListAvailable() ? EtsChainCount(pDeviceObjectInfo, 0) : 0;
}

uint32_t TEtsDeviceParamBasis::countDeviceParameter()
{
    return ParameterListAvailable() ? EtsChainCount(pDeviceParameterInfo, 0) : 0;
}

int16_t TEtsDeviceParamBasis::GetMaxObjectNumber()
{
    if (!DeviceObjectListAvailable())
        return 0;
    // Starting from 0 means negative object numbers never count. Numbers 3, 7 and 5 give a maximum
    // of 7 and a result of 8.
    int16_t wMax = 0;
    for (const tagETS_DEVICE_OBJECT_INFO* pEntry = pDeviceObjectInfo; pEntry; pEntry = pEntry->pNext) {
        const int16_t wNumber = pEntry->DalDeviceObject.ObjectNumber;
        if (wNumber > wMax)
            wMax = wNumber;
    }
    // The sum is formed as int and needs the cast back to 16 bits.
    return static_cast<int16_t>(wMax + 1);
}

DAL_DEVICE_OBJECT* TEtsDeviceParamBasis::GetDalDeviceObject(int16_t wObjectNumber)
{
    if (!DeviceObjectListAvailable())
        return nullptr;
    // The result points into the list entry, so a change made through it alters the stored record
    // that later calls see. Unlike GetDeviceObject, a miss here leaves the list in place.
    for (tagETS_DEVICE_OBJECT_INFO* pEntry = pDeviceObjectInfo; pEntry; pEntry = pEntry->pNext)
        if (pEntry->DalDeviceObject.ObjectNumber == wObjectNumber)
            return &pEntry->DalDeviceObject;
    return nullptr;
}
