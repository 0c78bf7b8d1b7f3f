// The schema of a project database (documented in docs/project-database.md).
//
// A project database is an SQLite file whose application id is
// EtsProjectApplicationId and whose user version is EtsProjectSchemaVersion.
#ifndef VARNOKEXT_HOST_PROJECTSCHEMA_H
#define VARNOKEXT_HOST_PROJECTSCHEMA_H

#include <cstdint>

// "VRNK" as a big-endian 32-bit number.
constexpr int32_t EtsProjectApplicationId = 0x56524E4B;
constexpr int32_t EtsProjectSchemaVersion = 1;

// The statements that make the schema in an empty database, one script.
extern const char* const szEtsProjectSchema;

#endif
