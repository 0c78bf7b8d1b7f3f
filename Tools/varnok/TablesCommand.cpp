/*
 * Computes the tables of one device or of all devices of a project, collects the good ones in a
 * writer and prints them together. Failures are kept per device, so they can be reported while the
 * rest is still printed.
 */
#include "TablesCommand.h"

#include <iostream>

#include "CountedText.h"
#include "ProjectSession.h"
#include "ProjectTables.h"
#include "TablesWriter.h"
#include "ToolError.h"

TTablesCommand::TTablesCommand(CLI::App& parent, std::string& strDbPath)
    : TCommand(parent, "tables", "Print the group address table and association table of devices", strDbPath,
               {TCommandNeeds::TDatabase::Read, TCommandNeeds::TProject::Chosen, TCommandNeeds::TDevice::Optional,
                "only this device (default: every device of the project)"})
{
    App().add_flag("--json", bJson, "print JSON instead of text tables");
    AddFormOption();
}

int TTablesCommand::Run()
{
    const std::vector<TDeviceSummary> devices =
        Device() ? std::vector<TDeviceSummary>{*Device()} : Session().DevicesOf(Project().lProjectId);
    const TProjectTables project(Session().Host(), TreeDeviceId(), devices, TDeviceTables::TScope::BothTables);
    // Checked before the first output, so that unsound reads end the command with no table
    // printed.
    Session().ExpectSoundReads();

    TTablesWriter writer(Form());
    for (const TProjectTables::TDeviceEntry& entry : project.Devices) {
        if (entry.Tables) {
            writer.Add(entry.Device, *entry.Tables);
            continue;
        }
        // With a single device asked for there is nothing else to show, so its failure ends the
        // command.
        if (Device())
            throw TToolError(entry.strFailure);
        // One broken device does not hide the tables of the others.
        TToolError::PrintError(entry.strFailure);
    }
    // JSON is tested first, so a project without devices still gives JSON and not the sentence
    // below.
    if (bJson)
        writer.WriteJson(std::cout);
    else if (devices.empty())
        std::cout << "Project " << Project().lProjectId << " '" << Project().strName << "' has no devices.\n";
    else
        writer.WriteText(std::cout);
    // Thrown only after the output: if 2 of 5 devices failed, the other 3 have been printed and
    // the command still ends as failed.
    if (project.FailedCount() > 0)
        throw TToolError("the tables of " + std::to_string(project.FailedCount()) + " of " +
                         CountedText(devices.size(), "device") + " could not be computed");
    return 0;
}
