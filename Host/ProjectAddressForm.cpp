/*
 * Reads and writes the address form of one project row, translating between the stored name and
 * TGrpAddrForm.
 */
#include "ProjectAddressForm.h"

#include <string>

#include "AddressForm.h"
#include "HostError.h"
#include "ProjectSchema.h"
#include "SqliteStatement.h"

TGrpAddrForm StoredAddressForm(TSqliteDatabase& db, int32_t lProjectId)
{
    // Checked first, as the query would fail on a file without the column.
    if (ProjectSchemaVersion(db) < 2)
        return TGrpAddrForm::ThreeLevel;
    TSqliteStatement statement(db, "SELECT address_form FROM projects WHERE id = ?1");
    return statement.Bind(1, lProjectId).Step() ? TAddressForm::Of(statement.Text(0)) : TGrpAddrForm::ThreeLevel;
}

void WriteAddressForm(TSqliteDatabase& db, int32_t lProjectId, TGrpAddrForm form)
{
    TSqliteStatement statement(db, "UPDATE projects SET address_form = ?1 WHERE id = ?2");
    statement.Bind(1, std::string(TAddressForm::Name(form))).Bind(2, lProjectId).Run();
    // SQLite counts matched rows, so storing the same form again is no error.
    if (db.Changes() == 0)
        throw THostError("no project " + std::to_string(lProjectId));
}
