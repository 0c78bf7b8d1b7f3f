#include "Command.h"

#include <cstdlib>

TCommand::TCommand(CLI::App& parent, const std::string& strName, const std::string& strDescription,
                   std::string& strDbPath)
    : pApp(parent.add_subcommand(strName, strDescription)), strDbPath(strDbPath)
{
    AddDbOption(*pApp, strDbPath);
}

TCommand::~TCommand() = default;

void TCommand::AddDbOption(CLI::App& app, std::string& strDbPath)
{
    app.add_option("--db", strDbPath, "the project database (default: $VARNOK_DB, else ./project.db)")
        ->envname("VARNOK_DB")
        ->type_name("FILE");
}

void TCommand::AddProjectOption(std::optional<int32_t>& lProjectId)
{
    pApp->add_option("--project", lProjectId, "the project (default: the database's only project)")
        ->type_name("ID");
}

void TCommand::AddDeviceOption(std::optional<int32_t>& lDeviceId, const std::string& strDescription)
{
    pApp->add_option("--device", lDeviceId, strDescription)->type_name("ID");
}
