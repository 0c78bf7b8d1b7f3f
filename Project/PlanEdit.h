// TPlanEdit: one edit of a project's address plan as data: what was asked,
// the steps that do it and everything it changes, in ids.
//
// The steps are whole-group changes (TGroupRangeStore): each costs a fixed
// number of statements however many addresses the group holds, and sub
// group ids never change, so the links of device objects follow a move.
// The lists name every address and link the edit changes, with their old
// and new places, for the output, the log and the history of changes.
//
// ApplyPlanEdit runs the steps inside the caller's transaction; it begins
// and commits none, so a caller can apply several edits (or record them)
// in one. An edit is planned (TPlanEditor) against the same database state
// it is applied to; applied to another, a step may fail on a key
// (THostError), which the caller's rollback undoes.
#ifndef VARNOKEXT_PROJECT_PLANEDIT_H
#define VARNOKEXT_PROJECT_PLANEDIT_H

#include <cstdint>
#include <string>
#include <vector>

#include "AddressRange.h"
#include "GroupRangeStore.h"

class TSqliteDatabase;

struct TPlanStep {
    enum class TOp {
        Make,   // the row Group (id, parent, number, name)
        Rename, // Group.lId of Group.Level gets Group.strName
        Move,   // Group.lId goes under Group.lParentId as Group.lNumber
        Merge,  // what Group.lId holds joins lIntoId (same level), then Group.lId goes
        Unlink, // every link to the addresses Group.lId holds
        Delete, // Group.lId with everything it holds
    };
    TOp Op = TOp::Rename;
    TStoredGroup Group;
    int32_t lIntoId = 0;
};

// An address a move takes elsewhere; its id stays.
struct TMovedAddress {
    int32_t lId = 0;
    TGroupAddressText From;
    TGroupAddressText To;
    std::string strName;
};

// A group a move into an existing group empties and removes.
struct TRemovedGroup {
    TAddressRange Place;
    TStoredGroup Group;
};

struct TPlanEdit {
    enum class TKind { Rename, Move, Delete };

    TKind Kind = TKind::Rename;
    int32_t lProjectId = 0;
    TAddressRange Source;       // the address or group edited
    TAddressRange Target;       // Move: where it goes
    std::string strOldName;     // the name of the address or group edited
    std::string strNewName;     // Rename
    std::vector<TPlanStep> Steps;
    std::vector<TMovedAddress> Moved;    // Move: every address of the source
    std::vector<TStoredAddress> Deleted; // Delete: every address removed
    std::vector<TStoredUse> Unlinked;    // Delete: the links removed with them
    std::vector<TRemovedGroup> Removed;  // Move into an existing group: the groups emptied and removed

    // "main group 1/-/- 'Lighting' (id 101), middle group 1/0/- 'Hall' (id
    // 1010)": the groups Removed names; "" when there are none.
    std::string RemovedText(TGrpAddrForm form = TGrpAddrForm::ThreeLevel) const;

    // One line naming the change, as the log file keeps it: "rename 1/2/5
    // 'Bath' to 'Bathroom'", "move 1/-/- 'Lighting' to 5/-/- (4 group
    // addresses, ids kept)", with "; removed ..." after "ids kept" when a
    // move empties groups, "delete 1/2/- 'Upstairs' (2 group addresses,
    // 1 link)".
    std::string Summary(TGrpAddrForm form = TGrpAddrForm::ThreeLevel) const;
};

// Runs the edit's steps in order, in the caller's transaction. THostError
// when the database refuses a step.
void ApplyPlanEdit(TSqliteDatabase& db, const TPlanEdit& edit);

#endif
