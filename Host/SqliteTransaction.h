// TSqliteTransaction: one transaction, rolled back unless committed.
//
// A Write transaction begins immediate (the write lock is taken at once, so a
// read-only or locked database fails here, before any change); a Read
// transaction takes the read lock at its first read and keeps one consistent
// snapshot until it ends. A Write transaction on a project database of an
// older schema version upgrades it first (UpgradeProjectSchema), as part of
// the same transaction. Commit() ends it keeping the changes; a destructor
// without Commit() rolls everything back, so an exception anywhere in between
// leaves the database exactly as it was. A transaction begun while another
// is open on the connection is a savepoint of that one: its Commit() keeps
// its changes for the outer one to commit or roll back, its destructor
// without Commit() rolls back its own changes only.
#ifndef VARNOKEXT_HOST_SQLITETRANSACTION_H
#define VARNOKEXT_HOST_SQLITETRANSACTION_H

class TSqliteDatabase;

class TSqliteTransaction {
public:
    enum class TKind { Read, Write };

    // THostError when the transaction cannot begin (read-only, locked, ...).
    explicit TSqliteTransaction(TSqliteDatabase& db, TKind kind = TKind::Write);
    ~TSqliteTransaction();
    TSqliteTransaction(const TSqliteTransaction&) = delete;
    TSqliteTransaction& operator=(const TSqliteTransaction&) = delete;

    // THostError when the commit fails; the changes are then rolled back.
    void Commit();

private:
    TSqliteDatabase& Db;
    bool bNested;
    bool bOpen = true;
};

#endif
