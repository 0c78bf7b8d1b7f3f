// ReadProjectSource: one side of a comparison or a merge, read into a
// TProjectModel: a project database (recognised by the SQLite file header;
// opened read-only, one snapshot; the project given, or its only one) or
// a JSON project description (read as `import` reads it, bounded as
// TFileText::Read bounds files; with a project given it must be that one).
//
// TToolError naming the path for anything else: a file that is neither, a
// database without the project, a description that import refuses.
#ifndef VARNOK_TOOL_PROJECTSOURCE_H
#define VARNOK_TOOL_PROJECTSOURCE_H

#include <cstdint>
#include <optional>
#include <string>

#include "ProjectModel.h"

TProjectModel ReadProjectSource(const std::string& strPath, std::optional<int32_t> lProjectId);

// True when the file starts as an SQLite database does.
bool IsDatabaseFile(const std::string& strPath);

#endif
