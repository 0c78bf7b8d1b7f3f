#include "SqliteDatabase.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "HostError.h"
#include "SqliteError.h"

namespace {

// A ReadOnly connection asks for write access too (SQLite falls back to
// reading when the file is write-protected) and refuses changes itself by
// query_only: only so can it roll back a crashed writer's journal.
int OpenFlags(TSqliteDatabase::TOpenMode mode)
{
    return mode == TSqliteDatabase::TOpenMode::Create ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                                                      : SQLITE_OPEN_READWRITE;
}

sqlite3_stmt* Prepare(sqlite3* pDb, const char* szSql, unsigned int dwFlags)
{
    sqlite3_stmt* pStmt = nullptr;
    const int lResult = sqlite3_prepare_v3(pDb, szSql, -1, dwFlags, &pStmt, nullptr);
    if (lResult != SQLITE_OK) {
        sqlite3_finalize(pStmt);
        SqliteFail(pDb, lResult, "preparing a statement of the project database");
    }
    return pStmt;
}

constexpr std::chrono::milliseconds LockWaitNoticeAfter{1000};
constexpr std::chrono::milliseconds LockWaitStep{20};

TSqliteDatabase::TLockWaitNotice& LockWaitNotice()
{
    static TSqliteDatabase::TLockWaitNotice notice;
    return notice;
}

} // namespace

TSqliteDatabase::TLockWaitNotice TSqliteDatabase::SetLockWaitNotice(TLockWaitNotice notice)
{
    TLockWaitNotice previous = std::move(LockWaitNotice());
    LockWaitNotice() = std::move(notice);
    return previous;
}

// SQLite's busy handler: nTries counts the calls of one wait (0 first).
// Returns 0 to give up (the statement then fails with SQLITE_BUSY).
int TSqliteDatabase::WaitForLock(void* pThis, int nTries)
{
    TSqliteDatabase& db = *static_cast<TSqliteDatabase*>(pThis);
    const auto now = std::chrono::steady_clock::now();
    // Try 0 begins a new wait: the clock restarts and the notice may be told again. The limit is
    // measured in time, not in tries, so sleeps that last longer than 20 ms do not stretch it: the
    // notice comes at the first try past 1000 ms, the end at the first past 10000 ms.
    if (nTries == 0) {
        db.WaitStart = now;
        db.bWaitNoticed = false;
    }
    const auto waited = now - db.WaitStart;
    if (waited >= std::chrono::milliseconds(lSqliteBusyTimeoutMs))
        return 0;
    if (waited >= LockWaitNoticeAfter && !db.bWaitNoticed) {
        db.bWaitNoticed = true;
        if (LockWaitNotice())
            LockWaitNotice()(db.strPath);
    }
    std::this_thread::sleep_for(LockWaitStep);
    return 1;
}

TSqliteDatabase::TSqliteDatabase(const std::string& strPathArg, TOpenMode mode) : strPath(strPathArg), OpenMode(mode)
{
    const int lResult = sqlite3_open_v2(strPath.c_str(), &pDb, OpenFlags(mode) | SQLITE_OPEN_NOMUTEX, nullptr);
    if (lResult != SQLITE_OK) {
        // A failed open can still leave a handle, which holds the message and has to be closed.
        const std::string strMessage = pDb ? sqlite3_errmsg(pDb) : sqlite3_errstr(lResult);
        sqlite3_close(pDb);
        pDb = nullptr;
        throw THostError("cannot open project database '" + strPath + "': " + strMessage);
    }
    // The destructor does not run when a constructor throws, so the handle is closed here.
    try {
        sqlite3_extended_result_codes(pDb, 1);
        sqlite3_busy_handler(pDb, &TSqliteDatabase::WaitForLock, this);
        if (mode == TOpenMode::ReadOnly)
            Exec("PRAGMA query_only = ON", "opening for reading only");
        Exec("PRAGMA foreign_keys = ON", "switching on foreign keys");
        // Damaged pages are then found when they are read, not taken for
        // fewer rows.
        Exec("PRAGMA cell_size_check = ON", "switching on page checks");
    } catch (...) {
        sqlite3_close(pDb);
        pDb = nullptr;
        throw;
    }
}

TSqliteDatabase::~TSqliteDatabase()
{
    // sqlite3_close refuses while a statement is left, so they are finalized first.
    for (const auto& entry : Kept)
        sqlite3_finalize(entry.second.pStmt);
    sqlite3_close(pDb);
}

bool TSqliteDatabase::ReadOnly() const
{
    return OpenMode == TOpenMode::ReadOnly || sqlite3_db_readonly(pDb, "main") != 0;
}

void TSqliteDatabase::Exec(const char* szSql, const char* szWhat)
{
    SqliteCheck(pDb, sqlite3_exec(pDb, szSql, nullptr, nullptr, nullptr), szWhat);
}

int64_t TSqliteDatabase::Changes() const
{
    return sqlite3_changes(pDb);
}

