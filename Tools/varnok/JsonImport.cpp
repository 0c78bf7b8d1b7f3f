#include "JsonImport.h"

#include <filesystem>
#include <sstream>

#include "CountedText.h"
#include "HostError.h"
#include "PrivateDatabaseFile.h"
#include "ProjectJson.h"
#include "ProjectSession.h"

std::string TJsonImport::IntoDatabase(const std::string& strDbPath, const std::string& strText)
{
    std::string strSummary;
    if (!IntoNewDatabase(strDbPath, strText, strSummary))
        strSummary = IntoFile(strDbPath, strText);
    return strSummary;
}

bool TJsonImport::IntoNewDatabase(const std::string& strDbPath, const std::string& strText, std::string& strSummary)
{
    TProjectSession::ExpectDatabaseFile(strDbPath, TSqliteHost::TOpenMode::Create);
    std::error_code error;
    if (std::filesystem::exists(strDbPath, error) || error)
        return false;
    TPrivateDatabaseFile privateFile(strDbPath);
    try {
        strSummary = IntoFile(privateFile.Path(), strText);
    } catch (const THostError& failure) {
        throw THostError(privateFile.NamedAsDatabase(failure.what()),
                         failure.Damaged() ? THostError::TKind::Damaged : THostError::TKind::Failure);
    }
    return privateFile.PutInPlace();
}

std::string TJsonImport::IntoFile(const std::string& strPath, const std::string& strText)
{
    TProjectSession session(strPath, TSqliteHost::TOpenMode::Create);
    ImportProjectJson(session.Host(), strText);
    std::ostringstream summary;
    for (const TProjectSummary& project : session.Host().Projects())
        summary << "  project " << project.lProjectId << " '" << project.strName << "': "
                << CountedText(session.Host().Devices(project.lProjectId).size(), "device") << "\n";
    return summary.str();
}
