// TDeviceTables: a device's group address table and association table as
// the library computes them, with addresses and names filled in.
//
// The constructor creates the device's TEtsDeviceParam and a
// TEtsDeviceGrpAddrInfo on it with the map sub group id -> value (made once
// per tree with TGroupTreeSnapshot::GrpAddrMap and shared by all devices), asks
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
#include <map>
#include <string>
#include <vector>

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
    // grpAddrMap: sub group id -> value; grpAddrNames: value -> name. Both
    // stay the caller's; the library only reads the map.
    TDeviceTables(TEts2Cdi& host, int32_t lDeviceId, std::map<int32_t, uint16_t>& grpAddrMap,
                  const std::map<uint16_t, std::string>& grpAddrNames);

    std::vector<TGroupAddressRow> GroupAddresses;
    std::vector<TAssociationRow> Associations;
};

#endif
