/*
 * Runs the varnok binary in a forked child and collects how it ended and what it wrote. Start()
 * builds the environment, redirects the standard streams and returns the pid; Finish() waits for
 * that pid and reads the output back. The two meet in the files .stdout and .stderr in the working
 * folder, so runs that overlap need a folder each. With a terminal for standard error, the
 * descriptor kept in hTerminal between the two calls replaces the second file.
 */
#include "ToolRunner.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::string ReadAll(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TToolRunner::TToolRunner(std::string strWorkDir) : strWorkDir(std::move(strWorkDir))
{
}

TToolRunner& TToolRunner::SetInput(std::string strPath)
{
    strInputPath = std::move(strPath);
    return *this;
}

TToolRunner& TToolRunner::SetEnvironment(std::string strEntry)
{
    ExtraEnvironment.push_back(std::move(strEntry));
    return *this;
}

TToolRunner& TToolRunner::SetErrorTerminal()
{
    bErrorTerminal = true;
    return *this;
}

pid_t TToolRunner::Start(const std::vector<std::string>& args) const
{
    std::vector<std::string> environment;
    // Each name keeps its '=', so "VARNOK_DB=" drops VARNOK_DB=x but not VARNOK_DB2=x. Inherited
    // entries that ExtraEnvironment sets anew go too, or the child would get both values.
    std::vector<std::string> dropped{"VARNOK_DB="};
    for (const std::string& strEntry : ExtraEnvironment)
        dropped.push_back(strEntry.substr(0, strEntry.find('=') + 1));
    for (char** ppEntry = environ; *ppEntry; ++ppEntry) {
        bool bDropped = false;
        for (const std::string& strName : dropped)
            bDropped = bDropped || std::strncmp(*ppEntry, strName.c_str(), strName.size()) == 0;
        if (!bDropped)
            environment.emplace_back(*ppEntry);
    }
    environment.insert(environment.end(), ExtraEnvironment.begin(), ExtraEnvironment.end());

    const std::string strOutPath = strWorkDir + "/.stdout";
    const std::string strErrPath = strWorkDir + "/.stderr";
    int hTerminalChild = -1;
    if (bErrorTerminal && ::openpty(&hTerminal, &hTerminalChild, nullptr, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        std::vector<char*> argv{const_cast<char*>(VARNOK_BINARY)};
        for (const std::string& strArg : args)
            argv.push_back(const_cast<char*>(strArg.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& strEntry : environment)
            envp.push_back(const_cast<char*>(strEntry.c_str()));
        envp.push_back(nullptr);
        // Opened before the chdir, since a relative strWorkDir counts from the caller's folder;
        // the input file is opened after it and so counts from the working folder. O_TRUNC clears
        // what an earlier run left.
        const int hOut = ::open(strOutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int hErr = ::open(strErrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (::chdir(strWorkDir.c_str()) != 0)
            ::_exit(127);
        const int hIn = ::open(strInputPath.c_str(), O_RDONLY);
        if (hOut < 0 || hErr < 0 || hIn < 0)
            ::_exit(127);
        ::dup2(hIn, 0);
        for (int iSignal : {SIGINT, SIGTERM, SIGHUP}) // as from a terminal, whatever the test runner ignores
            ::signal(iSignal, SIG_DFL);
        ::dup2(hOut, 1);
        ::dup2(hTerminalChild >= 0 ? hTerminalChild : hErr, 2);
        ::execve(VARNOK_BINARY, argv.data(), envp.data());
        ::_exit(127);
    }
    // The parent must give up its copy of the child's side, or the reads in Finish() would block
    // instead of ending after the child's exit.
    if (hTerminalChild >= 0)
        ::close(hTerminalChild);
    return pid;
}

TToolResult TToolRunner::Finish(pid_t pid) const
{
    int iStatus = 0;
    // Waits again when a signal interrupts the call. The pid must be a child not yet reaped.
    while (::waitpid(pid, &iStatus, 0) < 0) {
    }
    TToolResult result;
    // A child killed by SIGKILL (9) gives 137, as a shell reports it.
    result.iExitCode = WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : 128 + WTERMSIG(iStatus);
    result.strOut = ReadAll(strWorkDir + "/.stdout");
    result.strErr = ReadAll(strWorkDir + "/.stderr");
    if (hTerminal >= 0) {
        // What the child wrote stays in the terminal until read; reads end
        // (EIO) once the child's side is closed and all is read.
        result.strErr.clear();
        char buffer[4096];
        ssize_t nRead;
        while ((nRead = ::read(hTerminal, buffer, sizeof buffer)) > 0)
            result.strErr.append(buffer, static_cast<size_t>(nRead));
        ::close(hTerminal);
        hTerminal = -1;
    }
    return result;
}

TToolResult TToolRunner::Run(const std::vector<std::string>& args) const
{
    return Finish(Start(args));
}
