// TToolError: a failure of a varnok command, with the exit code it ends with.
//
// Commands throw it for what the user can fix (a bad argument, a missing
// database, an unknown device); main() prints the text on standard error
// with PrintError and exits with the code. Commands throw it before they
// change anything, or when the database refused the change, so the database
// is as it was.
#ifndef VARNOK_TOOL_TOOLERROR_H
#define VARNOK_TOOL_TOOLERROR_H

#include <stdexcept>
#include <string>

class TToolError : public std::runtime_error {
public:
    static constexpr int iFailure = 1;    // the command could not do its work
    static constexpr int iUsageError = 2; // the command line is wrong

    explicit TToolError(const std::string& strText, int iExitCode = iFailure);
    int ExitCode() const { return iExitCode; }

    // "varnok: error: TEXT" (or "varnok: warning: TEXT") on standard error,
    // after what standard output holds so far: the one place the tool's
    // messages take their form. "error:" and "warning:" are coloured when
    // standard error is a terminal, unless NO_COLOR is set or TERM is dumb.
    static void PrintError(const std::string& strText);
    static void PrintWarning(const std::string& strText);
    // "varnok: TEXT": what the tool is doing while the user waits.
    static void PrintNote(const std::string& strText);

private:
    int iExitCode;
};

#endif
