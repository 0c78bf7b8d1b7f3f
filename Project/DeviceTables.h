// TDeviceTables: a device's group address table and association table as
// the library computes them, with addresses and names filled in, and the
// link collection they were computed from.
//
// The constructor creates the device's TEtsDeviceParam and a
// TEtsDeviceGrpAddrInfo on it with the map sub group id -> value (made once
// per tree with TGroupTreeSnapshot::GrpAddrMap and shared by all devices), asks
// for the group address table first and (TScope::BothTables) the association
// table second, and copies both with the names: a group address's name from
// the tree, an object's name from the communication object the link
// collection holds for that object number. Objects lists every device object
// of the collection with its links; each link carries the group number the
// library's GetGrpNr gives its value in the group address table.
//
// Failures: a result code other than 0 from a table ends in a TProjectError;
// the library has shown its box before (also for a device with more than 255
// group addresses, which an 8-bit group number cannot count). With
// TScope::GroupAddressTable the association table is not asked for, so such
// a device is no failure: its links then carry no group number.
// TScope::BothWhereNumbered asks for the association table only when the
// group address table can be numbered, and keeps a failed association table
// as strAssociationFailure instead of failing: a device then fails exactly
// where it fails with TScope::GroupAddressTable (the project check's view),
// and has its association table wherever it can have one (the report's).
#ifndef VARNOK_PROJECT_DEVICETABLES_H
#define VARNOK_PROJECT_DEVICETABLES_H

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

// One link of a device object, as a device's tables read it. Its own name:
// TLinkRow is the project model's row of the links table, and two types of
// one name in one library are an ODR violation waiting to bite.
struct TObjectLink {
    int32_t lSubGroupId;   // the linked sub group's id, as the link record holds it
    uint16_t wGrpAddr;     // the value the map gave it (0 when the id is not in the map)
    uint16_t wLinkFlag;
    unsigned uGroupNumber; // its group number; 0 when the table cannot be numbered (over 255 entries)
};

struct TObjectRow {
    int32_t lDeviceObjectId;
    unsigned uObjectNumber; // the communication object's number, as the association table counts it
    std::string strObjectName;
    std::vector<TObjectLink> Links; // in host order
};

class TDeviceTables {
public:
    enum class TScope { BothTables, GroupAddressTable, BothWhereNumbered };

    // The longest group address table an 8-bit group number can count.
    static constexpr size_t nMaxNumberedGroupAddresses = 255;

    // grpAddrMap: sub group id -> value; grpAddrNames: value -> name. Both
    // stay the caller's; the library only reads the map.
    TDeviceTables(TEts2Cdi& host, int32_t lDeviceId, std::map<int32_t, uint16_t>& grpAddrMap,
                  const std::map<uint16_t, std::string>& grpAddrNames, TScope scope = TScope::BothTables);

    std::vector<TGroupAddressRow> GroupAddresses;
    std::vector<TAssociationRow> Associations; // empty with TScope::GroupAddressTable
    std::string strAssociationFailure;         // TScope::BothWhereNumbered: why Associations is empty
    std::vector<TObjectRow> Objects;
};

#endif
