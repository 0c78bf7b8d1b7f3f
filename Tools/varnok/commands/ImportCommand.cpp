// TImportCommand: "varnok import" reads a project into the database.
//
// "import FILE.json" imports a JSON project description into the database,
// creating the database file when it is missing; "import --csv FILE" adds
// the group addresses of a CSV list, "import --xml FILE" those of an XML
// address export, to an existing project; "-" for any file reads standard
// input. The host
// validates everything first and imports in one transaction: on any failure
// the database is as it was (TJsonImport: a failed import into a missing
// database leaves no file).
//
// "import --update FILE" (or --update --csv FILE) takes the file as the new
// state of the project's address plan (UpdatedPlan): new addresses are
// added, changed names renamed, with --remove-absent the addresses the file
// lacks removed (linked ones only with --remove-links). It prints the change
// set and applies it in one transaction; --dry-run prints exactly the same
// change set and writes nothing.

#include <iostream>
#include <memory>

#include "Command.h"
#include "CommandLine.h"
#include "CountedText.h"
#include "FileText.h"
#include "GroupAddressCsv.h"
#include "GroupAddressXml.h"
#include "JsonImport.h"
#include "PlanUpdate.h"
#include "ProjectChange.h"
#include "ProjectModelReader.h"
#include "ProjectSession.h"
#include "RecordedChange.h"
#include "Subcommand.h"
#include "ToolError.h"

namespace {

class TImportCommand : public TCommand {
public:
    void Declare(TSubcommand& sub) override;
    int Run(TSubcommand& sub) override;

private:
    void ImportCsv(const std::string& strDbPath, const std::string& strText);
    void ImportXml(const std::string& strDbPath, const std::string& strText);
    void Update(const std::string& strDbPath, const std::string& strText);

    std::string strJsonPath;
    std::string strCsvPath;
    std::string strXmlPath;
    std::optional<int32_t> lProjectId;
    bool bUpdate = false;
    TPlanUpdateOptions UpdateOptions;
    bool bDryRun = false;
};

// The input as the summary names it.
std::string ShownInputName(const std::string& strPath)
{
    return strPath == "-" ? "standard input" : "'" + strPath + "'";
}

} // namespace

void TImportCommand::Declare(TSubcommand& sub)
{
    CLI::App& app = sub.App();
    CLI::Option* pJson =
        app.add_option("FILE.json", strJsonPath, "the JSON project description to import (- reads standard input)")
            ->type_name("FILE");
    CLI::Option* pCsv =
        app.add_option("--csv", strCsvPath,
                       "import group addresses from a CSV file (an address list of the layout 1/1, 3/1 or 3/3, or "
                       "address;name per line; - reads standard input)")
            ->type_name("FILE");
    CLI::Option* pXml =
        app.add_option("--xml", strXmlPath,
                       "import group addresses from an XML address export (GroupAddress-Export with nested "
                       "GroupRange elements; - reads standard input)")
            ->type_name("FILE");
    pJson->excludes(pCsv)->excludes(pXml);
    pCsv->excludes(pXml);
    CLI::Option* pProject =
        app.add_option("--project", lProjectId,
                       "with --csv, --xml or --update: the project (default: the database's only project)")
            ->type_name("ID")
            ->check(TSubcommand::StrictId());
    CLI::Option* pUpdate = app.add_flag("--update", bUpdate,
                                        "take the file as the new state of the address plan: add new addresses, "
                                        "rename changed ones");
    pUpdate->excludes(pXml);
    CLI::Option* pRemoveAbsent =
        app.add_flag("--remove-absent", UpdateOptions.bRemoveAbsent,
                     "with --update: remove the addresses the file lacks (linked ones only with --remove-links)")
            ->needs(pUpdate);
    app.add_flag("--remove-links", UpdateOptions.bRemoveLinks,
                 "with --remove-absent: remove the links of the addresses removed too")
        ->needs(pRemoveAbsent);
    app.add_flag("--dry-run", bDryRun, "with --update: print the changes without writing them")->needs(pUpdate);
    (void)pProject;
}

