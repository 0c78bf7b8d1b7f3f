// TInitCommand: "varnok init NAME" makes an empty project (no group
// addresses, no devices) in the database, creating the database when it is
// missing, so that a CSV list can be imported into it. The new project's id
// is one above the database's highest (1 in a new database); a project of
// the same name is refused. It goes in like a JSON import (TJsonImport): on
// failure nothing is left behind.

#include <filesystem>
#include <iostream>
#include <limits>
#include <memory>

#include <nlohmann/json.hpp>

#include "Command.h"
#include "JsonImport.h"
#include "ProjectSession.h"
#include "Subcommand.h"
#include "ToolError.h"

namespace {

class TInitCommand : public TCommand {
public:
    void Declare(TSubcommand& sub) override;
    int Run(TSubcommand& sub) override;

private:
    int32_t NewProjectId(const std::string& strDbPath) const;

    std::string strName;
};

} // namespace

void TInitCommand::Declare(TSubcommand& sub)
{
    sub.App().add_option("NAME", strName, "the project's name")->required();
}

int32_t TInitCommand::NewProjectId(const std::string& strDbPath) const
{
    std::error_code error;
    if (!std::filesystem::exists(strDbPath, error) && !error)
        return 1;
    TProjectSession session(strDbPath, TSqliteHost::TOpenMode::ReadOnly);
    int32_t lHighest = 0;
    for (const TProjectSummary& project : session.Host().Projects()) {
        if (project.strName == strName)
            throw TToolError("project " + std::to_string(project.lProjectId) + " is named '" + strName + "' already");
        lHighest = std::max(lHighest, project.lProjectId);
    }
    if (lHighest == std::numeric_limits<int32_t>::max())
        throw TToolError("the database has a project of the highest id " + std::to_string(lHighest) +
                         "; no id above it is left");
    return lHighest + 1;
}

int TInitCommand::Run(TSubcommand& sub)
{
    if (strName.empty())
        throw TToolError("the project needs a name", TToolError::iUsageError);
    const int32_t lProjectId = NewProjectId(sub.DbPath());
    const nlohmann::json skeleton = {{"format", "varnok-project"},
                                     {"version", 1},
                                     {"project", {{"id", lProjectId}, {"name", strName}}}};
    TJsonImport::IntoDatabase(sub.DbPath(), skeleton.dump());
    std::cout << "Created project " << lProjectId << " '" << strName << "' in '" << sub.DbPath() << "'.\n";
    return 0;
}

std::unique_ptr<TCommand> MakeInitCommand()
{
    return std::make_unique<TInitCommand>();
}
