#include "SqliteTransaction.h"

#include "SqliteDatabase.h"

TSqliteTransaction::TSqliteTransaction(TSqliteDatabase& db, TKind kind) : Db(db)
{
    Db.Exec(kind == TKind::Write ? "BEGIN IMMEDIATE" : "BEGIN DEFERRED", "beginning a transaction");
}

TSqliteTransaction::~TSqliteTransaction()
{
    if (!bOpen)
        return;
    try {
        Db.Exec("ROLLBACK", "rolling back");
    } catch (...) {
        // Nothing more can be done; SQLite rolls back what it cannot keep.
    }
}

void TSqliteTransaction::Commit()
{
    Db.Exec("COMMIT", "committing");
    bOpen = false;
}
