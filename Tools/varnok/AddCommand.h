// TAddCommand: "varnok add ADDRESS NAME" creates a group address.
//
// Loads the project's tree through the library (full load), refuses an
// address the tree already holds, then creates it through
// TEtsGruppenAdressen::CreateGroupAddress, which has the host create the
// missing main and middle groups and enters the new node into the tree.
// ADDRESS is main/middle/sub (1/2/5) or main/sub (1/517). On any failure the
// database is unchanged.
#ifndef VARNOK_TOOL_ADDCOMMAND_H
#define VARNOK_TOOL_ADDCOMMAND_H

#include "Command.h"

class TAddCommand : public TCommand {
public:
    TAddCommand(CLI::App& parent, std::string& strDbPath);

protected:
    int Run() override;

private:
    std::string strAddress;
    std::string strName;
};

#endif
