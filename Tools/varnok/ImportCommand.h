// TImportCommand: "varnok import" reads a project into the database.
//
// "import FILE.json" imports a JSON project description into the database,
// creating the database file when it is missing; "import --csv FILE" adds
// the group addresses of a CSV list to an existing project; "-" for either
// file reads standard input. The host
// validates everything first and imports in one transaction: on any failure
// the database is as it was (TJsonImport: a failed import into a missing
// database leaves no file).
#ifndef VARNOK_TOOL_IMPORTCOMMAND_H
#define VARNOK_TOOL_IMPORTCOMMAND_H

#include "Command.h"

class TImportCommand : public TCommand {
public:
    TImportCommand(CLI::App& parent, std::string& strDbPath);

protected:
    int Run() override;

private:
    void ImportCsv(const std::string& strText);

    std::string strJsonPath;
    std::string strCsvPath;
    std::optional<int32_t> lProjectId;
};

#endif
