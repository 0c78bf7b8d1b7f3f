#include "PlanUpdate.h"

#include <map>
#include <vector>

#include "CountedText.h"
#include "GroupIndex.h"
#include "GroupStore.h"
#include "ProjectError.h"

namespace {

// Brings plan (a copy of the project) to the list, group by group.
class TPlanUpdater {
public:
    TPlanUpdater(TProjectModel& plan, const TProjectModel& list, TNewGroupIds newIds, bool bMatchByIdArg)
        : Plan(plan), List(list), NewIds(newIds), Index(plan), bListHasDetails(HasDetails(list)),
          bMatchById(bMatchByIdArg)
    {
    }

    void TakeGroups()
    {
        for (const auto& main : List.MainGroups)
            MainFor(main.first);
        for (const auto& middle : List.MiddleGroups)
            MiddleFor(middle.first);
        for (const auto& sub : List.SubGroups) {
            const std::optional<TGroupAddressText> address = List.AddressOfSub(sub.first);
            if (bMatchById && MovedById(sub.first, sub.second, *address))
                continue;
            const auto existing = Index.Subs.find(address->Value());
            if (existing != Index.Subs.end()) {
                TSubGroupRow& row = Plan.SubGroups[existing->second];
                TakeName(row, sub.second);
                if (bListHasDetails)
                    row.Details = sub.second.Details;
                continue;
            }
            TSubGroupRow row = sub.second;
            row.lMiddleGroupId = MiddleFor(sub.second.lMiddleGroupId);
            const int32_t lId = NewIds.lSub++;
            Plan.SubGroups[lId] = row;
            Index.Subs[address->Value()] = lId;
        }
    }

    void RemoveAbsent(bool bRemoveLinks)
    {
        const TGroupIndex listed(List);
        std::vector<std::string> linked;
        for (auto sub = Plan.SubGroups.begin(); sub != Plan.SubGroups.end();) {
            const std::optional<TGroupAddressText> address = Plan.AddressOfSub(sub->first);
            if (listed.Subs.count(address->Value())) {
                ++sub;
                continue;
            }
            const size_t nLinks = RemoveLinksTo(sub->first, bRemoveLinks);
            if (nLinks != 0 && !bRemoveLinks) {
                linked.push_back(address->ToString() + " '" + sub->second.strName + "' (" +
                                 CountedText(nLinks, "link") + ")");
                ++sub;
                continue;
            }
            sub = Plan.SubGroups.erase(sub);
        }
        if (!linked.empty()) {
            std::string strText = CountedText(linked.size(), "address", "addresses") +
                                  " absent from the list " + (linked.size() == 1 ? "is" : "are") +
                                  " linked (--remove-links removes their links too):";
            for (const std::string& strAddress : linked)
                strText += " " + strAddress + (&strAddress == &linked.back() ? "" : ",");
            throw TProjectError(strText);
        }
    }

private:
    // The links to a sub group: counted, and removed when bRemove.
    size_t RemoveLinksTo(int32_t lSubGroupId, bool bRemove)
    {
        size_t nLinks = 0;
        for (auto link = Plan.Links.begin(); link != Plan.Links.end();) {
            if (link->first.second != lSubGroupId) {
                ++link;
                continue;
            }
            ++nLinks;
            link = bRemove ? Plan.Links.erase(link) : std::next(link);
        }
        return nLinks;
    }

    // The project's main group lId, of the list's name, given the list's
    // number when that is free (its middle and sub groups follow): true when
    // it was.
    bool MainMovedById(int32_t lId, const TMainGroupRow& listed)
    {
        const auto same = Plan.MainGroups.find(lId);
        if (same == Plan.MainGroups.end() || same->second.strName != listed.strName ||
            Index.Mains.count(listed.lNumber))
            return false;
        same->second.lNumber = listed.lNumber;
        Index = TGroupIndex(Plan); // every place below it changed
        return true;
    }

    // The project's sub group lId, of the list's name, moved to the list's
    // address when that place is free: true when it was.
    bool MovedById(int32_t lId, const TSubGroupRow& listed, const TGroupAddressText& address)
    {
        const auto same = Plan.SubGroups.find(lId);
        if (same == Plan.SubGroups.end() || same->second.strName != listed.strName ||
            Index.Subs.count(address.Value()))
            return false;
        Index.Subs.erase(Plan.AddressOfSub(lId)->Value());
        same->second.lMiddleGroupId = MiddleFor(listed.lMiddleGroupId);
        same->second.lNumber = listed.lNumber;
        if (bListHasDetails)
            same->second.Details = listed.Details;
        Index.Subs[address.Value()] = lId;
        return true;
    }

    // A list that gives any address a detail (a JSON export, an exchanged
    // list with descriptions or value types) carries them: its addresses'
    // details are taken. One that gives none (a simple "address;name" list)
    // leaves the project's as they are.
    static bool HasDetails(const TProjectModel& list)
    {
        for (const auto& sub : list.SubGroups)
            if (!(sub.second.Details == TGroupAddressDetails()))
                return true;
        return false;
    }

    // A group or address named in the list: renamed when the list gives it a
    // name (a list without names leaves them).
    template <class TRow>
    static void TakeName(TRow& row, const TRow& listed)
    {
        if (!listed.strName.empty())
            row.strName = listed.strName;
    }

    int32_t MainFor(int32_t lListId)
    {
        const TMainGroupRow& listed = List.MainGroups.at(lListId);
        if (bMatchById && MainMovedById(lListId, listed))
            return lListId;
        const auto existing = Index.Mains.find(listed.lNumber);
        if (existing != Index.Mains.end()) {
            TakeName(Plan.MainGroups[existing->second], listed);
            return existing->second;
        }
        const int32_t lId = NewIds.lMain++;
        Plan.MainGroups[lId] = listed;
        Index.Mains[listed.lNumber] = lId;
        return lId;
    }

    int32_t MiddleFor(int32_t lListId)
    {
        const TMiddleGroupRow& listed = List.MiddleGroups.at(lListId);
        const std::optional<TGroupAddressText> range = List.RangeOfMiddle(lListId);
        const auto existing = Index.Middles.find({range->lMain, range->lMiddle});
        if (existing != Index.Middles.end()) {
            TakeName(Plan.MiddleGroups[existing->second], listed);
            return existing->second;
        }
        TMiddleGroupRow row = listed;
        row.lMainGroupId = MainFor(listed.lMainGroupId);
        const int32_t lId = NewIds.lMiddle++;
        Plan.MiddleGroups[lId] = row;
        Index.Middles[{range->lMain, range->lMiddle}] = lId;
        return lId;
    }

    TProjectModel& Plan;
    const TProjectModel& List;
    TNewGroupIds NewIds;
    TGroupIndex Index;
    bool bListHasDetails;
    bool bMatchById;
};

} // namespace

TNewGroupIds TNewGroupIds::AboveAllIn(TSqliteDatabase& db)
{
    return TNewGroupIds{TGroupStore::NextFreeId(db, "main_groups"), TGroupStore::NextFreeId(db, "middle_groups"),
                        TGroupStore::NextFreeId(db, "sub_groups")};
}

TProjectModel UpdatedPlan(const TProjectModel& current, const TProjectModel& list, const TPlanUpdateOptions& options,
                          TNewGroupIds newIds)
{
    TProjectModel plan = current;
    TPlanUpdater updater(plan, list, newIds, options.bMatchById);
    updater.TakeGroups();
    if (options.bRemoveAbsent)
        updater.RemoveAbsent(options.bRemoveLinks);
    return plan;
}
