#include "ProjectSource.h"

#include <cstring>
#include <fstream>

#include "FileText.h"
#include "HostError.h"
#include "ProjectJson.h"
#include "ProjectModelReader.h"
#include "ProjectSession.h"
#include "ToolError.h"

bool IsDatabaseFile(const std::string& strPath)
{
    static const char szHeader[] = "SQLite format 3"; // and its NUL: the first 16 bytes
    char header[sizeof szHeader] = {};
    std::ifstream file(strPath, std::ios::binary);
    file.read(header, sizeof header);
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

template <class TRead>
auto TProjectSource::Named(TRead read) -> decltype(read())
{
    try {
        return read();
    } catch (const std::exception& error) {
        const std::string strText = error.what();
        if (strText.find(strPath) != std::string::npos)
            throw TToolError(strText);
        throw TToolError("'" + strPath + "' is not a project to read: " + strText);
    }
}

TProjectSource::TProjectSource(const std::string& strPathArg, std::optional<int32_t> lProjectIdArg)
    : strPath(strPathArg)
{
    Named([&] {
        if (IsDatabaseFile(strPath)) {
            pSession = std::make_unique<TProjectSession>(strPath, TSqliteHost::TOpenMode::ReadOnly);
            lProjectId = pSession->ChooseProject(lProjectIdArg).lProjectId;
            return;
        }
        const std::string strText = TFileText::Read(strPath);
        if (!LooksLikeJson(strText)) // the parser's view of a text that is no JSON at all helps nobody
            throw TToolError("it is neither a project database nor a JSON export");
        // SQLite's private temporary file (the empty path; removed when it
        // is closed): only its page cache is held, not every page as an
        // in-memory database holds them.
        pImported = std::make_unique<TSqliteHost>("", TSqliteHost::TOpenMode::Create);
        ImportProjectJson(*pImported, strText);
        lProjectId = pImported->Projects().front().lProjectId;
        if (lProjectIdArg && lProjectId != *lProjectIdArg)
            throw TToolError("it describes project " + std::to_string(lProjectId) + ", not project " +
                             std::to_string(*lProjectIdArg));
    });
}

TProjectSource::~TProjectSource() = default;

TSqliteDatabase& TProjectSource::Database()
{
    return pSession ? pSession->Host().Database() : pImported->Database();
}

TProjectModel TProjectSource::Model()
{
    return Named([this] { return ReadProjectModel(Database(), lProjectId); });
}

TProjectModel TProjectSource::Outline()
{
    return Named([this] { return ReadProjectModelOutline(Database(), lProjectId); });
}

void TProjectSource::AddDeviceRows(TProjectModel& model, int32_t lDeviceId)
{
    Named([&] { ReadDeviceRows(Database(), model, lDeviceId); });
}

TProjectModel ReadProjectSource(const std::string& strPath, std::optional<int32_t> lProjectId)
{
    return TProjectSource(strPath, lProjectId).Model();
}
