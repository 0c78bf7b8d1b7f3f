// TSqliteStatement: one prepared statement with bound parameters.
//
// Owns the sqlite3_stmt and finalizes it in its destructor. Values reach SQL
// only through Bind (parameters ?1, ?2, ...), never by pasting text into
// the statement. Every failure raises THostError through the database's
// Check().
#ifndef VARNOKEXT_HOST_SQLITESTATEMENT_H
#define VARNOKEXT_HOST_SQLITESTATEMENT_H

#include <cstdint>
#include <string>

struct sqlite3_stmt;
class TSqliteDatabase;

class TSqliteStatement {
public:
    // Prepares szSql; THostError when it does not compile.
    TSqliteStatement(TSqliteDatabase& db, const char* szSql);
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
    // Back to the start with the same bindings.
    void Reset();

    // Number of result columns; columns of the current row (0-based), NULL
    // reading as 0 or "".
    int Columns() const;
    int64_t Int(int lColumn) const;
    std::string Text(int lColumn) const;

private:
    TSqliteDatabase& Db;
    sqlite3_stmt* pStmt = nullptr;
    std::string strSql;
};

#endif
