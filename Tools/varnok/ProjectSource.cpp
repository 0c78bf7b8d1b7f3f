/*
 * Reads one project out of a path that may hold a database or a JSON text, deciding by the content
 * and not by the file's name. The database test comes first; only a file that fails it is read as
 * text, tested for an opening brace and parsed. An exception from either path reaches the caller
 * as a TToolError.
 */
#include "ProjectSource.h"

#include <cstring>
#include <fstream>

#include "FileText.h"
#include "HostError.h"
#include "ProjectModelReader.h"
#include "ProjectSession.h"
#include "ToolError.h"

bool IsDatabaseFile(const std::string& strPath)
{
    static const char szHeader[] = "SQLite format 3"; // and its NUL: the first 16 bytes
    char header[sizeof szHeader] = {};
    std::ifstream file(strPath, std::ios::binary);
    file.read(header, sizeof header);
    // A file that can't be opened gives a count of 0 and one under 16 bytes a smaller count, so
    // both answer false and raise no error here.
    return file.gcount() == static_cast<std::streamsize>(sizeof header) &&
           std::memcmp(header, szHeader, sizeof header) == 0;
}

namespace {

// A JSON description starts with an object (after blanks and a UTF-8 byte
// order mark).
bool LooksLikeJson(const std::string& strText)
{
    size_t nAt = strText.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    nAt = strText.find_first_not_of(" \t\r\n", nAt);
    return nAt != std::string::npos && strText[nAt] == '{';
}

} // namespace

TProjectModel ReadProjectSource(const std::string& strPath, std::optional<int32_t> lProjectId)
{
    try {
        if (IsDatabaseFile(strPath)) {
            TProjectSession session(strPath, TSqliteHost::TOpenMode::ReadOnly);
            const TProjectSummary project = session.ChooseProject(lProjectId);
            return ReadProjectModel(session.Host().Database(), project.lProjectId);
        }
        const std::string strText = TFileText::Read(strPath);
        if (!LooksLikeJson(strText)) // the parser's view of a text that is no JSON at all helps nobody
            throw TToolError("it is neither a project database nor a JSON export");
        TProjectModel model = ReadProjectModelJson(strText);
        // Without a project given, the description is taken whatever its id.
        if (lProjectId && model.lProjectId != *lProjectId)
            throw TToolError("it describes project " + std::to_string(model.lProjectId) + ", not project " +
                             std::to_string(*lProjectId));
        return model;
    } catch (const std::exception& error) {
        const std::string strText = error.what();
        // A message that already holds the path goes on unchanged, so that the path isn't named
        // twice.
        if (strText.find(strPath) != std::string::npos)
            throw TToolError(strText);
        throw TToolError("'" + strPath + "' is not a project to read: " + strText);
    }
}
