/*
 * Counts, reverses and compares change sets. Size and Inverse reach the tables through
 * ForEachTable, while operator== names each member itself, so a new table has to be added there
 * separately.
 */
#include "ChangeSet.h"

size_t TChangeSet::Size() const
{
    size_t dwSize = ProjectName ? 1 : 0;
    ForEachTable([&dwSize](const auto& changes) { dwSize += changes.size(); });
    return dwSize;
}

TChangeSet TChangeSet::Inverse() const
{
    TChangeSet inverse = *this;
    if (inverse.ProjectName)
        std::swap(inverse.ProjectName->first, inverse.ProjectName->second);
    inverse.ForEachTable([](auto& changes) {
        for (auto& change : changes) {
            std::swap(change.Before, change.After);
            // An empty strWhatAfter means that strWhat serves both sides; swapping would leave the
            // reversed change without its description.
            if (!change.strWhatAfter.empty())
                std::swap(change.strWhat, change.strWhatAfter);
        }
    });
    return inverse;
}

bool TChangeSet::operator==(const TChangeSet& other) const
{
    return lProjectId == other.lProjectId && ProjectName == other.ProjectName && MainGroups == other.MainGroups &&
           MiddleGroups == other.MiddleGroups && SubGroups == other.SubGroups && Parameters == other.Parameters &&
           CommObjects == other.CommObjects && Devices == other.Devices &&
           DeviceParameters == other.DeviceParameters && DeviceObjects == other.DeviceObjects && Links == other.Links;
}
