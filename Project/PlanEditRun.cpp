#include "PlanEditRun.h"

#include <stdexcept>

#include "EtsLogFile.h"
#include "HostError.h"
#include "SqliteHost.h"
#include "SqliteTransaction.h"

TPlanEdit RunPlanEdit(TSqliteHost& host, int32_t lProjectId, const std::function<TPlanEdit(TPlanEditor&)>& plan,
                      bool bDryRun)
{
    TSqliteDatabase& db = host.Database();
    TSqliteTransaction transaction(db, bDryRun ? TSqliteTransaction::TKind::Read : TSqliteTransaction::TKind::Write);
    TPlanEditor editor(db, lProjectId);
    TPlanEdit edit = plan(editor);
    if (bDryRun)
        return edit;
    ApplyPlanEdit(db, edit);

    host.SelectProject(lProjectId); // the log file is named after the project
    TEtsLogFile log(&host);
    const std::string strSummary = edit.Summary();
    if (!log.Log(strSummary, true))
        throw std::runtime_error("the log file '" + log.strLogPath + "' could not be written; nothing was changed");
    try {
        transaction.Commit();
    } catch (const THostError& error) {
        log.Log("not made: " + strSummary + " (" + error.what() + ")", true);
        throw;
    }
    return edit;
}
