// TReportCommand: "varnok report" writes one project as one self-contained
// HTML page (TReportReader, THtmlReportWriter): the group address tree with
// each address's users, every device with its tables and parameters, the
// check findings linked to their elements, a search box and a print layout.
// To standard output, or with -o into FILE (replaced whole or not at all).
// Only reads the database. One device at a time: nothing is written before
// every read was sound.

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "BoxPrinter.h"
#include "Command.h"
#include "ControlEscape.h"
#include "CountedText.h"
#include "FileText.h"
#include "HtmlReportWriter.h"
#include "ProjectSession.h"
#include "ReportReader.h"
#include "Spool.h"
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

// The page's parts in order onto out; false when a spool could not be read back.
bool WriteParts(std::ostream& out, const THtmlReportWriter& writer, size_t nDevices, size_t nFindings,
                TSpool& articles, TSpool& entries)
{
    std::string strPart;
    writer.WriteStart(strPart, nDevices, nFindings);
    out << strPart;
    if (!articles.CopyTo(out))
        return false;
    strPart.clear();
    writer.WriteDataStart(strPart);
    out << strPart;
    if (!entries.CopyTo(out))
        return false;
    strPart.clear();
    writer.WriteEnd(strPart);
    out << strPart;
    return true;
}

// As TFileText::WriteWhole writes a text: standard output gets the page
// part by part; a file is replaced whole or not at all.
bool WritePage(const std::string& strTarget, const THtmlReportWriter& writer, size_t nDevices, size_t nFindings,
               TSpool& articles, TSpool& entries)
{
    const auto write = [&](std::ostream& out) {
        if (!WriteParts(out, writer, nDevices, nFindings, articles, entries))
            throw TToolError("the report could not be held in a temporary file");
    };
    if (strTarget != "-")
        return TFileText::WriteWholeFrom(strTarget, write);
    // Every part is held in a spool already: no need for another.
    std::cout.flush();
    std::ostream raw(TControlEscape::Raw(std::cout.rdbuf()));
    write(raw);
    raw << std::flush;
    if (!raw || !std::cout)
        throw TToolError("cannot write to standard output");
    return false;
}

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
    // One device at a time: its article and its entry of the page's data go
    // into spools as soon as it is read; the page is put together once every
    // read was sound, with the counts its start shows.
    TReportModel model;
    const THtmlReportWriter writer(model);
    TSpool articles, entries;
    std::string strPiece;
    const size_t nDevices = sub.Session().Library([&] {
        size_t nRead = 0;
        TReportReader::Read(sub.Session().Host(), project, sub.Form(), &sub.Boxes(), model,
                            [&](const TReportDevice& device) {
                                strPiece.clear();
                                writer.WriteDevice(strPiece, device);
                                articles.Out() << strPiece;
                                strPiece.clear();
                                writer.WriteDeviceEntry(strPiece, device, nRead == 0);
                                entries.Out() << strPiece;
                                ++nRead;
                            });
        return nRead;
    });
    if (WritePage(strTarget, writer, nDevices, model.Findings.size(), articles, entries))
        std::cout << "Wrote the report of project " << project.lProjectId << " '" << project.strName << "' ("
                  << CountedText(model.AddressCount(), "group address", "group addresses") << ", "
                  << CountedText(nDevices, "device") << ") to '"
                  << strOutputPath << "'.\n";
    return 0;
}

std::unique_ptr<TCommand> MakeReportCommand()
{
    return std::make_unique<TReportCommand>();
}
