// TCompletionCommand: "varnok completion SHELL" prints the completion script
// for bash, zsh or fish, made from the command table (TCompletionWriter).
// cmake --install puts the three in the shells' completion folders.

#include <iostream>
#include <memory>

#include "Command.h"
#include "CommandLineModel.h"
#include "CompletionWriter.h"
#include "Subcommand.h"

namespace {

class TCompletionCommand : public TCommand {
public:
    void Declare(TSubcommand& sub) override;
    int Run(TSubcommand& sub) override;

private:
    std::string strShell;
};

} // namespace

void TCompletionCommand::Declare(TSubcommand& sub)
{
    sub.App()
        .add_option("SHELL", strShell, "bash, zsh or fish")
        ->required()
        ->check(CLI::IsMember(TCompletionWriter::Shells()));
}

int TCompletionCommand::Run(TSubcommand& sub)
{
    std::cout << TCompletionWriter::Write(strShell, TCommandLineModel::Read(*sub.App().get_parent()));
    return 0;
}

std::unique_ptr<TCommand> MakeCompletionCommand()
{
    return std::make_unique<TCompletionCommand>();
}
