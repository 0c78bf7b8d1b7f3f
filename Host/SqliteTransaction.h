// TSqliteTransaction: one write transaction, rolled back unless committed.
//
// The constructor begins an immediate transaction (the write lock is taken at
// once, so a read-only or locked database fails here, before any change);
// Commit() makes the changes permanent; a destructor without Commit() rolls
// everything back, so an exception anywhere in between leaves the database
// exactly as it was.
#ifndef VARNOKEXT_HOST_SQLITETRANSACTION_H
#define VARNOKEXT_HOST_SQLITETRANSACTION_H

class TSqliteDatabase;

class TSqliteTransaction {
public:
    // THostError when the transaction cannot begin (read-only, locked, ...).
    explicit TSqliteTransaction(TSqliteDatabase& db);
    ~TSqliteTransaction();
    TSqliteTransaction(const TSqliteTransaction&) = delete;
    TSqliteTransaction& operator=(const TSqliteTransaction&) = delete;

    // THostError when the commit fails; the changes are then rolled back.
    void Commit();

private:
    TSqliteDatabase& Db;
    bool bOpen = true;
};

#endif