void TSqliteDatabase::CheckTablesRead(TTableCheck check)
{
    TableCheck = std::move(check);
    sqlite3_set_authorizer(pDb, TableCheck ? &TSqliteDatabase::NoteRead : nullptr, this);
}

// SQLite's authorizer, asked while a statement compiles: notes the tables it
// reads (a read of no column of a table is told with an empty column name).
int TSqliteDatabase::NoteRead(void* pThis, int lAction, const char* szTable, const char*, const char*, const char*)
{
    TSqliteDatabase& db = *static_cast<TSqliteDatabase*>(pThis);
    if (lAction != SQLITE_READ || !db.pNotedTables || !szTable || std::strncmp(szTable, "sqlite_", 7) == 0)
        return SQLITE_OK;
    std::vector<std::string>& tables = *db.pNotedTables;
    if (std::find(tables.begin(), tables.end(), szTable) == tables.end())
        tables.emplace_back(szTable);
    return SQLITE_OK;
}

sqlite3_stmt* TSqliteDatabase::PrepareNoting(const char* szSql, unsigned int dwFlags, std::vector<std::string>& tables)
{
    tables.clear();
    pNotedTables = &tables;
    try {
        sqlite3_stmt* pStmt = Prepare(pDb, szSql, dwFlags);
        pNotedTables = nullptr;
        return pStmt;
    } catch (...) {
        pNotedTables = nullptr;
        throw;
    }
}

void TSqliteDatabase::CheckTables(const std::vector<std::string>& tables) const
{
    if (TableCheck)
        for (const std::string& strTable : tables)
            TableCheck(strTable);
}

// The compiled program of szSql must open no index b-tree: an index is
// opened with its key's description ("k(...)") as the fourth operand, a
// table with its column count. Asked once per kept statement.
void TSqliteDatabase::ExpectIndexFree(const char* szSql)
{
    const std::string strExplain = std::string("EXPLAIN ") + szSql;
    sqlite3_stmt* pExplain = Prepare(pDb, strExplain.c_str(), 0);
    bool bIndex = false;
    int lResult;
    while (!bIndex && (lResult = sqlite3_step(pExplain)) == SQLITE_ROW) {
        const char* szOpcode = reinterpret_cast<const char*>(sqlite3_column_text(pExplain, 1));
        const char* szKey = reinterpret_cast<const char*>(sqlite3_column_text(pExplain, 5));
        bIndex = szOpcode && szKey && (std::strcmp(szOpcode, "OpenRead") == 0 || std::strcmp(szOpcode, "ReopenIdx") == 0) &&
                 std::strncmp(szKey, "k(", 2) == 0;
    }
    sqlite3_finalize(pExplain);
    if (bIndex)
        throw THostError("a read of the project database meant to read no index would read one; nothing is read");
}

void TSqliteDatabase::CheckReads(const char* szSql, TIndexUse indexUse, TKept* pKept,
                                 const std::vector<std::string>& tables)
{
    if (!TableCheck)
        return;
    if (indexUse == TIndexUse::Any) {
        CheckTables(tables);
        return;
    }
    if (pKept && pKept->bIndexFree)
        return;
    ExpectIndexFree(szSql);
    if (pKept)
        pKept->bIndexFree = true;
}

TSqliteDatabase::TLent TSqliteDatabase::Borrow(const char* szSql, TIndexUse indexUse)
{
    TKept*& pKnown = KeptByAddress[szSql];
    if (!pKnown || std::strcmp(sqlite3_sql(pKnown->pStmt), szSql) != 0)
        pKnown = nullptr;
    TKept& kept = pKnown ? *pKnown : Kept[szSql];
    if (kept.bLent) {
        std::vector<std::string> tables;
        sqlite3_stmt* pStmt = PrepareNoting(szSql, 0, tables);
        try {
            CheckReads(szSql, indexUse, &kept, tables);
        } catch (...) {
            sqlite3_finalize(pStmt);
            throw;
        }
        return {pStmt, nullptr};
    }
    if (!kept.pStmt) {
        try {
            kept.pStmt = PrepareNoting(szSql, SQLITE_PREPARE_PERSISTENT, kept.Tables);
        } catch (...) {
            KeptByAddress.erase(szSql);
            Kept.erase(szSql);
            throw;
        }
    }
    pKnown = &kept;
    CheckReads(szSql, indexUse, &kept, kept.Tables);
    kept.bLent = true;
    return {kept.pStmt, &kept};
}

void TSqliteDatabase::GiveBack(TLent lent)
{
    if (!lent.pKept) {
        sqlite3_finalize(lent.pStmt);
        return;
    }
    // The reset ends a read that stopped before its last row and would otherwise keep its lock.
    // Its result is ignored, since it only repeats the error of the last step.
    sqlite3_reset(lent.pStmt);
    sqlite3_clear_bindings(lent.pStmt);
    lent.pKept->bLent = false;
}
