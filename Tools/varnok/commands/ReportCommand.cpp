// TReportCommand: "varnok report" writes one project as one self-contained
// HTML page (TReportReader, THtmlReportWriter): the group address tree with
// each address's users, every device with its tables and parameters, the
// check findings linked to their elements, a search box and a print layout.
// To standard output, or with -o into FILE (replaced whole or not at all).
// Only reads the database.

#include <filesystem>
#include <iostream>
#include <memory>

#include "BoxPrinter.h"
#include "Command.h"
#include "CountedText.h"
#include "FileText.h"
#include "HtmlReportWriter.h"
#include "ProjectSession.h"
#include "ReportReader.h"
#include "Subcommand.h"
#include "ToolError.h"

namespace {

class TReportCommand : public TCommand {
public:
    void Declare(TSubcommand& sub) override;
    int Run(TSubcommand& sub) override;

private:
    std::string strOutputPath;
};

} // namespace

void TReportCommand::Declare(TSubcommand& sub)
{
    sub.AddFormOption();
    sub.AddOutputOption(strOutputPath, "FILE.html");
}

int TReportCommand::Run(TSubcommand& sub)
{
    const TProjectSummary& project = sub.Project();
    const std::string strTarget = strOutputPath.empty() ? "-" : strOutputPath;
    std::error_code error;
    if (strTarget != "-" && std::filesystem::equivalent(strTarget, sub.DbPath(), error))
        throw TToolError("refusing to write the report over the database '" + sub.DbPath() + "'",
                         TToolError::iUsageError);
    const TReportModel model = sub.Session().Library(
        [&] { return TReportReader::Read(sub.Session().Host(), project, sub.Form(), &sub.Boxes()); });
    if (TFileText::WriteWhole(strTarget, THtmlReportWriter(model).Write()))
        std::cout << "Wrote the report of project " << project.lProjectId << " '" << project.strName << "' ("
                  << CountedText(model.AddressCount(), "group address", "group addresses") << ", "
                  << CountedText(model.Devices.size(), "device") << ") to '"
                  << strOutputPath << "'.\n";
    return 0;
}

std::unique_ptr<TCommand> MakeReportCommand()
{
    return std::make_unique<TReportCommand>();
}
