// TExportCommand: "varnok export" writes a project as JSON (ExportProjectJson,
// its addresses in the --form given), or with --csv LAYOUT its group
// addresses as a CSV address list (ExportCsvAddressList; three-level or
// two-level form, --separator tab, comma or semicolon).
//
// To standard output, or with -o FILE into that file as TFileText::WriteWhole
// writes it: a file is replaced whole or not at all and keeps its
// permissions, a device or FIFO is written in place, "-" is standard output;
// the database file itself is refused as a target. Only reads the database.

#include <filesystem>
#include <iostream>
#include <map>
#include <memory>

#include "Command.h"
#include "FileText.h"
#include "GroupAddressCsv.h"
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
    std::string strCsvLayout;         // "" for JSON
    std::string strSeparator = "tab"; // with --csv
};

const std::map<std::string, char> Separators = {{"tab", '\t'}, {"comma", ','}, {"semicolon", ';'}};

} // namespace

void TExportCommand::Declare(TSubcommand& sub)
{
    CLI::App& app = sub.App();
    sub.AddFormOption();
    sub.AddOutputOption(strOutputPath, "FILE");
    CLI::Option* pCsv = app.add_option("--csv", strCsvLayout,
                                       "write the group addresses as a CSV address list of that layout: 1/1 (one "
                                       "name column), 3/1 (three) or 3/3 (three, and the numbers)")
                            ->type_name("LAYOUT")
                            ->check(CLI::IsMember({"1/1", "3/1", "3/3"}));
    app.add_option("--separator", strSeparator, "with --csv: tab (the default), comma or semicolon")
        ->type_name("SEP")
        ->check(CLI::IsMember({"tab", "comma", "semicolon"}))
        ->needs(pCsv);
}

int TExportCommand::Run(TSubcommand& sub)
{
    const TProjectSummary& project = sub.Project();
    // The JSON is written as it is read (WriteWholeFrom: a failure half-way,
    // a text that is not UTF-8, shows nothing of it).
    std::string strCsv;
    if (!strCsvLayout.empty()) {
        // The lists have no free-level form: a project shown free-level is
        // written three-level, unless --form asks for free.
        TGrpAddrForm form = sub.Form();
        if (form == TGrpAddrForm::Free) {
            if (sub.App().count("--form") != 0)
                throw TToolError("--csv writes the three-level or two-level form, not the free one",
                                 TToolError::iUsageError);
            form = TGrpAddrForm::ThreeLevel;
        }
        strCsv = ExportCsvAddressList(sub.Session().Host(), project.lProjectId,
                                      *TAddressListLayout::Named(strCsvLayout), Separators.at(strSeparator), form);
    }
    const std::string strTarget = strOutputPath.empty() ? "-" : strOutputPath;
    const auto refuseTheDatabase = [&] {
        std::error_code error;
        if (strTarget != "-" && std::filesystem::equivalent(strTarget, sub.DbPath(), error))
            throw TToolError("refusing to write the export over the database '" + sub.DbPath() + "'",
                             TToolError::iUsageError);
    };
    bool bWritten = false;
    if (!strCsvLayout.empty()) {
        refuseTheDatabase();
        bWritten = TFileText::WriteWhole(strTarget, strCsv);
    } else {
        bWritten = TFileText::WriteWholeFrom(strTarget, [&](std::ostream& out) {
            WriteProjectJson(out, sub.Session().Host(), project.lProjectId, sub.Form()); // ends with a line break
            refuseTheDatabase(); // after the export's own failures, as ever
        });
    }
    // Standard output, a device or a FIFO (/dev/stdout) gets the text alone.
    if (bWritten)
        std::cout << "Exported project " << project.lProjectId << " '" << project.strName << "' to '"
                  << strOutputPath << "'.\n";
    return 0;
}

std::unique_ptr<TCommand> MakeExportCommand()
{
    return std::make_unique<TExportCommand>();
}
