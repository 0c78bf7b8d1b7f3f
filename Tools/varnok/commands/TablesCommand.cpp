// TTablesCommand: "varnok tables" prints devices' group address tables and
// association tables.
//
// With --device: that device; otherwise every device of the project, in id
// order. The map sub group id -> value comes from one full load of the
// project's tree. Text or (--json) JSON. Only reads the database. A device
// whose tables cannot be computed is named on standard error; the others
// are still printed, and the command ends with exit code 1.

#include <iostream>
#include <memory>

#include "Command.h"
#include "CountedText.h"
#include "ProjectSession.h"
#include "ProjectTables.h"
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
    const TProjectTables project(sub.Session().Host(), sub.TreeDeviceId(), devices, TDeviceTables::TScope::BothTables);
    sub.Session().ExpectSoundReads();

    TTablesWriter writer(sub.Form());
    for (const TProjectTables::TDeviceEntry& entry : project.Devices) {
        if (entry.Tables) {
            writer.Add(entry.Device, *entry.Tables);
            continue;
        }
        if (sub.Device())
            throw TToolError(entry.strFailure);
        // One broken device does not hide the tables of the others.
        TToolError::PrintError(entry.strFailure);
    }
    if (bJson)
        writer.WriteJson(std::cout);
    else if (devices.empty())
        std::cout << "Project " << sub.Project().lProjectId << " '" << sub.Project().strName << "' has no devices.\n";
    else
        writer.WriteText(std::cout);
    if (project.FailedCount() > 0)
        throw TToolError("the tables of " + std::to_string(project.FailedCount()) + " of " +
                         CountedText(devices.size(), "device") + " could not be computed");
    return 0;
}

std::unique_ptr<TCommand> MakeTablesCommand()
{
    return std::make_unique<TTablesCommand>();
}
