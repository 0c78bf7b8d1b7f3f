/*
 * Prints a heading line for each project of the open database and below it a table of that
 * project's devices. A project without devices still gets its heading and a table to which no row
 * was added.
 */
#include "ProjectsCommand.h"

#include <iostream>

#include "ProjectSession.h"
#include "TextTable.h"

TProjectsCommand::TProjectsCommand(CLI::App& parent, std::string& strDbPath)
    : TCommand(parent, "projects", "List the projects of the database and their devices", strDbPath,
               {TCommandNeeds::TDatabase::Read})
{
}

int TProjectsCommand::Run()
{
    TProjectSession& session = Session();
    for (const TProjectSummary& project : session.Host().Projects()) {
        std::cout << "Project " << project.lProjectId << "  " << project.strName << "\n";
        TTextTable table({{"device", true}, {"name", false}});
        for (const TDeviceSummary& device : session.DevicesOf(project.lProjectId))
            table.AddRow({std::to_string(device.lDeviceId), device.strName});
        table.Write(std::cout);
    }
    return 0;
}
