#include "ProjectDiff.h"

#include <algorithm>
#include <set>

#include "ProjectError.h"

namespace {

const char* FormName(TGrpAddrForm form)
{
    switch (form) {
    case TGrpAddrForm::TwoLevel:
        return "two-level";
    case TGrpAddrForm::Free:
        return "free";
    case TGrpAddrForm::ThreeLevel:
        break;
    }
    return "three-level";
}

// Falls back to kind and id when the model gives no address, for instance "sub group 1009" in
// place of "1/0/9".
std::string RangeText(const std::optional<TGroupAddressText>& range, const char* szKind, int32_t lId)
{
    return range ? range->ToString() : std::string(szKind) + " " + std::to_string(lId);
}

// Names an element of one side of the comparison, for a reader.
class TLabels {
public:
    // Keeps a reference, so the model must outlive the labels.
    explicit TLabels(const TProjectModel& model) : Model(model) {}

    // The pointer in these overloads is never read; its type picks the table, because tables with
    // different rows share int32_t as their key.
    std::string Of(int32_t lId, const TMainGroupRow*) const { return RangeText(Model.RangeOfMain(lId), "main group", lId); }
    std::string Of(int32_t lId, const TMiddleGroupRow*) const
    {
        return RangeText(Model.RangeOfMiddle(lId), "middle group", lId);
    }
    std::string Of(int32_t lId, const TSubGroupRow*) const { return RangeText(Model.AddressOfSub(lId), "sub group", lId); }
    std::string Of(int32_t lId, const TParameterRow*) const { return "parameter " + std::to_string(lId); }
    std::string Of(int32_t lId, const TCommObjectRow*) const { return "communication object " + std::to_string(lId); }
    std::string Of(int32_t lId, const TDeviceRow*) const { return "device " + std::to_string(lId); }
    std::string Of(int32_t lId, const TDeviceParameterRow*) const
    {
        const auto row = Model.DeviceParameters.find(lId);
        if (row == Model.DeviceParameters.end())
            return "device parameter " + std::to_string(lId);
        // A value whose definition is missing is named by its own record id: "device 5 parameter
        // record 40" instead of "device 5 parameter 12".
        const auto definition = Model.Parameters.find(row->second.lParameterId);
        const std::string strNumber = definition == Model.Parameters.end()
                                          ? "record " + std::to_string(lId)
                                          : std::to_string(definition->second.lNumber);
        return "device " + std::to_string(row->second.lDeviceId) + " parameter " + strNumber;
    }
    std::string Of(int32_t lId, const TDeviceObjectRow*) const
    {
        const auto row = Model.DeviceObjects.find(lId);
        if (row == Model.DeviceObjects.end())
            return "device object " + std::to_string(lId);
        return "device " + std::to_string(row->second.lDeviceId) + " object " + std::to_string(row->second.lNumber);
    }
    // Gives for example "device 5 object 3 - 1/0/9"; the casts choose the overloads for the two
    // halves of the key.
    std::string Of(const TLinkKey& key, const TLinkRow*) const
    {
        return Of(key.first, static_cast<const TDeviceObjectRow*>(nullptr)) + " - " +
               Of(key.second, static_cast<const TSubGroupRow*>(nullptr));
    }

private:
    const TProjectModel& Model;
};

// The changes of one table: rows only in a are removed, only in b added,
// in both but different changed.
template <class TKey, class TRow>
void DiffTable(const std::map<TKey, TRow>& a, const std::map<TKey, TRow>& b, const TLabels& labelsA,
               const TLabels& labelsB, std::vector<TRowChange<TKey, TRow>>& changes)
{
    const TRow* pKind = nullptr;
    auto itA = a.begin();
    auto itB = b.begin();
    // Both maps are sorted by key, so one parallel walk finds every difference. With ids 1 and 3
    // in a and 1 and 2 in b, it compares 1 with 1, adds 2, and then removes 3 because b is at its
    // end.
    while (itA != a.end() || itB != b.end()) {
        TRowChange<TKey, TRow> change;
        if (itB == b.end() || (itA != a.end() && itA->first < itB->first)) {
            change.Key = itA->first;
            change.Before = itA->second;
            change.strWhat = labelsA.Of(itA->first, pKind);
            ++itA;
        } else if (itA == a.end() || itB->first < itA->first) {
            change.Key = itB->first;
            change.After = itB->second;
            change.strWhat = labelsB.Of(itB->first, pKind);
            ++itB;
        } else {
            if (itA->second == itB->second) { // the row stays (a parent that moved is a change of its own)
                ++itA;
                ++itB;
                continue;
            }
            change.Key = itA->first;
            change.Before = itA->second;
            change.After = itB->second;
            change.strWhat = labelsA.Of(itA->first, pKind);
            const std::string strAfter = labelsB.Of(itB->first, pKind);
            // Set only when the label itself changes, as when a sub group moves from 1/0/9 to
            // 1/0/10.
            if (strAfter != change.strWhat)
                change.strWhatAfter = strAfter;
            ++itA;
            ++itB;
        }
        changes.push_back(std::move(change));
    }
}

// Gives ids to b's groups: a's id where the key (address or range) agrees,
// b's own where a does not use it, else a new one above all.
template <class TRow, class TKeyOfA, class TKeyOfB>
std::map<int32_t, int32_t> MatchIds(const std::map<int32_t, TRow>& a, const std::map<int32_t, TRow>& b,
                                    TKeyOfA keyOfA, TKeyOfB keyOfB)
{
    // Rows without a key are left out; of two rows in a with the same key, the one with the higher
    // id wins.
    std::map<int, int32_t> idOfKey;
    for (const auto& row : a)
        if (const std::optional<int> key = keyOfA(row.first))
            idOfKey[*key] = row.first;
    // Starts above the highest id of both maps, so a new id can meet neither a row of a nor an id
    // that b keeps. Example: a and b both have ids 1 and 2, and b's 1 has the address of a's 2.
    // Then b's 1 becomes 2, and b's 2, unmatched but used in a, becomes 3.
    int32_t lNext = 1;
    if (!a.empty())
        lNext = std::max(lNext, a.rbegin()->first + 1);
    if (!b.empty())
        lNext = std::max(lNext, b.rbegin()->first + 1);
    std::map<int32_t, int32_t> ids;
    for (const auto& row : b) {
        const std::optional<int> key = keyOfB(row.first);
        const auto match = key ? idOfKey.find(*key) : idOfKey.end();
        if (match != idOfKey.end())
            ids[row.first] = match->second;
        else
            ids[row.first] = a.count(row.first) ? lNext++ : row.first;
    }
    return ids;
}

// The key of a main group, middle group or sub group of a model: the
// 16-bit value of its address or of the range's first address, told apart
// by the level.
std::optional<int> KeyOf(const std::optional<TGroupAddressText>& address)
{
    if (!address)
        return std::nullopt;
    // The factor leaves room for level numbers 0 to 3: value 2048 gives 8192 plus the level, and
    // 2049 starts at 8196. This keeps a main group apart from a middle group whose range starts at
    // the same address.
    return address->Value() * 4 + static_cast<int>(address->Level);
}

// An id without an entry stays as it is, so a link to a sub group id that the tree lacks survives
// the renumbering.
int32_t Mapped(const std::map<int32_t, int32_t>& ids, int32_t lId)
{
    const auto found = ids.find(lId);
    return found == ids.end() ? lId : found->second;
}

} // namespace

