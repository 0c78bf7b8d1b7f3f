#include "ProjectChange.h"

#include <iostream>

#include "ChangeHistory.h"
#include "ChangeSetApply.h"
#include "ChangeSetWriter.h"
#include "CommandLine.h"
#include "ProjectDiff.h"
#include "ProjectModelReader.h"

TProjectChange::TProjectChange(const std::string& strDbPath, std::optional<int32_t> lProjectId, bool bDryRun,
                               TRead read)
    : Session(strDbPath, bDryRun ? TSqliteHost::TOpenMode::ReadOnly : TSqliteHost::TOpenMode::ReadWrite)
{
    if (!bDryRun)
        Writing.emplace(Database());
    Chosen = Session.ChooseProject(lProjectId);
    CurrentModel = read == TRead::Whole ? ReadProjectModel(Database(), Chosen.lProjectId)
                                        : ReadProjectModelOutline(Database(), Chosen.lProjectId);
}

TChangeSet TProjectChange::Finish(const TProjectModel& target, const std::string& strWhat,
                                  const std::string& strPreface)
{
    const TChangeSet changes = DiffProjects(CurrentModel, target);
    Finish(changes, strWhat, strPreface);
    return changes;
}

void TProjectChange::Finish(const TChangeSet& changes, const std::string& strWhat, const std::string& strPreface)
{
    if (Writing && !changes.Empty()) {
        ApplyChangeSetIn(Database(), changes);
        TChangeHistory(Database()).Record(changes, CommandLineText());
        Writing->Commit();
    }
    // Printed only once committed: "Applied" never names a change that was not made.
    std::cout << strPreface << (DryRun() ? "Would apply the " : "Applied the ") << strWhat << " to project "
              << Chosen.lProjectId << " '" << Chosen.strName << "' of '" << Session.DbPath() << "'"
              << (DryRun() ? " (dry run, nothing written)" : "") << ":\n";
    TChangeSetWriter::Write(std::cout, changes);
}
