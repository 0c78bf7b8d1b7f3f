#include "TreeFloor.h"

#include "DalProtocol.h"
#include "Ets2Cdi.h"

namespace {

// Mode 1, then mode 2 while a record comes, each record read straight into
// the next free slot; onRecord(slot) follows each record (the level below).
template <class TSlots, class TRead, class TOnRecord>
void FloorEnumerate(TSlots& slots, size_t& dwUsed, TRead read, TOnRecord onRecord)
{
    for (int32_t mode = DAL_MODE_FIRST; read(mode, &slots[dwUsed]) == DAL_RECORD; mode = DAL_MODE_NEXT)
        onRecord(slots[dwUsed++]);
}

} // namespace

// The extra slot gives the read that only reports the end a valid target: after 16 main groups,
// the 17th read points at slot 16.
TTreeFloor::TTreeFloor(size_t dwMainGroups, size_t dwMiddleGroups, size_t dwSubGroups)
    : Main(dwMainGroups + 1), Middle(dwMiddleGroups + 1), Sub(dwSubGroups + 1)
{
}

size_t TTreeFloor::Load(TEts2Cdi& host, int32_t lDeviceId)
{
    DAL_DEVICE device = DalZeroRecord<DAL_DEVICE>();
    host.DalGetDeviceData(DAL_MODE_BY_ID, lDeviceId, DAL_NO_ID, DAL_NO_ID, DAL_NO_ID, DAL_NO_ID, &device);
    const int32_t lProjectId = device.ProjectId;
    // Starting from zero makes each load overwrite the previous one, without allocating.
    size_t dwMain = 0, dwMiddle = 0, dwSub = 0;
    auto readSubs = [&](const DAL_MIDDLEGROUP& middle) {
        const int32_t lMiddleId = middle.MiddlegroupId;
        FloorEnumerate(
            Sub, dwSub,
            [&](int32_t mode, DAL_SUBGROUP* p) { return host.DalGetSubgroupData(mode, DAL_NO_ID, lMiddleId, p); },
            [](const DAL_SUBGROUP&) {});
    };
    auto readMiddles = [&](const DAL_MAINGROUP& main) {
        const int32_t lMainId = main.MaingroupId;
        FloorEnumerate(
            Middle, dwMiddle,
            [&](int32_t mode, DAL_MIDDLEGROUP* p) { return host.DalGetMiddlegroupData(mode, DAL_NO_ID, lMainId, p); },
            readSubs);
    };
    FloorEnumerate(
        Main, dwMain,
        [&](int32_t mode, DAL_MAINGROUP* p) { return host.DalGetMaingroupData(mode, DAL_NO_ID, lProjectId, p); },
        readMiddles);
    return dwSub;
}
