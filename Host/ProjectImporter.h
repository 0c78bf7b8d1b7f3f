// TProjectImporter: reads a JSON project description (docs/project-format.md)
// into a project database.
//
// Works on the caller's open database. Import() checks and writes inside one
// transaction: the first problem raises THostError naming the element by its
// JSON path ("devices[2].objects[0].links[1]: no sub group 4711") and rolls
// everything back, so the database is left exactly as it was.
#ifndef VARNOKEXT_HOST_PROJECTIMPORTER_H
#define VARNOKEXT_HOST_PROJECTIMPORTER_H

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "GroupAddressLayout.h"
#include "GroupStore.h"
#include "JsonDocument.h"
#include "ProjectImporterIds.h"

class TJsonElement;
class TSqliteDatabase;

class TProjectImporter {
public:
    explicit TProjectImporter(TSqliteDatabase& db);

    // Imports one project description; returns the project id. From a
    // stream, the text is read as it is parsed (TJsonDocument::Parse).
    int32_t Import(const std::string& strJsonText);
    int32_t Import(std::istream& jsonText);
    // Called with the id of the file's project once it is known, before
    // the import writes anything (to read what the project held before).
    void BeforeWriting(std::function<void(int32_t lProjectId)> told) { BeforeWritingTold = std::move(told); }

    // Every member name the import reads, with what its value is: the
    // document of a file keeps only these (TJsonDocument).
    static const std::vector<TJsonMember>& Members();

private:
    int32_t Import(const TJsonDocument& document);
    void ImportProject(const TJsonElement& project);
    std::optional<TGrpAddrForm> AddressFormOf(const TJsonElement& root) const;
    void ImportGroups(const TJsonElement& root, TGroupStore& store);
    void ImportGroupAddresses(const TJsonElement& root, TGroupStore& store);
    void ImportParameters(const TJsonElement& root);
    void ImportCommObjects(const TJsonElement& root);
    void ImportDevices(const TJsonElement& root, TGroupStore& store);
    void ImportDeviceParameters(const TJsonElement& device, int32_t lDeviceId);
    void ImportDeviceObjects(const TJsonElement& device, int32_t lDeviceId, TGroupStore& store);
    void ImportLinks(const TJsonElement& object, int32_t lDeviceObjectId, TGroupStore& store);
    int32_t LinkedSubGroup(const TJsonElement& link, TGroupStore& store);
    // A main or middle group element with its children's member szChildren.
    void ExpectGroup(const TJsonElement& group, const char* szChildren) const;
    // A sub group element with its number (szWhere "number") or its address
    // ("address"): the members its file's version knows.
    void ExpectSubGroup(const TJsonElement& sub, const char* szWhere) const;

    // The element's id when no row of szTable has it yet (asked only when
    // ids does not tell it free).
    int32_t NewId(const TJsonElement& element, const char* szTable, const char* szKind,
                  const TProjectImporterIds& ids);
    // The id in szMember when this import added it (added) or
    // szInProjectSql (?1 id, ?2 project) finds it; THostError "<path>: no
    // <kind> <id>" otherwise.
    int32_t Reference(const TJsonElement& element, const char* szMember, const char* szInProjectSql,
                      const char* szKind, const TProjectImporterIds& added);
    // What the tables held before and got from this import.
    TProjectImporterIds IdsOf(const char* szTable);

    TSqliteDatabase& Db;
    int32_t lProjectId = 0;
    bool bVersion2 = false;   // the file's format version is 2
    bool bNewProject = false; // the project is made by this import
    std::function<void(int32_t lProjectId)> BeforeWritingTold;
    TProjectImporterIds SubGroupIds;
    TProjectImporterIds ParameterIds;
    TProjectImporterIds CommObjectIds;
    TProjectImporterIds DeviceIds;
    TProjectImporterIds DeviceParameterIds;
    TProjectImporterIds DeviceObjectIds;
};

#endif
