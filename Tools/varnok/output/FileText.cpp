#include "FileText.h"

#include "ControlEscape.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <istream>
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
    // The descriptor, no longer closed with the object.
    int Release()
    {
        const int hReleased = hFile;
        hFile = -1;
        return hReleased;
    }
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
int WriteAll(int hFile, const char* pText, size_t nSize)
{
    size_t nDone = 0;
    while (nDone < nSize) {
        const ssize_t nWritten = ::write(hFile, pText + nDone, nSize - nDone);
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

// Writes the content into an open file: the errno of the failing write, else 0.
using TContent = std::function<int(int hFile)>;

// An output stream's buffer writing into an open file; Error() is the
// errno of the first failing write, else 0.
class TDescriptorBuffer : public std::streambuf {
public:
    explicit TDescriptorBuffer(int hFile) : hFile(hFile) { setp(Buffer, Buffer + sizeof(Buffer)); }
    int Error() const { return iError; }

protected:
    int_type overflow(int_type ch) override
    {
        if (sync() != 0)
            return traits_type::eof();
        if (!traits_type::eq_int_type(ch, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(ch);
            pbump(1);
        }
        return traits_type::not_eof(ch);
    }
    int sync() override
    {
        if (iError == 0)
            iError = WriteAll(hFile, pbase(), static_cast<size_t>(pptr() - pbase()));
        setp(Buffer, Buffer + sizeof(Buffer));
        return iError == 0 ? 0 : -1;
    }

private:
    int hFile;
    int iError = 0;
    char Buffer[65536];
};

// What produce writes, into hFile; the errno of the failing write, else 0.
int Produced(int hFile, const TFileText::TProducer& produce)
{
    TDescriptorBuffer buffer(hFile);
    std::ostream out(&buffer);
    produce(out);
    out.flush();
    return buffer.Error();
}

// An anonymous temporary file (in $TMPDIR, else /tmp) holding what produce
// wrote, read from its start; a failing producer leaves nothing behind.
class TSpool {
public:
    explicit TSpool(const TFileText::TProducer& produce) : File(Create())
    {
        if (File.Get() < 0)
            throw TToolError("cannot make a temporary file in '" + Folder() + "'" + Reason(errno));
        const int iError = Produced(File.Get(), produce);
        if (iError != 0 || ::lseek(File.Get(), 0, SEEK_SET) != 0)
            throw TToolError("cannot write a temporary file in '" + Folder() + "'" + Reason(iError ? iError : errno));
    }

    // Copies the whole text into hFile; the errno of the failing read or write, else 0.
    int CopyTo(int hFile) const
    {
        return CopyEach([hFile](const char* pData, size_t dwSize) { return WriteAll(hFile, pData, dwSize); });
    }
    // Copies the whole text into out; false if a read failed.
    bool CopyTo(std::ostream& out) const
    {
        return CopyEach([&out](const char* pData, size_t dwSize) {
                   out.write(pData, static_cast<std::streamsize>(dwSize));
                   return 0;
               }) == 0;
    }

private:
    static std::string Folder()
    {
        const char* szFolder = std::getenv("TMPDIR");
        return szFolder && *szFolder ? szFolder : "/tmp";
    }
    static int Create()
    {
        std::string strPath = Folder() + "/varnok-XXXXXX";
        const int hFile = ::mkstemp(strPath.data());
        if (hFile >= 0)
            ::unlink(strPath.c_str()); // the descriptor keeps the file until it closes
        return hFile;
    }
    // Reads the whole text from its start, handing each piece to write (which
    // returns an errno, or 0 to go on); the errno of the failing read or
    // write, else 0.
    template <class TWrite>
    int CopyEach(TWrite write) const
    {
        char buffer[65536];
        for (;;) {
            const ssize_t nRead = ::read(File.Get(), buffer, sizeof(buffer));
            if (nRead < 0 && errno == EINTR)
                continue;
            if (nRead <= 0)
                return nRead < 0 ? errno : 0;
            if (const int iError = write(buffer, static_cast<size_t>(nRead)); iError != 0)
                return iError;
        }
    }

    TDescriptor File;
};

// Writes the content into a temporary file beside strFinal and renames it over
// strFinal; pOld: the file being replaced, whose mode and owner it takes.
void ReplaceByRename(const std::string& strPath, const std::string& strFinal, const TContent& content,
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
    try {
        if (iError == 0)
            iError = content(file.Get());
    } catch (...) {
        ::unlink(strTemporary.c_str());
        throw;
    }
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

void WriteInPlace(const std::string& strPath, const TContent& content)
{
    TDescriptor file(::open(strPath.c_str(), O_WRONLY | O_CLOEXEC)); // a FIFO waits for its reader here
    if (file.Get() < 0)
        throw CannotWrite(strPath, Reason(errno));
    int iError = content(file.Get());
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

TFileText::TInput::TInput(const std::string& strPath)
{
    if (strPath == "-") {
        strName = "standard input";
        hFile = STDIN_FILENO;
        return;
    }
    strName = strPath;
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
    nExpected = static_cast<size_t>(status.st_size);
    hFile = file.Release();
    bOwned = true;
}

TFileText::TInput::~TInput()
{
    if (bOwned)
        ::close(hFile);
}

bool TFileText::TInput::ReadBlock()
{
    static constexpr size_t nBlock = 65536;
    const size_t nUnread = static_cast<size_t>(egptr() - gptr());
    if (nUnread + nBlock > Buffer.size()) {
        // Only FirstAfterBlanks() keeps bytes unread across a block.
        std::vector<char> grown(nUnread + nBlock);
        std::copy(gptr(), egptr(), grown.data());
        Buffer.swap(grown);
    } else {
        std::copy(gptr(), egptr(), Buffer.data());
    }
    for (;;) {
        const ssize_t nRead = ::read(hFile, Buffer.data() + nUnread, Buffer.size() - nUnread);
        if (nRead < 0 && errno == EINTR)
            continue;
        if (nRead < 0)
            throw CannotRead(strName, Reason(errno));
        // The file may grow while it is read (or claim a size of 0, as /proc
        // does); standard input tells no size at all.
        if (nTotal + static_cast<size_t>(nRead) > nMaxReadBytes)
            throw CannotRead(strName, TooLarge("more than " + std::to_string(nMaxReadBytes)));
        nTotal += static_cast<size_t>(nRead);
        setg(Buffer.data(), Buffer.data(), Buffer.data() + nUnread + static_cast<size_t>(nRead));
        return nRead > 0;
    }
}

TFileText::TInput::int_type TFileText::TInput::underflow()
{
    if (gptr() == egptr() && !ReadBlock())
        return traits_type::eof();
    return traits_type::to_int_type(*gptr());
}

bool TFileText::TInput::Holds(size_t nBytes)
{
    while (static_cast<size_t>(egptr() - gptr()) < nBytes)
        if (!ReadBlock())
            return false;
    return true;
}

int TFileText::TInput::FirstAfterBlanks()
{
    static const char szBom[] = "\xEF\xBB\xBF";
    size_t nAt = Holds(3) && std::equal(szBom, szBom + 3, gptr()) ? 3 : 0;
    for (; Holds(nAt + 1); ++nAt) {
        const char cByte = gptr()[nAt];
        if (cByte != ' ' && cByte != '\t' && cByte != '\r' && cByte != '\n')
            return static_cast<unsigned char>(cByte);
    }
    return -1;
}

std::string TFileText::Read(const std::string& strPath)
{
    TInput input(strPath);
    std::string strText;
    strText.reserve(input.ExpectedSize());
    char block[65536];
    while (const std::streamsize nGot = input.sgetn(block, sizeof block))
        strText.append(block, static_cast<size_t>(nGot));
    return strText;
}

namespace {

// WriteWhole() and WriteWholeFrom(): toStandardOutput writes the content
// into the raw stream for "-".
bool WriteContent(const std::string& strPath, const TContent& content,
                  const std::function<void(std::ostream&)>& toStandardOutput)
{
    if (strPath == "-") {
        // The file's bytes as they are: a CSV field may hold a line break.
        std::cout.flush();
        std::ostream raw(TControlEscape::Raw(std::cout.rdbuf()));
        toStandardOutput(raw);
        raw << std::flush;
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
        ReplaceByRename(strPath, strPath, content, nullptr);
        return true;
    }
    if (S_ISREG(target.st_mode)) {
        ReplaceByRename(strPath, RealPath(strPath), content, &target);
        return true;
    }
    if (S_ISCHR(target.st_mode) || S_ISFIFO(target.st_mode)) {
        WriteInPlace(strPath, content);
        return false;
    }
    throw CannotWrite(strPath, ": it is " + KindOf(target.st_mode));
}

} // namespace

bool TFileText::WriteWhole(const std::string& strPath, const std::string& strText)
{
    return WriteContent(
        strPath, [&strText](int hFile) { return WriteAll(hFile, strText.data(), strText.size()); },
        [&strText](std::ostream& raw) { raw << strText; });
}

bool TFileText::WriteWholeFrom(const std::string& strPath, const TProducer& produce)
{
    // A file is written as the text comes (its temporary file is renamed
    // into place only when all went well); standard output, a device or a
    // FIFO gets the text only when all of it was made.
    bool bProduced = false;
    const TProducer once = [&](std::ostream& out) {
        bProduced = true;
        produce(out);
    };
    try {
        return WriteContent(
            strPath, [&once](int hFile) {
                struct stat target {};
                if (::fstat(hFile, &target) == 0 && S_ISREG(target.st_mode))
                    return Produced(hFile, once);
                return TSpool(once).CopyTo(hFile);
            },
            [&once](std::ostream& raw) {
                if (!TSpool(once).CopyTo(raw))
                    raw.setstate(std::ios::badbit);
            });
    } catch (const TToolError&) {
        // A target that cannot be written: the text's own failure comes first.
        if (!bProduced) {
            std::ostream discard(nullptr);
            produce(discard);
        }
        throw;
    }
}
