/*
 * Carries an edit from the command line to the printed result: the derived class plans it,
 * RunPlanEdit executes it and TPlanEditWriter shows the outcome. Refusals come back as TPlanError
 * and are turned into tool errors with a fitting exit code. Run relies on the options set up in
 * Declare.
 */
#include "PlanEditCommand.h"

#include <iostream>

#include <CLI/CLI.hpp>

#include "CommandLine.h"
#include "PlanEditRun.h"
#include "PlanEditWriter.h"
#include "PlanError.h"
#include "ProjectSession.h"
#include "Subcommand.h"
#include "ToolError.h"

void TPlanEditCommand::Declare(TSubcommand& sub)
{
    sub.App().add_flag("--dry-run", bDryRun, "print what would change and change nothing");
    sub.App().add_flag("--json", bJson, "print JSON instead of text");
    sub.AddFormOption();
}

void TPlanEditCommand::AddPlaceArgument(TSubcommand& sub, std::string& strPlace)
{
    sub.App().add_option("ADDRESS", strPlace, "the address or range: 1/2/5, 1/517, 2565, 1/2/-, 1/-/- or 1/-")
        ->required();
}

int TPlanEditCommand::Run(TSubcommand& sub)
{
    const TGrpAddrForm form = sub.Form();
    TPlanEdit edit;
    try {
        // Plan is passed as a callback because the editor it needs is supplied by RunPlanEdit.
        edit = RunPlanEdit(
            sub.Session().Host(), sub.Project().lProjectId, [&](TPlanEditor& editor) { return Plan(editor, form); },
            bDryRun, CommandLineText());
    } catch (const TPlanError& error) {
        // Handled apart to add the hint about --unlink, which the planner's own message lacks.
        if (error.Kind == TPlanError::TKind::Linked)
            throw TToolError(std::string(error.what()) + " (--unlink removes the links too)");
        throw TToolError(error.what(),
                         error.Kind == TPlanError::TKind::Invalid ? TToolError::iUsageError : TToolError::iFailure);
    }
    // Reached after success alone, so a refused edit prints no partial result.
    const TPlanEditWriter writer(edit, form, bDryRun, sub.DbPath());
    if (bJson)
        writer.WriteJson(std::cout);
    else
        writer.WriteText(std::cout);
    return 0;
}
