// The queries the project export reads a project's groups with; the
// project's checks read the same rows by them, so that they see what the
// export writes, in its order. Each row: id, number, name, then from column
// 3 the description (main and middle groups) or the group address's details
// (TGroupAddressDetails::SqlColumns). Bound: ?1, the parent's id.
#ifndef VARNOKEXT_HOST_EXPORTGROUPQUERIES_H
#define VARNOKEXT_HOST_EXPORTGROUPQUERIES_H

#include <string>

class TSqliteDatabase;

// A project's main groups (?1: project id), by number.
std::string ExportMainGroupsSql(TSqliteDatabase& db);
// A main group's middle groups (?1: main group id), by number.
std::string ExportMiddleGroupsSql(TSqliteDatabase& db);
// A middle group's group addresses (?1: middle group id), by number.
std::string ExportSubGroupsSql(TSqliteDatabase& db);

#endif
