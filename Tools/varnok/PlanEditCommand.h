// TPlanEditCommand: the part the commands that edit a plan (rename, move,
// delete) share.
//
// Declares --dry-run, --json and --form (the addresses shown; with
// two-level, "1/0" names that address); Run() plans and applies the edit the
// derived class asks for (Plan) through RunPlanEdit: one transaction, a line
// in the project's log file, then prints what changed (TPlanEditWriter).
// With --dry-run the same is printed and nothing is written. A refused edit
// (TPlanError) is exit code 2 when the request itself is wrong (Invalid),
// else 1; the database is then unchanged.
#ifndef VARNOK_TOOL_PLANEDITCOMMAND_H
#define VARNOK_TOOL_PLANEDITCOMMAND_H

#include <string>

#include "Command.h"
#include "GroupAddressLayout.h"
#include "PlanEdit.h"
#include "PlanEditor.h"

class TPlanEditCommand : public TCommand {
public:
    void Declare(TSubcommand& sub) override;
    int Run(TSubcommand& sub) override;

protected:
    // The ADDRESS argument of an edit of one address or range (required).
    static void AddPlaceArgument(TSubcommand& sub, std::string& strPlace);
    // The edit, planned by the editor; form is the one given with --form.
    virtual TPlanEdit Plan(TPlanEditor& editor, TGrpAddrForm form) = 0;

private:
    bool bDryRun = false;
    bool bJson = false;
};

#endif
