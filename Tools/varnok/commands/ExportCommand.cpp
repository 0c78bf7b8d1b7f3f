// TExportCommand: "varnok export" writes a project as JSON (ExportProjectJson,
// its addresses in the --form given).
//
// To standard output, or with -o FILE into that file as TFileText::WriteWhole
// writes it: a file is replaced whole or not at all and keeps its
// permissions, a device or FIFO is written in place, "-" is standard output;
// the database file itself is refused as a target. Only reads the database.

#include <filesystem>
#include <iostream>
#include <memory>

#include "Command.h"
#include "FileText.h"
#include "ProjectJson.h"
#include "ProjectSession.h"
#include "Subcommand.h"
#include "ToolError.h"

namespace {

class TExportCommand : public TCommand {
public:
    void Declare(TSubcommand& sub) override;
    int Run(TSubcommand& sub) override;

private:
    std::string strOutputPath;
};

} // namespace

void TExportCommand::Declare(TSubcommand& sub)
{
    CLI::App& app = sub.App();
    sub.AddFormOption();
    app.add_option("-o,--output", strOutputPath,
                   "write into FILE (\"-\": standard output, the default); a file is replaced whole, keeping its "
                   "permissions")
        ->type_name("FILE");
}

int TExportCommand::Run(TSubcommand& sub)
{
    const TProjectSummary& project = sub.Project();
    std::string strJson = ExportProjectJson(sub.Session().Host(), project.lProjectId, sub.Form());
    if (strJson.empty() || strJson.back() != '\n')
        strJson += "\n";
    const std::string strTarget = strOutputPath.empty() ? "-" : strOutputPath;
    std::error_code error;
    if (strTarget != "-" && std::filesystem::equivalent(strTarget, sub.DbPath(), error))
        throw TToolError("refusing to write the export over the database '" + sub.DbPath() + "'",
                         TToolError::iUsageError);
    // Standard output, a device or a FIFO (/dev/stdout) gets the text alone.
    if (TFileText::WriteWhole(strTarget, strJson))
        std::cout << "Exported project " << project.lProjectId << " '" << project.strName << "' to '"
                  << strOutputPath << "'.\n";
    return 0;
}

std::unique_ptr<TCommand> MakeExportCommand()
{
    return std::make_unique<TExportCommand>();
}
