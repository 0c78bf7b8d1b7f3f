#include "PrivateDatabaseFile.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <sstream>

#include "HostError.h"

namespace {

constexpr const char* szInfix = ".import-";
constexpr const char* szSuffix = ".tmp";
// RandomName writes two numbers of 8 digits each, which is just this many.
constexpr size_t nMaxHexDigits = 16;
constexpr int iCreateAttempts = 16;
// What SQLite may put beside a database file.
constexpr const char* const szCompanions[] = {"-journal", "-wal", "-shm"};
constexpr size_t nCompanions = sizeof(szCompanions) / sizeof(szCompanions[0]);

// Gives renameat2 the two-argument shape of link, so that both fit TPlaceCalls. Relative paths
// start at the current folder, as they do for link.
int RenameNoReplace(const char* szFrom, const char* szTo)
{
    return ::renameat2(AT_FDCWD, szFrom, AT_FDCWD, szTo, RENAME_NOREPLACE);
}

TPrivateDatabaseFile::TPlaceCalls PlaceCalls = {::link, RenameNoReplace};

// ---- the lock that marks a private file as in use --------------------------

// An exclusive lock on the first byte, held by the open file description:
// SQLite's own (process-wide) locks never touch that byte, and its closing
// of its descriptors does not drop this one.
bool TryLock(int iFd)
{
    // The braces also zero l_pid, which the kernel demands for a lock of an open file description.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 1;
    // This does not wait: a lock held elsewhere makes it fail at once. Since the lock belongs to
    // the open file description, a second open of the same file in this process is refused too.
    return ::fcntl(iFd, F_OFD_SETLK, &lock) == 0;
}

// The descriptor still names the file at strPath (nobody removed or
// replaced it in between).
bool StillAt(int iFd, const std::string& strPath)
{
    // The name is examined with lstat, so a symbolic link put there does not pass for the file it
    // points to.
    struct stat opened {}, named {};
    return ::fstat(iFd, &opened) == 0 && ::lstat(strPath.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

void RemoveWithCompanions(const std::string& strPath)
{
    ::unlink(strPath.c_str());
    for (const char* szCompanion : szCompanions)
        ::unlink((strPath + szCompanion).c_str());
}

// "<anything>.import-<1..16 hex digits>.tmp"
bool IsPrivateName(const std::string& strName)
{
    const size_t nSuffix = std::strlen(szSuffix);
    if (strName.size() <= nSuffix || strName.compare(strName.size() - nSuffix, nSuffix, szSuffix) != 0)
        return false;
    // The last infix counts, so the database's own name may hold one: "a.import-b.import-1f.tmp"
    // gives the digits "1f". At position 0 there would be no database name before it.
    const size_t dwInfix = strName.rfind(szInfix);
    if (dwInfix == std::string::npos || dwInfix == 0)
        return false;
    const size_t dwHex = dwInfix + std::strlen(szInfix);
    // This cannot wrap below zero: the infix ends in '-', which the suffix does not contain, so it
    // ends before the suffix starts. "a.import-.tmp" gives 0 digits and is refused.
    const size_t nHex = strName.size() - nSuffix - dwHex;
    if (nHex == 0 || nHex > nMaxHexDigits)
        return false;
    for (size_t i = dwHex; i < dwHex + nHex; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(strName[i])))
            return false;
    return true;
}

// The private file a companion ("...tmp-journal") belongs to; "" for other names.
std::string CompanionOf(const std::string& strName)
{
    for (const char* szCompanion : szCompanions) {
        const size_t nCompanion = std::strlen(szCompanion);
        if (strName.size() > nCompanion && strName.compare(strName.size() - nCompanion, nCompanion, szCompanion) == 0 &&
            IsPrivateName(strName.substr(0, strName.size() - nCompanion)))
            return strName.substr(0, strName.size() - nCompanion);
    }
    return std::string();
}

std::string RandomName(const std::string& strDbPath)
{
    std::random_device random;
    std::ostringstream name;
    name << strDbPath << szInfix << std::hex;
    // The width holds for one output only and is set again for the second number, while the fill
    // stays. Without it a small number would give fewer than 8 digits.
    name.width(8);
    name.fill('0');
    name << random();
    name.width(8);
    name << random() << szSuffix;
    return name.str();
}

// ---- removal on a signal ----------------------------------------------------

// What the handler removes: fixed buffers, since it may only make
// async-signal-safe calls. One private file per process at a time.
constexpr int iSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr size_t nSignals = sizeof(iSignals) / sizeof(iSignals[0]);
char szSignalPaths[1 + nCompanions][4096];
volatile sig_atomic_t bArmed = 0;
struct sigaction PreviousActions[nSignals];
bool bInstalled[nSignals] = {};

void RemoveOnSignal(int iSignal)
{
    if (bArmed)
        for (const char* szPath : szSignalPaths)
            ::unlink(szPath);
    // SA_RESETHAND gave the signal back its default action; it ends the
    // process as soon as this handler returns.
    ::raise(iSignal);
}

bool Arm(const std::string& strPrivate)
{
    // All paths are copied before bArmed is set and a handler installed, so the handler never
    // meets a half-written one. The longest companion, "-journal", limits the private path to 4087
    // characters. On false no handler has been installed.
    for (size_t i = 0; i <= nCompanions; ++i) {
        const std::string strPath = i == 0 ? strPrivate : strPrivate + szCompanions[i - 1];
        if (strPath.size() >= sizeof(szSignalPaths[i]))
            return false;
        std::memcpy(szSignalPaths[i], strPath.c_str(), strPath.size() + 1);
    }
    bArmed = 1;
    for (size_t i = 0; i < nSignals; ++i) {
        struct sigaction action {};
        action.sa_handler = RemoveOnSignal;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        // The present action is read first: a signal that is ignored (as under nohup) stays
        // ignored, and bInstalled keeps Disarm from touching it.
        bInstalled[i] = ::sigaction(iSignals[i], nullptr, &PreviousActions[i]) == 0 &&
                        PreviousActions[i].sa_handler != SIG_IGN && ::sigaction(iSignals[i], &action, nullptr) == 0;
    }
    return true;
}

void Disarm()
{
    for (size_t i = 0; i < nSignals; ++i)
        if (bInstalled[i])
            ::sigaction(iSignals[i], &PreviousActions[i], nullptr);
    bArmed = 0;
}

} // namespace

TPrivateDatabaseFile::TPrivateDatabaseFile(const std::string& strDbPathArg) : strDbPath(strDbPathArg)
{
    RemoveStale(strDbPath);
    // A taken name and a file lost to a cleaner each use up one attempt; the loop ends as soon as
    // a lock is held.
    for (int iAttempt = 0; iAttempt < iCreateAttempts && iLockFd < 0; ++iAttempt) {
        const std::string strName = RandomName(strDbPath);
        const int iFd = ::open(strName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (iFd < 0 && errno == EEXIST)
            continue;
        if (iFd < 0)
            throw THostError("cannot create the project database '" + strDbPath + "': " + std::strerror(errno));
        // A cleaner that took the lock first has removed the file: take another name.
        if (TryLock(iFd) && StillAt(iFd, strName)) {
            strPrivate = strName;
            iLockFd = iFd;
        } else {
            ::close(iFd);
        }
    }
    if (iLockFd < 0)
        throw THostError("cannot create the project database '" + strDbPath + "': no private file name was free");
    // The destructor does not run when a constructor throws, so the file and the descriptor are
    // given up here.
    if (!Arm(strPrivate)) {
        RemoveWithCompanions(strPrivate);
        ::close(iLockFd);
        throw THostError("cannot create the project database '" + strDbPath + "': its path is too long");
    }
}

// The files go while the lock is still held and the handlers still stand, so a signal in between
// finds the same paths to remove. Closing the descriptor comes last and drops the lock.
TPrivateDatabaseFile::~TPrivateDatabaseFile()
{
    RemoveWithCompanions(strPrivate); // after PutInPlace only the private name goes
    Disarm();
    ::close(iLockFd);
}

bool TPrivateDatabaseFile::PutInPlace()
{
    // Its content is on the disk before any name but the private one leads
    // to it (the connection that filled it need not sync).
    if (::fsync(iLockFd) != 0)
        throw THostError("cannot put the new project database '" + strDbPath + "' in place: " +
                         std::strerror(errno));
    if (PlaceCalls.Link(strPrivate.c_str(), strDbPath.c_str()) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    const int iLinkError = errno;
    if (PlaceCalls.RenameNoReplace(strPrivate.c_str(), strDbPath.c_str()) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    throw THostError("cannot put the new project database '" + strDbPath +
                     "' in place: its file system makes neither a hard link (" + std::strerror(iLinkError) +
                     ") nor a rename that keeps an existing file (" + std::strerror(errno) + ")");
}

std::string TPrivateDatabaseFile::NamedAsDatabase(std::string strMessage) const
{
    std::error_code error;
    const std::string strAbsolute = std::filesystem::absolute(strPrivate, error).string();
    // The absolute path goes first because it may end in the relative one. Replacing the relative
    // one first would leave the folder standing before the database's path. An absolute path that
    // could not be found is empty and skipped.
    for (const std::string& strName : {strAbsolute, strPrivate}) {
        if (strName.empty())
            continue;
        // The search goes on behind the inserted path, so text just put in is not searched again.
        for (size_t dwAt = strMessage.find(strName); dwAt != std::string::npos;
             dwAt = strMessage.find(strName, dwAt + strDbPath.size()))
            strMessage.replace(dwAt, strName.size(), strDbPath);
    }
    return strMessage;
}

size_t TPrivateDatabaseFile::RemoveStale(const std::string& strDbPath)
{
    namespace fs = std::filesystem;
    fs::path folder = fs::path(strDbPath).parent_path();
    if (folder.empty())
        folder = ".";
    std::error_code error;
    size_t nRemoved = 0;
    // Covers the private files of every database in the folder, not just those of strDbPath. An
    // error while listing ends the loop quietly with the count so far.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::string strName = entry->path().filename().string();
        const std::string strPath = entry->path().string();
        if (!CompanionOf(strName).empty()) {
            struct stat owner {};
            // Only a private file that is surely gone (ENOENT) frees its companion; any other
            // failure leaves it.
            if (::lstat((folder / CompanionOf(strName)).c_str(), &owner) != 0 && errno == ENOENT)
                ::unlink(strPath.c_str());
            continue;
        }
        if (!IsPrivateName(strName))
            continue;
        // The write lock needs a descriptor open for writing. O_NOFOLLOW refuses a symbolic link,
        // and O_NONBLOCK keeps the open from waiting on something that is not a regular file.
        const int iFd = ::open(strPath.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (iFd < 0)
            continue;
        struct stat info {};
        if (::fstat(iFd, &info) == 0 && S_ISREG(info.st_mode) && TryLock(iFd) && StillAt(iFd, strPath)) {
            RemoveWithCompanions(strPath);
            ++nRemoved;
        }
        ::close(iFd);
    }
    return nRemoved;
}

TPrivateDatabaseFile::TPlaceCalls TPrivateDatabaseFile::SetPlaceCalls(TPlaceCalls calls)
{
    const TPlaceCalls previous = PlaceCalls;
    // A pair with either pointer null brings back both system calls, so a half-filled pair is
    // never used.
    PlaceCalls = calls.Link && calls.RenameNoReplace ? calls : TPlaceCalls{::link, RenameNoReplace};
    return previous;
}
