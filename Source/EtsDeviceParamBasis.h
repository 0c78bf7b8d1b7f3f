// TEtsDeviceParamBasis: what the host knows about one device's parameters and
// objects, read through TEts2Cdi and kept in two singly linked lists.
//
//   parameter list      one tagETS_DEVICE_PARAMETER_INFO per parameter of the
//                       device: its DAL_DEVICE_PARAM (the value set for this
//                       device), its DAL_PARAMETER (number, name, object key)
//                       and the DAL_COMM_OBJECTs the parameter governs;
//   device-object list  one tagETS_DEVICE_OBJECT_INFO per device object.
//
// Ownership: the object owns both lists and every entry in them; the host
// interface is the caller's and is never owned (it must not be null when an
// operation asks the host). Lists keep the host's order;
// new entries go to the end. Every entry is allocated zero-filled before the
// host's record is copied in, so what is not read yet is zero.
//
// Failures: every operation that can fail shows a modal error box (caption
// "<where-text>-Error", flags 16) where its contract says so and returns a
// result code (ETS_DB_OK 0, ETS_DB_NOT_FOUND 1, ETS_DB_FAILURE 2). Nothing is
// thrown and nothing read before a failure is rolled back.
//
// Device-id rule: an operation taking lDeviceId stores a nonzero argument into
// the member lDeviceId; 0 keeps the stored id. If the member is still 0 the
// operation shows "no 'lDeviceId' defined" and returns 2 without calling the
// host and without touching the lists.
//
// Enumerations (ReadDeviceParam, ReadCommObject, ReadDeviceObject, GetObjects)
// ask mode 1, then mode 2 while the host answers 0 (the list reads into one
// buffer not cleared between calls, GetObjects into a work pair zeroed before
// each call). Host result 4 ends with 0, 5 with 2 and no box, anything else
// with the box "unknown DAL_ReturnValue = N" and 2; entries appended before
// stay. An entry the three list reads cannot allocate ends the read with 2
// and no box.
//
// Pointer validity:
//  - parameter entries (Find, pDeviceParameterInfo) stay valid until
//    DeleteDeviceParameterInfo, ReadDeviceParameterInfo, Delete or the
//    destructor;
//  - device-object entries and the records GetDalDeviceObject returns stay
//    valid until DeleteDeviceObjectInfo, ReadDeviceObjectInfo, Delete or the
//    destructor. A list that GetDeviceObject drops on a miss is not freed
//    then: pDeviceObjectInfo becomes null (the next operation of this class
//    that needs the list reads it afresh, and that lazy read frees nothing),
//    and the dropped entries are kept aside until one of the calls above.
//    Their memory is held until then.
//
// Texts in host records are read only within their field, so a record without
// a terminator never makes the object read past it.
//
// Not copyable: the object owns raw chains.
#ifndef VARNOKEXT_SOURCE_ETSDEVICEPARAMBASIS_H
#define VARNOKEXT_SOURCE_ETSDEVICEPARAMBASIS_H

#include <cstdint>
#include <list>
#include <string>

#include "DalRecords.h"
#include "Ets2Cdi.h"
#include "EtsDbResult.h"
#include "VarnokExtExport.h"

// An entry of a parameter's communication-object list.
struct tagETS_COMM_OBJECT_INFO {
    DAL_COMM_OBJECT DalCommObject;
    tagETS_COMM_OBJECT_INFO* pNext; // null at the end
};

// An entry of the parameter list.
struct tagETS_DEVICE_PARAMETER_INFO {
    DAL_DEVICE_PARAM DalDeviceParam;          // copied from the host's answer
    DAL_PARAMETER DalParameter;               // written in place by the host; zero until read
    tagETS_COMM_OBJECT_INFO* pCommObjectInfo; // this parameter's objects; owned by the entry
    tagETS_DEVICE_PARAMETER_INFO* pNext;      // null at the end
};

// An entry of the device-object list. The record stands first, so the entry's
// address is also the record's address.
struct tagETS_DEVICE_OBJECT_INFO {
    DAL_DEVICE_OBJECT DalDeviceObject;
    tagETS_DEVICE_OBJECT_INFO* pNext; // null at the end
};

#pragma pack(push, 1)
// A communication object together with the device's device object for it
// (all zero when the device has none): offsets 0 and 400, 2538 bytes.
struct tagDAL_OBJECT_INFO {
    DAL_COMM_OBJECT DalCommObject;
    DAL_DEVICE_OBJECT DalDeviceObject;
};
#pragma pack(pop)

