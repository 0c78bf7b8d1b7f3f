-- The sqlite3-shell peer of `varnok diff a.db b.db` on two versions of the
-- large project: the group addresses added, removed, renamed and moved
-- (same sub group id, another address) between them, by ATTACH and EXCEPT.
-- Run as: sqlite3 a.db < diff.sql, with b.db attached as "b" (-cmd).
CREATE TEMP VIEW a_addresses AS
  SELECT s.id, g.number AS main, m.number AS middle, s.number AS sub, s.name FROM main.sub_groups s
  JOIN main.middle_groups m ON m.id = s.middle_group_id JOIN main.main_groups g ON g.id = m.main_group_id
  WHERE g.project_id = 1;
CREATE TEMP VIEW b_addresses AS
  SELECT s.id, g.number AS main, m.number AS middle, s.number AS sub, s.name FROM b.sub_groups s
  JOIN b.middle_groups m ON m.id = s.middle_group_id JOIN b.main_groups g ON g.id = m.main_group_id
  WHERE g.project_id = 1;
SELECT 'added', id FROM (SELECT id FROM b_addresses EXCEPT SELECT id FROM a_addresses);
SELECT 'removed', id FROM (SELECT id FROM a_addresses EXCEPT SELECT id FROM b_addresses);
SELECT 'renamed', id FROM (SELECT id, name FROM b_addresses EXCEPT SELECT id, name FROM a_addresses)
  WHERE id IN (SELECT id FROM a_addresses);
SELECT 'moved', id FROM (SELECT id, main, middle, sub FROM b_addresses EXCEPT SELECT id, main, middle, sub FROM a_addresses)
  WHERE id IN (SELECT id FROM a_addresses);
