#include "ExportGroupQueries.h"

#include "GroupAddressDetails.h"

std::string ExportMainGroupsSql(TSqliteDatabase& db)
{
    return "SELECT g.id, g.number, g.name, " + GroupDescriptionColumn(db, "g") +
           " FROM main_groups g WHERE g.project_id = ?1 ORDER BY g.number";
}

std::string ExportMiddleGroupsSql(TSqliteDatabase& db)
{
    return "SELECT m.id, m.number, m.name, " + GroupDescriptionColumn(db, "m") +
           " FROM middle_groups m WHERE m.main_group_id = ?1 ORDER BY m.number";
}

std::string ExportSubGroupsSql(TSqliteDatabase& db)
{
    return "SELECT s.id, s.number, s.name, " + TGroupAddressDetails::SqlColumns(db, "s") +
           " FROM sub_groups s WHERE s.middle_group_id = ?1 ORDER BY s.number";
}
