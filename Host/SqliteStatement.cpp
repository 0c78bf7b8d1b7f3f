#include "SqliteStatement.h"

#include <sqlite3.h>

#include "SqliteDatabase.h"

TSqliteStatement::TSqliteStatement(TSqliteDatabase& db, const char* szSql) : Db(db), strSql(szSql)
{
    Db.Check(sqlite3_prepare_v2(Db.Handle(), szSql, -1, &pStmt, nullptr), ("preparing " + strSql).c_str());
}

TSqliteStatement::~TSqliteStatement()
{
    sqlite3_finalize(pStmt);
}

TSqliteStatement& TSqliteStatement::Bind(int lIndex, int64_t lValue)
{
    Db.Check(sqlite3_bind_int64(pStmt, lIndex, lValue), ("binding " + strSql).c_str());
    return *this;
}

TSqliteStatement& TSqliteStatement::Bind(int lIndex, const std::string& strText)
{
    Db.Check(sqlite3_bind_text64(pStmt, lIndex, strText.data(), strText.size(), SQLITE_TRANSIENT, SQLITE_UTF8),
             ("binding " + strSql).c_str());
    return *this;
}

bool TSqliteStatement::Step()
{
    const int lResult = sqlite3_step(pStmt);
    if (lResult == SQLITE_ROW)
        return true;
    if (lResult != SQLITE_DONE)
        Db.Check(lResult, ("running " + strSql).c_str());
    return false;
}

void TSqliteStatement::Run()
{
    while (Step()) {
    }
}

void TSqliteStatement::Reset()
{
    sqlite3_reset(pStmt);
}

int TSqliteStatement::Columns() const
{
    return sqlite3_column_count(pStmt);
}

int64_t TSqliteStatement::Int(int lColumn) const
{
    return sqlite3_column_int64(pStmt, lColumn);
}

std::string TSqliteStatement::Text(int lColumn) const
{
    const unsigned char* pText = sqlite3_column_text(pStmt, lColumn);
    const int lBytes = sqlite3_column_bytes(pStmt, lColumn);
    return pText ? std::string(reinterpret_cast<const char*>(pText), static_cast<size_t>(lBytes)) : std::string();
}
