// TProjectTables: a project's group address tree and the tables of its
// devices, read in one pass, for the commands that look at all devices at
// once (tables, uses, check).
//
// The tree is loaded fully through the library from the given tree device
// (a real device or the project's project device); its map sub group id ->
// value and its names serve every device's TDeviceTables, made in the order
// of the devices given. A device whose tables cannot be computed does not
// stop the others: its entry holds the TProjectError's text instead. With a
// box holder given, the boxes a device's reads show are held back and
// dropped when its tables were computed (the caller reports their causes,
// such as links to ids the tree lacks), shown when they were not. A command
// that handles one device at a time (and need not hold every device's tables
// at once) makes the tree alone and asks TablesOf for each device in turn.
#ifndef VARNOK_PROJECT_PROJECTTABLES_H
#define VARNOK_PROJECT_PROJECTTABLES_H

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "DeviceTables.h"
#include "GroupTreeSnapshot.h"
#include "SqliteHost.h"

class TBoxHolder;

class TProjectTables {
public:
    struct TDeviceEntry {
        TDeviceSummary Device;
        std::optional<TDeviceTables> Tables; // empty when they could not be computed
        std::string strFailure;              // then why
    };

    // The tree and the tables of every device given, in Devices.
    TProjectTables(TEts2Cdi& host, int32_t lTreeDeviceId, const std::vector<TDeviceSummary>& devices,
                   TDeviceTables::TScope scope, TBoxHolder* pQuietBoxes = nullptr);
    // The tree alone (Devices stays empty); host stays the caller's and
    // serves TablesOf.
    TProjectTables(TEts2Cdi& host, int32_t lTreeDeviceId);

    // One device's entry, as the first constructor makes it for each device.
    TDeviceEntry TablesOf(const TDeviceSummary& device, TDeviceTables::TScope scope,
                          TBoxHolder* pQuietBoxes = nullptr);

    TGroupTreeSnapshot Tree;
    std::map<int32_t, uint16_t> GrpAddrMap; // sub group id -> value, as the devices' tables used it
    std::vector<TDeviceEntry> Devices;

    // The entries of Devices without tables.
    size_t FailedCount() const;

private:
    TEts2Cdi& Host;
    std::map<uint16_t, std::string> GrpAddrNames; // value -> name, from the tree
};

#endif
