// TUndoCommand: "varnok undo" reverts the project's last change that is no
// undo and was not undone (TChangeHistory::LastUndoable): its change set's
// inverse is applied when the project still is as that change left it,
// checked row by row; otherwise it is refused, naming what changed since,
// and nothing is written. The undo is recorded in the history too (the
// entry it reverts named), in the same transaction; a second undo reverts
// the change before. --dry-run prints the changes and the checks' verdict
// without writing.

#include <iostream>
#include <memory>
#include <optional>

#include "ChangeHistory.h"
#include "ChangeSetApply.h"
#include "ChangeSetWriter.h"
#include "Command.h"
#include "CommandLine.h"
#include "ProjectError.h"
#include "ProjectSession.h"
#include "SqliteTransaction.h"
#include "Subcommand.h"
#include "ToolError.h"

namespace {

class TUndoCommand : public TCommand {
public:
    void Declare(TSubcommand& sub) override;
    int Run(TSubcommand& sub) override;

private:
    std::optional<int32_t> lProjectId;
    bool bDryRun = false;
};

} // namespace

void TUndoCommand::Declare(TSubcommand& sub)
{
    CLI::App& app = sub.App();
    app.add_option("--project", lProjectId, "the project (default: the database's only project)")
        ->type_name("ID")
        ->check(TSubcommand::StrictId());
    app.add_flag("--dry-run", bDryRun, "print what the undo would change without writing it");
}

int TUndoCommand::Run(TSubcommand& sub)
{
    TProjectSession session(sub.DbPath(), bDryRun ? TSqliteHost::TOpenMode::ReadOnly : TSqliteHost::TOpenMode::ReadWrite);
    TSqliteDatabase& db = session.Host().Database();
    std::optional<TSqliteTransaction> writing;
    if (!bDryRun)
        writing.emplace(db);
    const TProjectSummary project = session.ChooseProject(lProjectId);
    TChangeHistory history(db);
    const std::optional<THistoryEntry> last = history.LastUndoable(project.lProjectId);
    if (!last)
        throw TToolError("nothing to undo in project " + std::to_string(project.lProjectId) + " '" + project.strName +
                         "' (its history holds no change that is not undone)");
    const TChangeSet inverse = last->Changes.Inverse();
    const std::string strEntry = "#" + std::to_string(last->lId) + " (" + last->strCommand + ", " + last->strTime + ")";
    try {
        if (writing)
            ApplyChangeSetIn(db, inverse);
        else
            CheckChangeSet(db, inverse);
    } catch (const TProjectError& error) {
        throw TToolError("cannot undo " + strEntry + ": " + error.what());
    }
    if (writing) {
        history.Record(inverse, CommandLineText(), last->lId);
        writing->Commit(); // before "Undid" is printed
    }
    std::cout << (bDryRun ? "Would undo " : "Undid ") << strEntry << " in project " << project.lProjectId << " '"
              << project.strName << "' of '" << sub.DbPath() << "'" << (bDryRun ? " (dry run, nothing written)" : "")
              << ":\n";
    TChangeSetWriter::Write(std::cout, inverse);
    return 0;
}

std::unique_ptr<TCommand> MakeUndoCommand()
{
    return std::make_unique<TUndoCommand>();
}
