// TCheckCommand: "varnok check" looks for what stands in the way of a
// project before it goes to the building (TProjectCheck): one line per
// finding, "ELEMENT: what is wrong", then a summary line; with --json one
// document {"project", "findings": [...], "summary"}, each finding an object
// {"kind", then what it names ("devices", "deviceObjects", "groupAddresses",
// ...: lists of {"id", ...}), "element", "text"}. --only KIND... looks for
// those kinds alone, --skip KIND... for all others, --plan leaves out the
// kinds that need devices (for an address plan before its devices are
// chosen); --form writes the addresses in that form. Notes (worth knowing,
// no finding) follow the findings as "note: ELEMENT: text" lines, with
// --json as "notes" when there are any. Exit code 0 when there is nothing to
// report, 1 when there are findings (so a script can stop on them). Only
// reads the database, except with --fill-types: then the group addresses
// without a value type whose linked objects agree on one take it (a line
// each; --dry-run only lists them), in one transaction, and nothing else is
// looked for.

#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>

#include <nlohmann/json.hpp>

#include "BoxPrinter.h"
#include "Command.h"
#include "CommandLine.h"
#include "CountedText.h"
#include "FindingCounts.h"
#include "JsonText.h"
#include "ProjectCheck.h"
#include "ValueTypeCheck.h"
#include "ProjectSession.h"
#include "RecordedChange.h"
#include "Subcommand.h"
#include "ToolError.h"

namespace {

class TCheckCommand : public TCommand {
public:
    void Declare(TSubcommand& sub) override;
    int Run(TSubcommand& sub) override;

private:
    std::set<std::string> ChosenKinds() const;
    int FillTypes(TSubcommand& sub) const;

    bool bFillTypes = false;
    bool bDryRun = false;
    bool bJson = false;
    bool bPlan = false;
    std::vector<std::string> OnlyKinds;
    std::vector<std::string> SkippedKinds;
};

std::string SummaryText(const TProjectSummary& project, const TProjectCheck& check, const TFindingCounts& counts)
{
    std::string strSummary = "Project " + std::to_string(project.lProjectId) + " '" + project.strName +
                             "': " + CountedText(check.nDevices, "device") + ", " +
                             CountedText(check.nGroupAddresses, "group address", "group addresses") + ": ";
    if (counts.Total() == 0)
        return strSummary + "nothing to report";
    return strSummary + CountedText(counts.Total(), "finding") + " (" + counts.Text() + ")";
}

// The JSON members of what a finding names, one list per role.
const char* RoleMember(TFindingRef::TRole role)
{
    switch (role) {
    case TFindingRef::TRole::Device:
        return "devices";
    case TFindingRef::TRole::DeviceObject:
        return "deviceObjects";
    case TFindingRef::TRole::GroupAddress:
        return "groupAddresses";
    case TFindingRef::TRole::MainGroup:
        return "mainGroups";
    case TFindingRef::TRole::MiddleGroup:
        return "middleGroups";
    case TFindingRef::TRole::SubGroupId:
        return "missingSubGroupIds";
    case TFindingRef::TRole::CommObject:
        return "commObjects";
    case TFindingRef::TRole::Parameter:
        return "parameters";
    case TFindingRef::TRole::DeviceParameter:
        return "deviceParameters";
    }
    return "elements";
}

nlohmann::ordered_json RefJson(const TFindingRef& ref)
{
    nlohmann::ordered_json json = {{"id", ref.lId}};
    if (!ref.strAddress.empty())
        json["address"] = ref.strAddress;
    if (ref.wValue)
        json["value"] = *ref.wValue;
    if (ref.lNumber)
        json["number"] = *ref.lNumber;
    if (!ref.strName.empty())
        json["name"] = ref.strName;
    return json;
}

nlohmann::ordered_json FindingJson(const TFinding& finding)
{
    nlohmann::ordered_json json = {{"kind", finding.strKind}};
    for (const TFindingRef& ref : finding.Refs) {
        nlohmann::ordered_json& list = json[RoleMember(ref.Role)];
        const nlohmann::ordered_json item = RefJson(ref);
        if (std::find(list.begin(), list.end(), item) == list.end())
            list.push_back(item);
    }
    json["element"] = finding.strElement;
    json["text"] = finding.strText;
    return json;
}

// A member's JSON text as JsonText writes it at that depth of a document.
void WriteIndented(std::ostream& out, const nlohmann::ordered_json& value, const char* szIndent)
{
    const std::string strText = JsonText(value);
    for (const char c : strText) {
        out << c;
        if (c == '\n')
            out << szIndent;
    }
}

// A list member of the document, one finding at a time.
void WriteJsonList(std::ostream& out, const char* szName, const std::function<void(const TProjectCheck::TVisit&)>& each)
{
    out << "  \"" << szName << "\": [";
    bool bFirst = true;
    each([&](const TFinding& finding) {
        out << (bFirst ? "\n    " : ",\n    ");
        bFirst = false;
        WriteIndented(out, FindingJson(finding), "    ");
    });
    out << (bFirst ? "]" : "\n  ]");
}

// The document JsonText would write of {"project", "findings", "notes", "summary"},
// written finding by finding.
TFindingCounts WriteJson(std::ostream& out, const TProjectSummary& project, const TProjectCheck& check)
{
    out << "{\n  \"project\": ";
    WriteIndented(out, {{"id", project.lProjectId}, {"name", project.strName}}, "  ");
    out << ",\n";
    TFindingCounts counts;
    WriteJsonList(out, "findings", [&](const TProjectCheck::TVisit& visit) {
        check.ForEachFinding([&](const TFinding& finding) {
            counts.Add(finding);
            visit(finding);
        });
    });
    if (!check.Notes.empty()) {
        out << ",\n";
        WriteJsonList(out, "notes", [&](const TProjectCheck::TVisit& visit) {
            for (const TFinding& note : check.Notes)
                visit(note);
        });
    }
    out << ",\n  \"summary\": ";
    WriteIndented(out, SummaryText(project, check, counts), "  ");
    out << "\n}\n";
    return counts;
}

TFindingCounts WriteLines(std::ostream& out, const TProjectSummary& project, const TProjectCheck& check)
{
    TFindingCounts counts;
    check.ForEachFinding([&](const TFinding& finding) {
        counts.Add(finding);
        out << finding.strElement << ": " << finding.strText << "\n";
    });
    for (const TFinding& note : check.Notes)
        out << "note: " << note.strElement << ": " << note.strText << "\n";
    out << SummaryText(project, check, counts) << "\n";
    return counts;
}

std::vector<std::string> KindNames()
{
    std::vector<std::string> names;
    for (const TCheckKind& kind : TProjectCheck::Kinds())
        names.push_back(kind.szName);
    return names;
}

} // namespace

