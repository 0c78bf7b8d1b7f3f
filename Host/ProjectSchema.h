// The schema of a project database (documented in docs/project-database.md).
//
// A project database is an SQLite file whose application id is
// EtsProjectApplicationId and whose user version is its schema version:
// EtsProjectOldestSchemaVersion..EtsProjectSchemaVersion are read. An older
// file is upgraded in place by the first write transaction on it (inside that
// transaction, so a write that fails leaves it at its version); reads of data
// it has no columns for see them empty.
#ifndef VARNOKEXT_HOST_PROJECTSCHEMA_H
#define VARNOKEXT_HOST_PROJECTSCHEMA_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "SqliteDatabase.h"

// "VRNK" as a big-endian 32-bit number.
constexpr int32_t EtsProjectApplicationId = 0x56524E4B;
constexpr int32_t EtsProjectSchemaVersion = 2;
constexpr int32_t EtsProjectOldestSchemaVersion = 1;

// The statements that make the version-1 schema in an empty database, one
// script. New files run it and then every upgrade.
extern const char* const szEtsProjectSchemaVersion1;

// The history table (version 2), made if missing: a file made as version 2
// before the table was part of it gets it with its first recorded change.
extern const char* const szEtsProjectHistoryTable;

// One upgrade from the version before to lVersion: its steps run in order in
// one transaction. Everything a version adds is one step of its own (an
// ALTER TABLE or CREATE TABLE script), appended to that version's list.
struct TSchemaStep {
    const char* szWhat; // for the error message
    const char* szSql;
};
struct TSchemaUpgrade {
    int32_t lVersion;
    const TSchemaStep* pSteps;
    size_t nSteps;
};
extern const TSchemaUpgrade EtsProjectSchemaUpgrades[];
extern const size_t EtsProjectSchemaUpgradeCount;

// Checks that the open file is a project database of this schema version;
// in Create mode a file without any table is made one. The schema is made
// inside a write transaction that looks again, so processes creating the
// same new file at once make it exactly once. A connection that may write
// also checks the file's integrity (ExpectIntact), so that nothing is changed
// in a damaged database. THostError when the file is not a database, is a
// database of something else, has another schema version or is damaged;
// nothing is written to such a file.
void PrepareProjectSchema(TSqliteDatabase& db);

// The open file's schema version (inside a transaction: as that transaction
// sees it).
int32_t ProjectSchemaVersion(TSqliteDatabase& db);

// Brings an older project database to EtsProjectSchemaVersion; called by
// every write transaction right after it begins (the write lock is held), so
// the upgrade commits or rolls back with the first write. Does nothing to a
// current file or to one whose schema is still being made.
void UpgradeProjectSchema(TSqliteDatabase& db);

// THostError (Damaged, naming the first damage found) unless SQLite's
// integrity_check finds the table strTable and its indexes sound (the whole
// file for ""). Unlike quick_check it compares every index with its table,
// so an index that points at the wrong rows is found before it is read. It
// also checks every row against the schema's CHECK and NOT NULL rules: a
// value another program wrote out of its range (a sub group number 300, an
// id beyond 32 bits) fails with "holds a value out of its range". strTable
// is a table name of the schema, never outside input.
void ExpectIntact(TSqliteDatabase& db, const std::string& strTable = "");

// Throws the THostError (Damaged) ExpectIntact throws for a damaged file,
// naming strFinding as what was found.
[[noreturn]] void FailDamaged(TSqliteDatabase& db, const std::string& strFinding);

#endif
