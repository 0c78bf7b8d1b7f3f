// TExportCommand: "varnok export" writes a project as JSON (ExportProjectJson,
// its addresses in the --form given).
//
// To standard output, or with -o FILE into that file as TFileText::WriteWhole
// writes it: a file is replaced whole or not at all and keeps its
// permissions, a device or FIFO is written in place, "-" is standard output;
// the database file itself is refused as a target. Only reads the database.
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
