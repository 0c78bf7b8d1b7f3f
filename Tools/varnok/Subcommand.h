// TSubcommand: one row of the command table on the command line: its CLI11
// subcommand, the options every command shares, the choices made for it and
// the command doing the work.
//
// The constructor adds the subcommand to the parent, the options the row's
// needs ask for (--db always, --project, --device) and then the command's
// own (TCommand::Declare). Execute(), which main() calls for the one
// subcommand given after the whole command line was parsed, opens the
// database as the row says, chooses the project and device and calls
// TCommand::Run. While Declare runs, App() and AddFormOption() serve it;
// while Run runs, the session and the choices.
//
// Every command takes --db FILE, as the top level does. A --db given
// anywhere on the command line wins over $VARNOK_DB, which wins over
// ./project.db; main() chooses once the command line is parsed.
#ifndef VARNOK_TOOL_SUBCOMMAND_H
#define VARNOK_TOOL_SUBCOMMAND_H

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "CommandTable.h"
#include "GroupAddressLayout.h"
#include "GroupAddressText.h"
#include "SqliteHost.h"

class TBoxPrinter;
class TProjectSession;

class TSubcommand {
public:
    TSubcommand(CLI::App& parent, const TCommandRow& row, std::string& strDbPath, TBoxPrinter& boxes);
    ~TSubcommand();
    TSubcommand(const TSubcommand&) = delete;
    TSubcommand& operator=(const TSubcommand&) = delete;

    const TCommandRow& Row() const { return CommandRow; }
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
    // A name typed for a new or renamed element: one that is not UTF-8,
    // holds a NUL or a control character (a line break, an escape, TAB,
    // DEL) is a usage error. Names read from files are taken as they are.
    static void CheckNameArgument(const std::string& strName);

    CLI::App& App() { return *pApp; }
    // --form FORM (three-level, two-level or free) for the addresses shown;
    // its option, for another to exclude.
    CLI::Option* AddFormOption();
    // -o,--output FILE for a command that writes a document ("-" or none:
    // standard output), shown in the help as szTypeName.
    CLI::Option* AddOutputOption(std::string& strPath, const char* szTypeName);

    const std::string& DbPath() const { return strDbPath; }
    // The open database (not for a command that opens its own).
    TProjectSession& Session() const;
    // The project chosen (TProject::Chosen, or IfGiven with --project, or
    // the project of the device).
    const TProjectSummary& Project() const;
    // The device given with --device, if any.
    const std::optional<TDeviceSummary>& Device() const { return ChosenDevice; }
    // The form given with --form, else the chosen project's stored form
    // (three-level without a project).
    TGrpAddrForm Form() const;
    // The device the library reads the project's tree through: the device
    // given, else the project's own project device (so a project without
    // devices is read too).
    int32_t TreeDeviceId() const;
    // The printer of the library's boxes, for a command that holds some back.
    TBoxPrinter& Boxes() const { return Printer; }

private:
    TSqliteHost::TOpenMode OpenMode() const;
    bool DryRun() const;
    void Choose();

    const TCommandRow& CommandRow;
    CLI::App* pApp;
    std::string& strDbPath;
    TBoxPrinter& Printer;
    std::unique_ptr<TCommand> pCommand;
    std::optional<int32_t> lProjectId;
    std::optional<int32_t> lDeviceId;
    std::string strForm;

    TProjectSession* pSession = nullptr; // while Execute() runs
    std::optional<TProjectSummary> ChosenProject;
    std::optional<TDeviceSummary> ChosenDevice;
};

#endif
