#include "SqliteStatement.h"

#include <sqlite3.h>

#include "SqliteError.h"

TSqliteStatement::TSqliteStatement(TSqliteDatabase& db, const char* szSql, TSqliteDatabase::TIndexUse indexUse)
    : Db(db), Lent(db.Borrow(szSql, indexUse))
{
}

TSqliteStatement::~TSqliteStatement()
{
    Db.GiveBack(Lent);
}

void TSqliteStatement::Fail(int lResult, const char* szAction) const
{
    // The statement's own text is no part of a message: it means nothing to
    // the user; whether it read or changed the file does.
    const bool bRead = sqlite3_stmt_readonly(Lent.pStmt) != 0;
    SqliteFail(Db.Handle(), lResult,
               std::string(szAction) + (bRead ? " a read of the project database" : " a change of the project database"));
}

TSqliteStatement& TSqliteStatement::Bind(int lIndex, int64_t lValue)
{
    const int lResult = sqlite3_bind_int64(Lent.pStmt, lIndex, lValue);
    if (lResult != SQLITE_OK)
        Fail(lResult, "binding");
    return *this;
}

TSqliteStatement& TSqliteStatement::Bind(int lIndex, const std::string& strText)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so strText may be a temporary.
    // The explicit size keeps bytes after an embedded NUL.
    const int lResult =
        sqlite3_bind_text64(Lent.pStmt, lIndex, strText.data(), strText.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (lResult != SQLITE_OK)
        Fail(lResult, "binding");
    return *this;
}

bool TSqliteStatement::Step()
{
    const int lResult = sqlite3_step(Lent.pStmt);
    if (lResult == SQLITE_ROW)
        return true;
    if (lResult != SQLITE_DONE)
        Fail(lResult, "running");
    return false;
}

void TSqliteStatement::Run()
{
    while (Step()) {
    }
}

int TSqliteStatement::Columns() const
{
    return sqlite3_column_count(Lent.pStmt);
}

int64_t TSqliteStatement::Int(int lColumn) const
{
    return sqlite3_column_int64(Lent.pStmt, lColumn);
}

bool TSqliteStatement::IsInteger(int lColumn) const
{
    // Ask for the type before Text or Int reads the same column: after a conversion SQLite leaves
    // the reported type undefined.
    return sqlite3_column_type(Lent.pStmt, lColumn) == SQLITE_INTEGER;
}

std::string TSqliteStatement::ColumnName(int lColumn) const
{
    const char* szName = sqlite3_column_name(Lent.pStmt, lColumn);
    return szName ? szName : "?";
}

std::string TSqliteStatement::Text(int lColumn) const
{
    // The text is fetched before its size because fetching may convert the value, and the size
    // must be that of the converted form.
    const unsigned char* pText = sqlite3_column_text(Lent.pStmt, lColumn);
    const int lBytes = sqlite3_column_bytes(Lent.pStmt, lColumn);
    return pText ? std::string(reinterpret_cast<const char*>(pText), static_cast<size_t>(lBytes)) : std::string();
}

std::string_view TSqliteStatement::TextView(int lColumn) const
{
    const unsigned char* pText = sqlite3_column_text(Lent.pStmt, lColumn);
    const int lBytes = sqlite3_column_bytes(Lent.pStmt, lColumn);
    return pText ? std::string_view(reinterpret_cast<const char*>(pText), static_cast<size_t>(lBytes))
                 : std::string_view();
}

bool TSqliteStatement::IsNull(int lColumn) const
{
    return sqlite3_column_type(Lent.pStmt, lColumn) == SQLITE_NULL;
}
