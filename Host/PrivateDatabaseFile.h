// TPrivateDatabaseFile: a new database built in a private file beside its
// place, and put there only when it is complete and nothing is there yet.
//
// The private file is "<db>.import-<16 hex digits>.tmp", created empty
// (O_EXCL) and locked for the object's whole life (an open-file-description
// lock on its first byte, which SQLite never locks). So leftovers of an
// import that was killed are told apart from the file of an import that
// runs: RemoveStale() removes a private file (and its journal) only when it
// can take its lock. While an object lives, SIGINT, SIGTERM and SIGHUP
// (where not ignored) remove the private file and its journal and then end
// the process as the signal would have; the destructor removes them too.
//
// POSIX only (the host is not built on Windows).
#ifndef VARNOKEXT_HOST_PRIVATEDATABASEFILE_H
#define VARNOKEXT_HOST_PRIVATEDATABASEFILE_H

#include <cstddef>
#include <string>

class TPrivateDatabaseFile {
public:
    // Removes the stale private files in the folder of strDbPath, then
    // creates and locks a new one. THostError naming strDbPath when the
    // folder takes no new file.
    explicit TPrivateDatabaseFile(const std::string& strDbPath);
    ~TPrivateDatabaseFile();
    TPrivateDatabaseFile(const TPrivateDatabaseFile&) = delete;
    TPrivateDatabaseFile& operator=(const TPrivateDatabaseFile&) = delete;

    // The private file, for the connection that fills it (closed before
    // PutInPlace).
    const std::string& Path() const { return strPrivate; }

    // Puts the finished file at the database's path unless a file is there
    // by now, once its content is synced to the disk: true when it was put there, false when another file was there
    // first (left as it is). A hard link is tried first; where the file
    // system cannot link (EPERM, EXDEV, ENOTSUP, EMLINK, ...), a rename that
    // refuses to replace (renameat2 RENAME_NOREPLACE). THostError naming the
    // database when neither can be done; nothing is then at its path that
    // was not there before.
    bool PutInPlace();

    // strMessage (of a failure while filling the private file) with the
    // private file's path, also as SQLite gives it (absolute), replaced by
    // the database's: users never see the private file.
    std::string NamedAsDatabase(std::string strMessage) const;

    // Removes the private files (and their journals) in the folder of
    // strDbPath whose lock nobody holds: leftovers of imports that were
    // killed. Also a journal whose private file is gone. Returns how many
    // private files it removed.
    static size_t RemoveStale(const std::string& strDbPath);

    // The two system calls PutInPlace uses, replaceable for tests (each
    // returns 0 or -1 with errno); the setter returns the previous pair.
    struct TPlaceCalls {
        int (*Link)(const char* szFrom, const char* szTo);
        int (*RenameNoReplace)(const char* szFrom, const char* szTo);
    };
    static TPlaceCalls SetPlaceCalls(TPlaceCalls calls);

private:
    std::string strDbPath;
    std::string strPrivate;
    int iLockFd = -1;
};

#endif
