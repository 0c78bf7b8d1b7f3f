// TChangeSetWriter: a change set as a reviewer reads it.
//
// Summary() is one line: "5 changes: 1 address added, 2 addresses renamed,
// 1 link removed" (the kinds in the order of the sections), "no changes"
// for an empty set. Write() prints the summary and then one section per kind
// of element that changed (project, main groups, middle groups, group
// addresses, devices, parameter values, device objects, links, parameter
// definitions, communication objects), one line per change:
//   + 1/2/200 'Gallery spot' (id 40013)        added
//   - 4/0/11 'Brightness west' (id 40011)      removed
//   ~ 1/0/1: renamed 'Hall' -> 'Entrance'      changed (each field that differs)
//   > 1/0/2 moved to 1/0/9                     moved (same id, another address)
#ifndef VARNOK_TOOL_CHANGESETWRITER_H
#define VARNOK_TOOL_CHANGESETWRITER_H

#include <ostream>
#include <string>

#include "ChangeSet.h"

class TChangeSetWriter {
public:
    static std::string Summary(const TChangeSet& changes);
    static void Write(std::ostream& out, const TChangeSet& changes);
};

#endif
