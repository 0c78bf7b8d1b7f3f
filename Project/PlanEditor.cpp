/*
 * Plans renames, moves and deletes by reading the stored groups and answering a list of steps,
 * without writing. Each plan first fetches the group it edits through Existing, starts an edit
 * from it, makes its checks and adds the steps in the order they must run. A move becomes a merge
 * when the target exists, otherwise a change of parent and number, after any missing parents are
 * made. The lists of addresses, links and removed groups are read from the state before the edit,
 * so they show the old places.
 */
#include "PlanEditor.h"

#include <set>

#include "CountedText.h"
#include "DalRecords.h"
#include "GroupStore.h"
#include "PlanError.h"
#include "Utf8Text.h"

namespace {

// Main, middle and sub group records keep names of the same width.
static_assert(sizeof(DAL_MAINGROUP::Name) == sizeof(DAL_SUBGROUP::Name) &&
              sizeof(DAL_MIDDLEGROUP::Name) == sizeof(DAL_SUBGROUP::Name));

// Messages name at most this many addresses or uses, then how many more.
constexpr size_t nNamedMax = 5;

// Seven items give five names and " and 2 more"; exactly five give no such ending, and an empty
// list gives "".
template <class TItem, class TName>
std::string Listed(const std::vector<TItem>& items, TName name)
{
    std::string strList;
    for (size_t i = 0; i < items.size() && i < nNamedMax; ++i)
        strList += (i == 0 ? "" : ", ") + name(items[i]);
    if (items.size() > nNamedMax)
        strList += " and " + std::to_string(items.size() - nNamedMax) + " more";
    return strList;
}

std::string AddressName(const TStoredAddress& address)
{
    return address.Address.ToString() + " '" + address.strName + "' (id " + std::to_string(address.lId) + ")";
}

std::string UseName(const TStoredUse& use)
{
    return use.Address.ToString() + " by device " + std::to_string(use.lDeviceId) + " '" + use.strDeviceName +
           "' object " + std::to_string(use.lObjectNumber) + " '" + use.strObjectName + "'";
}

// Where an address of the moved group lands: the target's numbers above
// the moved level, the address's own below.
TGroupAddressText MovedTo(const TGroupAddressText& from, const TGroupAddressText& target)
{
    // With target 3/4/-, 1/2/5 lands on 3/4/5; with target 3/-/- it lands on 3/2/5.
    TGroupAddressText to = from;
    to.lMain = target.lMain;
    if (target.Level != TGroupLevel::Main)
        to.lMiddle = target.lMiddle;
    if (target.Level == TGroupLevel::Sub)
        to.lSub = target.lSub;
    return to;
}

// Only the level changes. 3/4/7 raised to Middle still carries the 7, so whoever uses the result
// must go by Level and not by the numbers alone.
TGroupAddressText Above(const TGroupAddressText& place, TGroupLevel level)
{
    TGroupAddressText above = place;
    above.Level = level;
    return above;
}

// The number a group has within its parent, as a Move step stores it: 3 for 3/-/-, 4 for 3/4/- and
// 7 for 3/4/7.
int NumberAt(const TGroupAddressText& place)
{
    return place.Level == TGroupLevel::Main ? place.lMain
           : place.Level == TGroupLevel::Middle ? place.lMiddle
                                                : place.lSub;
}

} // namespace

// The width of the sub group record's field less one byte. It holds for main and middle groups too
// because the static_assert above ties the three widths together.
const size_t TPlanEditor::nMaxNameBytes = sizeof(DAL_SUBGROUP::Name) - 1;

TPlanEditor::TPlanEditor(TSqliteDatabase& db, int32_t lProjectId) : Db(db), Store(db), lProjectId(lProjectId)
{
}

// The whole project is refused first, because the lookup dereferences Place() and so needs a range
// that names a place.
TStoredGroup TPlanEditor::Existing(const TAddressRange& range)
{
    if (range.Kind() == TAddressRange::TKind::Project)
        throw TPlanError(TPlanError::TKind::Invalid, "give a group address, a middle group or a main group");
    const std::optional<TStoredGroup> group = Store.Group(lProjectId, *range.Place());
    if (!group)
        throw TPlanError(TPlanError::TKind::NotFound,
                         "project " + std::to_string(lProjectId) + " has no " + range.Describe());
    return *group;
}

