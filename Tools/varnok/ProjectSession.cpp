/*
 * Checks a database path, opens it and settles which project and device a command works on. The
 * path is checked before the host exists, so a wrong path is reported without opening or creating
 * anything. The Choose methods look the records up through the host and also select the project
 * there, so later library calls work on the same one. Failed lookups throw instead of returning an
 * empty record.
 */
#include "ProjectSession.h"

#include <algorithm>
#include <filesystem>

#include "HostError.h"
#include "ToolError.h"

// Only a regular file (or, to create one, nothing) can hold a project.
void TProjectSession::ExpectDatabaseFile(const std::string& strDbPath, TSqliteHost::TOpenMode mode)
{
    namespace fs = std::filesystem;
    // SQLite gives both names a special meaning, a database that vanishes on closing, so work done
    // there would be lost.
    if (strDbPath == ":memory:" || strDbPath.empty())
        throw TToolError("'" + strDbPath + "' names no file; give the project database's file with --db FILE");
    std::error_code error;
    const fs::file_status status = fs::status(strDbPath, error);
    // Asked before the other kinds, as a missing file is fine for Create and an error for the
    // other modes.
    if (status.type() == fs::file_type::not_found) {
        if (mode == TSqliteHost::TOpenMode::Create)
            return;
        throw TToolError("no project database '" + strDbPath +
                         "' (create one with: varnok --db FILE import PROJECT.json)");
    }
    if (status.type() == fs::file_type::directory)
        throw TToolError("'" + strDbPath + "' is a folder, not a project database");
    // When the status query itself failed, the kind is unknown; the path is then passed on and
    // opening it decides.
    if (status.type() != fs::file_type::regular && !error)
        throw TToolError("'" + strDbPath + "' is not a regular file, so it cannot be a project database");
}

TProjectSession::TProjectSession(const std::string& strDbPath, TSqliteHost::TOpenMode mode)
    : strDbPath(strDbPath)
{
    ExpectDatabaseFile(strDbPath, mode);
    pHost = std::make_unique<TSqliteHost>(strDbPath, mode);
    // SQLite may open a file without write permission for reading even when writing was asked for.
    // Stopping here gives a clear message before a command starts its change.
    if (mode != TSqliteHost::TOpenMode::ReadOnly && pHost->Database().ReadOnly())
        throw TToolError("the database '" + strDbPath + "' is read-only; nothing was changed");
    if (mode == TSqliteHost::TOpenMode::ReadOnly)
        Reading.emplace(pHost->Database(), TSqliteTransaction::TKind::Read);
}

std::string TProjectSession::HostReason() const
{
    const std::string& strReason = pHost->LastError();
    // The leading blank lets callers append the result directly: "disk full" becomes " (disk
    // full)".
    return strReason.empty() ? std::string() : " (" + strReason + ")";
}

void TProjectSession::ExpectSoundReads() const
{
    // The host keeps the damage text instead of throwing while reading, so a step's results count
    // as complete only after this call.
    if (!pHost->DamageError().empty())
        throw THostError(pHost->DamageError(), THostError::TKind::Damaged);
}

TProjectSummary TProjectSession::ProjectById(int32_t lProjectId)
{
    for (const TProjectSummary& project : pHost->Projects())
        if (project.lProjectId == lProjectId)
            return project;
    throw TToolError("no project " + std::to_string(lProjectId) + " in '" + strDbPath + "'");
}

TProjectSummary TProjectSession::ChooseProject(std::optional<int32_t> lProjectId)
{
    TProjectSummary chosen;
    if (lProjectId) {
        chosen = ProjectById(*lProjectId);
    } else {
        const std::vector<TProjectSummary> projects = pHost->Projects();
        if (projects.empty())
            throw TToolError("the database '" + strDbPath + "' holds no project (import one first)");
        // Several projects are never resolved by guessing, since a command could then change the
        // wrong one.
        if (projects.size() > 1)
            throw TToolError("the database '" + strDbPath + "' holds " + std::to_string(projects.size()) +
                             " projects: choose one with --project ID (see varnok projects)");
        chosen = projects.front();
    }
    // Selected after the checks, so a refused choice leaves the host's selection as it was.
    pHost->SelectProject(chosen.lProjectId);
    return chosen;
}

std::vector<TDeviceSummary> TProjectSession::DevicesOf(int32_t lProjectId)
{
    std::vector<TDeviceSummary> devices = pHost->Devices(lProjectId);
    // The host's order is not relied on; ChooseDevice takes the front as the default. Ids 7, 3, 5
    // become 3, 5, 7, so 3 is chosen.
    std::sort(devices.begin(), devices.end(),
              [](const TDeviceSummary& a, const TDeviceSummary& b) { return a.lDeviceId < b.lDeviceId; });
    return devices;
}

TDeviceSummary TProjectSession::ChooseDevice(std::optional<int32_t> lDeviceId, std::optional<int32_t> lProjectId)
{
    // A device id alone is enough even in a database with several projects, because the search
    // goes through them and finds the project with the device.
    if (lDeviceId) {
        for (const TProjectSummary& project : pHost->Projects()) {
            // With a project given, a device of another project counts as unknown, and the message
            // below names the project searched.
            if (lProjectId && project.lProjectId != *lProjectId)
                continue;
            for (const TDeviceSummary& device : pHost->Devices(project.lProjectId)) {
                if (device.lDeviceId == *lDeviceId) {
                    // The project is selected here as well, because this path returns without
                    // going through ChooseProject.
                    pHost->SelectProject(project.lProjectId);
                    return device;
                }
            }
        }
        std::string strWhere = lProjectId ? " in project " + std::to_string(*lProjectId) : "";
        throw TToolError("no device " + std::to_string(*lDeviceId) + strWhere + " in '" + strDbPath + "'");
    }
    const TProjectSummary project = ChooseProject(lProjectId);
    const std::vector<TDeviceSummary> devices = DevicesOf(project.lProjectId);
    // Also keeps front() below from being called on an empty list.
    if (devices.empty())
        throw TToolError("project " + std::to_string(project.lProjectId) + " '" + project.strName +
                         "' has no devices; the group address tree is read through a device, so import one");
    return devices.front();
}
