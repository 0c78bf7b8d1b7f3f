#include "SqliteDatabase.h"

#include <sqlite3.h>

#include <limits>

#include "HostError.h"
#include "ProjectSchema.h"
#include "SqliteStatement.h"
#include "SqliteTransaction.h"

namespace {

constexpr int lBusyTimeoutMs = 2000;

int OpenFlags(TSqliteDatabase::TOpenMode mode)
{
    switch (mode) {
    case TSqliteDatabase::TOpenMode::ReadOnly:
        return SQLITE_OPEN_READONLY;
    case TSqliteDatabase::TOpenMode::ReadWrite:
        return SQLITE_OPEN_READWRITE;
    case TSqliteDatabase::TOpenMode::Create:
        break;
    }
    return SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
}

int64_t PragmaValue(TSqliteDatabase& db, const char* szSql)
{
    TSqliteStatement statement(db, szSql);
    return statement.Step() ? statement.Int(0) : 0;
}

} // namespace

TSqliteDatabase::TSqliteDatabase(const std::string& strPathArg, TOpenMode mode) : strPath(strPathArg)
{
    const int lResult = sqlite3_open_v2(strPath.c_str(), &pDb, OpenFlags(mode) | SQLITE_OPEN_NOMUTEX, nullptr);
    if (lResult != SQLITE_OK) {
        const std::string strMessage = pDb ? sqlite3_errmsg(pDb) : sqlite3_errstr(lResult);
        sqlite3_close(pDb);
        pDb = nullptr;
        throw THostError("cannot open project database '" + strPath + "': " + strMessage);
    }
    try {
        sqlite3_extended_result_codes(pDb, 1);
        sqlite3_busy_timeout(pDb, lBusyTimeoutMs);
        PrepareSchema(mode);
        Exec("PRAGMA foreign_keys = ON", "switching on foreign keys");
    } catch (...) {
        sqlite3_close(pDb);
        pDb = nullptr;
        throw;
    }
}

TSqliteDatabase::~TSqliteDatabase()
{
    sqlite3_close(pDb);
}

bool TSqliteDatabase::ReadOnly() const
{
    return sqlite3_db_readonly(pDb, "main") != 0;
}

void TSqliteDatabase::Exec(const char* szSql, const char* szWhat)
{
    Check(sqlite3_exec(pDb, szSql, nullptr, nullptr, nullptr), szWhat);
}

void TSqliteDatabase::Check(int lResult, const char* szWhat) const
{
    const int lPrimary = lResult & 0xFF;
    if (lPrimary == SQLITE_OK || lPrimary == SQLITE_ROW || lPrimary == SQLITE_DONE)
        return;
    throw THostError(std::string(szWhat) + ": " + sqlite3_errmsg(pDb) + " (" + strPath + ")");
}

int32_t TSqliteDatabase::NextFreeId(const char* szTable, int64_t lFloor)
{
    const std::string strSql = std::string("SELECT coalesce(max(id), 0) FROM ") + szTable;
    TSqliteStatement statement(*this, strSql.c_str());
    const int64_t lHighest = statement.Step() ? statement.Int(0) : 0;
    const int64_t lNext = std::max(lHighest, lFloor) + 1;
    if (lNext > std::numeric_limits<int32_t>::max())
        throw THostError(std::string("no free id left in ") + szTable);
    return static_cast<int32_t>(lNext);
}

int64_t TSqliteDatabase::Changes() const
{
    return sqlite3_changes(pDb);
}

bool TSqliteDatabase::HasRow(const char* szTable, int64_t lId)
{
    const std::string strSql = std::string("SELECT 1 FROM ") + szTable + " WHERE id = ?1";
    TSqliteStatement statement(*this, strSql.c_str());
    return statement.Bind(1, lId).Step();
}

// A project database is recognised by its application id; a file without any
// table is made one in Create mode. Anything else is refused untouched.
void TSqliteDatabase::PrepareSchema(TOpenMode mode)
{
    // The first read of the file: a file that is not a database fails here.
    const int64_t lTables = PragmaValue(*this, "SELECT count(*) FROM sqlite_master");
    const int64_t lApplicationId = PragmaValue(*this, "PRAGMA application_id");
    if (lApplicationId == EtsProjectApplicationId) {
        const int64_t lVersion = PragmaValue(*this, "PRAGMA user_version");
        if (lVersion != EtsProjectSchemaVersion)
            throw THostError("project database '" + strPath + "' has schema version " + std::to_string(lVersion) +
                             ", this program reads version " + std::to_string(EtsProjectSchemaVersion));
        return;
    }
    if (lTables != 0 || lApplicationId != 0)
        throw THostError("'" + strPath + "' is an SQLite database but not a project database");
    if (mode != TOpenMode::Create)
        throw THostError("'" + strPath + "' is not a project database (empty file; create it first)");
    TSqliteTransaction transaction(*this);
    Exec(szEtsProjectSchema, "creating the schema");
    const std::string strPragmas = "PRAGMA application_id = " + std::to_string(EtsProjectApplicationId) +
                                   "; PRAGMA user_version = " + std::to_string(EtsProjectSchemaVersion);
    Exec(strPragmas.c_str(), "marking the schema");
    transaction.Commit();
}
