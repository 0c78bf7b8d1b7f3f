// TTablesCommand: "varnok tables" prints devices' group address tables and
// association tables.
//
// With --device: that device; otherwise every device of the project, in id
// order. The map sub group id -> value comes from one full load of the
// project's tree. Text or (--json) JSON. Only reads the database. A device
// whose tables cannot be computed is named on standard error; the others
// are still printed, and the command ends with exit code 1. One device's
// tables at a time: each is written into the output's spool as soon as it
// is computed, and the spool is printed once every read was sound.

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "Command.h"
#include "CountedText.h"
#include "ProjectSession.h"
#include "ProjectTables.h"
#include "Spool.h"
#include "Subcommand.h"
#include "TablesWriter.h"
#include "ToolError.h"

namespace {

class TTablesCommand : public TCommand {
public:
    void Declare(TSubcommand& sub) override;
    int Run(TSubcommand& sub) override;

private:
    bool bJson = false;
};

} // namespace

void TTablesCommand::Declare(TSubcommand& sub)
{
    CLI::App& app = sub.App();
    app.add_flag("--json", bJson, "print JSON instead of text tables");
    sub.AddFormOption();
}

int TTablesCommand::Run(TSubcommand& sub)
{
    const std::vector<TDeviceSummary> devices =
        sub.Device() ? std::vector<TDeviceSummary>{*sub.Device()} : sub.Session().DevicesOf(sub.Project().lProjectId);
    TProjectTables project(sub.Session().Host(), sub.TreeDeviceId());

    TSpool spool;
    TTablesWriter writer(spool.Out(), bJson ? TTablesWriter::TFormat::Json : TTablesWriter::TFormat::Text,
                         sub.Form());
    // Named once every read is known to be sound, as a damaged database
    // names nothing but its damage.
    std::vector<std::string> failures;
    for (const TDeviceSummary& device : devices) {
        TProjectTables::TDeviceEntry entry = project.TablesOf(device, TDeviceTables::TScope::BothTables);
        if (entry.Tables)
            writer.Add(entry.Device, *entry.Tables);
        else
            failures.push_back(std::move(entry.strFailure));
    }
    writer.Finish();
    sub.Session().ExpectSoundReads();
    if (sub.Device() && !failures.empty())
        throw TToolError(failures.front());
    // One broken device does not hide the tables of the others.
    for (const std::string& strFailure : failures)
        TToolError::PrintError(strFailure);
    const size_t nFailed = failures.size();

    if (!bJson && devices.empty())
        std::cout << "Project " << sub.Project().lProjectId << " '" << sub.Project().strName << "' has no devices.\n";
    else if (!spool.CopyTo(std::cout))
        throw TToolError("the output could not be held in a temporary file");
    if (nFailed > 0)
        throw TToolError("the tables of " + std::to_string(nFailed) + " of " + CountedText(devices.size(), "device") +
                         " could not be computed");
    return 0;
}

std::unique_ptr<TCommand> MakeTablesCommand()
{
    return std::make_unique<TTablesCommand>();
}
