/*
 * Renders a planned edit as text and runs its steps against the database. Summary and RemovedText
 * read only the edit's names, places and lists, while ApplyPlanEdit reads only its steps. The text
 * therefore describes the change only as long as steps and lists were planned together.
 */
#include "PlanEdit.h"

#include "CountedText.h"
#include "SqliteDatabase.h"

namespace {

std::string Quoted(const std::string& strName)
{
    return "'" + strName + "'";
}

} // namespace

std::string TPlanEdit::Summary(TGrpAddrForm form) const
{
    const std::string strSource = Source.Text(form) + " " + Quoted(strOldName);
    switch (Kind) {
    case TKind::Rename:
        return "rename " + strSource + " to " + Quoted(strNewName);
    case TKind::Move:
        return "move " + strSource + " to " + Target.Text(form) + " (" +
               CountedText(Moved.size(), "group address", "group addresses") + ", ids kept" +
               (Removed.empty() ? "" : "; removed " + RemovedText(form)) + ")";
    // Delete is handled here, and so is any kind that has no case of its own.
    default:
        return "delete " + strSource + " (" + CountedText(Deleted.size(), "group address", "group addresses") + ", " +
               CountedText(Unlinked.size(), "link") + ")";
    }
}

std::string TPlanEdit::RemovedText(TGrpAddrForm form) const
{
    std::string strText;
    for (const TRemovedGroup& removed : Removed)
        strText += (strText.empty() ? "" : ", ") + removed.Place.Describe(form) + " " +
                   Quoted(removed.Group.strName) + " (id " + std::to_string(removed.Group.lId) + ")";
    return strText;
}

// The order of the steps counts: a group must be made before another is moved under it, and links
// are removed while the addresses they point to are still held. An exception from the store ends
// the loop with the earlier steps already done in the open transaction.
void ApplyPlanEdit(TSqliteDatabase& db, const TPlanEdit& edit)
{
    TGroupRangeStore store(db);
    for (const TPlanStep& step : edit.Steps) {
        const TStoredGroup& group = step.Group;
        switch (step.Op) {
        case TPlanStep::TOp::Make:
            store.Make(group);
            break;
        case TPlanStep::TOp::Rename:
            store.Rename(group.Level, group.lId, group.strName);
            break;
        case TPlanStep::TOp::Move:
            store.Move(group.Level, group.lId, group.lParentId, group.lNumber);
            break;
        case TPlanStep::TOp::Merge:
            store.Merge(group.Level, group.lId, step.lIntoId);
            break;
        case TPlanStep::TOp::Unlink:
            store.Unlink(group.Level, group.lId);
            break;
        case TPlanStep::TOp::Delete:
            store.Delete(group.Level, group.lId);
            break;
        }
    }
}
