// Import of group addresses from a CSV list, the way such lists are commonly
// exchanged.
//
// Each line holds a group address and a name. Accepted:
//  - separator ';' or ',' (the one found more often outside quotes in the
//    first line; on a tie the one found first), fields optionally in double
//    quotes ("" for a quote inside, separators and line breaks allowed
//    inside quotes);
//  - the address in three-level (1/2/5) or two-level (1/517) form; the name
//    is the last non-empty field before the address, else the first one
//    after it (so "address;name", "name;address" and the three-column layout
//    "main;middle;sub;address;..." all work);
//  - rows "1/-/-" and "1/2/-" (three-column layout) that name a main or
//    middle group: the group is made with that name when it is missing;
//  - an optional header line (a first line without an address), blank lines
//    and a UTF-8 byte order mark.
// The text must be UTF-8.
#ifndef VARNOKEXT_HOST_GROUPADDRESSCSV_H
#define VARNOKEXT_HOST_GROUPADDRESSCSV_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "SqliteHost.h"

// Imports the list into project lProjectId in one transaction and returns the
// number of group addresses (sub groups) made. THostError "line N: ..." for
// the first bad line (no address, an address that exists already or is
// given twice, a group named twice, not UTF-8), for an unknown project or a
// database failure; nothing is imported then.
size_t ImportGroupAddressCsv(TSqliteHost& host, int32_t lProjectId, const std::string& strCsvText);

#endif
