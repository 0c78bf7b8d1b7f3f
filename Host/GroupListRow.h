// TGroupListRow: one entry of an address list (a CSV row, an XML element) as
// the imports read it: a main group (1/-/-), middle group (1/2/-) or group
// address (1/2/5) with its name, and what an exchanged list says besides (a
// main or middle group's description; a group address's details), and the
// line it came from.
#ifndef VARNOKEXT_HOST_GROUPLISTROW_H
#define VARNOKEXT_HOST_GROUPLISTROW_H

#include <cstddef>
#include <optional>
#include <string>

#include "GroupAddressDetails.h"
#include "GroupAddressLayout.h"
#include "GroupAddressText.h"

struct TGroupListRow {
    size_t dwLine = 0;
    TGroupAddressText Address;
    std::string strName;
    TGroupAddressDetails Details; // groups: the description only
    // The form the address was written in, where a simple list tells it;
    // the first addresses of a project set its stored form from it.
    std::optional<TGrpAddrForm> TextForm;
};

#endif