static_assert(offsetof(tagDAL_OBJECT_INFO, DalCommObject) == 0, "tagDAL_OBJECT_INFO layout");
static_assert(offsetof(tagDAL_OBJECT_INFO, DalDeviceObject) == 400, "tagDAL_OBJECT_INFO layout");
static_assert(sizeof(tagDAL_OBJECT_INFO) == 2538, "tagDAL_OBJECT_INFO size");

class VARNOKEXT_API TEtsDeviceParamBasis : public TEtsDbResult {
public:
    TEts2Cdi* pEts2Cdi;                                // the host interface; not owned
    int32_t lDeviceId;                                 // host id of the device; 0: none set
    tagETS_DEVICE_PARAMETER_INFO* pDeviceParameterInfo; // parameter list; null when empty; owned
    tagETS_DEVICE_OBJECT_INFO* pDeviceObjectInfo;       // device-object list; null when empty; owned

    // Stores both arguments, leaves both lists empty and reads nothing; the
    // device id may be 0 and be given later to a reading operation.
    TEtsDeviceParamBasis(TEts2Cdi* pEts2Cdi, int32_t lDeviceId);
    // Releases both lists (Delete).
    ~TEtsDeviceParamBasis();
    TEtsDeviceParamBasis(const TEtsDeviceParamBasis&) = delete;
    TEtsDeviceParamBasis& operator=(const TEtsDeviceParamBasis&) = delete;

    // ---- reading (all apply the device-id rule except ReadCommObject) -----

    // Replaces the parameter list: DeleteDeviceParameterInfo, ReadDeviceParam,
    // ReadParameter, ReadCommObjects, stopping at the first result other than
    // 0 and returning it. Without a device id: box, 2, old list kept.
    uint8_t ReadDeviceParameterInfo(int32_t lDeviceId);
    // Appends one entry per DAL_DEVICE_PARAM of the device (enumeration).
    uint8_t ReadDeviceParam(int32_t lDeviceId);
    // Reads each entry's DAL_PARAMETER by its ParameterId (mode 3) straight
    // into the entry. Host result 5 ends the walk with 2 (no box); every other
    // result is passed over and the walk goes on. 0 after the last entry.
    uint8_t ReadParameter(int32_t lDeviceId);
    // ReadCommObject for every entry; their results are not looked at (each
    // failure has shown its own box). 0, or 2 without a device id.
    uint8_t ReadCommObjects(int32_t lDeviceId);
    // Appends the communication objects the entry's parameter governs to the
    // entry's list (enumeration, keyed by its CommObjectKey). A null entry:
    // 2, no box, no host call.
    uint8_t ReadCommObject(tagETS_DEVICE_PARAMETER_INFO* pEntry);
    // Replaces the device-object list: DeleteDeviceObjectInfo, then the result
    // of ReadDeviceObject. Without a device id: box, 2, old list kept.
    uint8_t ReadDeviceObjectInfo(int32_t lDeviceId);
    // Appends one entry per DAL_DEVICE_OBJECT of the device (enumeration).
    uint8_t ReadDeviceObject(int32_t lDeviceId);

    // ---- release ---------------------------------------------------------

    // Frees the parameter list with every entry's objects; head becomes null.
    void DeleteDeviceParameterInfo();
    // Frees the device-object list and any list GetDeviceObject dropped;
    // head becomes null.
    void DeleteDeviceObjectInfo();
    // DeleteDeviceParameterInfo, then DeleteDeviceObjectInfo.
    void Delete();

    // ---- look-up -----------------------------------------------------------
    // The look-ups and counts read a list first when its head is null (and a
    // device id is set). Without a device id they show nothing; a failing
    // read has shown its own box. Either way the list counts as unavailable
    // for that call; what a failed read appended stays, and later calls work
    // on it since the head is set. An empty list is asked for at every use.

    // First entry in host order with this ParameterNumber; null if none or
    // the list is unavailable.
    tagETS_DEVICE_PARAMETER_INFO* Find(int16_t wParameterNumber);
    // First entry whose ParameterName equals strName exactly (case-sensitive,
    // no trimming); null if none or the list is unavailable.
    tagETS_DEVICE_PARAMETER_INFO* Find(std::string strName);

