// TGroupIndex: the groups of a project model by their place: a main group
// by its number, a middle group by (main, middle), a sub group by its
// address's 16-bit value. Made once from the model; callers that add groups
// add them here too.
#ifndef VARNOKEXT_PROJECT_GROUPINDEX_H
#define VARNOKEXT_PROJECT_GROUPINDEX_H

#include <cstdint>
#include <map>
#include <utility>

#include "ProjectModel.h"

struct TGroupIndex {
    std::map<int, int32_t> Mains;
    std::map<std::pair<int, int>, int32_t> Middles;
    std::map<int, int32_t> Subs;

    explicit TGroupIndex(const TProjectModel& model)
    {
        for (const auto& main : model.MainGroups)
            Mains[main.second.lNumber] = main.first;
        for (const auto& middle : model.MiddleGroups)
            if (const auto range = model.RangeOfMiddle(middle.first))
                Middles[{range->lMain, range->lMiddle}] = middle.first;
        for (const auto& sub : model.SubGroups)
            if (const auto address = model.AddressOfSub(sub.first))
                Subs[address->Value()] = sub.first;
    }
};

#endif
