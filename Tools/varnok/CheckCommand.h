// TCheckCommand: "varnok check" looks for what stands in the way of a
// project before it goes to the building (TProjectCheck): one line per
// finding, "ELEMENT: what is wrong", then a summary line; with --json one
// document {"project", "findings": [{"kind", "element", "text"}], "summary"}.
// Exit code 0 when there is nothing to report, 1 when there are findings
// (so a script can stop on them). Only reads the database.
#ifndef VARNOK_TOOL_CHECKCOMMAND_H
#define VARNOK_TOOL_CHECKCOMMAND_H

#include "Command.h"

class TBoxPrinter;

class TCheckCommand : public TCommand {
public:
    TCheckCommand(CLI::App& parent, std::string& strDbPath, TBoxPrinter& boxes);

protected:
    int Run() override;

private:
    TBoxPrinter& Boxes;
    bool bJson = false;
};

#endif
