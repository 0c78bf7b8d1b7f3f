// THelpCommand: "varnok help [COMMAND]" prints the help of varnok, or of one
// command (as "varnok COMMAND --help" does); "varnok help COMMAND SUB" that
// of a command's subcommand (params set). An unknown name is a usage error
// with the nearest command suggested.

#include <iostream>
#include <memory>
#include <vector>

#include "Command.h"
#include "CommandLineModel.h"
#include "CommandTable.h"
#include "Subcommand.h"
#include "Suggestion.h"
#include "ToolError.h"

namespace {

class THelpCommand : public TCommand {
public:
    void Declare(TSubcommand& sub) override;
    int Run(TSubcommand& sub) override;

private:
    std::vector<std::string> Names;
};

} // namespace

void THelpCommand::Declare(TSubcommand& sub)
{
    // The names as the argument's choices, for completion; what is not a
    // command is refused in Run, with a suggestion.
    std::string strNames;
    for (const TCommandRow& row : CommandTable())
        strNames += (strNames.empty() ? "" : ",") + std::string(row.szName);
    sub.App()
        .add_option("COMMAND", Names, "the command (and its subcommand) to explain; without it, all commands")
        ->check(CLI::Validator([](const std::string&) { return std::string(); }, "{" + strNames + "}"));
}

int THelpCommand::Run(TSubcommand& sub)
{
    const CLI::App* pApp = sub.App().get_parent();
    std::string strPath = "varnok";
    for (const std::string& strName : Names) {
        const CLI::App* pNext = nullptr;
        for (const CLI::App* pSub : pApp->get_subcommands({}))
            if (pSub->get_name() == strName)
                pNext = pSub;
        if (!pNext)
            throw TToolError("no command '" + strName + "'" +
                                 (pApp->get_parent() ? " under '" + pApp->get_name() + "'" : std::string()) +
                                 TSuggestion::DidYouMean(strName, TCommandLineModel::SubcommandNames(*pApp)),
                             TToolError::iUsageError);
        strPath += " " + strName;
        pApp = pNext;
    }
    // Through the formatter: the application's own help() would show the
    // help of the command chosen now, which is this one.
    std::cout << pApp->get_formatter()->make_help(pApp, strPath, CLI::AppFormatMode::Normal);
    return 0;
}

std::unique_ptr<TCommand> MakeHelpCommand()
{
    return std::make_unique<THelpCommand>();
}
