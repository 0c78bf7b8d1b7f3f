#include "ProjectSchema.h"

#include <sstream>
#include <string>

#include "HostError.h"
#include "SqliteStatement.h"
#include "SqliteTransaction.h"

// Ids are 32-bit positive integers (the host records carry int32 ids); the
// group numbers keep to the ranges of the 16-bit group address value.
const char* const szEtsProjectSchemaVersion1 = R"SQL(
CREATE TABLE projects (
    id   INTEGER PRIMARY KEY CHECK (id BETWEEN 1 AND 2147483647),
    name TEXT NOT NULL
);
CREATE TABLE main_groups (
    id         INTEGER PRIMARY KEY CHECK (id BETWEEN 1 AND 2147483647),
    project_id INTEGER NOT NULL REFERENCES projects(id),
    number     INTEGER NOT NULL CHECK (number BETWEEN 0 AND 15),
    name       TEXT NOT NULL DEFAULT '',
    UNIQUE (project_id, number)
);
CREATE TABLE middle_groups (
    id            INTEGER PRIMARY KEY CHECK (id BETWEEN 1 AND 2147483647),
    main_group_id INTEGER NOT NULL REFERENCES main_groups(id),
    number        INTEGER NOT NULL CHECK (number BETWEEN 0 AND 7),
    name          TEXT NOT NULL DEFAULT '',
    UNIQUE (main_group_id, number)
);
CREATE TABLE sub_groups (
    id              INTEGER PRIMARY KEY CHECK (id BETWEEN 1 AND 2147483647),
    middle_group_id INTEGER NOT NULL REFERENCES middle_groups(id),
    number          INTEGER NOT NULL CHECK (number BETWEEN 0 AND 255),
    name            TEXT NOT NULL DEFAULT '',
    UNIQUE (middle_group_id, number)
);
CREATE TABLE parameters (
    id              INTEGER PRIMARY KEY CHECK (id BETWEEN 1 AND 2147483647),
    project_id      INTEGER NOT NULL REFERENCES projects(id),
    number          INTEGER NOT NULL CHECK (number BETWEEN -32768 AND 32767),
    name            TEXT NOT NULL DEFAULT '',
    comm_object_key INTEGER NOT NULL CHECK (comm_object_key BETWEEN -2147483648 AND 2147483647)
);
CREATE INDEX parameters_project ON parameters(project_id);
CREATE INDEX parameters_key ON parameters(comm_object_key);
CREATE TABLE comm_objects (
    id              INTEGER PRIMARY KEY CHECK (id BETWEEN 1 AND 2147483647),
    project_id      INTEGER NOT NULL REFERENCES projects(id),
    object_key      INTEGER NOT NULL CHECK (object_key BETWEEN -2147483648 AND 2147483647),
    parameter_value INTEGER NOT NULL CHECK (parameter_value BETWEEN -2147483648 AND 2147483647),
    number          INTEGER NOT NULL CHECK (number BETWEEN 0 AND 255),
    name            TEXT NOT NULL DEFAULT ''
);
CREATE INDEX comm_objects_project ON comm_objects(project_id);
CREATE INDEX comm_objects_key ON comm_objects(object_key);
CREATE TABLE devices (
    id         INTEGER PRIMARY KEY CHECK (id BETWEEN 1 AND 2147483647),
    project_id INTEGER NOT NULL REFERENCES projects(id),
    name       TEXT NOT NULL DEFAULT ''
);
CREATE INDEX devices_project ON devices(project_id);
CREATE TABLE device_parameters (
    id           INTEGER PRIMARY KEY CHECK (id BETWEEN 1 AND 2147483647),
    device_id    INTEGER NOT NULL REFERENCES devices(id),
    parameter_id INTEGER NOT NULL REFERENCES parameters(id),
    value_long   INTEGER NOT NULL DEFAULT 0 CHECK (value_long BETWEEN -2147483648 AND 2147483647),
    value_string TEXT NOT NULL DEFAULT ''
);
CREATE INDEX device_parameters_device ON device_parameters(device_id);
CREATE INDEX device_parameters_parameter ON device_parameters(parameter_id);
CREATE TABLE device_objects (
    id             INTEGER PRIMARY KEY CHECK (id BETWEEN 1 AND 2147483647),
    device_id      INTEGER NOT NULL REFERENCES devices(id),
    comm_object_id INTEGER NOT NULL REFERENCES comm_objects(id),
    number         INTEGER NOT NULL CHECK (number BETWEEN -32768 AND 32767),
    flag           INTEGER NOT NULL DEFAULT 1 CHECK (flag BETWEEN 0 AND 65535)
);
CREATE INDEX device_objects_device ON device_objects(device_id);
CREATE INDEX device_objects_comm_object ON device_objects(comm_object_id);
CREATE TABLE sub_group_links (
    id               INTEGER PRIMARY KEY CHECK (id BETWEEN 1 AND 2147483647),
    device_object_id INTEGER NOT NULL REFERENCES device_objects(id),
    sub_group_id     INTEGER NOT NULL REFERENCES sub_groups(id),
    flag             INTEGER NOT NULL DEFAULT 0 CHECK (flag BETWEEN 0 AND 65535),
    UNIQUE (device_object_id, sub_group_id)
);
CREATE INDEX sub_group_links_sub_group ON sub_group_links(sub_group_id);
CREATE TABLE profile (
    section TEXT NOT NULL,
    key     TEXT NOT NULL,
    value   TEXT NOT NULL,
    PRIMARY KEY (section, key)
);
)SQL";