int TImportCommand::Run(TSubcommand& sub)
{
    if (strJsonPath.empty() && strCsvPath.empty() && strXmlPath.empty())
        throw TToolError("import needs a FILE.json or --csv FILE, or --xml FILE", TToolError::iUsageError);
    if (lProjectId && strCsvPath.empty() && strXmlPath.empty() && !bUpdate)
        throw TToolError("--project needs --csv, --xml or --update", TToolError::iUsageError);
    const std::string strText =
        TFileText::Read(!strCsvPath.empty() ? strCsvPath : !strXmlPath.empty() ? strXmlPath : strJsonPath);
    if (!strXmlPath.empty()) {
        ImportXml(sub.DbPath(), strText);
        return 0;
    }
    if (bUpdate) {
        Update(sub.DbPath(), strText);
        return 0;
    }
    if (!strCsvPath.empty()) {
        ImportCsv(sub.DbPath(), strText);
        return 0;
    }
    const std::string strSummary = TJsonImport::IntoDatabase(sub.DbPath(), strText);
    std::cout << "Imported " << ShownInputName(strJsonPath) << " into '" << sub.DbPath() << "'.\n" << strSummary;
    return 0;
}

void TImportCommand::ImportCsv(const std::string& strDbPath, const std::string& strText)
{
    TProjectSession session(strDbPath, TSqliteHost::TOpenMode::ReadWrite);
    const TProjectSummary project = session.ChooseProject(lProjectId);
    TRecordedChange recorded(session.Host().Database(), project.lProjectId, TModelScope::AllGroups());
    const TCsvImport result = ImportCsvAddressList(session.Host(), project.lProjectId, strText);
    recorded.Commit(CommandLineText());
    std::cout << "Imported " << CountedText(result.dwImported, "group address", "group addresses") << " from "
              << ShownInputName(strCsvPath) << " into project " << project.lProjectId << " '" << project.strName
              << "' of '" << strDbPath << "'.\n";
    if (result.Layout)
        std::cout << "  address list layout " << result.Layout->Name()
                  << (result.bWindows1252 ? ", read as Windows-1252 (the file is not UTF-8)" : ", UTF-8") << "\n";
}

// The current plan and the list are read, and the change set applied, in
// one write transaction (a dry run: one read snapshot).
void TImportCommand::Update(const std::string& strDbPath, const std::string& strText)
{
    TProjectChange change(strDbPath, lProjectId, bDryRun);
    const TProjectSummary& project = change.Project();
    const TProjectModel list = strCsvPath.empty()
                                   ? ReadProjectModelJson(strText)
                                   : ReadProjectModelCsv(strText, project.lProjectId, project.strName);
    TPlanUpdateOptions options = UpdateOptions;
    options.bMatchById = strCsvPath.empty() && JsonGivesGroupAddressIds(strText); // a move in an export stays a move
    change.Finish(UpdatedPlan(change.Current(), list, options, TNewGroupIds::AboveAllIn(change.Database())),
                  "update from " + ShownInputName(strCsvPath.empty() ? strJsonPath : strCsvPath));
}

void TImportCommand::ImportXml(const std::string& strDbPath, const std::string& strText)
{
    TProjectSession session(strDbPath, TSqliteHost::TOpenMode::ReadWrite);
    const TProjectSummary project = session.ChooseProject(lProjectId);
    TRecordedChange recorded(session.Host().Database(), project.lProjectId, TModelScope::AllGroups());
    const size_t nCount = ImportGroupAddressXml(session.Host(), project.lProjectId, strText);
    recorded.Commit(CommandLineText());
    std::cout << "Imported " << CountedText(nCount, "group address", "group addresses") << " from "
              << ShownInputName(strXmlPath) << " into project " << project.lProjectId << " '" << project.strName
              << "' of '" << strDbPath << "'.\n";
}

std::unique_ptr<TCommand> MakeImportCommand()
{
    return std::make_unique<TImportCommand>();
}
