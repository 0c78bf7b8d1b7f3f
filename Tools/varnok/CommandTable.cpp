/*
 * Holds the table that drives the command line and turns it into CLI11 subcommands. CommandTable()
 * builds the rows once and hands out the same vector on each call; AddCommands() walks it in order
 * and wraps each row, with the app, the shared database path and the box printer, in a
 * TSubcommand. A row carries a factory function rather than a finished command, so reading the
 * table for help or completion constructs no command. The order of the rows is the order of
 * registration, so moving a row changes what the user sees.
 */
#include "CommandTable.h"

#include "Subcommand.h"

// Each made in its own file in commands/.
std::unique_ptr<TCommand> MakeImportCommand();
// A row needs its factory declared here first, since the table takes the function's address. The
// signature must be that of the row's Make member, no arguments and a std::unique_ptr<TCommand>
// back; a name declared but defined nowhere shows up only when the tool is linked.
std::unique_ptr<TCommand> MakeInitCommand();
std::unique_ptr<TCommand> MakeExportCommand();
std::unique_ptr<TCommand> MakeProjectsCommand();
std::unique_ptr<TCommand> MakeTreeCommand();
std::unique_ptr<TCommand> MakeTablesCommand();
std::unique_ptr<TCommand> MakeUsesCommand();
std::unique_ptr<TCommand> MakeCheckCommand();
std::unique_ptr<TCommand> MakeFormCommand();
std::unique_ptr<TCommand> MakeParamsCommand();
std::unique_ptr<TCommand> MakeReportCommand();
std::unique_ptr<TCommand> MakeAddCommand();
std::unique_ptr<TCommand> MakeProfileCommand();
std::unique_ptr<TCommand> MakeLogCommand();
std::unique_ptr<TCommand> MakeMergeCommand();
std::unique_ptr<TCommand> MakeHistoryCommand();
std::unique_ptr<TCommand> MakeUndoCommand();
std::unique_ptr<TCommand> MakeWaitCommand();
std::unique_ptr<TCommand> MakeDiffCommand();
std::unique_ptr<TCommand> MakeRenameCommand();
std::unique_ptr<TCommand> MakeMoveCommand();
std::unique_ptr<TCommand> MakeDeleteCommand();
std::unique_ptr<TCommand> MakeFreeCommand();
// The order of these declarations carries no meaning: find stands after free here but before it in
// the table, and the table's order counts.
std::unique_ptr<TCommand> MakeFindCommand();
std::unique_ptr<TCommand> MakeHelpCommand();
std::unique_ptr<TCommand> MakeCompletionCommand();
std::unique_ptr<TCommand> MakeManualCommand();

namespace {

using TDatabase = TCommandNeeds::TDatabase;
using TProject = TCommandNeeds::TProject;
using TDevice = TCommandNeeds::TDevice;

} // namespace

