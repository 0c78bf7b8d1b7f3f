-- The sqlite3-shell peer of `varnok tree`: every address with the names of
-- its three levels, in tree order (each level by number, equal numbers by
-- id, as the host serves them); groups without addresses on lines of their
-- own.
SELECT m.number, m.name, mi.number, mi.name, s.number, s.name
FROM main_groups m
LEFT JOIN middle_groups mi ON mi.main_group_id = m.id
LEFT JOIN sub_groups s ON s.middle_group_id = mi.id
ORDER BY m.number, m.id, mi.number, mi.id, s.number, s.id;
