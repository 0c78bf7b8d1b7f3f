// "varnok move FROM TO" gives a group address, a middle group or a main group
// another number: 1/2/5 to 1/3/7, 1/2/- to 4/0/-, 1/-/- to 5/-/-. The sub
// group ids stay, so every link follows. A target group that exists takes
// the moved addresses when none of them is there already; missing groups
// above the target are made (TPlanEditCommand: --dry-run, --json, --form,
// one transaction, a log line).

#include <memory>

#include "PlanEditCommand.h"
#include "RangeArgument.h"
#include "Subcommand.h"

namespace {

class TMoveCommand : public TPlanEditCommand {
public:
    void Declare(TSubcommand& sub) override
    {
        sub.App().add_option("FROM", strFrom, "the address or range to move: 1/2/5, 1/2/- or 1/-/-")->required();
        sub.App().add_option("TO", strTo, "where it goes, of the same kind: 1/3/7, 4/0/- or 5/-/-")->required();
        TPlanEditCommand::Declare(sub);
    }

protected:
    TPlanEdit Plan(TPlanEditor& editor, TGrpAddrForm form) override
    {
        return editor.Move(RangeArgument(strFrom, form), RangeArgument(strTo, form));
    }

private:
    std::string strFrom;
    std::string strTo;
};

} // namespace

std::unique_ptr<TCommand> MakeMoveCommand()
{
    return std::make_unique<TMoveCommand>();
}
