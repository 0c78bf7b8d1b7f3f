// The schema of a project database (documented in docs/project-database.md).
//
// A project database is an SQLite file whose application id is
// EtsProjectApplicationId and whose user version is EtsProjectSchemaVersion.
#ifndef VARNOKEXT_HOST_PROJECTSCHEMA_H
#define VARNOKEXT_HOST_PROJECTSCHEMA_H

#include <cstdint>

#include "SqliteDatabase.h"

// "VRNK" as a big-endian 32-bit number.
constexpr int32_t EtsProjectApplicationId = 0x56524E4B;
constexpr int32_t EtsProjectSchemaVersion = 1;

// The statements that make the schema in an empty database, one script.
extern const char* const szEtsProjectSchema;

// Checks that the open file is a project database of this schema version;
// in Create mode a file without any table is made one. The schema is made
// inside a write transaction that looks again, so processes creating the
// same new file at once make it exactly once. A connection that may write
// also checks the file's integrity (quick_check), so that nothing is changed
// in a damaged database. THostError when the file is not a database, is a
// database of something else, has another schema version or is damaged;
// nothing is written to such a file.
void PrepareProjectSchema(TSqliteDatabase& db);

#endif
