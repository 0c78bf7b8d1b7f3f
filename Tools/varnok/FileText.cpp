/*
 * Reads whole files, replaces whole files by way of a temporary one, and removes databases with
 * their side files. Read() and WriteWhole() clear errno before they open a file, so that
 * SystemReason() reports this attempt's cause and not an older one.
 */
#include "FileText.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "ToolError.h"

namespace {

std::string SystemReason()
{
    return errno != 0 ? std::string(": ") + std::strerror(errno) : std::string();
}

} // namespace

std::string TFileText::Read(const std::string& strPath)
{
    std::error_code error;
    // Linux lets a folder be opened for reading, so it is ruled out first.
    if (std::filesystem::is_directory(strPath, error))
        throw TToolError("cannot read '" + strPath + "': it is a folder");
    errno = 0;
    std::ifstream in(strPath, std::ios::binary);
    if (!in)
        throw TToolError("cannot read '" + strPath + "'" + SystemReason());
    std::ostringstream text;
    text << in.rdbuf();
    // Tests in, not text: an empty file inserts nothing, which sets failbit on text, yet it is a
    // valid read.
    if (in.bad())
        throw TToolError("cannot read '" + strPath + "'" + SystemReason());
    return text.str();
}

void TFileText::WriteWhole(const std::string& strPath, const std::string& strText)
{
    // house.json in process 4211 becomes house.json.part4211; in the same folder, it can be
    // renamed over the target without copying.
    const std::string strPartPath = strPath + ".part" + std::to_string(::getpid());
    errno = 0;
    {
        std::ofstream out(strPartPath, std::ios::binary | std::ios::trunc);
        if (out)
            out << strText;
        // A full disk may show only when the buffer is written out, so the flush comes before the
        // test.
        out.flush();
        if (!out) {
            // Taken first, because remove() may change errno.
            const std::string strReason = SystemReason();
            std::error_code ignored;
            std::filesystem::remove(strPartPath, ignored);
            throw TToolError("cannot write '" + strPath + "'" + strReason);
        }
    }
    std::error_code error;
    std::filesystem::rename(strPartPath, strPath, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(strPartPath, ignored);
        throw TToolError("cannot write '" + strPath + "': " + error.message());
    }
}

void TFileText::RemoveDatabase(const std::string& strPath)
{
    std::error_code ignored;
    // The empty suffix stands for the database file itself.
    for (const char* szSuffix : {"", "-journal", "-wal", "-shm"})
        std::filesystem::remove(strPath + szSuffix, ignored);
}
