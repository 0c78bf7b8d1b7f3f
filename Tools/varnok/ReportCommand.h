// TReportCommand: "varnok report" writes one project as one self-contained
// HTML page (TReportReader, THtmlReportWriter): the group address tree with
// each address's users, every device with its tables and parameters, the
// check findings linked to their elements, a search box and a print layout.
// To standard output, or with -o into FILE (replaced whole or not at all).
// Only reads the database.
#ifndef VARNOK_TOOL_REPORTCOMMAND_H
#define VARNOK_TOOL_REPORTCOMMAND_H

#include "Command.h"

class TBoxPrinter;

class TReportCommand : public TCommand {
public:
    TReportCommand(CLI::App& parent, std::string& strDbPath, TBoxPrinter& boxes);

protected:
    int Run() override;

private:
    TBoxPrinter& Boxes;
    std::string strOutputPath;
};

#endif
