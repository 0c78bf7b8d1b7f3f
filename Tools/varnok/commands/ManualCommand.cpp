// TManualCommand: "varnok manual" prints the manual page varnok(1) in roff,
// made from the command table (TManualWriter): "varnok manual | man -l -".
// cmake --install puts it in man/man1.

#include <iostream>
#include <memory>

#include "Command.h"
#include "CommandLineModel.h"
#include "ManualWriter.h"
#include "Subcommand.h"
#include "ToolVersion.h"

namespace {

class TManualCommand : public TCommand {
public:
    int Run(TSubcommand& sub) override;
};

} // namespace

int TManualCommand::Run(TSubcommand& sub)
{
    std::cout << TManualWriter::Write(TCommandLineModel::Read(*sub.App().get_parent()), TToolVersion::Version());
    return 0;
}

std::unique_ptr<TCommand> MakeManualCommand()
{
    return std::make_unique<TManualCommand>();
}
