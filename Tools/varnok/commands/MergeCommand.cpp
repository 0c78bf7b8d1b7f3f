// TMergeCommand: "varnok merge PART" brings a project part (a project
// database, --part-project choosing its project, or a JSON export) into
// the project (MergedProject, worked out device by device:
// MergeChangeDeviceByDevice).
//
// Conflicts (an address or range named otherwise, a device or definition
// that differs) are all listed, and nothing is
// written, unless --take here or --take part says which side wins. The
// change set is printed as `diff` prints it and applied in one transaction
// (TProjectChange); --dry-run prints the same and writes nothing.

#include <iostream>
#include <memory>

#include "Command.h"
#include "CountedText.h"
#include "GroupStore.h"
#include "ProjectChange.h"
#include "ProjectMerge.h"
#include "ProjectModelReader.h"
#include "ProjectSource.h"
#include "Subcommand.h"
#include "ToolError.h"

namespace {

class TMergeCommand : public TCommand {
public:
    void Declare(TSubcommand& sub) override;
    int Run(TSubcommand& sub) override;

private:
    std::string strPartPath;
    std::optional<int32_t> lProjectId;
    std::optional<int32_t> lPartProjectId;
    std::string strTake;
    bool bDryRun = false;
};

std::string ConflictLines(const std::vector<TMergeConflict>& conflicts)
{
    std::string strLines;
    for (const TMergeConflict& conflict : conflicts)
        strLines += "\n  " + conflict.strWhat + ": " + conflict.strHere + " here, " + conflict.strPart + " in the part";
    return strLines;
}

} // namespace

void TMergeCommand::Declare(TSubcommand& sub)
{
    CLI::App& app = sub.App();
    app.add_option("PART", strPartPath, "the project part: a project database or a JSON export")
        ->required()
        ->type_name("FILE");
    app.add_option("--project", lProjectId, "the project to merge into (default: the database's only project)")
        ->type_name("ID")
        ->check(TSubcommand::StrictId());
    app.add_option("--part-project", lPartProjectId, "the project in PART (default: its only project)")
        ->type_name("ID")
        ->check(TSubcommand::StrictId());
    app.add_option("--take", strTake, "which side wins every conflict: here (this project) or part")
        ->check(CLI::IsMember({"here", "part"}))
        ->type_name("here|part");
    app.add_flag("--dry-run", bDryRun, "print the changes without writing them");
}

int TMergeCommand::Run(TSubcommand& sub)
{
    // The devices' rows of both sides (most of a large project) are merged
    // and compared one device at a time.
    TProjectSource source(strPartPath, lPartProjectId);
    const TProjectModel part = source.Outline();
    TProjectChange change(sub.DbPath(), lProjectId, bDryRun, TProjectChange::TRead::Outline);
    const TMergeWinner winner =
        strTake.empty() ? TMergeWinner::None : strTake == "part" ? TMergeWinner::Part : TMergeWinner::Here;
    TSqliteDatabase& db = change.Database();
    const TMergeChange merge = MergeChangeDeviceByDevice(
        change.Current(), [&db](TProjectModel& model, int32_t lId) { ReadDeviceRows(db, model, lId); },
        RowDeviceIn(db, change.Project().lProjectId), part,
        [&source](TProjectModel& model, int32_t lId) { source.AddDeviceRows(model, lId); }, winner,
        TNewGroupIds::AboveAllIn(db),
        [&db](const char* szTable, int32_t lId) { return !TGroupStore::HasRow(db, szTable, lId); });
    if (!merge.Conflicts.empty() && winner == TMergeWinner::None)
        throw TToolError("merge refused: " + CountedText(merge.Conflicts.size(), "conflict") +
                         " (--take here or --take part says which side wins; nothing written):" +
                         ConflictLines(merge.Conflicts));
    const std::string strTaken = merge.Conflicts.empty()
                                     ? ""
                                     : CountedText(merge.Conflicts.size(), "conflict") + ", " +
                                           (winner == TMergeWinner::Part ? "the part's" : "this project's") +
                                           " side taken:" + ConflictLines(merge.Conflicts) + "\n";
    change.Finish(merge.Changes, "merge of '" + strPartPath + "'", strTaken);
    return 0;
}

std::unique_ptr<TCommand> MakeMergeCommand()
{
    return std::make_unique<TMergeCommand>();
}
