// TTreeCommand: "varnok tree" prints a project's group address tree.
//
// Loads the tree through the library, fully or (--lazy) level by level, from
// the device given or the project's project device, and prints it drawn as a
// tree or (--json) as JSON; --form chooses the addresses' text form
// (--two-level is --form two-level). With a RANGE (1/-/-, 1/2/-, 1/- or an
// address) only that main group, middle group or address is drawn, under
// its groups; one the project does not have is exit code 1. Only reads the
// database.

#include <iostream>
#include <memory>
#include <optional>
#include <utility>

#include "BlockBuffer.h"
#include "Command.h"
#include "GroupTreeSnapshot.h"
#include "ProjectSession.h"
#include "RangeArgument.h"
#include "SnapshotRange.h"
#include "Subcommand.h"
#include "ToolError.h"
#include "TreeWriter.h"

namespace {

class TTreeCommand : public TCommand {
public:
    void Declare(TSubcommand& sub) override;
    int Run(TSubcommand& sub) override;

private:
    std::string strRange;
    bool bLazy = false;
    bool bTwoLevel = false;
    bool bJson = false;
};

} // namespace

void TTreeCommand::Declare(TSubcommand& sub)
{
    CLI::App& app = sub.App();
    app.add_option("RANGE", strRange, "only this main group (1/-/-, 1/-), middle group (1/2/-) or address");
    app.add_flag("--lazy", bLazy, "load level by level (main groups, then middle and sub groups)");
    app.add_flag("--two-level", bTwoLevel, "show addresses as main/sub (1/517): --form two-level")
        ->excludes(sub.AddFormOption());
    app.add_flag("--json", bJson, "print JSON instead of the drawn tree");
}

int TTreeCommand::Run(TSubcommand& sub)
{
    const TGrpAddrForm form = bTwoLevel ? TGrpAddrForm::TwoLevel : sub.Form();
    const TAddressRange range = strRange.empty() ? TAddressRange() : RangeArgument(strRange, form);
    TGroupTreeSnapshot whole = TGroupTreeSnapshot::Load(
        sub.Session().Host(), sub.TreeDeviceId(), bLazy ? TGroupTreeSnapshot::TLoad::Lazy : TGroupTreeSnapshot::TLoad::Full);
    sub.Session().ExpectSoundReads(); // a lazy load takes a failed read for an empty level
    const bool bWhole = range.Kind() == TAddressRange::TKind::Project;
    // The whole project is drawn from the snapshot itself, not from a copy.
    const std::optional<TGroupTreeSnapshot> tree =
        bWhole ? std::optional<TGroupTreeSnapshot>(std::move(whole)) : SnapshotWithin(whole, range);
    if (!tree)
        throw TToolError("project " + std::to_string(sub.Project().lProjectId) + " '" + sub.Project().strName +
                         "' has no " + range.Describe(form));
    TTreeWriter writer(*tree, sub.Project(), form);
    if (!bWhole)
        writer.ShowPart(range, whole.SubGroupCount());
    // Standard output gets the text in blocks, not line by line through its
    // escaping buffer.
    TBlockBuffer block(std::cout.rdbuf());
    std::ostream out(&block);
    if (bJson)
        writer.WriteJson(out);
    else
        writer.WriteText(out);
    if (!out.flush())
        std::cout.setstate(std::ios::badbit);
    return 0;
}

std::unique_ptr<TCommand> MakeTreeCommand()
{
    return std::make_unique<TTreeCommand>();
}
