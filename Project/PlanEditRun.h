// RunPlanEdit: one edit of a project's plan the way every command makes a
// change, from the plan to the audit trail.
//
// Begins one write transaction (waiting for another writer as long as the
// connection waits for locks, then failing with nothing changed), plans the
// edit in it (plan: a TPlanEditor call), applies it, writes a line naming it
// (TPlanEdit::Summary) into the project's log file, the library's log
// beside the database, and commits. When the log line cannot be written
// nothing is changed; when the commit fails after it, a second line says the
// change was not made. With bDryRun the edit is planned in a read
// transaction only: nothing is applied, logged or written. With a command
// line (strCommand), the change set the edit made is kept in the project's
// history (TChangeHistory) in the same transaction.
//
// Answers the edit. TPlanError from the plan, THostError from the
// database, std::runtime_error for the log file; the database is then as
// it was.
#ifndef VARNOKEXT_PROJECT_PLANEDITRUN_H
#define VARNOKEXT_PROJECT_PLANEDITRUN_H

#include <cstdint>
#include <functional>
#include <string>

#include "PlanEdit.h"
#include "PlanEditor.h"

class TSqliteHost;

TPlanEdit RunPlanEdit(TSqliteHost& host, int32_t lProjectId, const std::function<TPlanEdit(TPlanEditor&)>& plan,
                      bool bDryRun, const std::string& strCommand = std::string());

#endif
