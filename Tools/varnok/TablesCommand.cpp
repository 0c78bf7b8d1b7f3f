#include "TablesCommand.h"

#include <iostream>

#include "DeviceTables.h"
#include "GroupTreeSnapshot.h"
#include "ProjectSession.h"
#include "TablesWriter.h"
#include "ToolError.h"

TTablesCommand::TTablesCommand(CLI::App& parent, std::string& strDbPath)
    : TCommand(parent, "tables", "Print the group address table and association table of devices", strDbPath)
{
    AddProjectOption(lProjectId);
    AddDeviceOption(lDeviceId, "only this device (default: every device of the project)");
    App().add_flag("--json", bJson, "print JSON instead of text tables");
}

int TTablesCommand::Run()
{
    TProjectSession session(DbPath(), TSqliteHost::TOpenMode::ReadOnly);
    const TDeviceSummary first = session.ChooseDevice(lDeviceId, lProjectId);
    const std::vector<TDeviceSummary> devices =
        lDeviceId ? std::vector<TDeviceSummary>{first} : session.DevicesOf(first.lProjectId);
    const TGroupTreeSnapshot tree =
        TGroupTreeSnapshot::Load(session.Host(), first.lDeviceId, TGroupTreeSnapshot::TLoad::Full);

    std::map<int32_t, uint16_t> grpAddrMap = tree.GrpAddrMap();
    const std::map<uint16_t, std::string> grpAddrNames = tree.NamesByValue();
    TTablesWriter writer;
    size_t dwFailed = 0;
    for (const TDeviceSummary& device : devices) {
        try {
            writer.Add(device, TDeviceTables(session.Host(), device.lDeviceId, grpAddrMap, grpAddrNames));
        } catch (const TToolError& error) {
            if (lDeviceId)
                throw;
            // One broken device does not hide the tables of the others.
            std::cerr << "varnok: error: " << error.what() << "\n";
            ++dwFailed;
        }
    }
    if (bJson)
        writer.WriteJson(std::cout);
    else
        writer.WriteText(std::cout);
    if (dwFailed > 0)
        throw TToolError("the tables of " + std::to_string(dwFailed) + " of " + std::to_string(devices.size()) +
                         " devices could not be computed");
    return 0;
}
