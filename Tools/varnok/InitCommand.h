// TInitCommand: "varnok init NAME" makes an empty project (no group
// addresses, no devices) in the database, creating the database when it is
// missing, so that a CSV list can be imported into it. The new project's id
// is one above the database's highest (1 in a new database); a project of
// the same name is refused. It goes in like a JSON import (TJsonImport): on
// failure nothing is left behind.
#ifndef VARNOK_TOOL_INITCOMMAND_H
#define VARNOK_TOOL_INITCOMMAND_H

#include "Command.h"

class TInitCommand : public TCommand {
public:
    TInitCommand(CLI::App& parent, std::string& strDbPath);

protected:
    int Run() override;

private:
    int32_t NewProjectId() const;

    std::string strName;
};

#endif
