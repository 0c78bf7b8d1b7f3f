-- The sqlite3-shell peer of `varnok move 1/-/- 15/-/-` on the large project
-- without main group 15: the statements the tool runs, with the same checks
-- before it writes (the file's integrity and schema, the source group, its
-- addresses, the target), then the one update that moves 2,048 addresses.
-- :main_id is main group 1's id (the tool reads it with the first select).
PRAGMA foreign_keys = ON;
PRAGMA cell_size_check = ON;
SELECT count(*) FROM sqlite_master;
PRAGMA application_id;
PRAGMA user_version;
PRAGMA integrity_check(1);
BEGIN IMMEDIATE;
PRAGMA application_id;
PRAGMA user_version;
SELECT id, project_id, number, name FROM main_groups WHERE project_id = 1 AND number = 1;
SELECT s.id, mi.id, m.id, m.number, mi.number, s.number, s.name FROM main_groups m
  JOIN middle_groups mi ON mi.main_group_id = m.id JOIN sub_groups s ON s.middle_group_id = mi.id
  WHERE m.project_id = 1 AND (1 < 0 OR m.number = 1) AND (-1 < 0 OR mi.number = -1) AND (-1 < 0 OR s.number = -1)
  ORDER BY m.number, mi.number, s.number;
SELECT id, project_id, number, name FROM main_groups WHERE project_id = 1 AND number = 15;
UPDATE main_groups SET project_id = 1, number = 15 WHERE id = :main_id;
COMMIT;
