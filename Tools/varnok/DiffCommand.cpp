/*
 * Reads two projects, computes the change set from the first to the second and prints it as JSON
 * or as text. Nothing is printed until both reads and the comparison have succeeded, so a bad
 * input leaves standard output empty. The exit code tells scripts the outcome without their having
 * to parse the output.
 */
#include "DiffCommand.h"

#include <iostream>

#include "ChangeSetJson.h"
#include "ChangeSetWriter.h"
#include "JsonText.h"
#include "ProjectDiff.h"
#include "ProjectSource.h"
#include "ToolError.h"

namespace {

constexpr int iEqual = 0;
constexpr int iDifferent = 1;
constexpr int iTrouble = 2;

} // namespace

TDiffCommand::TDiffCommand(CLI::App& parent, std::string& strDbPath)
    : TCommand(parent, "diff", "Show what turns project A into project B (exit code 0 equal, 1 different, 2 error)",
               strDbPath, {TCommandNeeds::TDatabase::Own})
{
    App().add_option("A", strPathA, "a project database or a JSON project")->required()->type_name("FILE");
    App().add_option("B", strPathB, "the other one")->required()->type_name("FILE");
    App()
        .add_option("--project", lProjectId, "the project in a database (default: its only one)")
        ->type_name("ID")
        ->check(StrictId());
    App()
        .add_option("--by", strMatch,
                    "match elements by id (two versions of one project, the default) or by address (projects of "
                    "different origin)")
        ->check(CLI::IsMember({"id", "address"}))
        ->type_name("id|address");
    App().add_flag("--json", bJson, "the change set as JSON");
}

int TDiffCommand::Run()
{
    try {
        const TProjectModel a = ReadProjectSource(strPathA, lProjectId);
        const TProjectModel b = ReadProjectSource(strPathB, lProjectId);
        // The IsMember check has let only "id" and "address" through, so whatever is not "address"
        // here means by id.
        const TChangeSet changes =
            DiffProjects(a, b, strMatch == "address" ? TProjectMatch::ByAddress : TProjectMatch::ById);
        if (bJson) {
            // ordered_json keeps the keys in the order they are set here; plain json would sort
            // them by name.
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
        return changes.Empty() ? iEqual : iDifferent;
    } catch (const std::exception& error) { // as diff(1): every trouble is 2
        // Rethrown with code 2 whatever code the original error carried: a 1 getting through would
        // read as "the projects differ".
        throw TToolError(error.what(), iTrouble);
    }
}
