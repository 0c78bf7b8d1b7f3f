// TSqliteDatabase: one open connection to a database file.
//
// Owns the sqlite3 connection and closes it in its destructor, and keeps the
// statements prepared on it for the connection's life: a statement of the
// same SQL text is compiled once and then reused (see TSqliteStatement).
// Foreign keys are switched on for the connection. A statement that meets
// another connection's lock waits for it up to lSqliteBusyTimeoutMs
// (SqliteError.h); after the first second of a wait the lock-wait notice,
// when one is set, is told once, so that a user knows why nothing happens.
// Failures are translated
// by SqliteCheck (SqliteError.h); what makes a file a project database is
// checked by PrepareProjectSchema (ProjectSchema.h).
#ifndef VARNOKEXT_HOST_SQLITEDATABASE_H
#define VARNOKEXT_HOST_SQLITEDATABASE_H

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class TSqliteDatabase {
public:
    enum class TOpenMode { ReadOnly, ReadWrite, Create };

    // Opens strPath. ReadOnly and ReadWrite need an existing file, Create
    // makes a missing one. A ReadOnly connection never changes the content;
    // it opens the file for writing when the file system allows it, so that
    // it can roll back what a crashed writer left in the journal. THostError
    // when the file cannot be opened.
    TSqliteDatabase(const std::string& strPath, TOpenMode mode);
    ~TSqliteDatabase();
    TSqliteDatabase(const TSqliteDatabase&) = delete;
    TSqliteDatabase& operator=(const TSqliteDatabase&) = delete;

    sqlite3* Handle() const { return pDb; }
    const std::string& Path() const { return strPath; }
    TOpenMode Mode() const { return OpenMode; }
    // True when the connection cannot write (opened ReadOnly or the file is
    // write-protected).
    bool ReadOnly() const;

    // Runs SQL text without parameters (fixed statements of our own only).
    // THostError on failure.
    void Exec(const char* szSql, const char* szWhat);
    // Rows changed by the last INSERT, UPDATE or DELETE.
    int64_t Changes() const;

    // Called with the file's path when a statement has waited a second for
    // another connection's lock; process-wide, for every connection. Returns
    // the previous notice; an empty one tells nobody. It must not throw.
    using TLockWaitNotice = std::function<void(const std::string& strPath)>;
    static TLockWaitNotice SetLockWaitNotice(TLockWaitNotice notice);

    // Whether a statement may read through an index: Any for every statement
    // but those written to read tables only by their own b-tree (a scan, a
    // row by its id: NOT INDEXED on every table). On a connection with a
    // table check, a statement of None is held to that when it compiles: one
    // that opens an index after all (the planner chose one) fails to borrow
    // instead of reading it unchecked. An index SQLite builds for the
    // statement itself from the rows it scans (an automatic index) is
    // allowed.
    enum class TIndexUse { Any, None };
    // Called with each table (not SQLite's own) a statement of TIndexUse::Any
    // reads, every time before it is lent, on a connection that reads without
    // having checked the whole file (TSqliteHost): so no index that disagrees
    // with its table answers. What it throws fails the borrowing. An empty
    // check (the default) is told nothing.
    using TTableCheck = std::function<void(const std::string& strTable)>;
    void CheckTablesRead(TTableCheck check);

    // The kept statement of szSql, compiled on first use, for one borrower at
    // a time; while it is lent, a second borrower gets a statement of its
    // own (no pKept), which it finalizes. THostError when szSql does not
    // compile or the table check fails.
    struct TKept {
        sqlite3_stmt* pStmt = nullptr;
        bool bLent = false;
        bool bIndexFree = false; // shown to open no index of the file
        std::vector<std::string> Tables; // the tables it reads
    };
    struct TLent {
        sqlite3_stmt* pStmt;
        TKept* pKept; // null for a statement of its own
    };
    TLent Borrow(const char* szSql, TIndexUse indexUse = TIndexUse::Any);
    // Takes a statement back: reset, bindings cleared (a kept one), or
    // finalized (one of its own).
    void GiveBack(TLent lent);

private:
    static int WaitForLock(void* pThis, int nTries);
    static int NoteRead(void* pThis, int lAction, const char* szTable, const char*, const char*, const char*);
    sqlite3_stmt* PrepareNoting(const char* szSql, unsigned int dwFlags, std::vector<std::string>& tables);
    void CheckTables(const std::vector<std::string>& tables) const;
    void ExpectIndexFree(const char* szSql);
    void CheckReads(const char* szSql, TIndexUse indexUse, TKept* pKept, const std::vector<std::string>& tables);

    std::string strPath;
    TOpenMode OpenMode;
    sqlite3* pDb = nullptr;
    std::unordered_map<std::string, TKept> Kept;
    // The last kept statement found through each text address: a literal is
    // then found without copying and hashing its text (checked by comparing,
    // since an address may come back with another text).
    std::unordered_map<const char*, TKept*> KeptByAddress;
    TTableCheck TableCheck;
    std::vector<std::string>* pNotedTables = nullptr; // while a statement compiles
    std::chrono::steady_clock::time_point WaitStart; // of the current wait for a lock
    bool bWaitNoticed = false;
};

#endif
