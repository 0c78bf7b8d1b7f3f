#include "SqliteTransaction.h"

#include "SqliteDatabase.h"

TSqliteTransaction::TSqliteTransaction(TSqliteDatabase& db) : Db(db)
{
    Db.Exec("BEGIN IMMEDIATE", "beginning a transaction");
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
