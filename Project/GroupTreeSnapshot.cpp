#include "GroupTreeSnapshot.h"

#include <iterator>

#include "DalRecords.h"
#include "EtsGruppenAdressen.h"
#include "EtsMainGroup.h"
#include "EtsMiddleGroup.h"
#include "EtsSubGroup.h"
#include "ProjectError.h"

namespace {

TSubGroupEntry CopySubGroup(const TEtsSubGroup& sub)
{
    return {int32_t{sub.DalSubGroup.SubgroupId}, int32_t{sub.DalSubGroup.SubgroupNumber}, uint16_t{sub.wGrpAddr},
            EtsRecordText(sub.DalSubGroup.Name)};
}

TMiddleGroupEntry CopyMiddleGroup(TEtsGruppenAdressen& root, TEtsMiddleGroup* pMiddle)
{
    TMiddleGroupEntry entry{int32_t{pMiddle->DalMiddleGroup.MiddlegroupId},
                            int32_t{pMiddle->DalMiddleGroup.MiddlegroupNumber},
                            EtsRecordText(pMiddle->DalMiddleGroup.Name), {}};
    // GetSubGroupNext receives the parent, not the current sub group, so the position is kept
    // outside this loop and GetSubGroupFirst has to start the walk.
    for (TEtsSubGroup* pSub = root.GetSubGroupFirst(pMiddle); pSub; pSub = root.GetSubGroupNext(pMiddle))
        entry.SubGroups.push_back(CopySubGroup(*pSub));
    return entry;
}

TMainGroupEntry CopyMainGroup(TEtsGruppenAdressen& root, TEtsMainGroup* pMain)
{
    TMainGroupEntry entry{int32_t{pMain->DalMainGroup.MaingroupId}, int32_t{pMain->DalMainGroup.MaingroupNumber},
                          EtsRecordText(pMain->DalMainGroup.Name), {}};
    // The sub groups of each middle group are copied completely before the next middle group is
    // asked for.
    for (TEtsMiddleGroup* pMiddle = root.GetMiddleGroupFirst(pMain); pMiddle;
         pMiddle = root.GetMiddleGroupNext(pMain))
        entry.MiddleGroups.push_back(CopyMiddleGroup(root, pMiddle));
    return entry;
}

// Inserts key -> value unless key is there already (the first one stays),
// trying the end first.
template <class TKey, class TValue>
void FirstAt(std::map<TKey, TValue>& map, const TKey& key, const TValue& value)
{
    if (map.empty() || std::prev(map.end())->first < key)
        map.emplace_hint(map.end(), key, value);
    else
        map.emplace(key, value);
}

// Loads in two steps, so the error can tell which level failed. A tree without main groups counts
// as loaded and gives an empty snapshot.
void LoadLevelByLevel(TEtsGruppenAdressen& root, int32_t lDeviceId)
{
    if (!root.LoadAllMainGroups(lDeviceId))
        throw TProjectError("the main groups could not be loaded");
    // Without main groups there is nothing below to load (and the driver
    // would answer false).
    if (root.GetMainGroupFirst() != nullptr && !root.LoadMidSubGroups())
        throw TProjectError("the middle and sub groups could not be loaded");
}

} // namespace

TGroupTreeSnapshot TGroupTreeSnapshot::Load(TEts2Cdi& host, int32_t lDeviceId, TLoad load)
{
    TEtsGruppenAdressen root(&host, lDeviceId);
    if (load == TLoad::Full)
        root.LoadAll(lDeviceId);
    else
        LoadLevelByLevel(root, lDeviceId);

    TGroupTreeSnapshot snapshot;
    snapshot.lProjectId = root.lProjectId;
    for (TEtsMainGroup* pMain = root.GetMainGroupFirst(); pMain; pMain = root.GetMainGroupNext())
        snapshot.MainGroups.push_back(CopyMainGroup(root, pMain));
    return snapshot;
}

size_t TGroupTreeSnapshot::SubGroupCount() const
{
    size_t nCount = 0;
    ForEachSubGroup([&](const TSubGroupEntry&) { ++nCount; });
    return nCount;
}

std::map<int32_t, uint16_t> TGroupTreeSnapshot::GrpAddrMap() const
{
    std::map<int32_t, uint16_t> map;
    // Ids and values mostly rise in tree order: a hint at the end makes
    // each insertion cheap then (and costs nothing otherwise).
    ForEachSubGroup([&](const TSubGroupEntry& sub) { FirstAt(map, sub.lId, sub.wGrpAddr); });
    return map;
}

std::map<uint16_t, std::string> TGroupTreeSnapshot::NamesByValue() const
{
    std::map<uint16_t, std::string> names;
    ForEachSubGroup([&](const TSubGroupEntry& sub) { FirstAt(names, sub.wGrpAddr, sub.strName); });
    return names;
}
