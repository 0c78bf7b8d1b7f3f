// RangeArgument: a command-line argument naming an address or a range
// (TAddressRange: 1/2/5, 1/2/-, 1/-/-, 1/-, 1/517, 2565); with the
// two-level form given, "1/0" is the two-level address. A usage error
// (exit code 2) naming why otherwise.
#ifndef VARNOK_TOOL_RANGEARGUMENT_H
#define VARNOK_TOOL_RANGEARGUMENT_H

#include <string>

#include "AddressRange.h"

TAddressRange RangeArgument(const std::string& strText, TGrpAddrForm form);

#endif
