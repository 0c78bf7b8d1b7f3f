// TProjectChange: a change of a project given as the state it leads to (an
// update from a list, a merge): the project is read, the change set from it
// to the new state computed, printed as `diff` prints it and applied, all
// in one write transaction, so nothing can come between the read and the
// write. A dry run reads one snapshot and prints the same change set
// without writing.
//
// The constructor opens the database (TProjectSession) and chooses the
// project; Current() is the project as read, whole or as its outline
// (ReadProjectModelOutline, for a caller that reads the devices' rows one
// device at a time from Database() and works out the change set itself);
// Finish() prints the heading line and the change set and, unless it is a
// dry run or empty, first applies it, records it in the history with the
// command line and commits both, so nothing is printed for a change that
// was not made. Any failure before the commit leaves the database as it
// was.
#ifndef VARNOK_TOOL_PROJECTCHANGE_H
#define VARNOK_TOOL_PROJECTCHANGE_H

#include <cstdint>
#include <optional>
#include <string>

#include "ChangeSet.h"
#include "ProjectModel.h"
#include "ProjectSession.h"
#include "SqliteTransaction.h"

class TProjectChange {
public:
    enum class TRead { Whole, Outline };

    TProjectChange(const std::string& strDbPath, std::optional<int32_t> lProjectId, bool bDryRun,
                   TRead read = TRead::Whole);

    const TProjectSummary& Project() const { return Chosen; }
    TSqliteDatabase& Database() { return Session.Host().Database(); }
    const TProjectModel& Current() const { return CurrentModel; }
    TProjectModel& Current() { return CurrentModel; }
    bool DryRun() const { return !Writing; }

    // strWhat names the change for the heading ("update from 'list.csv'"),
    // strPreface is printed before the heading. Returns the change set
    // (applied unless a dry run): the one from the whole project read to
    // target.
    TChangeSet Finish(const TProjectModel& target, const std::string& strWhat, const std::string& strPreface = "");
    // The same with the change set given (from the project as read).
    void Finish(const TChangeSet& changes, const std::string& strWhat, const std::string& strPreface = "");

private:
    TProjectSession Session;
    std::optional<TSqliteTransaction> Writing;
    TProjectSummary Chosen;
    TProjectModel CurrentModel;
};

#endif