void TCheckCommand::Declare(TSubcommand& sub)
{
    CLI::App& app = sub.App();
    app.add_flag("--json", bJson, "print JSON instead of lines");
    app.add_flag("--plan", bPlan, "check the address plan alone: leave out what needs devices");
    CLI::Option* pPlan = app.get_option("--plan");
    CLI::Option* pOnly = app.add_option("--only", OnlyKinds, "look for these kinds of finding alone")
                             ->type_name("KIND")
                             ->expected(1, -1)
                             ->delimiter(',')
                             ->check(CLI::IsMember(KindNames()));
    CLI::Option* pSkip = app.add_option("--skip", SkippedKinds, "leave these kinds of finding out")
        ->type_name("KIND")
        ->expected(1, -1)
        ->delimiter(',')
        ->check(CLI::IsMember(KindNames()))
        ->excludes(pOnly);
    sub.AddFormOption();
    CLI::Option* pFill = app.add_flag("--fill-types", bFillTypes,
                                      "give each group address without a value type the type its linked objects "
                                      "agree on (and look for nothing else)")
                                ->excludes(pOnly)
                                ->excludes(pSkip)
                                ->excludes(pPlan);
    app.add_flag("--dry-run", bDryRun, "with --fill-types: list what would be filled, write nothing")->needs(pFill);
}

int TCheckCommand::FillTypes(TSubcommand& sub) const
{
    TSqliteHost& host = sub.Session().Host();
    // Read row by row: neither the export nor every device's objects are held.
    const TValueTypeCheck valueTypes(host, sub.Project().lProjectId, sub.Form());
    const std::vector<TValueTypeCheck::TFill> fills = valueTypes.Fills();
    size_t nStored = 0;
    if (!bDryRun) { // kept in the history, so that undo reverts it
        TRecordedChange recorded(host.Database(), sub.Project().lProjectId, TModelScope::AllGroups());
        nStored = TValueTypeCheck::Apply(host.Database(), fills);
        recorded.Commit(CommandLineText());
    }
    // Printed only once committed: "set" never names a type that was not stored.
    for (const TValueTypeCheck::TFill& fill : fills)
        std::cout << (bDryRun ? "would set " : "set ") << fill.strElement << ": " << fill.Type.ToString() << ", as "
                  << CountedText(fill.nObjects, "linked object has", "linked objects have") << "\n";
    std::cout << (bDryRun ? "Would fill " : "Filled ")
              << CountedText(bDryRun ? fills.size() : nStored, "value type", "value types") << " in project "
              << sub.Project().lProjectId << " '" << sub.Project().strName << "' of '" << sub.DbPath() << "'"
              << (bDryRun ? " (dry run, nothing written)" : "") << ".\n";
    return 0;
}

std::set<std::string> TCheckCommand::ChosenKinds() const
{
    std::set<std::string> kinds;
    for (const TCheckKind& kind : TProjectCheck::Kinds()) {
        const bool bListed = std::find(OnlyKinds.begin(), OnlyKinds.end(), kind.szName) != OnlyKinds.end();
        if (bPlan && kind.bNeedsDevices && bListed)
            throw TToolError(std::string(kind.szName) + " needs devices, which --plan leaves out",
                             TToolError::iUsageError);
        if (!OnlyKinds.empty() && !bListed)
            continue;
        if (std::find(SkippedKinds.begin(), SkippedKinds.end(), kind.szName) != SkippedKinds.end())
            continue;
        if (bPlan && kind.bNeedsDevices)
            continue;
        kinds.insert(kind.szName);
    }
    if (kinds.empty())
        throw TToolError("no kind of finding is left to look for", TToolError::iUsageError);
    return kinds;
}

int TCheckCommand::Run(TSubcommand& sub)
{
    if (bFillTypes)
        return FillTypes(sub);
    TProjectCheck::TOptions options;
    options.Kinds = ChosenKinds();
    options.Form = sub.Form();
    options.pBoxes = &sub.Boxes();
    sub.Session().Host().CheckIntegrity();
    const TProjectCheck check(sub.Session().Host(), sub.Project(), options);
    sub.Session().ExpectSoundReads();
    // Everything is read: the findings are made as they are written.
    const TFindingCounts counts =
        bJson ? WriteJson(std::cout, sub.Project(), check) : WriteLines(std::cout, sub.Project(), check);
    return counts.Total() == 0 ? 0 : 1;
}

std::unique_ptr<TCommand> MakeCheckCommand()
{
    return std::make_unique<TCheckCommand>();
}
