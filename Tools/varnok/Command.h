// TCommand: one subcommand of varnok, registered with the command line.
//
// A command declares once, in its constructor, what it needs before it runs
// (TCommandNeeds): how it opens the database, whether it works on a project
// and on a device. TCommand adds the matching options (--db always,
// --project, --device) and Execute(), which main() calls for the one
// subcommand given after the whole command line was parsed, opens the
// database, makes the choices and calls Run(). A derived class adds its own
// options in its constructor (on App()) and does its work in Run(), which
// returns the exit code (0 success) or throws: TToolError for what the user
// can fix, THostError for the database, the library's Exception for a failed
// load.
//
// Every command takes --db FILE; the value is shared with the top-level
// --db. A --db given anywhere on the command line wins over $VARNOK_DB,
// which wins over ./project.db.
#ifndef VARNOK_TOOL_COMMAND_H
#define VARNOK_TOOL_COMMAND_H

#include <cstdint>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "GroupAddressText.h"
#include "GroupAddressLayout.h"
#include "SqliteHost.h"

class TProjectSession;

struct TCommandNeeds {
    enum class TDatabase {
        Own,          // the command opens the database itself (an import may create it)
        Read,         // opened read-only
        Write,        // opened for changes
        WriteWithSet, // read-only, for changes when the command's "set" subcommand is given
    };
    enum class TProject {
        None,    // no --project
        IfGiven, // --project selects that project in the host; none is chosen without it
        Chosen,  // --project, or the database's only project
    };
    enum class TDevice {
        None,     // no --device
        Optional, // --device names a real device (and so its project)
        Required, // --device must be given
    };
    TDatabase Database = TDatabase::Read;
    TProject Project = TProject::None;
    TDevice Device = TDevice::None;
    const char* szDeviceHelp = ""; // the --device option's help
};

class TCommand {
public:
    TCommand(CLI::App& parent, const std::string& strName, const std::string& strDescription,
             std::string& strDbPath, const TCommandNeeds& needs);
    virtual ~TCommand();
    TCommand(const TCommand&) = delete;
    TCommand& operator=(const TCommand&) = delete;

    bool Chosen() const { return pApp->parsed(); }
    // Opens the database as declared, chooses the project and device, runs.
    int Execute();

    static void AddDbOption(CLI::App& app, std::string& strDbPath);
    // Whether --db was given on that level of the command line.
    static bool DbGiven(const CLI::App& app);
    bool DbGiven() const { return DbGiven(*pApp); }
    // The database without --db: $VARNOK_DB when set and not empty, else
    // ./project.db.
    static std::string DefaultDbPath();
    // The check of an id option (1..2147483647, plain decimal).
    static CLI::Validator StrictId();
    // A group address argument in any text form; a usage error naming the
    // forms otherwise.
    static TGroupAddressText AddressArgument(const std::string& strText);

protected:
    virtual int Run() = 0;

    CLI::App& App() { return *pApp; }
    const std::string& DbPath() const { return strDbPath; }

    // The open database (not for a command that opens its own).
    TProjectSession& Session() const;
    // The project chosen (TProject::Chosen, or IfGiven with --project, or
    // the project of the device).
    const TProjectSummary& Project() const;
    // The device given with --device, if any.
    const std::optional<TDeviceSummary>& Device() const { return ChosenDevice; }
    // --form FORM (three-level, two-level or free) for the addresses shown;
    // its option, for another to exclude.
    CLI::Option* AddFormOption();
    // The form given (three-level without --form).
    TGrpAddrForm Form() const;

    // The device the library reads the project's tree through: the device
    // given, else the project's own project device (so a project without
    // devices is read too).
    int32_t TreeDeviceId() const;

private:
    TSqliteHost::TOpenMode OpenMode() const;
    void Choose();

    CLI::App* pApp;
    std::string& strDbPath;
    TCommandNeeds Needs;
    std::optional<int32_t> lProjectId;
    std::optional<int32_t> lDeviceId;
    std::string strForm;

    TProjectSession* pSession = nullptr; // while Execute() runs
    std::optional<TProjectSummary> ChosenProject;
    std::optional<TDeviceSummary> ChosenDevice;
};

#endif
