#include "ProjectSource.h"

#include <cstring>
#include <fcntl.h>
#include <istream>
#include <sys/stat.h>
#include <unistd.h>

#include "FileText.h"
#include "HostError.h"
#include "ProjectJson.h"
#include "ProjectModelReader.h"
#include "ProjectSession.h"
#include "ToolError.h"

bool IsDatabaseFile(const std::string& strPath)
{
    static const char szHeader[] = "SQLite format 3"; // and its NUL: the first 16 bytes
    // Only a regular file can be one; without O_NONBLOCK a FIFO would wait
    // for a writer.
    const int hFile = ::open(strPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (hFile < 0)
        return false;
    struct stat status {};
    char header[sizeof szHeader] = {};
    const bool bDatabase = ::fstat(hFile, &status) == 0 && S_ISREG(status.st_mode) &&
                           ::pread(hFile, header, sizeof header, 0) == static_cast<ssize_t>(sizeof header) &&
                           std::memcmp(header, szHeader, sizeof header) == 0;
    ::close(hFile);
    return bDatabase;
}

template <class TRead>
auto TProjectSource::Named(TRead read) -> decltype(read())
{
    try {
        return read();
    } catch (const std::exception& error) {
        // A message that names the source already stands as it is.
        const std::string strText = error.what();
        const std::string strName = strPath == "-" ? "standard input" : strPath;
        if (strText.find(strName) != std::string::npos)
            throw TToolError(strText);
        throw TToolError((strPath == "-" ? strName : "'" + strName + "'") + " is not a project to read: " + strText);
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
        // Parsed as it is read: a part can be large, and only its document is kept.
        TFileText::TInput input(strPath);
        // A JSON description starts with an object; the parser's view of a
        // text that is no JSON at all helps nobody.
        if (input.FirstAfterBlanks() != '{')
            throw TToolError("it is neither a project database nor a JSON export");
        std::istream text(&input);
        text.exceptions(std::ios::badbit); // a failing read stays the failure
        // SQLite's private temporary file (the empty path; removed when it
        // is closed): only its page cache is held, not every page as an
        // in-memory database holds them.
        pImported = std::make_unique<TSqliteHost>("", TSqliteHost::TOpenMode::Create);
        ImportProjectJson(*pImported, text);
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