// Version 2: what the address-list exchange formats and the value-type check
// need. A value type is a main number with an optional sub number (both NULL:
// no type); the size of a communication object in bits is NULL when unknown.
// Columns added here need a constant default (ALTER TABLE ADD COLUMN).
static const char* const szVersion2GroupDetails = R"SQL(
ALTER TABLE main_groups ADD COLUMN description TEXT NOT NULL DEFAULT '';
ALTER TABLE middle_groups ADD COLUMN description TEXT NOT NULL DEFAULT '';
ALTER TABLE sub_groups ADD COLUMN description TEXT NOT NULL DEFAULT '';
ALTER TABLE sub_groups ADD COLUMN central INTEGER NOT NULL DEFAULT 0 CHECK (central IN (0, 1));
ALTER TABLE sub_groups ADD COLUMN unfiltered INTEGER NOT NULL DEFAULT 0 CHECK (unfiltered IN (0, 1));
ALTER TABLE sub_groups ADD COLUMN security TEXT NOT NULL DEFAULT '';
ALTER TABLE sub_groups ADD COLUMN value_type_main INTEGER CHECK (value_type_main BETWEEN 0 AND 65535);
ALTER TABLE sub_groups ADD COLUMN value_type_sub INTEGER CHECK (value_type_sub BETWEEN 0 AND 65535);
ALTER TABLE comm_objects ADD COLUMN value_type_main INTEGER CHECK (value_type_main BETWEEN 0 AND 65535);
ALTER TABLE comm_objects ADD COLUMN value_type_sub INTEGER CHECK (value_type_sub BETWEEN 0 AND 65535);
ALTER TABLE comm_objects ADD COLUMN size_bits INTEGER CHECK (size_bits BETWEEN 1 AND 65535);
)SQL";

// The form a project's addresses are shown in by default (AddressForm.h
// names); a version-1 file is read as three-level.
static const char* const szVersion2ProjectAddressForm = R"SQL(
ALTER TABLE projects ADD COLUMN address_form TEXT NOT NULL DEFAULT 'three-level'
    CHECK (address_form IN ('three-level', 'two-level', 'free'));
)SQL";

// Every change the tool makes to a project, as a change set (JSON) with its
// time (UTC) and the command line that made it (kept as text only); an undo
// names the change it reverts.
const char* const szEtsProjectHistoryTable = R"SQL(
CREATE TABLE IF NOT EXISTS history (
    id         INTEGER PRIMARY KEY,
    project_id INTEGER NOT NULL REFERENCES projects(id),
    time       TEXT NOT NULL,
    command    TEXT NOT NULL,
    change_set TEXT NOT NULL,
    undoes     INTEGER REFERENCES history(id)
);
CREATE INDEX IF NOT EXISTS history_project ON history(project_id);
)SQL";

static const TSchemaStep StepsToVersion2[] = {
    {"group address details and value types", szVersion2GroupDetails},
    {"the projects' address form", szVersion2ProjectAddressForm},
    {"the change history", szEtsProjectHistoryTable},
};

const TSchemaUpgrade EtsProjectSchemaUpgrades[] = {
    {2, StepsToVersion2, sizeof StepsToVersion2 / sizeof StepsToVersion2[0]},
};
const size_t EtsProjectSchemaUpgradeCount = sizeof EtsProjectSchemaUpgrades / sizeof EtsProjectSchemaUpgrades[0];

