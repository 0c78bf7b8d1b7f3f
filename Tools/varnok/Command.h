// TCommand: one subcommand of varnok, registered with the command line.
//
// A derived class adds its own options in its constructor (on App()) and
// does its work in Run(), which main() calls after the whole command line
// was parsed, for the one subcommand given. Run() returns the exit code (0
// success) or throws: TToolError for what the user can fix, THostError for
// the database, the library's Exception for a failed load.
//
// Every command takes --db FILE (default: $VARNOK_DB, else ./project.db);
// the value is shared with the top-level --db.
#ifndef VARNOK_TOOL_COMMAND_H
#define VARNOK_TOOL_COMMAND_H

#include <cstdint>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

class TCommand {
public:
    TCommand(CLI::App& parent, const std::string& strName, const std::string& strDescription,
             std::string& strDbPath);
    virtual ~TCommand();
    TCommand(const TCommand&) = delete;
    TCommand& operator=(const TCommand&) = delete;

    bool Chosen() const { return pApp->parsed(); }
    virtual int Run() = 0;

    static void AddDbOption(CLI::App& app, std::string& strDbPath);

protected:
    CLI::App& App() { return *pApp; }
    const std::string& DbPath() const { return strDbPath; }

    void AddProjectOption(std::optional<int32_t>& lProjectId);
    void AddDeviceOption(std::optional<int32_t>& lDeviceId, const std::string& strDescription);

private:
    CLI::App* pApp;
    std::string& strDbPath;
};

#endif
