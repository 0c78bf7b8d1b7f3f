#include "ProjectChange.h"

#include <iostream>

#include "ChangeHistory.h"
#include "ChangeSetApply.h"
#include "ChangeSetWriter.h"
#include "CommandLine.h"
#include "ProjectDiff.h"
#include "ProjectModelReader.h"

TProjectChange::TProjectChange(const std::string& strDbPath, std::optional<int32_t> lProjectId, bool bDryRun)
    : Session(strDbPath, bDryRun ? TSqliteHost::TOpenMode::ReadOnly : TSqliteHost::TOpenMode::ReadWrite)
{
    if (!bDryRun)
        Writing.emplace(Database());
    Chosen = Session.ChooseProject(lProjectId);
    CurrentModel = ReadProjectModel(Database(), Chosen.lProjectId);
}

TChangeSet TProjectChange::Finish(const TProjectModel& target, const std::string& strWhat)
{
    const TChangeSet changes = DiffProjects(CurrentModel, target);
    std::cout << (DryRun() ? "Would apply the " : "Applied the ") << strWhat << " to project " << Chosen.lProjectId
              << " '" << Chosen.strName << "' of '" << Session.DbPath() << "'"
              << (DryRun() ? " (dry run, nothing written)" : "") << ":\n";
    TChangeSetWriter::Write(std::cout, changes);
    if (Writing && !changes.Empty()) {
        ApplyChangeSetIn(Database(), changes);
        TChangeHistory(Database()).Record(changes, CommandLineText());
        Writing->Commit();
    }
    return changes;
}
