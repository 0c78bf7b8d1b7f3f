// TWaitCommand: "varnok wait SECONDS" waits through TEtsWait with the tool
// as the host's progress window.
//
// The terminal shows the meter's three text lines and its position bar;
// Ctrl-C is the abort button. Exit code 0 when the time ran out, 1 when the
// wait was aborted. Only reads the database (the meter texts travel through
// the host).
#ifndef VARNOK_TOOL_WAITCOMMAND_H
#define VARNOK_TOOL_WAITCOMMAND_H

#include "Command.h"

class TWaitCommand : public TCommand {
public:
    static constexpr uint32_t dwMaxSeconds = 86400;

    TWaitCommand(CLI::App& parent, std::string& strDbPath);

protected:
    int Run() override;

private:
    uint32_t dwSeconds = 0;
    std::string strText;
    std::string strText1 = "Press Ctrl-C to abort.";
    std::string strText2;
};

#endif
