// TSqliteDatabase: one open connection to a project database file.
//
// Owns the sqlite3 connection and closes it in its destructor. Opening checks
// that the file is a project database (application id and schema version)
// and, in Create mode, lays down the schema in a new or empty file. Foreign
// keys are switched on for the connection.
//
// Every SQLite result is translated here and nowhere else: Check() turns a
// failing result code into a THostError that names the step and carries
// SQLite's own message.
#ifndef VARNOKEXT_HOST_SQLITEDATABASE_H
#define VARNOKEXT_HOST_SQLITEDATABASE_H

#include <cstdint>
#include <string>

struct sqlite3;

class TSqliteDatabase {
public:
    enum class TOpenMode { ReadOnly, ReadWrite, Create };

    // Opens strPath. ReadOnly and ReadWrite need an existing project database;
    // Create also accepts a missing or empty file and makes the schema.
    // THostError when the file cannot be opened, is not a database, is a
    // database of something else or has another schema version; nothing is
    // written to such a file.
    TSqliteDatabase(const std::string& strPath, TOpenMode mode);
    ~TSqliteDatabase();
    TSqliteDatabase(const TSqliteDatabase&) = delete;
    TSqliteDatabase& operator=(const TSqliteDatabase&) = delete;

    sqlite3* Handle() const { return pDb; }
    const std::string& Path() const { return strPath; }
    // True when the connection cannot write (opened ReadOnly or the file is
    // write-protected).
    bool ReadOnly() const;

    // Runs SQL text without parameters (fixed statements of our own only).
    // THostError on failure.
    void Exec(const char* szSql, const char* szWhat);
    // Throws THostError("<what>: <SQLite message>") when lResult is not one
    // of SQLite's success codes (OK, ROW, DONE); returns otherwise.
    void Check(int lResult, const char* szWhat) const;
    // The highest id in the table (0 when empty) plus one, at least
    // lFloor + 1; THostError when that leaves the 32-bit id range. szTable is
    // one of the schema's table names, never outside text.
    int32_t NextFreeId(const char* szTable, int64_t lFloor = 0);
    // Rows changed by the last INSERT, UPDATE or DELETE.
    int64_t Changes() const;
    // True when szTable (a schema table name) has a row with that id.
    bool HasRow(const char* szTable, int64_t lId);

private:
    void PrepareSchema(TOpenMode mode);

    std::string strPath;
    sqlite3* pDb = nullptr;
};

#endif
