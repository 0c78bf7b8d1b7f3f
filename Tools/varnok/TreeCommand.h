// TTreeCommand: "varnok tree" prints a project's group address tree.
//
// Loads the tree through the library, fully or (--lazy) level by level, from
// the device given or the project's project device, and prints it drawn as a
// tree or (--json) as JSON; --form chooses the addresses' text form
// (--two-level is --form two-level). Only reads the database.
#ifndef VARNOK_TOOL_TREECOMMAND_H
#define VARNOK_TOOL_TREECOMMAND_H

#include "Command.h"

class TTreeCommand : public TCommand {
public:
    TTreeCommand(CLI::App& parent, std::string& strDbPath);

protected:
    int Run() override;

private:
    bool bLazy = false;
    bool bTwoLevel = false;
    bool bJson = false;
};

#endif
