// FindInPlan: the main groups, middle groups, group addresses, devices and
// device objects of a project whose name holds a text, case-insensitively
// in every script (FoldedCase), and the group or address at the place the
// text names when it is an address or a range (TAddressRange, three-level
// reading of an ambiguous "1/0").
//
// Answers groups and addresses in address order, then devices, each
// followed by its objects in object number order. An empty text finds
// nothing. Four reads, through no index (a read-only connection checks no
// table for them). THostError on a database failure.
#ifndef VARNOKEXT_PROJECT_PLANSEARCH_H
#define VARNOKEXT_PROJECT_PLANSEARCH_H

#include <cstdint>
#include <string>
#include <vector>

#include "AddressRange.h"

class TSqliteDatabase;

struct TPlanMatch {
    enum class TKind { MainGroup, MiddleGroup, Address, Device, Object };
    TKind Kind = TKind::Address;
    TGroupAddressText Place;  // groups and addresses
    int32_t lId = 0;          // the group's, the address's, the device's or the device object's id
    int32_t lDeviceId = 0;    // devices and objects
    int lObjectNumber = 0;    // objects: the communication object's number
    std::string strName;
    bool bByAddress = false;  // found at the place the text names, not by its name
};

std::vector<TPlanMatch> FindInPlan(TSqliteDatabase& db, int32_t lProjectId, const std::string& strText,
                                   bool bTwoLevel);

#endif
