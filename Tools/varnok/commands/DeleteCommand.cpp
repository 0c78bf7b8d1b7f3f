// "varnok delete ADDRESS|RANGE [--unlink]" deletes a group address, a middle
// group or a main group with everything in it. One that device objects link
// is refused, naming the uses, unless --unlink removes the links too (they
// are then listed) (TPlanEditCommand: --dry-run, --json, --form, one
// transaction, a log line).

#include <memory>

#include "PlanEditCommand.h"
#include "RangeArgument.h"
#include "Subcommand.h"

namespace {

class TDeleteCommand : public TPlanEditCommand {
public:
    void Declare(TSubcommand& sub) override
    {
        AddPlaceArgument(sub, strPlace);
        sub.App().add_flag("--unlink", bUnlink, "remove the links of device objects to it too");
        TPlanEditCommand::Declare(sub);
    }

protected:
    TPlanEdit Plan(TPlanEditor& editor, TGrpAddrForm form) override
    {
        return editor.Delete(RangeArgument(strPlace, form), bUnlink);
    }

private:
    std::string strPlace;
    bool bUnlink = false;
};

} // namespace

std::unique_ptr<TCommand> MakeDeleteCommand()
{
    return std::make_unique<TDeleteCommand>();
}
