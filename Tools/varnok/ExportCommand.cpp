/*
 * Fetches the chosen project as JSON text in the address form asked for, ends it with a newline
 * and sends it to standard output or a file, after making sure that the file is not the database
 * being read.
 */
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
    AddFormOption();
    App()
        .add_option("-o,--output", strOutputPath,
                    "write into FILE (\"-\": standard output, the default); a file is replaced whole, keeping its "
                    "permissions")
        ->type_name("FILE");
}

int TExportCommand::Run()
{
    const TProjectSummary& project = Project();
    std::string strJson = ExportProjectJson(Session().Host(), project.lProjectId, Form());
    // The empty test must come first, as back() on an empty string is undefined.
    if (strJson.empty() || strJson.back() != '\n')
        strJson += "\n";
    const std::string strTarget = strOutputPath.empty() ? "-" : strOutputPath;
    std::error_code error;
    // Compares the files themselves, so another spelling of the path or a link to the database is
    // caught too. A target that doesn't exist yet gives false through the error_code overload
    // instead of an exception.
    if (strTarget != "-" && std::filesystem::equivalent(strTarget, DbPath(), error))
        throw TToolError("refusing to write the export over the database '" + DbPath() + "'",
                         TToolError::iUsageError);
    // Standard output, a device or a FIFO (/dev/stdout) gets the text alone.
    if (TFileText::WriteWhole(strTarget, strJson))
        std::cout << "Exported project " << project.lProjectId << " '" << project.strName << "' to '"
                  << strOutputPath << "'.\n";
    return 0;
}
