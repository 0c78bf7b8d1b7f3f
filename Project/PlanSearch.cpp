#include "PlanSearch.h"

#include <algorithm>
#include <map>
#include <optional>

#include "CaseFold.h"
#include "GroupRangeStore.h"

namespace {

// Orders places as the tree shows them: by the first address they hold,
// a group before what it holds.
uint32_t TreeOrder(const TPlanMatch& match)
{
    const TAddressRange range(match.Place);
    // Groups and addresses that share a first value v get 4v for the main group, 4v+1 for the
    // middle group and 4v+2 for the address. The factor leaves no room for Object, whose kind is
    // 4, but devices and objects are not sorted by this.
    return uint32_t{range.FirstValue()} * 4 + static_cast<uint32_t>(match.Kind);
}

class TMatcher {
public:
    TMatcher(const std::string& strText, bool bTwoLevel) : strNeedle(FoldedCase(strText))
    {
        // The reason for a failed parse is dropped, since a text that is no address is still a
        // valid name to search for.
        std::string strWhy;
        Range = TAddressRange::Parse(strText, bTwoLevel, strWhy);
    }
    bool ByName(const std::string& strName) const { return FoldedCase(strName).find(strNeedle) != std::string::npos; }
    // Only the very same range matches: "1/2/-" finds that middle group, not the addresses in it.
    bool ByPlace(const TGroupAddressText& place) const { return Range && *Range == TAddressRange(place); }

private:
    std::string strNeedle;
    std::optional<TAddressRange> Range;
};

void AddPlace(std::vector<TPlanMatch>& matches, const TMatcher& matcher, TPlanMatch::TKind kind,
              const TGroupAddressText& place, int32_t lId, const std::string& strName)
{
    // Tested before the name, so a match on both counts is still marked as found by address.
    const bool bByAddress = matcher.ByPlace(place);
    if (bByAddress || matcher.ByName(strName))
        matches.push_back({kind, place, lId, 0, 0, strName, bByAddress});
}

} // namespace

std::vector<TPlanMatch> FindInPlan(TSqliteDatabase& db, int32_t lProjectId, const std::string& strText,
                                   bool bTwoLevel)
{
    std::vector<TPlanMatch> matches;
    if (strText.find_first_not_of(" \t") == std::string::npos)
        return matches;
    const TMatcher matcher(strText, bTwoLevel);
    TGroupRangeStore store(db);

    std::map<int32_t, int> mainNumbers;
    for (const TStoredGroup& group : store.MainAndMiddleGroups(lProjectId)) {
        if (group.Level == TGroupLevel::Main) {
            mainNumbers[group.lId] = group.lNumber;
            AddPlace(matches, matcher, TPlanMatch::TKind::MainGroup,
                     TGroupAddressText{TGroupLevel::Main, group.lNumber, 0, 0}, group.lId, group.strName);
        } else {
            AddPlace(matches, matcher, TPlanMatch::TKind::MiddleGroup,
                     TGroupAddressText{TGroupLevel::Middle, mainNumbers[group.lParentId], group.lNumber, 0}, group.lId,
                     group.strName);
        }
    }
    for (const TStoredAddress& address : store.Addresses(lProjectId, nullptr))
        AddPlace(matches, matcher, TPlanMatch::TKind::Address, address.Address, address.lId, address.strName);
    std::stable_sort(matches.begin(), matches.end(),
                     [](const TPlanMatch& a, const TPlanMatch& b) { return TreeOrder(a) < TreeOrder(b); });

    for (const TStoredNamed& named :
         store.DevicesAndObjects(lProjectId, [&](const std::string& strName) { return matcher.ByName(strName); })) {
        const bool bObject = named.lDeviceObjectId != 0;
        matches.push_back({bObject ? TPlanMatch::TKind::Object : TPlanMatch::TKind::Device, {},
                           bObject ? named.lDeviceObjectId : named.lDeviceId, named.lDeviceId, named.lObjectNumber,
                           named.strName, false});
    }
    return matches;
}
