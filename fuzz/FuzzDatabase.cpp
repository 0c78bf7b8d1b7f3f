/*
 * Builds one small project database on first use, keeps its file as bytes, and runs each import
 * against a fresh copy of them. Whether the import throws THostError decides which check follows:
 * unchanged bytes or an export round trip. Both checks work on the file on disk, so the host that
 * wrote it has to be closed first.
 */
#include "FuzzDatabase.h"

#include <filesystem>

#include "FuzzExpect.h"
#include "HostError.h"
#include "ProjectJson.h"
#include "SqliteHost.h"

namespace {

// Covers both ways to give a sub group and a link: 1101 sits nested under 1/0 and is linked by id,
// 1102 is listed by its address 1/0/2 and linked by that. Main group 3 has no middle groups.
const char* const szBaseProject = R"({
  "format": "varnok-project", "version": 1,
  "project": { "id": 1, "name": "Fuzz House" },
  "groups": [
    { "number": 1, "name": "Lighting", "id": 11,
      "middles": [ { "number": 0, "name": "Ground", "id": 110,
                     "subs": [ { "number": 1, "name": "Hall", "id": 1101 } ] } ] },
    { "number": 3, "name": "Heating", "id": 13 } ],
  "groupAddresses": [ { "address": "1/0/2", "name": "Hall status", "id": 1102 } ],
  "parameters": [ { "id": 1, "number": 1, "name": "Channel A", "commObjectKey": 100 } ],
  "commObjects": [ { "id": 1000, "key": 100, "parameterValue": 1, "number": 0, "name": "Switch" } ],
  "devices": [
    { "id": 1, "name": "1.1.1 Actuator",
      "parameters": [ { "id": 10001, "parameter": 1, "value": 1, "text": "" } ],
      "objects": [ { "id": 20001, "commObject": 1000, "number": 0, "flag": 1,
                     "links": [ { "subgroup": 1101, "flag": 1 }, { "address": "1/0/2", "flag": 0 } ] } ] } ]
})";

// Every project of the database as exported text.
std::string ExportAll(TSqliteHost& host)
{
    std::string strText;
    for (const TProjectSummary& project : host.Projects())
        strText += ExportProjectJson(host, project.lProjectId);
    return strText;
}

} // namespace

TFuzzDatabase& TFuzzDatabase::Shared()
{
    static TFuzzDatabase db;
    return db;
}

TFuzzDatabase::TFuzzDatabase() : strWorkPath(Dir.File("work.db"))
{
    const std::string strProjectPath = Dir.File("project.db");
    {
        // The scope closes the database before its file is read back as bytes.
        TSqliteHost host(strProjectPath, TSqliteHost::TOpenMode::Create);
        ImportProjectJson(host, szBaseProject);
    }
    strProjectBytes = ReadWholeFile(strProjectPath);
}

void TFuzzDatabase::Import(const std::function<void(TSqliteHost& host)>& import)
{
    bool bImported = false;
    {
        TSqliteHost host(Restore());
        // Only THostError counts as a refusal; any other exception leaves Import and no check
        // runs.
        try {
            import(host);
            bImported = true;
        } catch (const THostError&) {
        }
    }
    if (bImported)
        ExpectRoundTrip();
    else
        ExpectUnchanged();
}

const std::string& TFuzzDatabase::Restore()
{
    WriteWholeFile(strWorkPath, strProjectBytes);
    return strWorkPath;
}

void TFuzzDatabase::ExpectUnchanged() const
{
    FuzzExpect(ReadWholeFile(strWorkPath) == strProjectBytes, "a failed import changed the database file");
    // SQLite could roll a leftover journal back into the file when it is next opened.
    FuzzExpect(!std::filesystem::exists(strWorkPath + "-journal"), "a failed import left a journal");
}

void TFuzzDatabase::ExpectRoundTrip() const
{
    const std::string strCopyPath = Dir.File("copy.db");
    // The copy made for an earlier accepted input would otherwise still be there; removing a
    // missing file is no error.
    std::filesystem::remove(strCopyPath);
    try {
        TSqliteHost original(strWorkPath);
        TSqliteHost copy(strCopyPath, TSqliteHost::TOpenMode::Create);
        for (const TProjectSummary& project : original.Projects())
            ImportProjectJson(copy, ExportProjectJson(original, project.lProjectId));
        FuzzExpect(ExportAll(copy) == ExportAll(original), "export, import and export again differ");
    } catch (const THostError& error) {
        FuzzExpect(false, std::string("what an import accepted does not export and import again: ") + error.what());
    }
}
