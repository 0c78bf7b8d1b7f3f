// Import and export of the JSON project description (docs/project-format.md).
#ifndef VARNOKEXT_HOST_PROJECTJSON_H
#define VARNOKEXT_HOST_PROJECTJSON_H

#include <cstdint>
#include <string>

#include "SqliteHost.h"

// Imports one project description into the host's database, in one
// transaction. THostError naming the first bad element ("devices[2].objects[0]
// .links[1]: no sub group 4711"), for malformed JSON, or for a database
// failure; the database is then left exactly as it was.
void ImportProjectJson(TSqliteHost& host, const std::string& strJsonText);

// The project as a JSON description: nested groups with every id, then the
// parameters, communication objects and devices, each in id order.
// Importing the result into an empty database gives the same content.
// THostError for an unknown project, a text that is not UTF-8 or a database
// failure.
std::string ExportProjectJson(TSqliteHost& host, int32_t lProjectId);

#endif