// Returns a reference to a vector that lives until the program ends, so callers may keep
// references to its rows. The const keeps them from adding or reordering rows, which could move
// the rows under references held elsewhere.
const std::vector<TCommandRow>& CommandTable()
{
    // Built on the first call, and once even with several threads. Members are filled by position,
    // so one inserted in the middle of TCommandRow or TCommandNeeds shifts the values after it.
    // Trailing members left out keep their defaults: {TDatabase::Own} alone means no project and
    // no device. To reach the fifth member, szWriteOption, check and form have to spell out
    // TDevice::None and an empty device help before "--fill-types" and "FORM".
    static const std::vector<TCommandRow> table = {
        {"import", "Import a JSON project, or a CSV list of group addresses",
         {TDatabase::Own},
         MakeImportCommand,
         "varnok --db house.db import samples/sample-building.json"},
        {"init", "Make an empty project, creating the database when it is missing",
         {TDatabase::Own},
         MakeInitCommand,
         "varnok --db plan.db init \"Office block\" --form two-level"},
        {"export", "Write a project as JSON (the import format) or as a CSV address list",
         {TDatabase::Read, TProject::Chosen},
         MakeExportCommand,
         "varnok export --form two-level -o house.json"},
        {"projects", "List the projects of the database and their devices",
         {TDatabase::Read},
         MakeProjectsCommand,
         "varnok projects"},
        {"tree", "Print the project's group address tree",
         {TDatabase::Read, TProject::Chosen, TDevice::Optional,
          "read the tree through this device (default: the project itself)"},
         MakeTreeCommand,
         "varnok tree --form free"},
        {"tables", "Print the group address table and association table of devices",
         {TDatabase::Read, TProject::Chosen, TDevice::Optional,
          "only this device (default: every device of the project)"},
         MakeTablesCommand,
         "varnok tables --device 6"},
        {"uses", "List the device objects linked to a group address",
         {TDatabase::Read, TProject::Chosen},
         MakeUsesCommand,
         "varnok uses 4/0/7"},
        {"find", "Find groups, addresses, devices and objects by a part of their name (any case, any script) or by address",
         {TDatabase::Read, TProject::Chosen},
         MakeFindCommand,
         "varnok find stair"},
        {"free", "Print the first free group addresses of a range (default: the whole project)",
         {TDatabase::Read, TProject::Chosen},
         MakeFreeCommand,
         "varnok free 1/2/-"},
        {"check", "Look for problems in a project: one line per finding, exit code 1 if any",
         {TDatabase::WriteWithOption, TProject::Chosen, TDevice::None, "", "--fill-types"},
         MakeCheckCommand,
         "varnok check --skip unused-group-address --json"},
        {"form", "Show or set the address form the project is shown in (three-level, two-level or free)",
         {TDatabase::WriteWithOption, TProject::Chosen, TDevice::None, "", "FORM"},
         MakeFormCommand,
         "varnok form two-level"},
        {"params", "List, read and write a device's parameters",
         {TDatabase::WriteWithSet, TProject::None, TDevice::Required,
          "the device"},
         MakeParamsCommand,
         "varnok params --device 12 set \"HVAC output\" 0"},
        {"report", "Write a project as one HTML page: tree, users, device tables, findings",
         {TDatabase::Read, TProject::Chosen},
         MakeReportCommand,
         "varnok report -o house.html"},
        {"add", "Create a group address (missing main and middle groups are created too)",
         {TDatabase::Write, TProject::Chosen, TDevice::Optional,
          "read the tree through this device (default: the project itself)"},
         MakeAddCommand,
         "varnok add 1/2/200 \"Gallery spot\""},
        {"rename", "Rename a group address, a middle group (1/2/-) or a main group (1/-/-)",
         {TDatabase::Write, TProject::Chosen},
         MakeRenameCommand,
         "varnok rename 1/2/200 \"Gallery spots\""},
        {"move", "Give an address, a middle or a main group another number; links follow",
         {TDatabase::Write, TProject::Chosen},
         MakeMoveCommand,
         "varnok move 1/2/200 1/2/210"},
        {"delete", "Delete a group address, a middle or a main group (--unlink: with its links)",
         {TDatabase::Write, TProject::Chosen},
         MakeDeleteCommand,
         "varnok delete 1/2/200"},
        {"profile", "Read and write settings of the profile store",
         {TDatabase::WriteWithSet, TProject::IfGiven},
         MakeProfileCommand,
         "varnok profile set Tool greeting hello"},
        {"log", "Write a time-stamped line into the project's log file",
         {TDatabase::Read, TProject::Chosen},
         MakeLogCommand,
         "varnok log tables checked"},
        {"wait", "Wait a number of seconds with a progress meter (Ctrl-C aborts)",
         {TDatabase::Read},
         MakeWaitCommand,
         "varnok wait 2 --text \"Cooling down\""},
        {"diff", "Show what turns project A into project B (exit code 0 equal, 1 different, 2 error)",
         {TDatabase::Own},
         MakeDiffCommand,
         "varnok diff before.db after.db"},
        {"merge", "Bring a project part (a database or JSON export) into the project; conflicts stop it",
         {TDatabase::Own},
         MakeMergeCommand,
         "varnok merge annex.json"},
        {"history", "List the changes made to the project, with their time and command line",
         {TDatabase::Read, TProject::Chosen},
         MakeHistoryCommand,
         "varnok history"},
        {"undo", "Revert the project's last change, if the project is still as that change left it",
         {TDatabase::Own},
         MakeUndoCommand,
         "varnok undo --dry-run"},
        {"help", "Show the help of varnok or of one command",
         {TDatabase::Own},
         MakeHelpCommand,
         "varnok help tables"},
        {"completion", "Print the completion script for bash, zsh or fish",
         {TDatabase::Own},
         MakeCompletionCommand,
         "varnok completion bash > ~/.local/share/bash-completion/completions/varnok"},
        {"manual", "Print the manual page (roff) made from this table",
         {TDatabase::Own},
         MakeManualCommand,
         "varnok manual | man -l -"},
    };
    return table;
}

// Each subcommand is given the caller's own strDbPath, so a --db lands in one place whichever
// command it follows. The result runs parallel to the table: element 0 was made from the import
// row, element 1 from init.
std::vector<std::unique_ptr<TSubcommand>> AddCommands(CLI::App& app, std::string& strDbPath, TBoxPrinter& boxes)
{
    // Held through unique_ptr, so a growing vector moves pointers and leaves the TSubcommand
    // objects where they are; options bound to their members would dangle if the objects
    // themselves moved.
    std::vector<std::unique_ptr<TSubcommand>> subcommands;
    // Takes each row by reference into the static table, not from a copy, so a reference to it
    // stays good for the whole run. Names must be unique, as CLI11 refuses a subcommand name that
    // the app already has.
    for (const TCommandRow& row : CommandTable())
        subcommands.push_back(std::make_unique<TSubcommand>(app, row, strDbPath, boxes));
    // One command a run: once it is given, an argument that is also a
    // command's name ("form free", "rename 1/2/5 delete") stays an argument.
    app.require_subcommand(0, 1);
    // The minimum of 0 set above lets a command line without a command through the parse, so that
    // case is left to the caller.
    return subcommands;
}