void ExpectSameAddressForm(const TProjectModel& a, const TProjectModel& b)
{
    // A model that does not state its form passes; the check needs both.
    if (a.Form && b.Form && *a.Form != *b.Form)
        throw TProjectError(std::string("the projects are kept in different address forms (") + FormName(*a.Form) +
                            " and " + FormName(*b.Form) + "); set one to the other's form (varnok form) first");
}

TProjectModel WithGroupIdsOf(const TProjectModel& a, const TProjectModel& b)
{
    // All three maps are computed from the untouched models, as the address of a sub group depends
    // on its parents' rows.
    const auto mains = MatchIds(
        a.MainGroups, b.MainGroups, [&a](int32_t lId) { return KeyOf(a.RangeOfMain(lId)); },
        [&b](int32_t lId) { return KeyOf(b.RangeOfMain(lId)); });
    const auto middles = MatchIds(
        a.MiddleGroups, b.MiddleGroups, [&a](int32_t lId) { return KeyOf(a.RangeOfMiddle(lId)); },
        [&b](int32_t lId) { return KeyOf(b.RangeOfMiddle(lId)); });
    const auto subs = MatchIds(
        a.SubGroups, b.SubGroups, [&a](int32_t lId) { return KeyOf(a.AddressOfSub(lId)); },
        [&b](int32_t lId) { return KeyOf(b.AddressOfSub(lId)); });

    // The copy carries over what the renumbering does not affect, such as devices and definitions;
    // the four tables cleared below are rebuilt.
    TProjectModel result = b;
    result.MainGroups.clear();
    for (const auto& row : b.MainGroups)
        result.MainGroups[mains.at(row.first)] = row.second;
    result.MiddleGroups.clear();
    for (const auto& row : b.MiddleGroups) {
        TMiddleGroupRow middle = row.second;
        middle.lMainGroupId = Mapped(mains, middle.lMainGroupId);
        result.MiddleGroups[middles.at(row.first)] = middle;
    }
    result.SubGroups.clear();
    for (const auto& row : b.SubGroups) {
        TSubGroupRow sub = row.second;
        sub.lMiddleGroupId = Mapped(middles, sub.lMiddleGroupId);
        result.SubGroups[subs.at(row.first)] = sub;
    }
    result.Links.clear();
    for (const auto& link : b.Links)
        result.Links[TLinkKey{link.first.first, Mapped(subs, link.first.second)}] = link.second;
    return result;
}

