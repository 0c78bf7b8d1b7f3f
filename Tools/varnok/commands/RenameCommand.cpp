// "varnok rename ADDRESS|RANGE NAME" renames a group address, a middle group
// (1/2/-) or a main group (1/-/-) (TPlanEditCommand: --dry-run, --json,
// --form, one transaction, a log line).

#include <memory>

#include "PlanEditCommand.h"
#include "RangeArgument.h"
#include "Subcommand.h"

namespace {

class TRenameCommand : public TPlanEditCommand {
public:
    void Declare(TSubcommand& sub) override
    {
        AddPlaceArgument(sub, strPlace);
        sub.App().add_option("NAME", strName, "the new name")->required();
        TPlanEditCommand::Declare(sub);
    }

protected:
    TPlanEdit Plan(TPlanEditor& editor, TGrpAddrForm form) override
    {
        TSubcommand::CheckNameArgument(strName);
        return editor.Rename(RangeArgument(strPlace, form), strName);
    }

private:
    std::string strPlace;
    std::string strName;
};

} // namespace

std::unique_ptr<TCommand> MakeRenameCommand()
{
    return std::make_unique<TRenameCommand>();
}
