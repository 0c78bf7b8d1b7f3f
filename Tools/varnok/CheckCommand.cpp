#include "CheckCommand.h"

#include <iostream>

#include <nlohmann/json.hpp>

#include "BoxPrinter.h"
#include "JsonText.h"
#include "ProjectCheck.h"
#include "ProjectSession.h"

namespace {

std::string SummaryText(const TProjectSummary& project, const TProjectCheck& check)
{
    std::string strSummary = "Project " + std::to_string(project.lProjectId) + " '" + project.strName +
                             "': " + std::to_string(check.nDevices) + " devices, " +
                             std::to_string(check.nGroupAddresses) + " group addresses: ";
    if (check.Findings.empty())
        return strSummary + "nothing to report";
    const size_t nFindings = check.Findings.size();
    return strSummary + std::to_string(nFindings) + (nFindings == 1 ? " finding (" : " findings (") +
           check.CountsText() + ")";
}

void WriteJson(std::ostream& out, const TProjectSummary& project, const TProjectCheck& check)
{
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
