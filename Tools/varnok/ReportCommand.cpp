/*
 * Collects a project's data into a model, renders the model to one HTML text and hands that text
 * to the file writer. Reading runs inside the session's Library call; rendering and writing follow
 * once it has returned.
 */
#include "ReportCommand.h"

#include <filesystem>
#include <iostream>

#include "BoxPrinter.h"
#include "FileText.h"
#include "HtmlReportWriter.h"
#include "ProjectSession.h"
#include "ReportReader.h"
#include "ToolError.h"

TReportCommand::TReportCommand(CLI::App& parent, std::string& strDbPath, TBoxPrinter& boxes)
    : TCommand(parent, "report", "Write a project as one HTML page: tree, users, device tables, findings",
               strDbPath, {TCommandNeeds::TDatabase::Read, TCommandNeeds::TProject::Chosen}),
      Boxes(boxes)
{
    AddFormOption();
    App()
        .add_option("-o,--output", strOutputPath,
                    "write into FILE (\"-\": standard output, the default); a file is replaced whole, keeping its "
                    "permissions")
        ->type_name("FILE.html");
}

int TReportCommand::Run()
{
    const TProjectSummary& project = Project();
    const std::string strTarget = strOutputPath.empty() ? "-" : strOutputPath;
    std::error_code error;
    // Compares the files themselves and not the spelling, so a link or a relative path to the
    // database is caught too. With the error code passed, a target that doesn't exist yet gives
    // false and no exception.
    if (strTarget != "-" && std::filesystem::equivalent(strTarget, DbPath(), error))
        throw TToolError("refusing to write the report over the database '" + DbPath() + "'",
                         TToolError::iUsageError);
    const TReportModel model = Session().Library(
        [&] { return TReportReader::Read(Session().Host(), project, Form(), &Boxes); });
    // The page is rendered in full before WriteWhole is called, so a failure while rendering
    // leaves the target untouched.
    if (TFileText::WriteWhole(strTarget, THtmlReportWriter(model).Write()))
        std::cout << "Wrote the report of project " << project.lProjectId << " '" << project.strName << "' ("
                  << model.AddressCount() << " group addresses, " << model.Devices.size() << " devices) to '"
                  << strOutputPath << "'.\n";
    return 0;
}
