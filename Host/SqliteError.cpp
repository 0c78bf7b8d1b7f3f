/*
 * Turns a failed SQLite result into a THostError whose text names the database file. The primary
 * code picks the wordings for a busy, foreign or damaged file, the extended code then those for a
 * journal that cannot be removed or rolled back, and whatever is left gets SQLite's own message.
 */
#include "SqliteError.h"

#include <sqlite3.h>

#include "HostError.h"

namespace {

std::string FileOf(sqlite3* pDb)
{
    // The name is null or empty for a database without a file, which then reads "?".
    const char* szFile = pDb ? sqlite3_db_filename(pDb, "main") : nullptr;
    return szFile && *szFile ? szFile : "?";
}

} // namespace

void SqliteFail(sqlite3* pDb, int lResult, const std::string& strWhat)
{
    const std::string strFile = FileOf(pDb);
    // The low byte is the primary code: SQLITE_READONLY_ROLLBACK is 776 = 3 * 256 + 8, so it
    // arrives here as 8 (SQLITE_READONLY), takes the default branch and is told apart below by its
    // whole value.
    switch (lResult & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw THostError("another program is using the project database '" + strFile +
                         "'; try again when it is done");
    case SQLITE_NOTADB:
        throw THostError("'" + strFile + "' is not a database: a project database is an SQLite file");
    case SQLITE_CORRUPT:
        throw THostError("the project database '" + strFile + "' is damaged (" + strWhat + ": " +
                         sqlite3_errmsg(pDb) + "); restore it from a backup",
                         THostError::TKind::Damaged);
    default:
        break;
    }
    // The journal of a change (or of the recovery of an interrupted one) sits
    // beside the file; in a folder this user may not write it cannot go.
    if (lResult == SQLITE_IOERR_DELETE || (pDb && sqlite3_extended_errcode(pDb) == SQLITE_IOERR_DELETE))
        throw THostError("the journal beside the project database '" + strFile +
                         "' cannot be removed: this user may not write its folder (a change that was interrupted "
                         "is recovered and its journal removed by a user who may)");
    if (lResult == SQLITE_READONLY_ROLLBACK)
        throw THostError("the project database '" + strFile +
                         "' has to be recovered from an interrupted change, but this user may not write it: "
                         "open it once with write permission");
    const char* szMessage = pDb ? sqlite3_errmsg(pDb) : sqlite3_errstr(lResult);
    throw THostError(strWhat + ": " + szMessage + " (" + strFile + ")");
}
