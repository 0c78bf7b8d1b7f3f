#include "TreeCommand.h"

#include <iostream>

#include "GroupTreeSnapshot.h"
#include "ProjectSession.h"
#include "TreeWriter.h"

TTreeCommand::TTreeCommand(CLI::App& parent, std::string& strDbPath)
    : TCommand(parent, "tree", "Print the project's group address tree", strDbPath)
{
    AddProjectOption(lProjectId);
    AddDeviceOption(lDeviceId, "read the tree through this device (default: the project's first device)");
    App().add_flag("--lazy", bLazy, "load level by level (main groups, then middle and sub groups)");
    App().add_flag("--two-level", bTwoLevel, "show addresses as main/sub (1/517) instead of main/middle/sub");
    App().add_flag("--json", bJson, "print JSON instead of the drawn tree");
}

int TTreeCommand::Run()
{
    TProjectSession session(DbPath(), TSqliteHost::TOpenMode::ReadOnly);
    const TDeviceSummary device = session.ChooseDevice(lDeviceId, lProjectId);
    const TProjectSummary project = session.ProjectById(device.lProjectId);
    const TGroupTreeSnapshot tree = TGroupTreeSnapshot::Load(
        session.Host(), device.lDeviceId, bLazy ? TGroupTreeSnapshot::TLoad::Lazy : TGroupTreeSnapshot::TLoad::Full);
    const TTreeWriter writer(tree, project, !bTwoLevel);
    if (bJson)
        writer.WriteJson(std::cout);
    else
        writer.WriteText(std::cout);
    return 0;
}
