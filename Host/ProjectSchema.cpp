#include "ProjectSchema.h"

#include <string>

#include "HostError.h"
#include "SqliteStatement.h"
#include "SqliteTransaction.h"

// Ids are 32-bit positive integers (the host records carry int32 ids); the
// group numbers keep to the ranges of the 16-bit group address value.
const char* const szEtsProjectSchema = R"SQL(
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

namespace {

int64_t PragmaValue(TSqliteDatabase& db, const char* szSql)
{
    TSqliteStatement statement(db, szSql);
    return statement.Step() ? statement.Int(0) : 0;
}

// True for a project database of this version, false for a file without any
// table; THostError for anything else.
bool IsProjectDatabase(TSqliteDatabase& db)
{
    // The first read of the file: a file that is not a database fails here.
    const int64_t lTables = PragmaValue(db, "SELECT count(*) FROM sqlite_master");
    const int64_t lApplicationId = PragmaValue(db, "PRAGMA application_id");
    if (lApplicationId == EtsProjectApplicationId) {
        const int64_t lVersion = PragmaValue(db, "PRAGMA user_version");
        if (lVersion != EtsProjectSchemaVersion)
            throw THostError("project database '" + db.Path() + "' has schema version " + std::to_string(lVersion) +
                             ", this program reads version " + std::to_string(EtsProjectSchemaVersion));
        return true;
    }
    if (lTables != 0 || lApplicationId != 0)
        throw THostError("'" + db.Path() + "' is an SQLite database but not a project database");
    return false;
}

void CheckIntegrity(TSqliteDatabase& db)
{
    TSqliteStatement check(db, "PRAGMA quick_check(1)");
    if (check.Step() && check.Text(0) != "ok")
        throw THostError("the project database '" + db.Path() + "' is damaged (" + check.Text(0) +
                         "); restore it from a backup",
                         THostError::TKind::Damaged);
}

void CreateSchema(TSqliteDatabase& db)
{
    TSqliteTransaction transaction(db);
    if (IsProjectDatabase(db)) // another process made it meanwhile
        return;
    db.Exec(szEtsProjectSchema, "creating the schema");
    const std::string strPragmas = "PRAGMA application_id = " + std::to_string(EtsProjectApplicationId) +
                                   "; PRAGMA user_version = " + std::to_string(EtsProjectSchemaVersion);
    db.Exec(strPragmas.c_str(), "marking the schema");
    transaction.Commit();
}

} // namespace

// A project database is recognised by its application id; a file without any
// table is made one in Create mode. Anything else is refused untouched.
void PrepareProjectSchema(TSqliteDatabase& db)
{
    if (IsProjectDatabase(db)) {
        if (!db.ReadOnly())
            CheckIntegrity(db);
        return;
    }
    if (db.Mode() != TSqliteDatabase::TOpenMode::Create)
        throw THostError("'" + db.Path() + "' is not a project database (empty file; create it first)");
    CreateSchema(db);
}
