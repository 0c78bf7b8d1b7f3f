#include "ImportCommand.h"

#include <filesystem>
#include <iostream>

#include "FileText.h"
#include "GroupAddressCsv.h"
#include "ProjectJson.h"
#include "ProjectSession.h"
#include "ToolError.h"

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
    std::error_code error;
    const bool bExisted = std::filesystem::exists(DbPath(), error);
    try {
        ImportJson(strText);
    } catch (...) {
        if (!bExisted)
            TFileText::RemoveDatabase(DbPath());
        throw;
    }
    return 0;
}

void TImportCommand::ImportJson(const std::string& strText)
{
    TProjectSession session(DbPath(), TSqliteHost::TOpenMode::Create);
    ImportProjectJson(session.Host(), strText);
    std::cout << "Imported '" << strJsonPath << "' into '" << DbPath() << "'.\n";
    for (const TProjectSummary& project : session.Host().Projects())
        std::cout << "  project " << project.lProjectId << " '" << project.strName << "': "
                  << session.Host().Devices(project.lProjectId).size() << " devices\n";
}

void TImportCommand::ImportCsv(const std::string& strText)
{
    TProjectSession session(DbPath(), TSqliteHost::TOpenMode::ReadWrite);
    const TProjectSummary project = session.ChooseProject(lProjectId);
    const size_t nCount = ImportGroupAddressCsv(session.Host(), project.lProjectId, strText);
    std::cout << "Imported " << nCount << " group addresses from '" << strCsvPath << "' into project "
              << project.lProjectId << " '" << project.strName << "'.\n";
}
