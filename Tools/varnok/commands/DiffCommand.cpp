// TDiffCommand: "varnok diff A B" shows what turns project A into project B.
//
// A and B are each a project database (--project ID chooses the project in
// both, default: each one's only project) or a JSON project description.
// --by id (default: two versions of one project) or --by address (projects
// of different origin) chooses how elements are matched (DiffProjects).
// Text as a reviewer reads it (TChangeSetWriter), or --json. Exit codes as
// diff(1): 0 the projects are equal, 1 they differ, 2 an error (a side that
// is no project, projects of different address forms, a wrong command
// line). Reads only.

#include <iostream>
#include <memory>

#include "ChangeSetJson.h"
#include "ChangeSetWriter.h"
#include "Command.h"
#include "JsonText.h"
#include "ProjectDiff.h"
#include "ProjectSource.h"
#include "Subcommand.h"
#include "ToolError.h"

namespace {

class TDiffCommand : public TCommand {
public:
    void Declare(TSubcommand& sub) override;
    int Run(TSubcommand& sub) override;

private:
    std::string strPathA, strPathB;
    std::optional<int32_t> lProjectId;
    std::string strMatch = "id";
    bool bJson = false;
};

constexpr int iEqual = 0;
constexpr int iDifferent = 1;
constexpr int iTrouble = 2;

} // namespace

void TDiffCommand::Declare(TSubcommand& sub)
{
    CLI::App& app = sub.App();
    app.add_option("A", strPathA, "a project database or a JSON project")->required()->type_name("FILE");
    app.add_option("B", strPathB, "the other one")->required()->type_name("FILE");
    app.add_option("--project", lProjectId, "the project in a database (default: its only one)")
        ->type_name("ID")
        ->check(TSubcommand::StrictId());
    app.add_option("--by", strMatch,
                   "match elements by id (two versions of one project, the default) or by address (projects of "
                   "different origin)")
        ->check(CLI::IsMember({"id", "address"}))
        ->type_name("id|address");
    app.add_flag("--json", bJson, "the change set as JSON");
}

int TDiffCommand::Run(TSubcommand&)
{
    bool bEqual = false;
    try {
        TProjectSource sourceA(strPathA, lProjectId);
        TProjectModel a = strMatch == "id" ? sourceA.Outline() : sourceA.Model();
        TProjectSource sourceB(strPathB, lProjectId);
        TProjectModel b = strMatch == "id" ? sourceB.Outline() : sourceB.Model();
        // By id, the devices' rows (most of a large project) are compared one
        // device at a time; by address the links follow renumbered groups.
        const TChangeSet changes =
            strMatch == "id"
                ? DiffProjectsDeviceByDevice(
                      a, b, [&sourceA](TProjectModel& model, int32_t lId) { sourceA.AddDeviceRows(model, lId); },
                      [&sourceB](TProjectModel& model, int32_t lId) { sourceB.AddDeviceRows(model, lId); })
                : DiffProjects(a, b, TProjectMatch::ByAddress);
        if (bJson) {
            nlohmann::ordered_json document;
            document["a"] = strPathA;
            document["b"] = strPathB;
            document["by"] = strMatch;
            document["equal"] = changes.Empty();
            document["summary"] = TChangeSetWriter::Summary(changes);
            document["changeSet"] = ChangeSetAsJson(changes);
            std::cout << JsonText(document);
        } else {
            std::cout << "Project " << a.lProjectId << " '" << a.strName << "' in '" << strPathA << "' -> project "
                      << b.lProjectId << " '" << b.strName << "' in '" << strPathB << "', by " << strMatch << "\n";
            TChangeSetWriter::Write(std::cout, changes);
        }
        bEqual = changes.Empty();
    } catch (const std::exception& error) { // as diff(1): every trouble is 2
        throw TToolError(error.what(), iTrouble);
    }
    if (!std::cout.flush()) { // checked here: main's check would exit 1, "different"
        std::cout.clear();
        throw TToolError("cannot write to standard output", iTrouble);
    }
    return bEqual ? iEqual : iDifferent;
}

std::unique_ptr<TCommand> MakeDiffCommand()
{
    return std::make_unique<TDiffCommand>();
}
