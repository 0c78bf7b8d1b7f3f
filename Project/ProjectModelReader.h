// Reading a project into a TProjectModel: from a project database, from a
// JSON project description (docs/project-format.md) or from a CSV group
// address list.
//
// A description or list is read through the host's own import into a
// private in-memory database, so it is checked exactly as `import` checks
// it. Every failure is a THostError naming what is wrong (the JSON element,
// the CSV line, an unknown project, a database failure).
#ifndef VARNOKEXT_PROJECT_PROJECTMODELREADER_H
#define VARNOKEXT_PROJECT_PROJECTMODELREADER_H

#include <cstdint>
#include <set>
#include <string>

#include "ProjectModel.h"

class TSqliteDatabase;

// The project lProjectId of the database with its stored address form,
// read inside the caller's transaction (the tool reads one snapshot).
// THostError "no project N".
TProjectModel ReadProjectModel(TSqliteDatabase& db, int32_t lProjectId);

// The project without its devices' parameter values, objects and links
// (the bulk of a large project), for a reader that takes those one device at
// a time (ReadDeviceRows adds them to the model, DiffProjectsDeviceByDevice).
TProjectModel ReadProjectModelOutline(TSqliteDatabase& db, int32_t lProjectId);
void ReadDeviceRows(TSqliteDatabase& db, TProjectModel& model, int32_t lDeviceId);

// The part of a project a change may touch: main groups by number, with
// their middle and sub groups and every link to those addresses; devices by
// id, with their parameter values, objects and the objects' links (and the
// project's definitions, which name them). bAllGroups: every main, middle
// and sub group of the project, without links (for a change that adds or
// alters groups but links nothing, such as an address list's import).
struct TModelScope {
    std::set<int> MainNumbers;
    std::set<int32_t> Devices;
    bool bAllGroups = false;

    static TModelScope AllGroups()
    {
        TModelScope scope;
        scope.bAllGroups = true;
        return scope;
    }
};

// Only that part of the project (and its own row): two such reads around a
// change that stays inside the part differ by exactly the change's change
// set, at the cost of the part rather than of the whole project.
TProjectModel ReadProjectModelPart(TSqliteDatabase& db, int32_t lProjectId, const TModelScope& scope);

// The project of a JSON description (its address form as the import
// stores it: "addressForm", else the one form of its flat addresses).
TProjectModel ReadProjectModelJson(const std::string& strJsonText);

// True when a JSON description gives every group address its id (an
// export), none assigned by the reader; false for one that gives none or
// only some, or that does not read.
bool JsonGivesGroupAddressIds(const std::string& strJsonText);

// The group addresses of a CSV list as a project lProjectId named strName
// (no devices); as `import --csv` reads it.
TProjectModel ReadProjectModelCsv(const std::string& strCsvText, int32_t lProjectId, const std::string& strName);

#endif
