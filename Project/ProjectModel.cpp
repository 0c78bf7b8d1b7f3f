/*
 * Climbs from a row to its group address through the parent ids, and compares two models table by
 * table. AddressOfSub calls RangeOfMiddle, which calls RangeOfMain; each caller then sets its own
 * level and number, so sub group 3 in middle group 2 of main group 1 is built up as 1, 1/2, 1/2/3.
 */
#include "ProjectModel.h"

bool TProjectModel::SameContent(const TProjectModel& other) const
{
    // Links compare by key and flag, as TLinkRow leaves its row id out: a link removed and stored
    // again with the same flag is no change.
    return lProjectId == other.lProjectId && strName == other.strName && MainGroups == other.MainGroups &&
           MiddleGroups == other.MiddleGroups && SubGroups == other.SubGroups && Parameters == other.Parameters &&
           CommObjects == other.CommObjects && Devices == other.Devices &&
           DeviceParameters == other.DeviceParameters && DeviceObjects == other.DeviceObjects && Links == other.Links;
}

std::optional<TGroupAddressText> TProjectModel::RangeOfMain(int32_t lMainGroupId) const
{
    const auto main = MainGroups.find(lMainGroupId);
    if (main == MainGroups.end())
        return std::nullopt;
    TGroupAddressText range;
    range.Level = TGroupAddressText::TLevel::Main;
    range.lMain = main->second.lNumber;
    return range;
}

std::optional<TGroupAddressText> TProjectModel::RangeOfMiddle(int32_t lMiddleGroupId) const
{
    const auto middle = MiddleGroups.find(lMiddleGroupId);
    if (middle == MiddleGroups.end())
        return std::nullopt;
    std::optional<TGroupAddressText> range = RangeOfMain(middle->second.lMainGroupId);
    // A row whose parent is absent passes the nullopt on instead of giving a partial address.
    if (range) {
        range->Level = TGroupAddressText::TLevel::Middle;
        range->lMiddle = middle->second.lNumber;
    }
    return range;
}

std::optional<TGroupAddressText> TProjectModel::AddressOfSub(int32_t lSubGroupId) const
{
    const auto sub = SubGroups.find(lSubGroupId);
    if (sub == SubGroups.end())
        return std::nullopt;
    std::optional<TGroupAddressText> address = RangeOfMiddle(sub->second.lMiddleGroupId);
    if (address) {
        address->Level = TGroupAddressText::TLevel::Sub;
        address->lSub = sub->second.lNumber;
    }
    return address;
}
