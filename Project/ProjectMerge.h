// MergedProject: a project part (a database's project or a JSON export,
// worked on elsewhere) brought into this project, as the state a change set
// then leads to (DiffProjects of this project and the result).
//
// Groups are matched by address: the same address with the same name is the
// same group (the part's id is then only the part's), taking the part's
// details (description, flags, value type) where the project has none, a
// conflict where both have other ones; a main or middle group
// that both name, each otherwise, and an address named otherwise are
// conflicts. An address the project lacks is added, even when the project
// has the part's sub group id at another address: a part made elsewhere
// (its own database, a JSON file without ids) has ids that coincide
// without naming the same group, so a merge never moves an address (`diff`
// by id shows a move between two copies of one project). Devices and
// the parameter and communication object definitions are matched by id: one
// the project lacks is added (a device with its parameter values, objects
// and links, each link to the merged group of its address), one that both
// have is the same when it is equal and a conflict otherwise.
//
// Every conflict is listed. Without a winner each keeps this project's side
// (the tool then refuses the merge and writes nothing); with one, each
// conflict takes that side: Here keeps the
// project's element, Part takes the part's (a name, a device with its
// values, objects and links, a definition). Added groups keep the part's ids
// where IdFree says the database has no such row, else get new ones
// (TNewGroupIds). The parameter values and objects a device takes from the
// part keep the part's ids unless another device holds one: a device of
// this project that keeps its rows (one the part replaces gives up its own
// ids first, in its turn), or, the project lacking the row, one of another
// project (IdFree says it is not free). Such a row gets a new id, the next
// above every id of its table in the project and in the part that IdFree
// says free, in the order of the devices' ids and then of the part's row
// ids; the part's links on an object follow it. Projects of different
// address forms are a TProjectError, as for DiffProjects, and a table
// without an id left for a new row is one too.
#ifndef VARNOKEXT_PROJECT_PROJECTMERGE_H
#define VARNOKEXT_PROJECT_PROJECTMERGE_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ChangeSet.h"
#include "PlanUpdate.h"
#include "ProjectDiff.h"
#include "ProjectModel.h"

enum class TMergeWinner { None, Here, Part };

struct TMergeConflict {
    std::string strWhat; // "1/0/1", "1/2/-", "sub group 1205", "device 5"
    std::string strHere; // the element as this project has it
    std::string strPart; // and as the part has it
};

struct TMergeResult {
    TProjectModel Merged;
    std::vector<TMergeConflict> Conflicts;
};

// IdFree(table, id): true when the database has no row with that id in that
// schema table ("sub_groups", "devices", ...).
using TIdFree = std::function<bool(const char* szTable, int32_t lId)>;

TMergeResult MergedProject(const TProjectModel& here, const TProjectModel& part, TMergeWinner winner,
                           TNewGroupIds newIds, const TIdFree& idFree);

// MergedProject of a part read without its devices' parameter values,
// objects and links (ReadProjectModelOutline): readPart(model, id) adds
// those of one device to an empty model of the part's project; they are
// merged and dropped before the next device's are read. The same result.
TMergeResult MergedProjectDeviceByDevice(const TProjectModel& here, const TProjectModel& partOutline,
                                         const TReadDeviceRows& readPart, TMergeWinner winner, TNewGroupIds newIds,
                                         const TIdFree& idFree);

// The change set from this project to its merge with a part (DiffProjects
// of the project and MergedProject's result), both read as outlines
// (ReadProjectModelOutline), with MergedProject's conflicts in its order.
// readHere and readPart add one device's parameter values, objects and
// links of each side; hereDeviceOf(table, id) is the device of this project
// holding row id of "device_parameters" or "device_objects", if any, which
// tells the part's rows that need new ids (as MergedProject gives them; the
// highest ids of both sides are read device by device when the first one
// is needed). Each device is merged and compared while its rows are read,
// so only one device's rows of each side are held; hereOutline has none
// again afterwards. Failures: a TProjectError as for MergedProject, and
// what the readers throw.
using TRowDevice = std::function<std::optional<int32_t>(const char* szTable, int32_t lId)>;

struct TMergeChange {
    TChangeSet Changes;
    std::vector<TMergeConflict> Conflicts;
};

TMergeChange MergeChangeDeviceByDevice(TProjectModel& hereOutline, const TReadDeviceRows& readHere,
                                       const TRowDevice& hereDeviceOf, const TProjectModel& partOutline,
                                       const TReadDeviceRows& readPart, TMergeWinner winner, TNewGroupIds newIds,
                                       const TIdFree& idFree);

// hereDeviceOf for project lProjectId of a database (read in the caller's
// transaction); std::invalid_argument for another table.
TRowDevice RowDeviceIn(TSqliteDatabase& db, int32_t lProjectId);

#endif