TPlanEdit TPlanEditor::Start(TPlanEdit::TKind kind, const TAddressRange& source, const TStoredGroup& group) const
{
    TPlanEdit edit;
    edit.Kind = kind;
    edit.lProjectId = lProjectId;
    edit.Source = source;
    edit.strOldName = group.strName;
    return edit;
}

// The group is looked up before the name is checked, so a bad name for a missing group is reported
// as NotFound.
TPlanEdit TPlanEditor::Rename(const TAddressRange& place, const std::string& strName)
{
    const TStoredGroup group = Existing(place);
    const std::string strRefusal = TUtf8Text::Refusal(strName);
    if (!strRefusal.empty())
        throw TPlanError(TPlanError::TKind::Invalid, "the name " + strRefusal);
    // The limit is in bytes, not characters: 99 ASCII letters fit, but 50 letters of two bytes
    // each make 100 and are refused.
    if (strName.size() > nMaxNameBytes)
        throw TPlanError(TPlanError::TKind::Invalid, "the name has " + TUtf8Text::SizeText(strName) +
                                                         "; a group keeps at most " + std::to_string(nMaxNameBytes) +
                                                         " bytes");
    TPlanEdit edit = Start(TPlanEdit::TKind::Rename, place, group);
    edit.strNewName = strName;
    TStoredGroup renamed = group;
    renamed.strName = strName;
    edit.Steps.push_back({TPlanStep::TOp::Rename, renamed, 0});
    return edit;
}

// Make steps are added from the top down, so a main group exists before the middle group that
// names its id. For a target 5/2/7 in a project without main group 5, this adds main group 5, then
// middle group 2 under it, and answers the id of the latter.
int32_t TPlanEditor::TargetParent(const TGroupAddressText& target, TPlanEdit& edit)
{
    if (target.Level == TGroupLevel::Main)
        return lProjectId;
    const std::optional<TStoredGroup> main = Store.Group(lProjectId, Above(target, TGroupLevel::Main));
    int32_t lMainId = main ? main->lId : 0;
    if (!main) {
        // The id is chosen now but its row is written only when the steps run. A main group added
        // in between could take the same id.
        lMainId = TGroupStore::NextFreeId(Db, "main_groups");
        edit.Steps.push_back({TPlanStep::TOp::Make, {TGroupLevel::Main, lMainId, lProjectId, target.lMain, ""}, 0});
    }
    if (target.Level == TGroupLevel::Middle)
        return lMainId;
    // A main group that is missing holds no middle groups, so there is nothing to look up.
    const std::optional<TStoredGroup> middle =
        main ? Store.Group(lProjectId, Above(target, TGroupLevel::Middle)) : std::nullopt;
    if (middle)
        return middle->lId;
    const int32_t lMiddleId = TGroupStore::NextFreeId(Db, "middle_groups");
    edit.Steps.push_back({TPlanStep::TOp::Make, {TGroupLevel::Middle, lMiddleId, lMainId, target.lMiddle, ""}, 0});
    return lMiddleId;
}

// Needs Target and Moved to be filled in. Only the landing places matter: if 1/2/- holds just
// 1/2/5 and goes to 3/4/-, a stored 3/4/5 is a collision, while 3/4/6 is not.
void TPlanEditor::ExpectNoCollision(const TPlanEdit& edit)
{
    std::set<uint16_t> landing;
    for (const TMovedAddress& moved : edit.Moved)
        landing.insert(moved.To.Value());
    std::vector<TStoredAddress> collisions;
    for (const TStoredAddress& there : Store.Addresses(lProjectId, edit.Target.Place()))
        if (landing.count(there.Address.Value()) != 0)
            collisions.push_back(there);
    if (collisions.empty())
        return;
    const std::string strWhere = edit.Source.Kind() == TAddressRange::TKind::Address
                                     ? ": " + AddressName(collisions.front()) + " is there already"
                                     : ": " + CountedText(collisions.size(), "group address", "group addresses") +
                                           (collisions.size() == 1 ? " is" : " are") +
                                           " there already: " + Listed(collisions, AddressName);
    throw TPlanError(TPlanError::TKind::Collision,
                     "cannot move " + edit.Source.Describe() + " to " + edit.Target.Text() + strWhere);
}

