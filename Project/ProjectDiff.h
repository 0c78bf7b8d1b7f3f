// The difference of two projects as a change set: DiffProjects(a, b) gives
// the changes that turn a into b, so that applying them to a project that is
// a gives b (ApplyChangeSet).
//
// By id (two versions of one project): a row of b is the row of a with the
// same id; an address whose sub group keeps its id but has another number
// or parent is moved. By address (projects of different origin): groups are
// the same when their address (or range) is, whatever their ids; devices,
// their parameters, objects and the definitions are matched by id in both
// modes. A group of b that a lacks keeps its id when a does not use it, and
// gets one above every id of that kind otherwise.
#ifndef VARNOKEXT_PROJECT_PROJECTDIFF_H
#define VARNOKEXT_PROJECT_PROJECTDIFF_H

#include <cstdint>
#include <functional>

#include "ChangeSet.h"
#include "ProjectModel.h"

enum class TProjectMatch { ById, ByAddress };

// TProjectError when both projects say which address form they are kept in
// and the forms differ (naming both).
TChangeSet DiffProjects(const TProjectModel& a, const TProjectModel& b, TProjectMatch match = TProjectMatch::ById);

// DiffProjects(a, b) by id, for two models read without their devices'
// parameter values, objects and links (ReadProjectModelOutline): readA(a,
// id) and readB(b, id) add those of one device, which are compared and
// dropped before the next device's are read, so only one device's rows are
// held at a time. The same change set as DiffProjects of the whole models.
using TReadDeviceRows = std::function<void(TProjectModel& model, int32_t lDeviceId)>;
TChangeSet DiffProjectsDeviceByDevice(TProjectModel& a, TProjectModel& b, const TReadDeviceRows& readA,
                                      const TReadDeviceRows& readB);

// b with its groups given a's ids where the addresses agree (as
// DiffProjects matches by address); links follow their sub groups.
TProjectModel WithGroupIdsOf(const TProjectModel& a, const TProjectModel& b);

// TProjectError (as DiffProjects) for projects of different address forms.
void ExpectSameAddressForm(const TProjectModel& a, const TProjectModel& b);

#endif
