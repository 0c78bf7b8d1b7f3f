-- The sqlite3-shell peer of `varnok move 1/-/- 15/-/-` on the large project
-- without main group 15: the statements the tool runs, with the same checks
-- before it writes (the file's integrity and schema, the source group, its
-- addresses, the target), then the one update that moves 2,048 addresses,
-- with the reads and the row that keep the change in the project's history.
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
-- The history's record of the change: main groups 1 and 15 read before and
-- after (their groups and the links to their addresses), the change set kept.
SELECT name FROM projects WHERE id = 1;
SELECT address_form FROM projects WHERE id = 1;
SELECT g.id, g.number, g.name, g.description FROM main_groups g WHERE g.project_id = 1 AND g.number = 1;
SELECT m.id, m.main_group_id, m.number, m.name, m.description FROM middle_groups m
  JOIN main_groups g ON g.id = m.main_group_id WHERE g.project_id = 1 AND g.number = 1;
SELECT s.id, s.middle_group_id, s.number, s.name, s.description, s.central, s.unfiltered, s.security,
  s.value_type_main, s.value_type_sub FROM sub_groups s JOIN middle_groups m ON m.id = s.middle_group_id
  JOIN main_groups g ON g.id = m.main_group_id WHERE g.project_id = 1 AND g.number = 1;
SELECT l.device_object_id, l.sub_group_id, l.flag FROM sub_group_links l JOIN sub_groups s ON s.id = l.sub_group_id
  JOIN middle_groups m ON m.id = s.middle_group_id JOIN main_groups g ON g.id = m.main_group_id
  WHERE g.project_id = 1 AND g.number = 1;
SELECT g.id, g.number, g.name, g.description FROM main_groups g WHERE g.project_id = 1 AND g.number = 15;
SELECT m.id, m.main_group_id, m.number, m.name, m.description FROM middle_groups m
  JOIN main_groups g ON g.id = m.main_group_id WHERE g.project_id = 1 AND g.number = 15;
SELECT s.id, s.middle_group_id, s.number, s.name, s.description, s.central, s.unfiltered, s.security,
  s.value_type_main, s.value_type_sub FROM sub_groups s JOIN middle_groups m ON m.id = s.middle_group_id
  JOIN main_groups g ON g.id = m.main_group_id WHERE g.project_id = 1 AND g.number = 15;
SELECT l.device_object_id, l.sub_group_id, l.flag FROM sub_group_links l JOIN sub_groups s ON s.id = l.sub_group_id
  JOIN middle_groups m ON m.id = s.middle_group_id JOIN main_groups g ON g.id = m.main_group_id
  WHERE g.project_id = 1 AND g.number = 15;
UPDATE main_groups SET project_id = 1, number = 15 WHERE id = :main_id;
SELECT name FROM projects WHERE id = 1;
SELECT address_form FROM projects WHERE id = 1;
SELECT g.id, g.number, g.name, g.description FROM main_groups g WHERE g.project_id = 1 AND g.number = 1;
SELECT m.id, m.main_group_id, m.number, m.name, m.description FROM middle_groups m
  JOIN main_groups g ON g.id = m.main_group_id WHERE g.project_id = 1 AND g.number = 1;
SELECT s.id, s.middle_group_id, s.number, s.name, s.description, s.central, s.unfiltered, s.security,
  s.value_type_main, s.value_type_sub FROM sub_groups s JOIN middle_groups m ON m.id = s.middle_group_id
  JOIN main_groups g ON g.id = m.main_group_id WHERE g.project_id = 1 AND g.number = 1;
SELECT l.device_object_id, l.sub_group_id, l.flag FROM sub_group_links l JOIN sub_groups s ON s.id = l.sub_group_id
  JOIN middle_groups m ON m.id = s.middle_group_id JOIN main_groups g ON g.id = m.main_group_id
  WHERE g.project_id = 1 AND g.number = 1;
SELECT g.id, g.number, g.name, g.description FROM main_groups g WHERE g.project_id = 1 AND g.number = 15;
SELECT m.id, m.main_group_id, m.number, m.name, m.description FROM middle_groups m
  JOIN main_groups g ON g.id = m.main_group_id WHERE g.project_id = 1 AND g.number = 15;
SELECT s.id, s.middle_group_id, s.number, s.name, s.description, s.central, s.unfiltered, s.security,
  s.value_type_main, s.value_type_sub FROM sub_groups s JOIN middle_groups m ON m.id = s.middle_group_id
  JOIN main_groups g ON g.id = m.main_group_id WHERE g.project_id = 1 AND g.number = 15;
SELECT l.device_object_id, l.sub_group_id, l.flag FROM sub_group_links l JOIN sub_groups s ON s.id = l.sub_group_id
  JOIN middle_groups m ON m.id = s.middle_group_id JOIN main_groups g ON g.id = m.main_group_id
  WHERE g.project_id = 1 AND g.number = 15;
SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'history';
INSERT INTO history (project_id, time, command, change_set) VALUES (1, strftime('%Y-%m-%dT%H:%M:%SZ', 'now'),
  'varnok move 1/-/- 15/-/-', '{"project":1,"mainGroups":[{"id":' || :main_id || ',"what":"1/-/-","whatAfter":"15/-/-","before":{"number":1,"name":"","description":""},"after":{"number":15,"name":"","description":""}}],"middleGroups":[],"subGroups":[],"parameters":[],"commObjects":[],"devices":[],"deviceParameters":[],"deviceObjects":[],"links":[]}');
SELECT last_insert_rowid();
COMMIT;