namespace {

int64_t PragmaValue(TSqliteDatabase& db, const char* szSql)
{
    TSqliteStatement statement(db, szSql);
    return statement.Step() ? statement.Int(0) : 0;
}

void SetSchemaVersion(TSqliteDatabase& db, int32_t lVersion)
{
    const std::string strPragma = "PRAGMA user_version = " + std::to_string(lVersion);
    db.Exec(strPragma.c_str(), "marking the schema version");
}

// Runs every upgrade above lFromVersion, in order, inside the caller's
// transaction.
void RunUpgrades(TSqliteDatabase& db, int64_t lFromVersion)
{
    for (size_t i = 0; i < EtsProjectSchemaUpgradeCount; ++i) {
        const TSchemaUpgrade& upgrade = EtsProjectSchemaUpgrades[i];
        if (upgrade.lVersion <= lFromVersion)
            continue;
        for (size_t j = 0; j < upgrade.nSteps; ++j)
            db.Exec(upgrade.pSteps[j].szSql, upgrade.pSteps[j].szWhat);
        SetSchemaVersion(db, upgrade.lVersion);
    }
}

// True for a project database of a version this program reads, false for a
// file without any table; THostError for anything else.
bool IsProjectDatabase(TSqliteDatabase& db)
{
    // The first read of the file: a file that is not a database fails here.
    const int64_t lTables = PragmaValue(db, "SELECT count(*) FROM sqlite_master");
    const int64_t lApplicationId = PragmaValue(db, "PRAGMA application_id");
    if (lApplicationId == EtsProjectApplicationId) {
        const int64_t lVersion = PragmaValue(db, "PRAGMA user_version");
        if (lVersion < EtsProjectOldestSchemaVersion || lVersion > EtsProjectSchemaVersion)
            throw THostError("project database '" + db.Path() + "' has schema version " + std::to_string(lVersion) +
                             ", this program reads versions " + std::to_string(EtsProjectOldestSchemaVersion) +
                             " to " + std::to_string(EtsProjectSchemaVersion));
        return true;
    }
    if (lTables != 0 || lApplicationId != 0)
        throw THostError("'" + db.Path() + "' is an SQLite database but not a project database");
    return false;
}

void CreateSchema(TSqliteDatabase& db)
{
    TSqliteTransaction transaction(db);
    if (IsProjectDatabase(db)) // another process made it meanwhile
        return;
    // A new file is made as version 1 and then upgraded: one description of
    // every version, and new files take the same path as upgraded ones.
    db.Exec(szEtsProjectSchemaVersion1, "creating the schema");
    const std::string strPragma = "PRAGMA application_id = " + std::to_string(EtsProjectApplicationId);
    db.Exec(strPragma.c_str(), "marking the schema");
    SetSchemaVersion(db, 1);
    RunUpgrades(db, 1);
    transaction.Commit();
}

} // namespace

int32_t ProjectSchemaVersion(TSqliteDatabase& db)
{
    return static_cast<int32_t>(PragmaValue(db, "PRAGMA user_version"));
}

void UpgradeProjectSchema(TSqliteDatabase& db)
{
    if (PragmaValue(db, "PRAGMA application_id") != EtsProjectApplicationId)
        return; // a file whose schema is being made
    const int64_t lVersion = PragmaValue(db, "PRAGMA user_version");
    if (lVersion >= EtsProjectOldestSchemaVersion && lVersion < EtsProjectSchemaVersion)
        RunUpgrades(db, lVersion);
}

// A project database is recognised by its application id; a file without any
// table is made one in Create mode. Anything else is refused untouched.
void PrepareProjectSchema(TSqliteDatabase& db)
{
    if (IsProjectDatabase(db)) {
        if (!db.ReadOnly())
            ExpectIntact(db);
        return;
    }
    if (db.Mode() != TSqliteDatabase::TOpenMode::Create)
        throw THostError("'" + db.Path() + "' is not a project database (empty file; create it first)");
    CreateSchema(db);
}

namespace {

// integrity_check may give several findings in one text, after a heading
// line ("*** in database main ***"): the first finding is enough to say why.
std::string FirstFinding(const std::string& strReport)
{
    std::istringstream lines(strReport);
    for (std::string strLine; std::getline(lines, strLine);)
        if (!strLine.empty() && strLine.rfind("***", 0) != 0)
            return strLine;
    return strReport;
}

} // namespace

void ExpectIntact(TSqliteDatabase& db, const std::string& strTable)
{
    const std::string strSql =
        strTable.empty() ? std::string("PRAGMA integrity_check(1)") : "PRAGMA integrity_check(" + strTable + ")";
    TSqliteStatement check(db, strSql.c_str());
    if (!check.Step() || check.Text(0) == "ok")
        return;
    const std::string strFinding = FirstFinding(check.Text(0));
    // Values no write of ours makes (a number beyond its range, a text where
    // a number belongs) come from another program that ignored the schema.
    const bool bValue = strFinding.rfind("CHECK constraint failed", 0) == 0 || strFinding.rfind("NULL value in", 0) == 0;
    if (bValue)
        throw THostError("the project database '" + db.Path() + "' holds a value out of its range (" + strFinding +
                         "), written by another program; nothing is read from it: correct the value or restore "
                         "the file from a backup",
                         THostError::TKind::Damaged);
    FailDamaged(db, strFinding);
}

void FailDamaged(TSqliteDatabase& db, const std::string& strFinding)
{
    throw THostError("the project database '" + db.Path() + "' is damaged (" + strFinding +
                     "); restore it from a backup",
                     THostError::TKind::Damaged);
}
