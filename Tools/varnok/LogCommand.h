// TLogCommand: "varnok log TEXT..." writes a line into the project's log.
//
// The log file is the one TEtsLogFile names from the host's information:
// the database's folder and the project's name, with ".log". The words are
// joined by blanks and written with a time stamp (--no-time: without);
// --new starts the file afresh. Prints the log's path. A failed write has
// shown its message and ends with exit code 1.
#ifndef VARNOK_TOOL_LOGCOMMAND_H
#define VARNOK_TOOL_LOGCOMMAND_H

#include <vector>

#include "Command.h"

class TLogCommand : public TCommand {
public:
    TLogCommand(CLI::App& parent, std::string& strDbPath);

protected:
    int Run() override;

private:
    std::vector<std::string> Words;
    bool bNew = false;
    bool bNoTime = false;
};

#endif
