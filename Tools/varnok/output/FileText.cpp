#include "FileText.h"

#include "ControlEscape.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

#include "ToolError.h"

namespace {

std::string Reason(int iErrno)
{
    return std::string(": ") + std::strerror(iErrno);
}

TToolError CannotRead(const std::string& strPath, const std::string& strWhy)
{
    return TToolError("cannot read '" + strPath + "'" + strWhy);
}

TToolError CannotWrite(const std::string& strPath, const std::string& strWhy)
{
    return TToolError("cannot write '" + strPath + "'" + strWhy);
}

// An open file descriptor, closed with the object.
class TDescriptor {
public:
    explicit TDescriptor(int hFile) : hFile(hFile) {}
    ~TDescriptor()
    {
        if (hFile >= 0)
            ::close(hFile);
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;

    int Get() const { return hFile; }
    // Closes now; the errno of a failed close, else 0.
    int Close()
    {
        const int iResult = ::close(hFile);
        hFile = -1;
        return iResult == 0 ? 0 : errno;
    }

private:
    int hFile;
};

// Writes everything; the errno of the failing write, else 0.
int WriteAll(int hFile, const std::string& strText)
{
    size_t nDone = 0;
    while (nDone < strText.size()) {
        const ssize_t nWritten = ::write(hFile, strText.data() + nDone, strText.size() - nDone);
        if (nWritten < 0 && errno == EINTR)
            continue;
        if (nWritten < 0)
            return errno;
        nDone += static_cast<size_t>(nWritten);
    }
    return 0;
}

std::string TooLarge(const std::string& strSize)
{
    return ": it has " + strSize + " bytes; project files are read up to " +
           std::to_string(TFileText::nMaxReadBytes >> 20) + " MiB";
}

std::string KindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISFIFO(mode))
        return "a FIFO";
    return "not a regular file";
}

// The temporary file beside strFinal, created new (never an existing
// name, so no link planted there is followed).
int CreateTemporary(const std::string& strFinal, std::string& strTemporary)
{
    for (int i = 0; i < 100; ++i) {
        strTemporary = strFinal + ".part" + std::to_string(::getpid()) + "-" + std::to_string(i);
        const int hFile = ::open(strTemporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (hFile >= 0 || errno != EEXIST)
            return hFile;
    }
    errno = EEXIST;
    return -1;
}

// Writes strText into a temporary file beside strFinal and renames it over
// strFinal; pOld: the file being replaced, whose mode and owner it takes.
void ReplaceByRename(const std::string& strPath, const std::string& strFinal, const std::string& strText,
                     const struct stat* pOld)
{
    std::string strTemporary;
    TDescriptor file(CreateTemporary(strFinal, strTemporary));
    if (file.Get() < 0)
        throw CannotWrite(strPath, Reason(errno));
    int iError = 0;
    if (pOld) {
        if (::fchown(file.Get(), pOld->st_uid, pOld->st_gid) != 0) {
            // Only a privileged user may give a file away; the mode still holds.
        }
        if (::fchmod(file.Get(), pOld->st_mode & 07777) != 0)
            iError = errno;
    }
    if (iError == 0)
        iError = WriteAll(file.Get(), strText);
    if (iError == 0 && ::fsync(file.Get()) != 0)
        iError = errno;
    const int iCloseError = file.Close();
    if (iError == 0)
        iError = iCloseError;
    if (iError == 0 && ::rename(strTemporary.c_str(), strFinal.c_str()) != 0)
        iError = errno;
    if (iError != 0) {
        ::unlink(strTemporary.c_str());
        throw CannotWrite(strPath, Reason(iError));
    }
}

void WriteInPlace(const std::string& strPath, const std::string& strText)
{
    TDescriptor file(::open(strPath.c_str(), O_WRONLY | O_CLOEXEC)); // a FIFO waits for its reader here
    if (file.Get() < 0)
        throw CannotWrite(strPath, Reason(errno));
    int iError = WriteAll(file.Get(), strText);
    const int iCloseError = file.Close();
    if (iError == 0)
        iError = iCloseError;
    if (iError != 0)
        throw CannotWrite(strPath, Reason(iError));
}

std::string RealPath(const std::string& strPath)
{
    char* szReal = ::realpath(strPath.c_str(), nullptr);
    if (!szReal)
        throw CannotWrite(strPath, Reason(errno));
    const std::string strReal = szReal;
    std::free(szReal);
    return strReal;
}

} // namespace

namespace {

// Reads hFile to its end, refusing more than nMaxReadBytes; strName names it
// in messages.
std::string ReadAll(int hFile, const std::string& strName, size_t nExpected)
{
    std::string strText;
    strText.reserve(nExpected);
    char buffer[65536];
    for (;;) {
        const ssize_t nRead = ::read(hFile, buffer, sizeof(buffer));
        if (nRead < 0 && errno == EINTR)
            continue;
        if (nRead < 0)
            throw CannotRead(strName, Reason(errno));
        if (nRead == 0)
            return strText;
        // The file may grow while it is read (or claim a size of 0, as /proc
        // does); standard input tells no size at all.
        if (strText.size() + static_cast<size_t>(nRead) > TFileText::nMaxReadBytes)
            throw CannotRead(strName, TooLarge("more than " + std::to_string(TFileText::nMaxReadBytes)));
        strText.append(buffer, static_cast<size_t>(nRead));
    }
}

} // namespace

std::string TFileText::Read(const std::string& strPath)
{
    if (strPath == "-")
        return ReadAll(STDIN_FILENO, "standard input", 0);
    // Without O_NONBLOCK a FIFO would wait for a writer before fstat says what it is.
    TDescriptor file(::open(strPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.Get() < 0)
        throw CannotRead(strPath, Reason(errno));
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0)
        throw CannotRead(strPath, Reason(errno));
    if (!S_ISREG(status.st_mode))
        throw CannotRead(strPath, ": it is " + KindOf(status.st_mode) + ", not a regular file");
    if (static_cast<unsigned long long>(status.st_size) > nMaxReadBytes)
        throw CannotRead(strPath, TooLarge(std::to_string(status.st_size)));
    return ReadAll(file.Get(), strPath, static_cast<size_t>(status.st_size));
}

bool TFileText::WriteWhole(const std::string& strPath, const std::string& strText)
{
    if (strPath == "-") {
        // The file's bytes as they are: a CSV field may hold a line break.
        std::cout.flush();
        std::ostream raw(TControlEscape::Raw(std::cout.rdbuf()));
        raw << strText << std::flush;
        if (!raw || !std::cout)
            throw TToolError("cannot write to standard output");
        return false;
    }
    struct stat target {};
    if (::stat(strPath.c_str(), &target) != 0) {
        const int iError = errno;
        struct stat link {};
        if (iError == ENOENT && ::lstat(strPath.c_str(), &link) == 0)
            throw CannotWrite(strPath, ": it is a symbolic link to a file that does not exist");
        if (iError != ENOENT)
            throw CannotWrite(strPath, Reason(iError));
        ReplaceByRename(strPath, strPath, strText, nullptr);
        return true;
    }
    if (S_ISREG(target.st_mode)) {
        ReplaceByRename(strPath, RealPath(strPath), strText, &target);
        return true;
    }
    if (S_ISCHR(target.st_mode) || S_ISFIFO(target.st_mode)) {
        WriteInPlace(strPath, strText);
        return false;
    }
    throw CannotWrite(strPath, ": it is " + KindOf(target.st_mode));
}
