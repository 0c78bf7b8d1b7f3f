// TFormCommand: "varnok form [FORM]" shows the project's stored address
// form, or stores FORM (three-level, two-level or free) as the form every
// command shows the project's addresses in unless given --form. Showing it
// only reads the database; storing it upgrades a version-1 database in the
// same transaction.

#include <iostream>
#include <memory>

#include "AddressForm.h"
#include "Command.h"
#include "ProjectAddressForm.h"
#include "ProjectSession.h"
#include "SqliteTransaction.h"
#include "Subcommand.h"

namespace {

class TFormCommand : public TCommand {
public:
    void Declare(TSubcommand& sub) override;
    int Run(TSubcommand& sub) override;

private:
    std::string strForm;
};

} // namespace

void TFormCommand::Declare(TSubcommand& sub)
{
    sub.App()
        .add_option("FORM", strForm, "three-level (1/2/5), two-level (1/517) or free (2565); without it, the form is shown")
        ->check(CLI::IsMember(TAddressForm::Names()));
}

int TFormCommand::Run(TSubcommand& sub)
{
    const TProjectSummary& project = sub.Project();
    TSqliteDatabase& db = sub.Session().Host().Database();
    const std::string strProject = "project " + std::to_string(project.lProjectId) + " '" + project.strName + "'";
    if (strForm.empty()) {
        std::cout << "The addresses of " << strProject << " are shown " << TAddressForm::Name(StoredAddressForm(db, project.lProjectId))
                  << ".\n";
        return 0;
    }
    TSqliteTransaction transaction(db);
    WriteAddressForm(db, project.lProjectId, TAddressForm::Of(strForm));
    transaction.Commit();
    std::cout << "The addresses of " << strProject << " of '" << sub.DbPath() << "' are shown " << strForm
              << " from now on.\n";
    return 0;
}

std::unique_ptr<TCommand> MakeFormCommand()
{
    return std::make_unique<TFormCommand>();
}
