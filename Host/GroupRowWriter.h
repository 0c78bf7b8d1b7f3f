// TGroupRowWriter: stores the rows an address list import read (CSV or XML)
// in one project, in one transaction.
//
// Main and middle group rows come first, whatever their place in the list:
// a group is made with the row's name and description when it is missing
// (an existing one keeps its own). Then every group address is made with its
// details, its missing main and middle group with empty names. THostError
// "line N: ..." for the first row that cannot be stored (an address that
// exists or is given twice, a group named twice), or for an unknown project;
// nothing is stored then. The first group addresses of a project, when the
// rows tell one text form for all (a simple CSV list), store it as the
// project's address form (ProjectAddressForm.h) in the same transaction,
// unless a form other than the default three-level was stored before.
#ifndef VARNOKEXT_HOST_GROUPROWWRITER_H
#define VARNOKEXT_HOST_GROUPROWWRITER_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "GroupListRow.h"

class TSqliteHost;

class TGroupRowWriter {
public:
    // The number of group addresses made.
    static size_t Write(TSqliteHost& host, int32_t lProjectId, const std::vector<TGroupListRow>& rows);
};

#endif
