// TProjectSession: one open project database and the project and device a
// command works on.
//
// The constructor opens the database file through TSqliteHost: ReadOnly for
// commands that only look, ReadWrite for commands that change, Create for an
// import (a missing file is then created). A missing file in the other modes,
// a path that names no regular file (a folder, a FIFO, a device) and SQLite's
// ":memory:" are a TToolError naming the path; a file that is not a database,
// or cannot be opened in the mode asked for, is the host's THostError; a
// database the tool may not write, opened for a change, is a TToolError. The
// session owns the host; the library objects of a command borrow it.
//
// A ReadOnly session reads in one read transaction for its whole life: the
// command sees one consistent snapshot, and the file is locked once instead
// of once per statement.
//
// The library finds a project through a device, so the choice of the two is
// here: an explicit device names its project; otherwise the project given,
// or the database's only project, and its first device (lowest id).
#ifndef VARNOK_TOOL_PROJECTSESSION_H
#define VARNOK_TOOL_PROJECTSESSION_H

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SqliteHost.h"
#include "SqliteTransaction.h"
#include "ToolError.h"
#include "Vcl.h"

class TProjectSession {
public:
    TProjectSession(const std::string& strDbPath, TSqliteHost::TOpenMode mode);

    // TToolError when strDbPath cannot be opened in that mode as a project
    // database file (see above), before anything is opened.
    static void ExpectDatabaseFile(const std::string& strDbPath, TSqliteHost::TOpenMode mode);

    TSqliteHost& Host() { return *pHost; }
    const std::string& DbPath() const { return strDbPath; }

    // The project given (it must exist) or the only one of the database; the
    // chosen project is selected in the host. TToolError when the database
    // holds no project, or several and none was given.
    TProjectSummary ChooseProject(std::optional<int32_t> lProjectId);

    // The device given (when a project is given too, the device must be part
    // of it) or the chosen project's first device; its project is selected.
    // TToolError for an unknown device or a project without devices.
    TDeviceSummary ChooseDevice(std::optional<int32_t> lDeviceId, std::optional<int32_t> lProjectId);

    // The devices of a project in id order.
    std::vector<TDeviceSummary> DevicesOf(int32_t lProjectId);

    // The project with that id; TToolError when there is none.
    TProjectSummary ProjectById(int32_t lProjectId);

    // " (why)" after a refused host operation, from the host's last error;
    // empty when the host gave no reason.
    std::string HostReason() const;

    // Runs a step of the library over the host and gives its result. A
    // library Exception becomes a TToolError with the host's reason; a read
    // that met damaged pages fails the step (THostError) even where the
    // library went on without the records, and a step that failed after it
    // fails with the damage instead of its own words.
    template <class TWork>
    auto Library(TWork work) -> decltype(work());
    // THostError when a read of this session met damaged pages.
    void ExpectSoundReads() const;

private:
    std::string strDbPath;
    std::unique_ptr<TSqliteHost> pHost;
    std::optional<TSqliteTransaction> Reading; // ends before the host goes
};

template <class TWork>
auto TProjectSession::Library(TWork work) -> decltype(work())
{
    try {
        auto result = work();
        ExpectSoundReads();
        return result;
    } catch (const Exception& error) {
        ExpectSoundReads();
        const size_t dwEnd = error.Message.find_last_not_of(" \r\n");
        throw TToolError(error.Message.substr(0, dwEnd == std::string::npos ? 0 : dwEnd + 1) + HostReason());
    } catch (const std::exception&) {
        ExpectSoundReads(); // a step that failed over damaged pages names the damage
        throw;
    }
}

#endif
