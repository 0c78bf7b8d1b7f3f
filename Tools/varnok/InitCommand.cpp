/*
 * Creates an empty project by building a minimal JSON description and sending it through the same
 * TJsonImport that the import command uses. The id and the check for a name already taken come
 * first, from a read-only look at the database if it exists.
 */
#include "InitCommand.h"

#include <filesystem>
#include <iostream>
#include <limits>

#include <nlohmann/json.hpp>

#include "JsonImport.h"
#include "ProjectSession.h"
#include "ToolError.h"

TInitCommand::TInitCommand(CLI::App& parent, std::string& strDbPath)
    : TCommand(parent, "init", "Make an empty project, creating the database when it is missing", strDbPath,
               {TCommandNeeds::TDatabase::Own})
{
    App().add_option("NAME", strName, "the project's name")->required();
}

int32_t TInitCommand::NewProjectId() const
{
    std::error_code error;
    // Only a definite "does not exist" yields id 1; when the check itself fails, the code goes on
    // to open the database.
    if (!std::filesystem::exists(DbPath(), error) && !error)
        return 1;
    TProjectSession session(DbPath(), TSqliteHost::TOpenMode::ReadOnly);
    int32_t lHighest = 0;
    for (const TProjectSummary& project : session.Host().Projects()) {
        if (project.strName == strName)
            throw TToolError("project " + std::to_string(project.lProjectId) + " is named '" + strName + "' already");
        lHighest = std::max(lHighest, project.lProjectId);
    }
    // Tested before adding 1, since overflow of a signed integer is undefined.
    if (lHighest == std::numeric_limits<int32_t>::max())
        throw TToolError("the database has a project of the highest id " + std::to_string(lHighest) +
                         "; no id above it is left");
    // Ids 1 and 4 give 5, as gaps are not filled; a database without projects gives 1.
    return lHighest + 1;
}

int TInitCommand::Run()
{
    // required() still accepts an empty argument, so "" is refused here, before the database is
    // looked at.
    if (strName.empty())
        throw TToolError("the project needs a name", TToolError::iUsageError);
    const int32_t lProjectId = NewProjectId();
    const nlohmann::json skeleton = {{"format", "varnok-project"},
                                     {"version", 1},
                                     {"project", {{"id", lProjectId}, {"name", strName}}}};
    TJsonImport::IntoDatabase(DbPath(), skeleton.dump());
    std::cout << "Created project " << lProjectId << " '" << strName << "' in '" << DbPath() << "'.\n";
    return 0;
}