    // ---- values ------------------------------------------------------------
    // Entry forms: a null entry gives 1 and touches nothing. Number and name
    // forms: 1 when Find gives null (no host call, output untouched), else the
    // entry form's result. Pass a number as int16_t: a literal 0 would match
    // the entry forms as well.

    // Numeric value from the local copy: 0, no host call.
    uint8_t Get(tagETS_DEVICE_PARAMETER_INFO* pEntry, int32_t& lValue);
    uint8_t Get(int16_t wParameterNumber, int32_t& lValue);
    uint8_t Get(std::string strName, int32_t& lValue);
    // Sends the value to the host; the host refusing (0) gives 2 and keeps the
    // old local value; otherwise ValueLong is updated and the result is 0.
    uint8_t Set(tagETS_DEVICE_PARAMETER_INFO* pEntry, int32_t lValue);
    uint8_t Set(int16_t wParameterNumber, int32_t lValue);
    uint8_t Set(std::string strName, int32_t lValue);
    // Text value from the local copy (up to its zero byte, never beyond the
    // field): 0, no host call.
    uint8_t Get(tagETS_DEVICE_PARAMETER_INFO* pEntry, std::string& strValue);
    uint8_t Get(int16_t wParameterNumber, std::string& strValue);
    uint8_t Get(std::string strName, std::string& strValue);
    // Sends the whole text to the host; refused (0): 2, old text kept.
    // Accepted: ValueString keeps the first 1000 characters, the rest of the
    // field zero; 0.
    uint8_t Set(tagETS_DEVICE_PARAMETER_INFO* pEntry, std::string strValue);
    uint8_t Set(int16_t wParameterNumber, std::string strValue);
    uint8_t Set(std::string strName, std::string strValue);

    // ---- objects -----------------------------------------------------------

    // Asks the host afresh for the communication objects of the entry's
    // parameter and appends to Objects, in host order, each one whose
    // ParameterValue equals the entry's ValueLong, paired with its device
    // object (GetDeviceObject; zero when there is none). Enumeration results
    // as above (box caption "TEtsDeviceParamBasis::GetObjects()-Error");
    // objects appended before a failure stay. Objects is never cleared.
    uint8_t GetObjects(tagETS_DEVICE_PARAMETER_INFO* pEntry, std::list<tagDAL_OBJECT_INFO>& Objects);
    uint8_t GetObjects(int16_t wParameterNumber, std::list<tagDAL_OBJECT_INFO>& Objects);
    uint8_t GetObjects(std::string strName, std::list<tagDAL_OBJECT_INFO>& Objects);
    // Fills ObjectInfo.DalDeviceObject from the first device object whose
    // CommObjectId equals ObjectInfo.DalCommObject's: 0. Reads the list first
    // when its head is null (its failure result is returned, DalDeviceObject
    // untouched). No match: 1, DalDeviceObject untouched, and the list is
    // dropped (see pointer validity above).
    uint8_t GetDeviceObject(tagDAL_OBJECT_INFO& ObjectInfo);

    // ---- counts and numbers -----------------------------------------------

    // Entries in the entry's communication-object list; reads nothing. 0 for
    // a null entry.
    uint32_t countCommObject(tagETS_DEVICE_PARAMETER_INFO* pEntry);
    // Entries in the device-object list; 0 when unavailable.
    uint32_t countDeviceObject();
    // Entries in the parameter list; 0 when unavailable.
    uint32_t countDeviceParameter();
    // One more than the largest ObjectNumber (signed compare, starting from
    // 0), so 1 for a device without device objects; 0 when the list is
    // unavailable. A largest number of 32767 wraps to -32768.
    int16_t GetMaxObjectNumber();
    // The DAL_DEVICE_OBJECT of the first entry with this ObjectNumber, owned
    // by this object (validity above); null if none or the list is
    // unavailable.
    DAL_DEVICE_OBJECT* GetDalDeviceObject(int16_t wObjectNumber);

private:
    // Lists dropped by GetDeviceObject, chained by pNext one after another;
    // freed by DeleteDeviceObjectInfo.
    tagETS_DEVICE_OBJECT_INFO* pRetiredDeviceObjectInfo;

    bool AcceptDeviceId(int32_t lNewDeviceId, const char* szWhere, const char* szFile, int lLine);
    bool ParameterListAvailable();
    bool DeviceObjectListAvailable();
    uint8_t ReplaceDeviceObjectList(int32_t lNewDeviceId, bool bFreeRetired);
    void RetireDeviceObjectList();
};

#endif
