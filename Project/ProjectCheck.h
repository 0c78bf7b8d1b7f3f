// TProjectCheck: what stands in the way of a project before it goes to the
// building, as findings that each name their element.
//
// From one pass over the project (TProjectTables, group address tables only)
// and the project's full texts (ExportProjectJson), in this order of kinds:
//   unreadable-device         a device whose tables cannot be computed
//   too-many-group-addresses  a device whose objects link more than 255
//                             distinct group addresses (its association table
//                             cannot be numbered)
//   missing-group-address     a link to a sub group id the project's tree lacks
//   unused-group-address      a group address no device object links
//   unlinked-object           a device object without links
//   cut-name                  a name (or a device parameter's text) longer
//                             than its host record keeps; the finding shows
//                             the record's text
// Within a kind: devices in id order, their objects in collection order,
// group addresses in tree order. THostError and the library's Exception of
// the reads pass through; a device that fails is a finding, not a failure.
#ifndef VARNOK_PROJECT_PROJECTCHECK_H
#define VARNOK_PROJECT_PROJECTCHECK_H

#include <string>
#include <vector>

#include "SqliteHost.h"

class TBoxHolder;

struct TFinding {
    std::string strKind;    // one of the kinds above
    std::string strElement; // "device 5 '1.1.5 Push button'", "group address 1/0/9 'Spare' (id 1009)"
    std::string strText;    // what is wrong with it
};

class TProjectCheck {
public:
    // pBoxes: where the caller shows the library's boxes (may be null); the
    // boxes of the reads whose cause is a finding are dropped.
    TProjectCheck(TSqliteHost& host, const TProjectSummary& project, TBoxHolder* pBoxes);

    size_t nDevices = 0;
    size_t nGroupAddresses = 0;
    std::vector<TFinding> Findings;

    // "N kind-label" per kind present, joined by ", ".
    std::string CountsText() const;
};

#endif
