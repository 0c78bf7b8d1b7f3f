#include "JsonImport.h"

#include <filesystem>
#include <optional>
#include <sstream>

#include "ChangeHistory.h"
#include "CommandLine.h"
#include "CountedText.h"
#include "HostError.h"
#include "PrivateDatabaseFile.h"
#include "ProjectDiff.h"
#include "ProjectImporter.h"
#include "ProjectModelReader.h"
#include "ProjectSession.h"

std::string TJsonImport::IntoDatabase(const std::string& strDbPath, const std::string& strText)
{
    std::string strSummary;
    // After a lost race for the place, strSummary still holds the private file's lines; the second
    // import overwrites them.
    if (!IntoNewDatabase(strDbPath, strText, strSummary))
        strSummary = IntoFile(strDbPath, strText, true);
    return strSummary;
}

bool TJsonImport::IntoNewDatabase(const std::string& strDbPath, const std::string& strText, std::string& strSummary)
{
    TProjectSession::ExpectDatabaseFile(strDbPath, TSqliteHost::TOpenMode::Create);
    std::error_code error;
    // An error from exists() counts as "not new", so an unclear path is never built beside.
    if (std::filesystem::exists(strDbPath, error) || error)
        return false;
    TPrivateDatabaseFile privateFile(strDbPath);
    try {
        // The session is local to IntoFile, so it is destroyed before PutInPlace runs.
        strSummary = IntoFile(privateFile.Path(), strText, false);
    } catch (const THostError& failure) {
        // The message is rewritten, so the Damaged kind has to be carried over by hand.
        throw THostError(privateFile.NamedAsDatabase(failure.what()),
                         failure.Damaged() ? THostError::TKind::Damaged : THostError::TKind::Failure);
    }
    return privateFile.PutInPlace();
}

// A private file is thrown away unless it is complete, and synced before it
// is put in place (TPrivateDatabaseFile::PutInPlace): its import needs no
// syncs of its own (its journal stays, so a failed import still rolls back).
// It holds nothing but what the import writes, and the import checks every
// reference of the file itself (TProjectImporter): the schema's foreign keys
// would check them twice. Settings of this connection only: the file keeps
// none of them.
void TJsonImport::FillingPrivateFile(TSqliteDatabase& db)
{
    db.Exec("PRAGMA foreign_keys = OFF", "importing into a new database");
    db.Exec("PRAGMA synchronous = OFF", "importing into a new database");
}

std::string TJsonImport::IntoFile(const std::string& strPath, const std::string& strText, bool bRecord)
{
    TProjectSession session(strPath, TSqliteHost::TOpenMode::Create);
    TSqliteDatabase& db = session.Host().Database();
    std::optional<TSqliteTransaction> writing;
    std::optional<TProjectModel> before; // the project the import adds to, if it held it already
    TProjectImporter importer(db);
    if (bRecord) {
        writing.emplace(db);
        importer.BeforeWriting([&](int32_t lProjectId) {
            for (const TProjectSummary& project : session.Host().Projects())
                if (project.lProjectId == lProjectId)
                    before = ReadProjectModel(db, lProjectId);
        });
    } else {
        FillingPrivateFile(db);
    }
    importer.Import(strText);
    if (bRecord) { // what it added to a project is kept in that project's history, so undo reverts it
        if (before)
            TChangeHistory(db).Record(DiffProjects(*before, ReadProjectModel(db, before->lProjectId)),
                                      CommandLineText());
        writing->Commit();
    }
    std::ostringstream summary;
    for (const TProjectSummary& project : session.Host().Projects())
        summary << "  project " << project.lProjectId << " '" << project.strName << "': "
                << CountedText(session.Host().Devices(project.lProjectId).size(), "device") << "\n";
    return summary.str();
}
