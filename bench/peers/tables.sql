-- The sqlite3-shell peer of `varnok tables` for every device: both tables of
-- every device in one query, one row per table line:
--   device|G|group|address|name                       (group address table)
--   device|A|group|object|address|name|object name    (association table)
-- The group number is the position of the address among the device's
-- distinct addresses by value; associations sort with links of flag 0
-- last, then by group number, then by object number.
WITH link AS (
  SELECT d.id AS device, co.number AS object, co.name AS object_name, l.flag AS flag,
         m.number * 2048 + mi.number * 256 + s.number AS value,
         m.number || '/' || mi.number || '/' || s.number AS address, s.name AS name
  FROM devices d
  JOIN device_objects o ON o.device_id = d.id
  JOIN comm_objects co ON co.id = o.comm_object_id
  JOIN sub_group_links l ON l.device_object_id = o.id
  JOIN sub_groups s ON s.id = l.sub_group_id
  JOIN middle_groups mi ON mi.id = s.middle_group_id
  JOIN main_groups m ON m.id = mi.main_group_id
),
numbered AS (
  SELECT *, DENSE_RANK() OVER (PARTITION BY device ORDER BY value) AS grp FROM link
)
SELECT device, 'G', grp, address, name, NULL, NULL, 0 AS part, grp AS k1, 0 AS k2
  FROM numbered GROUP BY device, grp
UNION ALL
SELECT device, 'A', grp, object, address, name, object_name, 1, (flag = 0) * 256 + grp, object
  FROM numbered
ORDER BY 1, 8, 9, 10;
