#include "ExportCommand.h"

#include <filesystem>
#include <iostream>

#include "FileText.h"
#include "ProjectJson.h"
#include "ProjectSession.h"
#include "ToolError.h"

TExportCommand::TExportCommand(CLI::App& parent, std::string& strDbPath)
    : TCommand(parent, "export", "Write a project as JSON (the import format)", strDbPath,
               {TCommandNeeds::TDatabase::Read, TCommandNeeds::TProject::Chosen})
{
    App().add_option("-o,--output", strOutputPath, "write into FILE instead of standard output")->type_name("FILE");
}

int TExportCommand::Run()
{
    const TProjectSummary& project = Project();
    std::string strJson = ExportProjectJson(Session().Host(), project.lProjectId);
    if (strJson.empty() || strJson.back() != '\n')
        strJson += "\n";
    if (strOutputPath.empty()) {
        std::cout << strJson;
        return 0;
    }
    std::error_code error;
    if (std::filesystem::equivalent(strOutputPath, DbPath(), error))
        throw TToolError("refusing to write the export over the database '" + DbPath() + "'",
                         TToolError::iUsageError);
    TFileText::WriteWhole(strOutputPath, strJson);
    std::cout << "Exported project " << project.lProjectId << " '" << project.strName << "' to '"
              << strOutputPath << "'.\n";
    return 0;
}
