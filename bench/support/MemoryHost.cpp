/*
 * Builds a whole project of group records in the constructor and answers the host's read calls
 * from those vectors by plain indexing. Each record type has sets stored by parent id for
 * enumeration, and the three tree levels also have pointer tables by record id. The DalGet methods
 * choose between Serve, which steps a cursor through one parent's set, and ServeById. A cursor
 * belongs to a record type, so enumerations of different levels can nest, while a new first read
 * of the same type drops the earlier position. The device tables stay empty until AddLinks fills
 * them.
 */
#include "MemoryHost.h"

#include "DalProtocol.h"

TMemoryHost::TMemoryHost(int32_t lMainCount, int32_t lMiddleCount, int32_t lSubCount)
    : Device(DalZeroRecord<DAL_DEVICE>()), Parameter(DalZeroRecord<DAL_PARAMETER>())
{
    Device.DeviceId = DEVICE;
    Device.ProjectId = PROJECT;
    MainByProject.resize(PROJECT + 1);
    // Slot 0 stands for no parent and stays empty, which lets ids starting at 1 index the outer
    // vectors directly.
    MiddleByMain.resize(1);
    SubByMiddle.resize(1);
    MainById.push_back(nullptr);
    MiddleById.push_back(nullptr);
    SubById.push_back(nullptr);
    // The counters run on across parents and are not reset per group. With 8 middle groups per
    // main group, number 3 under main number 2 gets id 2 * 8 + 3 + 1 = 20.
    int32_t lMainId = 0, lMiddleId = 0, lSubId = 0;
    for (int32_t lMain = 0; lMain < lMainCount; ++lMain) {
        DAL_MAINGROUP main = DalZeroRecord<DAL_MAINGROUP>();
        main.MaingroupId = ++lMainId;
        main.MaingroupNumber = lMain;
        MainByProject[PROJECT].push_back(main);
        // Appended right after the id was taken, so the new empty set lands at index lMainId; the
        // middle groups below rely on this.
        MiddleByMain.emplace_back();
        for (int32_t lMiddle = 0; lMiddle < lMiddleCount; ++lMiddle) {
            DAL_MIDDLEGROUP middle = DalZeroRecord<DAL_MIDDLEGROUP>();
            middle.MiddlegroupId = ++lMiddleId;
            middle.MaingroupId = lMainId;
            middle.MiddlegroupNumber = lMiddle;
            MiddleByMain[lMainId].push_back(middle);
            SubByMiddle.emplace_back();
            for (int32_t lSub = 0; lSub < lSubCount; ++lSub) {
                DAL_SUBGROUP sub = DalZeroRecord<DAL_SUBGROUP>();
                sub.SubgroupId = ++lSubId;
                sub.MiddlegroupId = lMiddleId;
                sub.SubgroupNumber = lSub;
                SubByMiddle[lMiddleId].push_back(sub);
            }
        }
    }
    // The sets are complete: pointers into them stay valid from here on.
    for (const DAL_MAINGROUP& main : MainByProject[PROJECT])
        MainById.push_back(&main);
    // Walking the sets in parent order meets the ids in ascending order, so each push_back lands
    // at the index equal to the record's id.
    for (const auto& set : MiddleByMain)
        for (const DAL_MIDDLEGROUP& middle : set)
            MiddleById.push_back(&middle);
    for (const auto& set : SubByMiddle)
        for (const DAL_SUBGROUP& sub : set)
            SubById.push_back(&sub);
}

void TMemoryHost::AddLinks(size_t dwObjects, size_t dwLinks, size_t dwAddresses)
{
    // Every table is replaced, so a second call starts over rather than adding links. An
    // enumeration of these tables must then begin again with a first read, because its cursor
    // points into the old sets.
    ObjectsByDevice.assign(DEVICE + 1, {});
    ParamsByDevice.assign(DEVICE + 1, {});
    CommByKey.assign(2, {});
    LinksByObject.assign(dwObjects + 1, {});
    DAL_DEVICE_PARAM param = DalZeroRecord<DAL_DEVICE_PARAM>();
    param.DeviceParameterId = 1;
    param.ParameterId = 1;
    ParamsByDevice[DEVICE].push_back(param);
    Parameter.CommObjectKey = 1;
    Parameter.ParameterNumber = 1;
    for (size_t i = 1; i <= dwObjects; ++i) {
        DAL_DEVICE_OBJECT object = DalZeroRecord<DAL_DEVICE_OBJECT>();
        object.DeviceObjectId = static_cast<int32_t>(i);
        object.CommObjectId = static_cast<int32_t>(i);
        object.ObjectNumber = static_cast<int16_t>(i - 1);
        object.ObjectFlag = 1;
        ObjectsByDevice[DEVICE].push_back(object);
        DAL_COMM_OBJECT comm = DalZeroRecord<DAL_COMM_OBJECT>();
        comm.CommObjectId = static_cast<int32_t>(i);
        // The number is narrowed to eight bits, so it matches the device object's number only up
        // to 256 objects.
        comm.ObjectNumber = static_cast<uint8_t>(i - 1);
        CommByKey[1].push_back(comm);
    }
    for (size_t i = 0; i < dwLinks; ++i) {
        DAL_SUB_TO_OBJECT link = DalZeroRecord<DAL_SUB_TO_OBJECT>();
        // Both counts must be nonzero when there are links, since they are divisors. With 100
        // objects and 255 addresses, link 300 joins sub group 1 + 45 = 46 to object 1 + 0 = 1, and
        // its flag is 0 because 300 divides by 3.
        link.SubgroupId = static_cast<int32_t>(1 + i % dwAddresses);
        link.LinkFlag = static_cast<uint16_t>(i % 3 == 0 ? 0 : 1);
        LinksByObject[1 + i % dwObjects].push_back(link);
    }
}

