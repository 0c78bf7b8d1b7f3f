// TTablesCommand: "varnok tables" prints devices' group address tables and
// association tables.
//
// With --device: that device; otherwise every device of the project, in id
// order. The map sub group id -> value comes from one full load of the
// project's tree. Text or (--json) JSON. Only reads the database. A device
// whose tables cannot be computed is named on standard error; the others
// are still printed, and the command ends with exit code 1.
#ifndef VARNOK_TOOL_TABLESCOMMAND_H
#define VARNOK_TOOL_TABLESCOMMAND_H

#include "Command.h"

class TTablesCommand : public TCommand {
public:
    TTablesCommand(CLI::App& parent, std::string& strDbPath);

protected:
    int Run() override;

private:
    bool bJson = false;
};

#endif
