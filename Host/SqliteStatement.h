// TSqliteStatement: one prepared statement with bound parameters.
//
// Borrows the connection's kept statement of its SQL text (compiled once per
// connection) and gives it back, reset, in its destructor. Values reach SQL
// only through Bind (parameters ?1, ?2, ...), never by pasting text into
// the statement. Every failure raises THostError through SqliteCheck.
#ifndef VARNOKEXT_HOST_SQLITESTATEMENT_H
#define VARNOKEXT_HOST_SQLITESTATEMENT_H

#include <cstdint>
#include <string>
#include <string_view>

#include "SqliteDatabase.h"

class TSqliteStatement {
public:
    // Prepares szSql; THostError when it does not compile (or the
    // connection's table check refuses a table it reads: TSqliteDatabase).
    TSqliteStatement(TSqliteDatabase& db, const char* szSql,
                     TSqliteDatabase::TIndexUse indexUse = TSqliteDatabase::TIndexUse::Any);
    ~TSqliteStatement();
    TSqliteStatement(const TSqliteStatement&) = delete;
    TSqliteStatement& operator=(const TSqliteStatement&) = delete;

    // Binds parameter lIndex (1-based); returns *this for chaining.
    TSqliteStatement& Bind(int lIndex, int64_t lValue);
    TSqliteStatement& Bind(int lIndex, const std::string& strText);

    // Steps once: true with a row to read, false when done. THostError on
    // failure (constraint, read-only database, I/O, ...).
    bool Step();
    // Steps to the end, for statements without rows.
    void Run();

    // Number of result columns; columns of the current row (0-based), NULL
    // reading as 0 or "".
    int Columns() const;
    int64_t Int(int lColumn) const;
    // True when the column holds an integer (not a text, real, blob or NULL).
    bool IsInteger(int lColumn) const;
    std::string ColumnName(int lColumn) const;
    std::string Text(int lColumn) const;
    // The same text without a copy, valid until the row changes.
    std::string_view TextView(int lColumn) const;
    bool IsNull(int lColumn) const;

private:
    [[noreturn]] void Fail(int lResult, const char* szAction) const;

    TSqliteDatabase& Db;
    TSqliteDatabase::TLent Lent;
};

#endif
