// TToolVersion: what "varnok --version" says: the tool's version (the
// project's, from CMake) and the project database format version it writes.
#ifndef VARNOK_TOOL_TOOLVERSION_H
#define VARNOK_TOOL_TOOLVERSION_H

#include <string>

class TToolVersion {
public:
    static std::string Version();
    // "varnok 0.1.0\nwrites project databases of format version 2 (reads 1 to 2)\n"
    static std::string Text();
};

#endif
