// TCompletionWriter: the shell completion scripts of varnok for bash, zsh and
// fish, made from the command line model (so every row of the command table
// is completed, with its options, their choices and its subcommands).
//
// What each completes: the command names (after the top-level options), a
// command's options, the choices of an option that has them (--form, check's
// --only and --skip), file names for a FILE value or argument, and the
// subcommands of params and profile. Write() gives the script for "bash",
// "zsh" or "fish"; Shells() lists them.
#ifndef VARNOK_TOOL_COMPLETIONWRITER_H
#define VARNOK_TOOL_COMPLETIONWRITER_H

#include <string>
#include <vector>

#include "CommandLineModel.h"

class TCompletionWriter {
public:
    static std::vector<std::string> Shells();
    static std::string Write(const std::string& strShell, const TCommandModel& root);

private:
    static std::string Bash(const TCommandModel& root);
    static std::string Zsh(const TCommandModel& root);
    static std::string Fish(const TCommandModel& root);
};

#endif
