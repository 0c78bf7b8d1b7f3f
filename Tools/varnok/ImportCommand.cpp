/*
 * Brings a JSON project or a CSV address list into a database. Run() reads the whole input before
 * it touches the database, so an unreadable file fails early. The JSON path leaves opening the
 * database to TJsonImport, which may have to create it; the CSV path opens a session itself, since
 * it needs an existing project to add to.
 */
#include "ImportCommand.h"

#include <iostream>

#include "CountedText.h"
#include "FileText.h"
#include "GroupAddressCsv.h"
#include "JsonImport.h"
#include "ProjectSession.h"
#include "ToolError.h"

namespace {

// The input as the summary names it.
std::string ShownInputName(const std::string& strPath)
{
    return strPath == "-" ? "standard input" : "'" + strPath + "'";
}

} // namespace

TImportCommand::TImportCommand(CLI::App& parent, std::string& strDbPath)
    : TCommand(parent, "import", "Import a JSON project, or a CSV list of group addresses", strDbPath,
               {TCommandNeeds::TDatabase::Own})
{
    CLI::Option* pJson =
        App().add_option("FILE.json", strJsonPath, "the JSON project description to import (- reads standard input)")->type_name("FILE");
    CLI::Option* pCsv = App().add_option("--csv", strCsvPath,
                                         "import group addresses from a CSV file (address;name per line; - reads standard input)")
                            ->type_name("FILE");
    // Giving both inputs fails in the parse; giving neither passes it, so Run() checks for that.
    pJson->excludes(pCsv);
    App().add_option("--project", lProjectId, "with --csv: the project (default: the database's only project)")
        ->type_name("ID")
        ->check(StrictId())
        ->needs(pCsv);
}

int TImportCommand::Run()
{
    if (strJsonPath.empty() && strCsvPath.empty())
        throw TToolError("import needs a FILE.json or --csv FILE", TToolError::iUsageError);
    // A non-empty strCsvPath selects CSV here and again below, so the two tests must stay alike.
    const std::string strText = TFileText::Read(strCsvPath.empty() ? strJsonPath : strCsvPath);
    if (!strCsvPath.empty()) {
        ImportCsv(strText);
        return 0;
    }
    const std::string strSummary = TJsonImport::IntoDatabase(DbPath(), strText);
    std::cout << "Imported " << ShownInputName(strJsonPath) << " into '" << DbPath() << "'.\n" << strSummary;
    return 0;
}

void TImportCommand::ImportCsv(const std::string& strText)
{
    TProjectSession session(DbPath(), TSqliteHost::TOpenMode::ReadWrite);
    // Without --project this settles on the database's only project; from here on the chosen id
    // counts, not the optional one.
    const TProjectSummary project = session.ChooseProject(lProjectId);
    const size_t nCount = ImportGroupAddressCsv(session.Host(), project.lProjectId, strText);
    std::cout << "Imported " << CountedText(nCount, "group address", "group addresses") << " from "
              << ShownInputName(strCsvPath) << " into project " << project.lProjectId << " '" << project.strName
              << "' of '" << DbPath() << "'.\n";
}
