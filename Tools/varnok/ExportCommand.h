// TExportCommand: "varnok export" writes a project as JSON.
//
// To standard output, or with -o FILE into that file (written whole or not
// at all; the database file itself is refused as a target). Only reads the
// database.
#ifndef VARNOK_TOOL_EXPORTCOMMAND_H
#define VARNOK_TOOL_EXPORTCOMMAND_H

#include "Command.h"

class TExportCommand : public TCommand {
public:
    TExportCommand(CLI::App& parent, std::string& strDbPath);

protected:
    int Run() override;

private:
    std::string strOutputPath;
};

#endif
