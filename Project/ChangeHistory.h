// TChangeHistory: the project's history of changes, one change set per
// change the tool made, with its time and command line (the `history`
// table, docs/project-database.md).
//
// Works on the caller's connection and inside the caller's transaction, so
// a change and its record commit together. A database without the table
// (a read-only version-1 file) reads as an empty history; Record() makes
// the table when it is missing. The command line is kept as text, bound
// as a value and never run. THostError for a database failure, a stored
// change set that does not read (naming its entry).
#ifndef VARNOKEXT_PROJECT_CHANGEHISTORY_H
#define VARNOKEXT_PROJECT_CHANGEHISTORY_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ChangeSet.h"

class TSqliteDatabase;

struct THistoryEntry {
    int64_t lId = 0;
    std::string strTime;    // UTC, "2026-12-24T16:40:05Z"
    std::string strCommand; // the command line
    TChangeSet Changes;
    std::optional<int64_t> Undoes;   // the entry this one reverts
    std::optional<int64_t> UndoneBy; // the entry that reverted this one
};

class TChangeHistory {
public:
    explicit TChangeHistory(TSqliteDatabase& db);

    // Records a change of the project; an empty change set is not recorded.
    // Returns the new entry's id (0 when nothing was recorded).
    int64_t Record(const TChangeSet& changes, const std::string& strCommand,
                   std::optional<int64_t> undoes = std::nullopt);

    // The project's entries, oldest first.
    std::vector<THistoryEntry> Entries(int32_t lProjectId);
    // The latest change that is no undo and was not undone; nullopt when
    // there is none.
    std::optional<THistoryEntry> LastUndoable(int32_t lProjectId);

private:
    bool HasTable();

    TSqliteDatabase& Db;
};

#endif
