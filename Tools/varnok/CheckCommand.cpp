/*
 * Runs the project check and prints its findings as lines or as one JSON document. Run goes
 * through the integrity check, the project check and the test for sound reads before it writes
 * anything. Both output forms take their closing sentence from SummaryText, so they word the
 * result alike. The exit code depends only on whether there are findings, not on the output form.
 */
#include "CheckCommand.h"

#include <iostream>

#include <nlohmann/json.hpp>

#include "BoxPrinter.h"
#include "CountedText.h"
#include "JsonText.h"
#include "ProjectCheck.h"
#include "ProjectSession.h"

namespace {

// Devices and group addresses are counted even when there are no findings, so the line shows how
// much was looked at.
std::string SummaryText(const TProjectSummary& project, const TProjectCheck& check)
{
    std::string strSummary = "Project " + std::to_string(project.lProjectId) + " '" + project.strName +
                             "': " + CountedText(check.nDevices, "device") + ", " +
                             CountedText(check.nGroupAddresses, "group address", "group addresses") + ": ";
    if (check.Findings.empty())
        return strSummary + "nothing to report";
    return strSummary + CountedText(check.Findings.size(), "finding") + " (" + check.CountsText() + ")";
}

void WriteJson(std::ostream& out, const TProjectSummary& project, const TProjectCheck& check)
{
    // Made as an array from the start, because a default JSON value is null: without findings the
    // document then holds [] rather than null.
    nlohmann::ordered_json findings = nlohmann::ordered_json::array();
    for (const TFinding& finding : check.Findings)
        findings.push_back({{"kind", finding.strKind}, {"element", finding.strElement}, {"text", finding.strText}});
    out << JsonText({{"project", {{"id", project.lProjectId}, {"name", project.strName}}},
                     {"findings", std::move(findings)},
                     {"summary", SummaryText(project, check)}})
        << "\n";
}

} // namespace

TCheckCommand::TCheckCommand(CLI::App& parent, std::string& strDbPath, TBoxPrinter& boxes)
    : TCommand(parent, "check", "Look for problems in a project: one line per finding, exit code 1 if any",
               strDbPath, {TCommandNeeds::TDatabase::Read, TCommandNeeds::TProject::Chosen}),
      Boxes(boxes)
{
    App().add_flag("--json", bJson, "print JSON instead of lines");
}

int TCheckCommand::Run()
{
    Session().Host().CheckIntegrity();
    const TProjectCheck check(Session().Host(), Project(), &Boxes);
    // Must follow the check, whose reads it judges, and precede the output: if it throws, no
    // findings have been printed yet.
    Session().ExpectSoundReads();
    if (bJson) {
        WriteJson(std::cout, Project(), check);
    } else {
        for (const TFinding& finding : check.Findings)
            std::cout << finding.strElement << ": " << finding.strText << "\n";
        std::cout << SummaryText(Project(), check) << "\n";
    }
    return check.Findings.empty() ? 0 : 1;
}
