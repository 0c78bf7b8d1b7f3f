#include "ProjectImporterIds.h"

#include <algorithm>

bool TProjectImporterIds::Added(int64_t lId) const
{
    if (!bSorted) {
        std::sort(Runs.begin(), Runs.end());
        bSorted = true;
    }
    // The last run that starts at or below the id.
    const auto after = std::upper_bound(Runs.begin(), Runs.end(), lId,
                                        [](int64_t lValue, const std::pair<int32_t, int32_t>& run) {
                                            return lValue < run.first;
                                        });
    return after != Runs.begin() && lId <= std::prev(after)->second;
}

void TProjectImporterIds::Add(int32_t lId)
{
    lHighest = std::max<int64_t>(lHighest, lId);
    if (!Runs.empty() && Runs.back().second != INT32_MAX && lId == Runs.back().second + 1) {
        Runs.back().second = lId;
        return;
    }
    bSorted = bSorted && (Runs.empty() || lId > Runs.back().second);
    Runs.emplace_back(lId, lId);
}
