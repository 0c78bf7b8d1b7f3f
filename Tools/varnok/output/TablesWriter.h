// TTablesWriter: prints the two tables of devices, as aligned text or JSON.
//
// Text, per device: a heading "Device ID  NAME", the group address table
// (group number, address, name) and the association table (group number,
// object number, address, group address name, object name), each in number
// columns. JSON: {"devices": [{"id", "name", "groupAddresses": [{"group",
// "address", "value", "name"}], "associations": [{"group", "object",
// "address", "groupAddressName", "objectName"}]}]}.
#ifndef VARNOK_TOOL_TABLESWRITER_H
#define VARNOK_TOOL_TABLESWRITER_H

#include <ostream>
#include <vector>

#include <nlohmann/json.hpp>

#include "DeviceTables.h"
#include "GroupAddressLayout.h"
#include "SqliteHost.h"

class TTablesWriter {
public:
    // Addresses in the given text form.
    explicit TTablesWriter(TGrpAddrForm form = TGrpAddrForm::ThreeLevel) : Form(form) {}

    void Add(const TDeviceSummary& device, const TDeviceTables& tables);

    void WriteText(std::ostream& out) const;
    void WriteJson(std::ostream& out) const;

private:
    struct TDeviceEntry {
        TDeviceSummary Device;
        TDeviceTables Tables;
    };
    TGrpAddrForm Form;
    std::vector<TDeviceEntry> Devices;
};

#endif
