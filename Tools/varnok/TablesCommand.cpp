#include "TablesCommand.h"

#include <iostream>

#include "DeviceTables.h"
#include "GroupTreeSnapshot.h"
#include "ProjectSession.h"
#include "TablesWriter.h"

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
    for (const TDeviceSummary& device : devices)
        writer.Add(device, TDeviceTables(session.Host(), device.lDeviceId, grpAddrMap, grpAddrNames));
    if (bJson)
        writer.WriteJson(std::cout);
    else
        writer.WriteText(std::cout);
    return 0;
}
