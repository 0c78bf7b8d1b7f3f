// TFileText: whole text files in and out, for import and export.
//
// Read() gives the file's bytes unchanged; a missing or unreadable file is
// a TToolError naming the path. WriteWhole() writes into a temporary file
// beside the target and renames it over the target only when everything was
// written, so a failed export never leaves a half-written file; on failure
// the target keeps its old content and the TToolError names the path.
#ifndef VARNOK_TOOL_FILETEXT_H
#define VARNOK_TOOL_FILETEXT_H

#include <string>

class TFileText {
public:
    static std::string Read(const std::string& strPath);
    static void WriteWhole(const std::string& strPath, const std::string& strText);
    // Removes a database file and the journal files SQLite may have left
    // beside it; missing files are no error.
    static void RemoveDatabase(const std::string& strPath);
};

#endif
