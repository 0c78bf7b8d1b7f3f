// TDeviceTables: a device's group address table and association table as
// the library computes them, with addresses and names filled in.
//
// The constructor creates the device's TEtsDeviceParam and a
// TEtsDeviceGrpAddrInfo on it with the tree's map sub group id -> value, asks
// for the group address table first and the association table second, and
// copies both with the names: a group address's name from the tree, an
// object's name from the communication object the link collection holds for
// that object number.
//
// Failures: a result code other than 0 from either table ends in a
// TToolError; the library has shown its box before (also for a device with
// more than 255 group addresses, which an 8-bit group number cannot count).
#ifndef VARNOK_TOOL_DEVICETABLES_H
#define VARNOK_TOOL_DEVICETABLES_H

#include <cstdint>
#include <string>
#include <vector>

#include "GroupTreeSnapshot.h"

class TEts2Cdi;

struct TGroupAddressRow {
    unsigned uGroupNumber; // 1-based position in the table
    uint16_t wGrpAddr;
    std::string strName;
};

struct TAssociationRow {
    unsigned uGroupNumber;
    unsigned uObjectNumber;
    bool bKnownGroup;      // the group number names an entry of the group address table
    uint16_t wGrpAddr;     // that entry's value (0 when unknown)
    std::string strGroupAddressName;
    std::string strObjectName;
};

class TDeviceTables {
public:
    TDeviceTables(TEts2Cdi& host, int32_t lDeviceId, const TGroupTreeSnapshot& tree);

    std::vector<TGroupAddressRow> GroupAddresses;
    std::vector<TAssociationRow> Associations;
};

#endif