TChangeSet DiffProjects(const TProjectModel& a, const TProjectModel& bGiven, TProjectMatch match)
{
    ExpectSameAddressForm(a, bGiven);
    // Owns the renumbered copy until the function returns, since b and labelsB refer to it.
    std::optional<TProjectModel> renumbered;
    if (match == TProjectMatch::ByAddress)
        renumbered = WithGroupIdsOf(a, bGiven);
    const TProjectModel& b = renumbered ? *renumbered : bGiven;
    const TLabels labelsA(a), labelsB(b);
    TChangeSet changes;
    changes.lProjectId = a.lProjectId;
    if (a.strName != b.strName)
        changes.ProjectName = std::make_pair(a.strName, b.strName);
    DiffTable(a.MainGroups, b.MainGroups, labelsA, labelsB, changes.MainGroups);
    DiffTable(a.MiddleGroups, b.MiddleGroups, labelsA, labelsB, changes.MiddleGroups);
    DiffTable(a.SubGroups, b.SubGroups, labelsA, labelsB, changes.SubGroups);
    DiffTable(a.Parameters, b.Parameters, labelsA, labelsB, changes.Parameters);
    DiffTable(a.CommObjects, b.CommObjects, labelsA, labelsB, changes.CommObjects);
    DiffTable(a.Devices, b.Devices, labelsA, labelsB, changes.Devices);
    DiffTable(a.DeviceParameters, b.DeviceParameters, labelsA, labelsB, changes.DeviceParameters);
    DiffTable(a.DeviceObjects, b.DeviceObjects, labelsA, labelsB, changes.DeviceObjects);
    DiffTable(a.Links, b.Links, labelsA, labelsB, changes.Links);
    return changes;
}

namespace {

// The changes of one table gathered device by device, in key order: a row
// that is another device's on the other side came as a removal and an
// addition, which are one change (or none, when the row is the same).
template <class TKey, class TRow>
void JoinDeviceChanges(std::vector<TRowChange<TKey, TRow>>& changes)
{
    std::stable_sort(changes.begin(), changes.end(), [](const auto& x, const auto& y) { return x.Key < y.Key; });
    std::vector<TRowChange<TKey, TRow>> joined;
    joined.reserve(changes.size());
    for (TRowChange<TKey, TRow>& change : changes) {
        if (joined.empty() || !(joined.back().Key == change.Key)) {
            joined.push_back(std::move(change));
            continue;
        }
        // Whichever side's device came first: kept is then a's row and label,
        // change.strWhat b's label.
        TRowChange<TKey, TRow>& kept = joined.back();
        if (kept.Removed())
            kept.After = std::move(change.After);
        else {
            kept.Before = std::move(change.Before);
            std::swap(kept.strWhat, change.strWhat);
        }
        if (*kept.Before == *kept.After)
            joined.pop_back();
        else if (change.strWhat != kept.strWhat)
            kept.strWhatAfter = change.strWhat;
    }
    changes = std::move(joined);
}

} // namespace

TChangeSet DiffProjectsDeviceByDevice(TProjectModel& a, TProjectModel& b, const TReadDeviceRows& readA,
                                      const TReadDeviceRows& readB)
{
    TChangeSet changes = DiffProjects(a, b, TProjectMatch::ById);
    std::set<int32_t> devices;
    for (const TProjectModel* pModel : {&a, &b})
        for (const auto& device : pModel->Devices)
            devices.insert(device.first);
    const TLabels labelsA(a), labelsB(b);
    for (const int32_t lDeviceId : devices) {
        if (a.Devices.count(lDeviceId))
            readA(a, lDeviceId);
        if (b.Devices.count(lDeviceId))
            readB(b, lDeviceId);
        DiffTable(a.DeviceParameters, b.DeviceParameters, labelsA, labelsB, changes.DeviceParameters);
        DiffTable(a.DeviceObjects, b.DeviceObjects, labelsA, labelsB, changes.DeviceObjects);
        DiffTable(a.Links, b.Links, labelsA, labelsB, changes.Links);
        for (TProjectModel* pModel : {&a, &b}) {
            pModel->DeviceParameters.clear();
            pModel->DeviceObjects.clear();
            pModel->Links.clear();
        }
    }
    JoinDeviceChanges(changes.DeviceParameters);
    JoinDeviceChanges(changes.DeviceObjects);
    JoinDeviceChanges(changes.Links);
    return changes;
}
