// TProjectsCommand: "varnok projects" lists the database's projects and
// their devices (ids and names), the ids the other commands take. Only reads
// the database.
#ifndef VARNOK_TOOL_PROJECTSCOMMAND_H
#define VARNOK_TOOL_PROJECTSCOMMAND_H

#include "Command.h"

class TProjectsCommand : public TCommand {
public:
    TProjectsCommand(CLI::App& parent, std::string& strDbPath);

protected:
    int Run() override;
};

#endif
