// TRecordedChange: a change the tool makes by other means than a change set
// (through the library or the host: add, params set, the edits), kept in
// the history as the change set it made.
//
// The constructor begins a write transaction and reads the part of the
// project the change may touch (TModelScope); the caller then changes the
// project on the same connection (the host's own transactions become part
// of this one); Commit() reads the part again, records the difference with
// the command line (TChangeHistory) and commits both together. Without
// Commit(), everything is rolled back. The change must stay inside the
// scope: what it does elsewhere is written but not recorded.
#ifndef VARNOKEXT_PROJECT_RECORDEDCHANGE_H
#define VARNOKEXT_PROJECT_RECORDEDCHANGE_H

#include <cstdint>
#include <string>

#include "ChangeSet.h"
#include "ProjectModelReader.h"
#include "SqliteTransaction.h"

class TRecordedChange {
public:
    TRecordedChange(TSqliteDatabase& db, int32_t lProjectId, TModelScope scope);

    // Returns the change set recorded (empty: nothing was recorded).
    TChangeSet Commit(const std::string& strCommand);

private:
    TSqliteDatabase& Db;
    TSqliteTransaction Writing;
    int32_t lProjectId;
    TModelScope Scope;
    TProjectModel Before;
};

#endif
