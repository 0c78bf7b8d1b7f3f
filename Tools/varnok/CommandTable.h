// The command table: every varnok subcommand as one row, in the order
// --help lists them.
//
// A row names the subcommand, gives its one-line help and an example, says
// what it needs
// before it runs (TCommandNeeds: how the database is opened, whether a
// project and a device are chosen, which adds --project and --device) and
// makes the TCommand that declares its own options and does its work; its
// last member is one example command line.
// Registering a command is one row here plus its file in commands/.
//
// The table is data for code too: help, completion and a manual page can be
// made from it. AddCommands() puts every row on a CLI::App as a subcommand
// with all its options (main() does that; a generator can do the same on an
// App of its own and read the options back through CLI11).
#ifndef VARNOK_TOOL_COMMANDTABLE_H
#define VARNOK_TOOL_COMMANDTABLE_H

#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "Command.h"

class TBoxPrinter;
class TSubcommand;

struct TCommandNeeds {
    enum class TDatabase {
        Own,          // the command opens the database itself (an import may create it)
        Read,         // opened read-only
        Write,        // opened for changes
        WriteWithSet, // read-only, for changes when the command's "set" subcommand is given
        WriteWithOption, // read-only, for changes when szWriteOption is given without --dry-run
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
    const char* szWriteOption = ""; // WriteWithOption: the option that writes
};

struct TCommandRow {
    const char* szName;
    const char* szSummary; // the one-line help
    TCommandNeeds Needs;
    std::unique_ptr<TCommand> (*Make)();
    const char* szExample = nullptr; // one command line that shows it in use (help, manual page)
};

const std::vector<TCommandRow>& CommandTable();

// Every row as a subcommand of app, in table order. strDbPath receives the
// subcommand's --db and is the file the command works on (main() settles it
// after parsing); boxes is the printer that check and report hold boxes
// back on. The subcommands bind their options, so they must outlive app's
// parsing.
std::vector<std::unique_ptr<TSubcommand>> AddCommands(CLI::App& app, std::string& strDbPath, TBoxPrinter& boxes);

#endif
