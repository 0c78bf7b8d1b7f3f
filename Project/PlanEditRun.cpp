/*
 * Takes one edit through a single transaction: plan, apply, optional history, log line, commit.
 * The scope worked out from the edit limits both reads of the project model, so the states before
 * and after cover the same main groups and can be compared.
 */
#include "PlanEditRun.h"

#include <stdexcept>

#include "ChangeHistory.h"
#include "EtsLogFile.h"
#include "HostError.h"
#include "ProjectDiff.h"
#include "ProjectModelReader.h"
#include "SqliteHost.h"
#include "SqliteTransaction.h"

namespace {

// The main groups an edit touches: those of its source and target (every
// one for the whole project).
TModelScope ScopeOf(const TPlanEdit& edit)
{
    TModelScope scope;
    for (const TAddressRange* pRange : {&edit.Source, &edit.Target}) {
        if (const TGroupAddressText* pPlace = pRange->Place()) {
            scope.MainNumbers.insert(pPlace->lMain);
        } else if (pRange == &edit.Source || edit.Kind == TPlanEdit::TKind::Move) {
            // A range without a place stands for the whole project. For the target this counts
            // only in a move, because other edits have no target and would otherwise read every
            // main group.
            for (int lMain = 0; lMain <= GRPADDR_MAIN_MAX; ++lMain)
                scope.MainNumbers.insert(lMain);
        }
    }
    return scope;
}

} // namespace

TPlanEdit RunPlanEdit(TSqliteHost& host, int32_t lProjectId, const std::function<TPlanEdit(TPlanEditor&)>& plan,
                      bool bDryRun, const std::string& strCommand)
{
    TSqliteDatabase& db = host.Database();
    TSqliteTransaction transaction(db, bDryRun ? TSqliteTransaction::TKind::Read : TSqliteTransaction::TKind::Write);
    TPlanEditor editor(db, lProjectId);
    TPlanEdit edit = plan(editor);
    if (bDryRun)
        return edit;
    const TModelScope scope = ScopeOf(edit);
    // Must be read before the steps run, as the old state cannot be read afterwards. Without a
    // command line neither model read is made.
    const std::optional<TProjectModel> before =
        strCommand.empty() ? std::nullopt : std::optional<TProjectModel>(ReadProjectModelPart(db, lProjectId, scope));
    ApplyPlanEdit(db, edit);
    if (before)
        TChangeHistory(db).Record(DiffProjects(*before, ReadProjectModelPart(db, lProjectId, scope)), strCommand);

    host.SelectProject(lProjectId); // the log file is named after the project
    TEtsLogFile log(&host);
    const std::string strSummary = edit.Summary();
    if (!log.Log(strSummary, true))
        throw std::runtime_error("the log file '" + log.strLogPath + "' could not be written; nothing was changed");
    try {
        transaction.Commit();
    } catch (const THostError& error) {
        // The first line is already in the file and a rollback does not take it back. The result
        // of this second write is ignored, so that the caller gets the commit's error.
        log.Log("not made: " + strSummary + " (" + error.what() + ")", true);
        throw;
    }
    return edit;
}
