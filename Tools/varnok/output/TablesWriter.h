// TTablesWriter: prints the two tables of devices, as aligned text or JSON,
// one device at a time as it is added, so that no more than one device's
// tables need be held.
//
// Text, per device: a heading "Device ID  NAME", the group address table
// (group number, address, name) and the association table (group number,
// object number, address, group address name, object name), each in number
// columns; devices apart by an empty line. JSON: {"devices": [{"id", "name",
// "groupAddresses": [{"group", "address", "value", "name"}], "associations":
// [{"group", "object", "address", "groupAddressName", "objectName"}]}]},
// indented as JsonText indents a whole document.
#ifndef VARNOK_TOOL_TABLESWRITER_H
#define VARNOK_TOOL_TABLESWRITER_H

#include <cstddef>
#include <ostream>

#include "DeviceTables.h"
#include "GroupAddressLayout.h"
#include "SqliteHost.h"

class TTablesWriter {
public:
    enum class TFormat { Text, Json };

    // Writes onto out (which must outlive the writer), addresses in the
    // given text form.
    TTablesWriter(std::ostream& out, TFormat format, TGrpAddrForm form = TGrpAddrForm::ThreeLevel)
        : Out(out), Format(format), Form(form)
    {
    }

    // Writes the device's tables.
    void Add(const TDeviceSummary& device, const TDeviceTables& tables);
    // Ends the output (JSON: closes the document, also one without devices).
    void Finish();

private:
    std::ostream& Out;
    TFormat Format;
    TGrpAddrForm Form;
    size_t nDevices = 0;
};

#endif
