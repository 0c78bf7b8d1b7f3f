// UpdatedPlan: a project with its address plan brought to the state of a
// newer list (a JSON project or a CSV list of group addresses), as the state
// a change set then leads to (DiffProjects of the two).
//
// With bMatchById, a main group or an address of the list whose id the
// project has, with the same name, at another place (free in the project)
// is that group moved, with its links. Otherwise matched by address: an address of the list that the project has keeps its
// id and takes the list's name (one the list gives without a name keeps its
// name) and, when the list carries details (any of its addresses has a
// description, a value type, a flag or a security), the list's details;
// one it lacks is added with the list's name and details, under its main and middle group (made when missing, with
// the list's names). A main or middle group the list names otherwise is
// renamed; one it gives without a name (a CSV list makes them so) keeps
// its name. Devices, their objects and the definitions stay as they are.
//
// With bRemoveAbsent, addresses the list lacks are removed; those that
// device objects link are refused, all named in one TProjectError, unless
// bRemoveLinks lets their links go too. Main and middle groups stay.
#ifndef VARNOKEXT_PROJECT_PLANUPDATE_H
#define VARNOKEXT_PROJECT_PLANUPDATE_H

#include <cstdint>

#include "ProjectModel.h"

class TSqliteDatabase;

struct TPlanUpdateOptions {
    bool bRemoveAbsent = false;
    bool bRemoveLinks = false;
    // The list's sub group ids are its own (a JSON export of this plan): an
    // address the project has under the list's id and name at another place
    // is moved there, keeping its id and links.
    bool bMatchById = false;
};

// The ids new groups get: above every id of their kind in the database (all
// projects), so that the change set's additions are free.
struct TNewGroupIds {
    int32_t lMain = 1;
    int32_t lMiddle = 1;
    int32_t lSub = 1;

    static TNewGroupIds AboveAllIn(TSqliteDatabase& db);
};

TProjectModel UpdatedPlan(const TProjectModel& current, const TProjectModel& list, const TPlanUpdateOptions& options,
                          TNewGroupIds newIds);

#endif
