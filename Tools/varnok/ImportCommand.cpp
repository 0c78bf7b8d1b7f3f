#include "ImportCommand.h"

#include <filesystem>
#include <iostream>
#include <random>
#include <sstream>

#include "FileText.h"
#include "GroupAddressCsv.h"
#include "ProjectJson.h"
#include "ProjectSession.h"
#include "ToolError.h"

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

TImportCommand::TImportCommand(CLI::App& parent, std::string& strDbPath)
    : TCommand(parent, "import", "Import a JSON project, or a CSV list of group addresses", strDbPath,
               {TCommandNeeds::TDatabase::Own})
{
    CLI::Option* pJson =
        App().add_option("FILE.json", strJsonPath, "the JSON project description to import")->type_name("FILE");
    CLI::Option* pCsv = App().add_option("--csv", strCsvPath,
                                         "import group addresses from a CSV file (address;name per line)")
                            ->type_name("FILE");
    pJson->excludes(pCsv);
    App().add_option("--project", lProjectId, "with --csv: the project (default: the database's only project)")
        ->type_name("ID")
        ->check(StrictId())
        ->needs(pCsv);
}

int TImportCommand::Run()
{
    if (strJsonPath.empty() && strCsvPath.empty())
        throw TToolError("import needs a FILE.json or --csv FILE", TToolError::iUsageError);
    const std::string strText = TFileText::Read(strCsvPath.empty() ? strJsonPath : strCsvPath);
    if (!strCsvPath.empty()) {
        ImportCsv(strText);
        return 0;
    }
    std::string strSummary;
    if (!ImportIntoNewDatabase(strText, strSummary))
        strSummary = ImportJson(DbPath(), strText);
    std::cout << "Imported '" << strJsonPath << "' into '" << DbPath() << "'.\n" << strSummary;
    return 0;
}

// A missing database is built whole in a private file beside its place and
// linked into place only when it is complete, never over a file another
// process made meanwhile (the import then goes into that one, like into any
// existing database). So a failed import leaves nothing behind, and no file
// that another process may have filled is ever removed.
bool TImportCommand::ImportIntoNewDatabase(const std::string& strText, std::string& strSummary)
{
    TProjectSession::ExpectDatabaseFile(DbPath(), TSqliteHost::TOpenMode::Create);
    std::error_code error;
    if (std::filesystem::exists(DbPath(), error) || error)
        return false;
    const std::string strPrivate = PrivatePathBeside(DbPath());
    try {
        strSummary = ImportJson(strPrivate, strText);
    } catch (...) {
        TFileText::RemoveDatabase(strPrivate);
        throw;
    }
    const bool bLinked = LinkIntoPlace(strPrivate, DbPath());
    TFileText::RemoveDatabase(strPrivate);
    return bLinked;
}

// Imports into the database at strPath; the lines that list its projects.
std::string TImportCommand::ImportJson(const std::string& strPath, const std::string& strText)
{
    TProjectSession session(strPath, TSqliteHost::TOpenMode::Create);
    ImportProjectJson(session.Host(), strText);
    std::ostringstream summary;
    for (const TProjectSummary& project : session.Host().Projects())
        summary << "  project " << project.lProjectId << " '" << project.strName << "': "
                << session.Host().Devices(project.lProjectId).size() << " devices\n";
    return summary.str();
}

void TImportCommand::ImportCsv(const std::string& strText)
{
    TProjectSession session(DbPath(), TSqliteHost::TOpenMode::ReadWrite);
    const TProjectSummary project = session.ChooseProject(lProjectId);
    const size_t nCount = ImportGroupAddressCsv(session.Host(), project.lProjectId, strText);
    std::cout << "Imported " << nCount << " group addresses from '" << strCsvPath << "' into project "
              << project.lProjectId << " '" << project.strName << "' of '" << DbPath() << "'.\n";
}
