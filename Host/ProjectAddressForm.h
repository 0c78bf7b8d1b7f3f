// A project's stored address form: the form (TGrpAddrForm) its group
// addresses are shown in unless a command is told another, kept in the
// projects table (projects.address_form, schema version 2).
//
// StoredAddressForm reads it: three-level for a version-1 file (it has no
// such column) and for an unknown project. WriteAddressForm changes it inside
// the caller's write transaction (which has upgraded a version-1 file);
// THostError for an unknown project or a database failure.
#ifndef VARNOKEXT_HOST_PROJECTADDRESSFORM_H
#define VARNOKEXT_HOST_PROJECTADDRESSFORM_H

#include <cstdint>

#include "GroupAddressLayout.h"

class TSqliteDatabase;

TGrpAddrForm StoredAddressForm(TSqliteDatabase& db, int32_t lProjectId);
void WriteAddressForm(TSqliteDatabase& db, int32_t lProjectId, TGrpAddrForm form);

#endif
