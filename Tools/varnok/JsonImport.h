// TJsonImport: a JSON project into a database file, the way import and init
// put it there.
//
// IntoDatabase() imports strText (docs/project-format.md) in one
// transaction. A missing database is built whole in a private file beside
// its place (TPrivateDatabaseFile) and put there only when it is complete,
// never over a file another process made meanwhile (the import then goes
// into that one, like into any existing database). So a failed or
// interrupted import leaves nothing behind, no file that another process may
// have filled is ever removed, and imports running at once never lose one
// another's work; errors name the database, never the private file. Returns the lines
// that list the database's projects ("  project 1 'House': 2 devices").
// THostError or TToolError on failure; the database is then as it was.
#ifndef VARNOK_TOOL_JSONIMPORT_H
#define VARNOK_TOOL_JSONIMPORT_H

#include <string>

class TSqliteDatabase;

class TJsonImport {
public:
    static std::string IntoDatabase(const std::string& strDbPath, const std::string& strText);

private:
    static bool IntoNewDatabase(const std::string& strDbPath, const std::string& strText, std::string& strSummary);
    // bRecord: the file existed; what the import changed in a project it
    // already held is recorded in that project's history.
    static std::string IntoFile(const std::string& strPath, const std::string& strText, bool bRecord);
    static void FillingPrivateFile(TSqliteDatabase& db);
};

#endif
