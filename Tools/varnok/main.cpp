// varnok: the command-line tool over a project database.
//
// Parses the command line (CLI11), runs the one subcommand given and maps
// every failure to a message on standard error and an exit code: 0 success,
// 1 the command failed, 2 the command line is wrong. The library's message
// boxes are printed on standard error while a command runs.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <vector>

#include <CLI/CLI.hpp>

#include "BoxPrinter.h"
#include "CommandTable.h"
#include "CountedText.h"
#include "HostError.h"
#include "SqliteDatabase.h"
#include "SqliteError.h"
#include "Subcommand.h"
#include "ToolError.h"
#include "Vcl.h"

namespace {

int Fail(const std::string& strText, int iExitCode)
{
    TToolError::PrintError(strText);
    return iExitCode;
}

// The database file: a --db given before or after the subcommand, else the
// default. Two different files on both sides are a usage error: neither
// would be the obvious one. strDbPath holds the subcommand's --db.
void ChooseDbPath(const CLI::App& app, const std::vector<std::unique_ptr<TSubcommand>>& commands,
                  const std::string& strTopDbPath, std::string& strDbPath)
{
    bool bSubcommandGave = false;
    for (const auto& pCommand : commands)
        bSubcommandGave = bSubcommandGave || (pCommand->Chosen() && pCommand->DbGiven());
    if (TSubcommand::DbGiven(app)) {
        if (bSubcommandGave && strDbPath != strTopDbPath)
            throw TToolError("--db names two files, '" + strTopDbPath + "' and '" + strDbPath + "': give one",
                             TToolError::iUsageError);
        strDbPath = strTopDbPath;
    } else if (!bSubcommandGave) {
        strDbPath = TSubcommand::DefaultDbPath();
    }
}

// What a command printed must have reached standard output (a full disk, a
// closed or broken stream): checked once here for every command.
int ExpectOutputWritten(int iExitCode)
{
    std::cout.flush();
    if (std::cout)
        return iExitCode;
    std::cout.clear();
    return Fail("cannot write to standard output", TToolError::iFailure);
}

int RunChosen(const CLI::App& app, const std::vector<std::unique_ptr<TSubcommand>>& commands)
{
    if (!app.remaining().empty())
        return Fail("unknown command or argument '" + app.remaining().front() + "' (see varnok --help)",
                    TToolError::iUsageError);
    for (const auto& pCommand : commands)
        if (pCommand->Chosen())
            return pCommand->Execute();
    return Fail("no command given (see varnok --help)", TToolError::iUsageError);
}

} // namespace

int main(int argc, char** argv)
{
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN); // over a file size limit a write fails (EFBIG) and is reported
#endif
    CLI::App app{"varnok: group addresses, device tables and parameters of a project database"};
    app.footer("Example: varnok --db house.db import samples/sample-building.json && varnok --db house.db tree");
    std::string strTopDbPath; // --db before the subcommand
    std::string strDbPath;    // the subcommand's --db, and the file chosen once the command line is parsed
    TSubcommand::AddDbOption(app, strTopDbPath);
    TBoxPrinter boxes; // the library's boxes on standard error while a command runs
    TSqliteDatabase::SetLockWaitNotice([](const std::string& strPath) {
        TToolError::PrintNote("waiting for another program to release the project database '" + strPath + "' (up to " +
                              CountedText(lSqliteBusyTimeoutMs / 1000, "second") + ")");
    });

    const std::vector<std::unique_ptr<TSubcommand>> commands = AddCommands(app, strDbPath, boxes);

    // Extras only at the top level, so an unknown command can be named below;
    // the commands (made above) keep refusing theirs.
    app.allow_extras();
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return ExpectOutputWritten(app.exit(help));
    } catch (const CLI::CallForAllHelp& help) {
        return ExpectOutputWritten(app.exit(help));
    } catch (const CLI::ParseError& error) {
        app.exit(error, std::cout, std::cerr);
        return TToolError::iUsageError;
    }

    try {
        ChooseDbPath(app, commands, strTopDbPath, strDbPath);
        return ExpectOutputWritten(RunChosen(app, commands));
    } catch (const TToolError& error) {
        return Fail(error.what(), error.ExitCode());
    } catch (const THostError& error) {
        return Fail(error.what(), TToolError::iFailure);
    } catch (const Exception& error) {
        return Fail(error.Message, TToolError::iFailure);
    } catch (const std::exception& error) {
        return Fail(error.what(), TToolError::iFailure);
    }
}
