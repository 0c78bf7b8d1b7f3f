// TPlanEditor: plans the edits of one project's address plan: it reads what
// an edit touches, checks it, and answers the edit as data (TPlanEdit),
// which ApplyPlanEdit then runs. Planning only reads, so a dry run is a plan
// without the apply.
//
// Plan inside the transaction the edit is applied in, so that the checks
// and the change see the same state. Each plan costs a fixed number of
// statements. Failures are TPlanError (nothing is changed, nothing was):
//   Rename: NotFound; Invalid for a name that is not UTF-8, holds a NUL or
//     is longer than a record keeps (99 bytes).
//   Move: an address moves onto an address, a middle group onto a middle
//     group (1/2/- to 3/4/-), a main group onto a main group, else Invalid
//     (so is a move onto itself); NotFound for a missing source; Collision
//     naming the addresses that are there already. A target group that
//     exists takes the moved addresses (a merge: the source group goes); a
//     missing one is the moved group itself, and missing main and middle
//     groups above a target are made with empty names.
//   Delete: an address, a middle or a main group (Invalid for the whole
//     project); NotFound; Linked naming the uses unless bUnlink, which
//     removes the links too.
#ifndef VARNOKEXT_PROJECT_PLANEDITOR_H
#define VARNOKEXT_PROJECT_PLANEDITOR_H

#include <cstdint>
#include <string>

#include "GroupRangeStore.h"
#include "PlanEdit.h"

class TSqliteDatabase;

class TPlanEditor {
public:
    TPlanEditor(TSqliteDatabase& db, int32_t lProjectId);

    TPlanEdit Rename(const TAddressRange& place, const std::string& strName);
    TPlanEdit Move(const TAddressRange& source, const TAddressRange& target);
    TPlanEdit Delete(const TAddressRange& place, bool bUnlink);

    // The longest name a group record keeps, in bytes.
    static const size_t nMaxNameBytes;

private:
    TPlanEdit Start(TPlanEdit::TKind kind, const TAddressRange& source, const TStoredGroup& group) const;
    // The stored group of the range; TPlanError NotFound when there is none.
    TStoredGroup Existing(const TAddressRange& range);
    // The id of the parent a target group goes under, with Make steps for the
    // main and middle group above it that are missing.
    int32_t TargetParent(const TGroupAddressText& target, TPlanEdit& edit);
    void ExpectNoCollision(const TPlanEdit& edit);
    // The groups a merge of group into there empties: group, and for a main
    // group its middle groups whose number there has too.
    void NoteRemovedGroups(TPlanEdit& edit, const TStoredGroup& group, const TStoredGroup& there);

    TSqliteDatabase& Db;
    TGroupRangeStore Store;
    int32_t lProjectId;
};

#endif
