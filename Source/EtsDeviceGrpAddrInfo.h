// TEtsDeviceGrpAddrInfo: a device's links between its device objects and
// group addresses, and the group address table and association table data
// computed from them.
//
// The link collection is a chain of tagETS_GRPADDR_INFO records, one per
// device object of the device in the order of the parameter object's
// device-object list. Each record carries the device object, the
// communication object it instantiates and a chain of tagETS_LINK_INFO
// records, one per link to a sub group in host order, each with the group
// address value the caller's map gives for the sub group's id.
//
// Ownership: the object owns the collection (every record and link) and its
// two result lists. The parameter object and the map are the caller's; they
// must stay alive and unchanged while the object reads. The host is reached
// through the parameter object's pEts2Cdi.
//
// Failures: an operation that can fail returns a result code (ETS_DB_OK 0,
// ETS_DB_NOT_FOUND 1, ETS_DB_FAILURE 2); where its contract says so it first
// shows a modal error box (caption "<where-text>-Error", flags 16, text the
// location message on the message text). Nothing is thrown; what was built
// before a failure stays.
//
// Not copyable: the object owns raw chains.
#ifndef VARNOKEXT_SOURCE_ETSDEVICEGRPADDRINFO_H
#define VARNOKEXT_SOURCE_ETSDEVICEGRPADDRINFO_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>

#include "DalRecords.h"
#include "EtsDbResult.h"
#include "EtsDeviceParam.h"
#include "VarnokExtExport.h"

class VARNOKEXT_API TEtsDeviceGrpAddrInfo : public TEtsDbResult {
public:
    // One link of a device object to a sub group. Allocated zero-filled.
    struct tagETS_LINK_INFO {
        uint16_t wGrpAddr;                // group address value; 0 until GetGrpAddrInfoData sets it
        DAL_SUB_TO_OBJECT DalSubToObject; // copy of the host's link record
        tagETS_LINK_INFO* pNext;          // next link of the same device object; null at the end
    };

    // One device object of the device. Allocated zero-filled. The first two
    // fields are laid out like tagDAL_OBJECT_INFO (offsets 0 and 400).
    struct tagETS_GRPADDR_INFO {
        DAL_COMM_OBJECT DalCommObject;     // the communication object it instantiates (GetCommObjectData)
        DAL_DEVICE_OBJECT DalDeviceObject; // copy of the device object's host record (GetDeviceObjects)
        tagETS_LINK_INFO* pLinkInfo;       // its links in host order; owned (GetSubToObjectData)
        tagETS_GRPADDR_INFO* pNext;        // next record; null at the end
    };

    TEtsDeviceParam* pDeviceParam;            // the device's parameter object; not owned
    std::map<int32_t, uint16_t>* pGrpAddrMap; // sub group id -> group address value; not owned
    tagETS_GRPADDR_INFO* pGrpAddrInfo;        // head of the link collection; null: nothing collected
    std::list<uint16_t> GrpAddrListe;         // group address list of the last GetDataForGrpAddrTabelle
    std::list<uint16_t> VerbindungsListe;     // association list of the last GetDataForVerbindungsTabelle

    // Stores both pointers (pDeviceParam must not be null when anything is
    // read; a null map counts as an empty one); empty collection and lists.
    // Reads nothing.
    TEtsDeviceGrpAddrInfo(TEtsDeviceParam* pDeviceParam, std::map<int32_t, uint16_t>* pGrpAddrMap);
    // Delete, then the lists go. Touches neither the map nor the parameter object.
    ~TEtsDeviceGrpAddrInfo();
    TEtsDeviceGrpAddrInfo(const TEtsDeviceGrpAddrInfo&) = delete;
    TEtsDeviceGrpAddrInfo& operator=(const TEtsDeviceGrpAddrInfo&) = delete;

    // ---- the link collection ------------------------------------------------

    // The four passes GetDeviceObjects, GetCommObjects, GetSubToObjects,
    // GetGrpAddrInfos in this order: 0 when all give 0, else the first other
    // result at once (later passes do not run; what was built stays, a
    // partial collection).
    uint8_t Read();
    // Frees every record with its links; pGrpAddrInfo becomes null. The two
    // lists stay. Safe to call again (and before the destructor).
    void Delete();
    // Frees the link chain whose head *ppLinkInfo is, front to back, and sets
    // the head to null. A null ppLinkInfo does nothing.
    void DeleteLinkInfo(tagETS_LINK_INFO** ppLinkInfo);

