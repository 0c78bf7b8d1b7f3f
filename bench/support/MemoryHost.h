// TMemoryHost: a host that serves prebuilt records from memory with O(1)
// cursors, the cheapest host a benchmark can put under the library.
//
// The project: lMainCount main groups, each with lMiddleCount middle groups,
// each with lSubCount sub groups, numbered 0.. in load order and ids
// ascending in the same order (as a database serves ORDER BY id). Ids are
// dense, so every read finds its set or record by indexing: mode 1 picks the
// parent's set, mode 2 steps one cursor per operation, mode 3 picks by id.
// Unknown ids and modes answer DAL_NO_MORE and DAL_FAILURE. Nothing is logged.
//
// Devices: device DEVICE of project PROJECT; for the device tables a device
// can get device objects with comm objects and links (AddLinkedDevice).
#ifndef VARNOKEXT_BENCH_MEMORYHOST_H
#define VARNOKEXT_BENCH_MEMORYHOST_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Ets2Cdi.h"

class TMemoryHost : public TEts2Cdi {
public:
    static constexpr int32_t DEVICE = 7;
    static constexpr int32_t PROJECT = 1;

    TMemoryHost(int32_t lMainCount, int32_t lMiddleCount, int32_t lSubCount);

    // Gives DEVICE one parameter, dwObjects device objects (one comm object
    // each, numbered 0..) and dwLinks links spread round-robin over the
    // objects and over dwAddresses sub groups of the tree (ids 1..).
    void AddLinks(size_t dwObjects, size_t dwLinks, size_t dwAddresses);

    // Bytes of the records a full tree holds (main, middle and sub records).
    size_t TreeRecordBytes() const;
    size_t SubGroupCount() const { return SubById.size() - 1; }

    int32_t DalGetDeviceData(int32_t mode, int32_t lDeviceId, int32_t, int32_t, int32_t, int32_t,
                             DAL_DEVICE* pRecord) override;
    int32_t DalGetMaingroupData(int32_t mode, int32_t lId, int32_t lProjectId, DAL_MAINGROUP* pRecord) override;
    int32_t DalGetMiddlegroupData(int32_t mode, int32_t lId, int32_t lMainGroupId,
                                  DAL_MIDDLEGROUP* pRecord) override;
    int32_t DalGetSubgroupData(int32_t mode, int32_t lId, int32_t lMiddleGroupId, DAL_SUBGROUP* pRecord) override;
    int32_t DalGetDeviceParamData(int32_t mode, int32_t lId, int32_t lDeviceId, DAL_DEVICE_PARAM* pRecord) override;
    int32_t DalGetParameterData(int32_t mode, int32_t lParameterId, int32_t, int32_t, DAL_PARAMETER* pRecord) override;
    int32_t DalGetCommunicationObjectData(int32_t mode, int32_t lId, int32_t lCommObjectKey, int32_t,
                                          DAL_COMM_OBJECT* pRecord) override;
    int32_t DalGetDeviceObjectData(int32_t mode, int32_t lId, int32_t lDeviceId,
                                   DAL_DEVICE_OBJECT* pRecord) override;
    int32_t DalGetSubgroupToObjectData(int32_t mode, int32_t lId, int32_t, int32_t lDeviceObjectId,
                                       DAL_SUB_TO_OBJECT* pRecord) override;

private:
    // One operation's cursor: the set that mode 1 chose and the next slot.
    template <class TRecord>
    struct TCursor {
        const std::vector<TRecord>* pSet = nullptr;
        size_t dwNext = 0;
    };

    template <class TRecord>
    static int32_t Serve(int32_t mode, int32_t lParentId, const std::vector<std::vector<TRecord>>& byParent,
                         TCursor<TRecord>& cursor, TRecord* pRecord);
    template <class TRecord>
    static int32_t ServeById(int32_t lId, const std::vector<const TRecord*>& byId, TRecord* pRecord);

    DAL_DEVICE Device;
    std::vector<std::vector<DAL_MAINGROUP>> MainByProject;
    std::vector<std::vector<DAL_MIDDLEGROUP>> MiddleByMain;
    std::vector<std::vector<DAL_SUBGROUP>> SubByMiddle;
    std::vector<const DAL_MAINGROUP*> MainById;
    std::vector<const DAL_MIDDLEGROUP*> MiddleById;
    std::vector<const DAL_SUBGROUP*> SubById;
    std::vector<std::vector<DAL_DEVICE_OBJECT>> ObjectsByDevice;
    std::vector<std::vector<DAL_DEVICE_PARAM>> ParamsByDevice;
    DAL_PARAMETER Parameter;                            // id 1, comm object key 1
    std::vector<std::vector<DAL_COMM_OBJECT>> CommByKey; // key 1: every comm object
    std::vector<std::vector<DAL_SUB_TO_OBJECT>> LinksByObject;
    TCursor<DAL_MAINGROUP> MainCursor;
    TCursor<DAL_MIDDLEGROUP> MiddleCursor;
    TCursor<DAL_SUBGROUP> SubCursor;
    TCursor<DAL_DEVICE_OBJECT> ObjectCursor;
    TCursor<DAL_COMM_OBJECT> CommCursor;
    TCursor<DAL_SUB_TO_OBJECT> LinkCursor;
    TCursor<DAL_DEVICE_PARAM> ParamCursor;
};

#endif
