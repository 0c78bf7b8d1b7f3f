// TProjectsCommand: "varnok projects" lists the database's projects and
// their devices (ids and names), the ids the other commands take. Only reads
// the database.

#include <iostream>
#include <memory>
#include <sstream>

#include "Command.h"
#include "ProjectSession.h"
#include "Subcommand.h"
#include "TextTable.h"

namespace {

class TProjectsCommand : public TCommand {
public:
    int Run(TSubcommand& sub) override;
};

} // namespace

int TProjectsCommand::Run(TSubcommand& sub)
{
    TProjectSession& session = sub.Session();
    const std::vector<TProjectSummary> projects = session.Host().Projects();
    // Written once everything is read, so a failing read prints nothing.
    std::ostringstream out;
    if (projects.empty())
        out << "The database '" << session.DbPath() << "' holds no project.\n";
    for (const TProjectSummary& project : projects) {
        out << "Project " << project.lProjectId << "  " << project.strName << "\n";
        TTextTable table({{"device", true}, {"name", false}});
        for (const TDeviceSummary& device : session.DevicesOf(project.lProjectId))
            table.AddRow({std::to_string(device.lDeviceId), device.strName});
        table.Write(out);
    }
    std::cout << out.str();
    return 0;
}

std::unique_ptr<TCommand> MakeProjectsCommand()
{
    return std::make_unique<TProjectsCommand>();
}
