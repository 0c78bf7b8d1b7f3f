#!/usr/bin/env python3
"""The plain-script peer of `varnok import`: writes the rows of a JSON project
into a new database with the json and sqlite3 modules, executemany in one
transaction.

    import_project.py SCHEMA.sql PROJECT.json NEW.db

SCHEMA.sql is the schema of a database the tool created (bench.sh takes it
from one), so both write into the same schema. Only what the generated
benchmark project uses is handled: the nested groups with their ids, and
links by sub group id; members left out get the documented defaults.
"""
import json
import sqlite3
import sys


def rows(project):
    pid = project["project"]["id"]
    out = {name: [] for name in ("projects", "main_groups", "middle_groups", "sub_groups", "parameters",
                                 "comm_objects", "devices", "device_parameters", "device_objects",
                                 "sub_group_links")}
    out["projects"].append((pid, project["project"]["name"]))
    for main in project.get("groups", []):
        out["main_groups"].append((main["id"], pid, main["number"], main.get("name", "")))
        for middle in main.get("middles", []):
            out["middle_groups"].append((middle["id"], main["id"], middle["number"], middle.get("name", "")))
            for sub in middle.get("subs", []):
                out["sub_groups"].append((sub["id"], middle["id"], sub["number"], sub.get("name", "")))
    for p in project.get("parameters", []):
        out["parameters"].append((p["id"], pid, p["number"], p.get("name", ""), p["commObjectKey"]))
    for o in project.get("commObjects", []):
        out["comm_objects"].append((o["id"], pid, o["key"], o["parameterValue"], o["number"], o.get("name", "")))
    for d in project.get("devices", []):
        out["devices"].append((d["id"], pid, d.get("name", "")))
        for p in d.get("parameters", []):
            out["device_parameters"].append((p["id"], d["id"], p["parameter"], p.get("value", 0), p.get("text", "")))
        for o in d.get("objects", []):
            out["device_objects"].append((o["id"], d["id"], o["commObject"], o["number"], o.get("flag", 1)))
            for link in o.get("links", []):
                out["sub_group_links"].append((o["id"], link["subgroup"], link.get("flag", 0)))
    return out


# The columns each row fills, by name: the schema's later columns keep their
# defaults, as they do for the tool on this project.
COLUMNS = {
    "projects": "(id, name)",
    "main_groups": "(id, project_id, number, name)",
    "middle_groups": "(id, main_group_id, number, name)",
    "sub_groups": "(id, middle_group_id, number, name)",
    "parameters": "(id, project_id, number, name, comm_object_key)",
    "comm_objects": "(id, project_id, object_key, parameter_value, number, name)",
    "devices": "(id, project_id, name)",
    "device_parameters": "(id, device_id, parameter_id, value_long, value_string)",
    "device_objects": "(id, device_id, comm_object_id, number, flag)",
    "sub_group_links": "(device_object_id, sub_group_id, flag)",
}


def main():
    schema_file, project_file, db_file = sys.argv[1:4]
    with open(schema_file, encoding="utf-8") as f:
        schema = f.read()
    with open(project_file, encoding="utf-8") as f:
        project = json.load(f)
    db = sqlite3.connect(db_file, isolation_level=None)
    db.executescript(schema)
    db.execute("BEGIN")
    for table, values in rows(project).items():
        if values:
            marks = ", ".join("?" * len(values[0]))
            db.executemany(f"INSERT INTO {table} {COLUMNS[table]} VALUES ({marks})", values)
    db.execute("COMMIT")
    db.close()


if __name__ == "__main__":
    main()
