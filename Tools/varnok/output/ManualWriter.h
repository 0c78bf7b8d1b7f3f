// TManualWriter: the manual page varnok(1) in roff (the man macros), made
// from the command line model: the synopsis, every command of the table with
// its one-line help, its arguments and options and its example, then the
// exit codes and the environment. "man -l" shows it.
#ifndef VARNOK_TOOL_MANUALWRITER_H
#define VARNOK_TOOL_MANUALWRITER_H

#include <string>

#include "CommandLineModel.h"

class TManualWriter {
public:
    // strVersion: the tool's version, shown in the page's footer.
    static std::string Write(const TCommandModel& root, const std::string& strVersion);
};

#endif
