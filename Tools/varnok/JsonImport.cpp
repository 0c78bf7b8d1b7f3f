#include "JsonImport.h"

#include <filesystem>
#include <random>
#include <sstream>

#include "CountedText.h"
#include "FileText.h"
#include "ProjectJson.h"
#include "ProjectSession.h"

namespace {

// A name beside strDbPath that no other import picks.
std::string PrivatePathBeside(const std::string& strDbPath)
{
    std::random_device random;
    std::ostringstream name;
    name << strDbPath << ".import-" << std::hex << random() << random() << ".tmp";
    return name.str();
}

// Links the finished file into place unless something is there by now.
bool LinkIntoPlace(const std::string& strFinished, const std::string& strDbPath)
{
    std::error_code error;
    std::filesystem::create_hard_link(strFinished, strDbPath, error);
    return !error;
}

} // namespace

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
    const std::string strPrivate = PrivatePathBeside(strDbPath);
    try {
        strSummary = IntoFile(strPrivate, strText);
    } catch (...) {
        TFileText::RemoveDatabase(strPrivate);
        throw;
    }
    const bool bLinked = LinkIntoPlace(strPrivate, strDbPath);
    TFileText::RemoveDatabase(strPrivate);
    return bLinked;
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
