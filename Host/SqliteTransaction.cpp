#include "SqliteTransaction.h"

#include <sqlite3.h>

#include "ProjectSchema.h"
#include "SqliteDatabase.h"

TSqliteTransaction::TSqliteTransaction(TSqliteDatabase& db, TKind kind)
    : Db(db), bNested(sqlite3_get_autocommit(db.Handle()) == 0)
{
    if (bNested) { // part of the transaction around it, which took the locks
        Db.Exec("SAVEPOINT nested", "beginning a nested transaction");
        return;
    }
    Db.Exec(kind == TKind::Write ? "BEGIN IMMEDIATE" : "BEGIN DEFERRED", "beginning a transaction");
    if (kind == TKind::Write) {
        try {
            UpgradeProjectSchema(Db);
        } catch (...) {
            sqlite3_exec(Db.Handle(), "ROLLBACK", nullptr, nullptr, nullptr); // the upgrade's error is the one to tell
            throw;
        }
    }
}

TSqliteTransaction::~TSqliteTransaction()
{
    if (!bOpen)
        return;
    try {
        Db.Exec(bNested ? "ROLLBACK TO nested; RELEASE nested" : "ROLLBACK", "rolling back");
    } catch (...) {
        // Nothing more can be done; SQLite rolls back what it cannot keep.
    }
}

void TSqliteTransaction::Commit()
{
    Db.Exec(bNested ? "RELEASE nested" : "COMMIT", "committing");
    bOpen = false;
}
