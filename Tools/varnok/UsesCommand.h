// TUsesCommand: "varnok uses ADDRESS" lists every device object linked to a
// group address.
//
// One pass over the project's devices (TProjectTables, group address tables
// only): for each link of a device object to the address's sub group, the
// device (id, name), the object (number and name of its communication
// object, the device object's id), the link's flag and the group number the
// address has in that device's group address table, the number the
// association table of "varnok tables" shows for it. A device with more than
// 255 group addresses has no group numbers (shown as "-", null in JSON) and
// is named in a warning. Text or (--json) JSON. An address the project does
// not have is exit code 1. Only reads the database.
#ifndef VARNOK_TOOL_USESCOMMAND_H
#define VARNOK_TOOL_USESCOMMAND_H

#include "Command.h"

class TUsesCommand : public TCommand {
public:
    TUsesCommand(CLI::App& parent, std::string& strDbPath);

protected:
    int Run() override;

private:
    std::string strAddress;
    bool bJson = false;
};

#endif