size_t TMemoryHost::TreeRecordBytes() const
{
    // Each table carries one null entry for id 0, which is subtracted; links and device records
    // are not counted.
    return (MainById.size() - 1) * sizeof(DAL_MAINGROUP) + (MiddleById.size() - 1) * sizeof(DAL_MIDDLEGROUP) +
           (SubById.size() - 1) * sizeof(DAL_SUBGROUP);
}

template <class TRecord>
int32_t TMemoryHost::Serve(int32_t mode, int32_t lParentId, const std::vector<std::vector<TRecord>>& byParent,
                           TCursor<TRecord>& cursor, TRecord* pRecord)
{
    // A first read only positions the cursor and then falls through to deliver the first record.
    // An unknown parent stores a null set, so next reads after it also end at once instead of
    // continuing an older set.
    if (mode == DAL_MODE_FIRST) {
        const bool bKnown = lParentId >= 0 && static_cast<size_t>(lParentId) < byParent.size();
        cursor.pSet = bKnown ? &byParent[lParentId] : nullptr;
        cursor.dwNext = 0;
    } else if (mode != DAL_MODE_NEXT) {
        return DAL_FAILURE;
    }
    // At the end neither the cursor nor *pRecord changes, so further next reads keep giving the
    // same answer.
    if (cursor.pSet == nullptr || cursor.dwNext >= cursor.pSet->size())
        return DAL_NO_MORE;
    *pRecord = (*cursor.pSet)[cursor.dwNext++];
    return DAL_RECORD;
}

template <class TRecord>
int32_t TMemoryHost::ServeById(int32_t lId, const std::vector<const TRecord*>& byId, TRecord* pRecord)
{
    // Id 0 has to be refused here because its table entry is a null pointer.
    if (lId <= 0 || static_cast<size_t>(lId) >= byId.size())
        return DAL_NO_MORE;
    *pRecord = *byId[lId];
    return DAL_RECORD;
}

int32_t TMemoryHost::DalGetDeviceData(int32_t mode, int32_t lDeviceId, int32_t, int32_t, int32_t, int32_t,
                                      DAL_DEVICE* pRecord)
{
    if (mode != DAL_MODE_BY_ID || lDeviceId != DEVICE)
        return DAL_NO_MORE;
    *pRecord = Device;
    return DAL_RECORD;
}

int32_t TMemoryHost::DalGetMaingroupData(int32_t mode, int32_t lId, int32_t lProjectId, DAL_MAINGROUP* pRecord)
{
    // A read by id leaves the cursor alone, so it can be mixed into a running enumeration.
    if (mode == DAL_MODE_BY_ID)
        return ServeById(lId, MainById, pRecord);
    return Serve(mode, lProjectId, MainByProject, MainCursor, pRecord);
}

int32_t TMemoryHost::DalGetMiddlegroupData(int32_t mode, int32_t lId, int32_t lMainGroupId,
                                           DAL_MIDDLEGROUP* pRecord)
{
    if (mode == DAL_MODE_BY_ID)
        return ServeById(lId, MiddleById, pRecord);
    return Serve(mode, lMainGroupId, MiddleByMain, MiddleCursor, pRecord);
}

int32_t TMemoryHost::DalGetSubgroupData(int32_t mode, int32_t lId, int32_t lMiddleGroupId, DAL_SUBGROUP* pRecord)
{
    if (mode == DAL_MODE_BY_ID)
        return ServeById(lId, SubById, pRecord);
    return Serve(mode, lMiddleGroupId, SubByMiddle, SubCursor, pRecord);
}

int32_t TMemoryHost::DalGetDeviceParamData(int32_t mode, int32_t, int32_t lDeviceId, DAL_DEVICE_PARAM* pRecord)
{
    return Serve(mode, lDeviceId, ParamsByDevice, ParamCursor, pRecord);
}

int32_t TMemoryHost::DalGetParameterData(int32_t mode, int32_t lParameterId, int32_t, int32_t,
                                         DAL_PARAMETER* pRecord)
{
    if (mode != DAL_MODE_BY_ID || lParameterId != 1)
        return DAL_NO_MORE;
    *pRecord = Parameter;
    return DAL_RECORD;
}

int32_t TMemoryHost::DalGetCommunicationObjectData(int32_t mode, int32_t lId, int32_t lCommObjectKey, int32_t,
                                                   DAL_COMM_OBJECT* pRecord)
{
    if (mode == DAL_MODE_BY_ID) {
        // Before AddLinks there is no set for key 1. Unlike the tree's id tables, this set has no
        // entry for id 0, so id n sits at index n - 1.
        if (CommByKey.size() < 2 || lId <= 0 || static_cast<size_t>(lId) > CommByKey[1].size())
            return DAL_NO_MORE;
        *pRecord = CommByKey[1][lId - 1];
        return DAL_RECORD;
    }
    return Serve(mode, lCommObjectKey, CommByKey, CommCursor, pRecord);
}

int32_t TMemoryHost::DalGetDeviceObjectData(int32_t mode, int32_t, int32_t lDeviceId, DAL_DEVICE_OBJECT* pRecord)
{
    return Serve(mode, lDeviceId, ObjectsByDevice, ObjectCursor, pRecord);
}

int32_t TMemoryHost::DalGetSubgroupToObjectData(int32_t mode, int32_t, int32_t, int32_t lDeviceObjectId,
                                                DAL_SUB_TO_OBJECT* pRecord)
{
    return Serve(mode, lDeviceObjectId, LinksByObject, LinkCursor, pRecord);
}
