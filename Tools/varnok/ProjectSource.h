// One side of a comparison or a merge: a project database (recognised by
// the SQLite file header; opened read-only, one snapshot; the project given,
// or its only one) or a JSON project description (read as `import` reads
// it, into a private temporary database file, bounded as TFileText::Read
// bounds files; with a project given it must be that one).
//
// ReadProjectSource reads the whole project into a TProjectModel;
// TProjectSource keeps the source open for a reader that takes it in parts
// (the outline, then one device at a time).
//
// TToolError naming the path for anything else: a file that is neither, a
// database without the project, a description that import refuses.
#ifndef VARNOK_TOOL_PROJECTSOURCE_H
#define VARNOK_TOOL_PROJECTSOURCE_H

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ProjectModel.h"

class TProjectSession;
class TSqliteDatabase;
class TSqliteHost;

class TProjectSource {
public:
    TProjectSource(const std::string& strPath, std::optional<int32_t> lProjectId);
    ~TProjectSource();
    TProjectSource(const TProjectSource&) = delete;
    TProjectSource& operator=(const TProjectSource&) = delete;

    // ReadProjectModel, ReadProjectModelOutline and ReadDeviceRows of the
    // source's project, their failures named as the source's.
    TProjectModel Model();
    TProjectModel Outline();
    void AddDeviceRows(TProjectModel& model, int32_t lDeviceId);

private:
    TSqliteDatabase& Database();
    template <class TRead>
    auto Named(TRead read) -> decltype(read());

    std::string strPath;
    int32_t lProjectId = 0;
    std::unique_ptr<TProjectSession> pSession; // a database file
    std::unique_ptr<TSqliteHost> pImported;    // a JSON description
};

TProjectModel ReadProjectSource(const std::string& strPath, std::optional<int32_t> lProjectId);

// True when the file starts as an SQLite database does.
bool IsDatabaseFile(const std::string& strPath);

#endif
