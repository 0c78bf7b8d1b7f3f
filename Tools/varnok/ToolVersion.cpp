#include "ToolVersion.h"

#include "ProjectSchema.h"

std::string TToolVersion::Version()
{
    return VARNOK_VERSION;
}

std::string TToolVersion::Text()
{
    return "varnok " + Version() + "\nwrites project databases of format version " +
           std::to_string(EtsProjectSchemaVersion) + " (reads " + std::to_string(EtsProjectOldestSchemaVersion) +
           " to " + std::to_string(EtsProjectSchemaVersion) + ")\n";
}
