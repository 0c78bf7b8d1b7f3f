// TToolRunner: runs the varnok binary as a child process, the way a user
// would, and collects its exit code, standard output and standard error.
//
// The child runs in the given working folder with the caller's environment
// minus VARNOK_DB (so a stray setting cannot point the tests at another
// database), plus what SetEnvironment() adds; its standard input is
// /dev/null or the file SetInput() names. Start()/Finish() split a run for
// tests that signal the child while it runs.
#ifndef VARNOK_TESTS_TOOL_TOOLRUNNER_H
#define VARNOK_TESTS_TOOL_TOOLRUNNER_H

#include <string>
#include <sys/types.h>
#include <vector>

struct TToolResult {
    int iExitCode = -1; // 128 + signal number when the child was killed
    std::string strOut;
    std::string strErr;
};

class TToolRunner {
public:
    explicit TToolRunner(std::string strWorkDir);

    TToolResult Run(const std::vector<std::string>& args) const;

    // Standard input from this file (relative to the working folder).
    TToolRunner& SetInput(std::string strPath);
    // "NAME=VALUE" set in the child's environment.
    TToolRunner& SetEnvironment(std::string strEntry);
    // Standard error on a pseudo-terminal (read back into strErr), as a
    // user at a terminal has it.
    TToolRunner& SetErrorTerminal();

    pid_t Start(const std::vector<std::string>& args) const;
    TToolResult Finish(pid_t pid) const;

private:
    std::string strWorkDir;
    std::string strInputPath = "/dev/null";
    std::vector<std::string> ExtraEnvironment;
    bool bErrorTerminal = false;
    mutable int hTerminal = -1; // the pseudo-terminal's master side while a child runs
};

#endif
