// SqliteCheck: the one translator of SQLite result codes into THostError.
//
// The connection, its statements and its transactions call it with the
// connection's handle and what they were doing. Success codes (OK, ROW,
// DONE) return at once; any other raises THostError
// "<what>: <SQLite's message> (<file>)"; strWhat says what was being done in
// words, never the SQL text. Four failures are worded for the user, who can
// act on them: a file that is no database at all, a database another program
// keeps busy, damaged pages, and a crashed change that a read-only file
// cannot roll back.
#ifndef VARNOKEXT_HOST_SQLITEERROR_H
#define VARNOKEXT_HOST_SQLITEERROR_H

#include <sqlite3.h>

#include <string>

// How long a connection waits for another program's lock before it gives up.
constexpr int lSqliteBusyTimeoutMs = 10000;

[[noreturn]] void SqliteFail(sqlite3* pDb, int lResult, const std::string& strWhat);

inline void SqliteCheck(sqlite3* pDb, int lResult, const char* szWhat)
{
    const int lPrimary = lResult & 0xFF;
    if (lPrimary != SQLITE_OK && lPrimary != SQLITE_ROW && lPrimary != SQLITE_DONE)
        SqliteFail(pDb, lResult, szWhat);
}

#endif