void TPlanEditor::NoteRemovedGroups(TPlanEdit& edit, const TStoredGroup& group, const TStoredGroup& there)
{
    edit.Removed.push_back({edit.Source, group});
    // A middle group has no groups below it, only addresses, so the source itself is the one group
    // removed.
    if (group.Level != TGroupLevel::Main)
        return;
    std::set<int> numbersThere;
    for (const TStoredGroup& middle : Store.MiddleGroups(there.lId))
        numbersThere.insert(middle.lNumber);
    // If the source has middle groups 0 and 1 and the target has only 0, the source's 0 is listed
    // and its 1 is not.
    for (const TStoredGroup& middle : Store.MiddleGroups(group.lId))
        if (numbersThere.count(middle.lNumber) != 0) {
            // The place keeps the source's main number, because the list names groups where they
            // stood before the merge.
            TGroupAddressText place = *edit.Source.Place();
            place.Level = TGroupLevel::Middle;
            place.lMiddle = middle.lNumber;
            edit.Removed.push_back({TAddressRange(place), middle});
        }
}

TPlanEdit TPlanEditor::Move(const TAddressRange& source, const TAddressRange& target)
{
    if (target.Kind() != source.Kind())
        throw TPlanError(TPlanError::TKind::Invalid,
                         "a " + source.Noun() + " moves onto a " + source.Noun() + ", not onto " +
                             target.Describe());
    if (target == source)
        throw TPlanError(TPlanError::TKind::Invalid, source.Describe() + " is at " + target.Text() + " already");
    const TStoredGroup group = Existing(source);
    TPlanEdit edit = Start(TPlanEdit::TKind::Move, source, group);
    edit.Target = target;
    // Place() is set here: Existing has refused the whole project, and the target is of the same
    // kind as the source.
    const TGroupAddressText& to = *target.Place();
    for (const TStoredAddress& address : Store.Addresses(lProjectId, source.Place()))
        edit.Moved.push_back({address.lId, address.Address, MovedTo(address.Address, to), address.strName});

    const std::optional<TStoredGroup> there = Store.Group(lProjectId, to);
    if (there) {
        ExpectNoCollision(edit); // an address that is there always collides
        edit.Steps.push_back({TPlanStep::TOp::Merge, group, there->lId});
        NoteRemovedGroups(edit, group, *there);
        return edit;
    }
    TStoredGroup moved = group;
    // Call this before adding the Move step: it puts its Make steps into the same list, and the
    // new parent must exist when the group is moved under it.
    moved.lParentId = TargetParent(to, edit);
    moved.lNumber = NumberAt(to);
    edit.Steps.push_back({TPlanStep::TOp::Move, moved, 0});
    return edit;
}

TPlanEdit TPlanEditor::Delete(const TAddressRange& place, bool bUnlink)
{
    const TStoredGroup group = Existing(place);
    TPlanEdit edit = Start(TPlanEdit::TKind::Delete, place, group);
    edit.Unlinked = Store.Uses(lProjectId, place.Place());
    // Without bUnlink a single link is enough to refuse the whole delete, before any step is
    // planned.
    if (!edit.Unlinked.empty() && !bUnlink)
        throw TPlanError(TPlanError::TKind::Linked,
                         place.Describe() + " '" + group.strName + "' is linked " +
                             CountedText(edit.Unlinked.size(), "time") + ": " +
                             Listed(edit.Unlinked, UseName));
    edit.Deleted = Store.Addresses(lProjectId, place.Place());
    // Unlink finds its links through the addresses the group holds, so it has to run before Delete
    // removes them. A group without links gets the Delete step alone.
    if (!edit.Unlinked.empty())
        edit.Steps.push_back({TPlanStep::TOp::Unlink, group, 0});
    edit.Steps.push_back({TPlanStep::TOp::Delete, group, 0});
    return edit;
}
