// TInitCommand: "varnok init NAME" makes an empty project (no group
// addresses, no devices) in the database, creating the database when it is
// missing, so that a CSV list can be imported into it. The new project's id
// is one above the database's highest (1 in a new database); a project of
// the same name is refused. --form stores the form its addresses are shown
// in (varnok form changes it later). It goes in like a JSON import (TJsonImport): on
// failure nothing is left behind.

#include <filesystem>
#include <iostream>
#include <limits>
#include <memory>

#include <nlohmann/json.hpp>

#include "AddressForm.h"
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
    sub.AddFormOption()->description("the form its addresses are shown in: three-level (1/2/5, the default), "
                                     "two-level (1/517) or free (2565)");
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
    TSubcommand::CheckNameArgument(strName);
    const int32_t lProjectId = NewProjectId(sub.DbPath());
    const nlohmann::json skeleton = {
        {"format", "varnok-project"},
        {"version", 2},
        {"project", {{"id", lProjectId}, {"name", strName}, {"addressForm", TAddressForm::Name(sub.Form())}}}};
    TJsonImport::IntoDatabase(sub.DbPath(), skeleton.dump());
    std::cout << "Created project " << lProjectId << " '" << strName << "' in '" << sub.DbPath() << "'.\n";
    return 0;
}

std::unique_ptr<TCommand> MakeInitCommand()
{
    return std::make_unique<TInitCommand>();
}