    // Reads the parameter object's device objects if its list is empty
    // (ReadDeviceObjectInfo(0); a result other than 0 is returned and the old
    // collection stays), then replaces the collection with one zero-filled
    // record per device object, in list order: 0. A record that cannot be
    // allocated: 2 without a box, the records made before stay.
    uint8_t GetDeviceObjects();
    // GetCommObjectData for every record: 0, or the first other result at once.
    uint8_t GetCommObjects();
    // For pRecord (not null): reads the parameter object's parameters if its
    // list is empty (ReadDeviceParameterInfo(0); a result other than 0 is
    // returned), then copies into pRecord->DalCommObject the first
    // communication object, over all parameters in list order, whose
    // CommObjectId equals that of pRecord->DalDeviceObject: 0. None: 1
    // without a box, DalCommObject unchanged.
    uint8_t GetCommObjectData(tagETS_GRPADDR_INFO* pRecord);
    // GetSubToObjectData for every record: 0, or the first other result at once.
    uint8_t GetSubToObjects();
    // Frees the links of pRecord (not null), then enumerates them afresh from
    // the host (DalGetSubgroupToObjectData(mode, -1, -1, DeviceObjectId, &buffer))
    // and appends each, wGrpAddr 0. Host result 4: 0. 5: 2 without a box.
    // Other: box "unknown DAL_ReturnValue = N", 2. A link record that cannot
    // be allocated: box "new ETS_LINK_INFO", 2. Links appended before a
    // failure stay.
    uint8_t GetSubToObjectData(tagETS_GRPADDR_INFO* pRecord);
    // GetGrpAddrInfoData for every link of every record, in chain order: 0.
    uint8_t GetGrpAddrInfos();
    // Sets pLinkInfo->wGrpAddr (pLinkInfo not null) to the map's value for
    // its SubgroupId. Not in the map: box "Group Address not found: <id>",
    // wGrpAddr unchanged. Then, if wGrpAddr is 0xFFFF: box
    // "LinkInfo->wGrpAddr == 0xFFFF\n Group Address ID: <id>". Always 0.
    // pRecord names the link's owner; unused.
    uint8_t GetGrpAddrInfoData(tagETS_GRPADDR_INFO* pRecord, tagETS_LINK_INFO* pLinkInfo);

    // ---- the two tables -----------------------------------------------------
    // Both read the collection (Read) only while pGrpAddrInfo is null; an
    // existing one, also a partial one, is used as it is. A failing Read's
    // result is returned and neither the caller's list nor the member list
    // changes.

    // The distinct wGrpAddr values of all links (any LinkFlag, also 0 and
    // 0xFFFF), ascending: stored in GrpAddrListe and copied into GrpAddrListeOut
    // (replacing its content): 0.
    uint8_t GetDataForGrpAddrTabelle(std::list<uint16_t>& GrpAddrListeOut);
    // One association entry per link, (group number << 8) | low 8 bits of the
    // record's DalCommObject.ObjectNumber, numbered against GrpAddrListe (so
    // GetDataForGrpAddrTabelle comes first, with no Read in between). Order:
    // links with a non-zero LinkFlag first, then those with LinkFlag 0; in
    // each block by group number, then object number; equal entries are kept.
    // Stored in VerbindungsListe and copied into VerbindungsListeOut: 0.
    // Failures, both lists unchanged, result 2:
    //  - GrpAddrListe holds more than 255 values (a group number has 8 bits):
    //    box "more than 255 group addresses";
    //  - a link's wGrpAddr is not in GrpAddrListe: GetGrpNr's box
    //    "wGrpAddr not found" once for each such link.
    uint8_t GetDataForVerbindungsTabelle(std::list<uint16_t>& VerbindungsListeOut);

    // True if wGrpAddr is an element of Liste.
    bool InListeGrpAddr(const std::list<uint16_t>& Liste, uint16_t wGrpAddr);
    // The 1-based position of wGrpAddr in Liste, counted in 8 bits (position
    // 256 gives 0). Not in the list: box "wGrpAddr not found", returns 2
    // (which cannot be told from the number 2).
    uint8_t GetGrpNr(const std::list<uint16_t>& Liste, uint16_t wGrpAddr);

    // ---- allocation seam ----------------------------------------------------
    // Where GetSubToObjectData takes its zero-filled link records from (null:
    // out of memory). Returns the previous source; an empty one restores
    // plain allocation. The records are freed with delete.
    using TLinkInfoSource = std::function<tagETS_LINK_INFO*()>;
    static TLinkInfoSource SetLinkInfoSource(TLinkInfoSource NewSource);

private:
    // Read while pGrpAddrInfo is null (its result), else 0.
    uint8_t ReadIfNothingCollected();
    // Runs the operation on every record in chain order: 0, or the first
    // other result at once.
    uint8_t ForEachRecord(uint8_t (TEtsDeviceGrpAddrInfo::*pOperation)(tagETS_GRPADDR_INFO*));
    // The 1-based position of wGrpAddr in Liste; 0 when it is not there.
    static size_t PositionInListe(const std::list<uint16_t>& Liste, uint16_t wGrpAddr);
    static tagETS_LINK_INFO* NewLinkInfo();
};

static_assert(offsetof(TEtsDeviceGrpAddrInfo::tagETS_GRPADDR_INFO, DalCommObject) ==
                  offsetof(tagDAL_OBJECT_INFO, DalCommObject),
              "tagETS_GRPADDR_INFO starts like tagDAL_OBJECT_INFO");
static_assert(offsetof(TEtsDeviceGrpAddrInfo::tagETS_GRPADDR_INFO, DalDeviceObject) ==
                  offsetof(tagDAL_OBJECT_INFO, DalDeviceObject),
              "tagETS_GRPADDR_INFO starts like tagDAL_OBJECT_INFO");

#endif
