// TAddressUses: who uses a group address: every device object linked to its
// sub group, found in one pass over a project's tables.
//
// Find() looks the value up in the tree of the TProjectTables given (the
// first sub group in tree order with that value) and collects, device by
// device in the order of the tables and within a device in collection order,
// each link of a device object to that sub group's id. Devices whose tables
// could not be computed are skipped (TProjectTables::FailedCount() tells how
// many). Empty when the tree has no such address.
//
// Within() does the same for every address of a range, in tree order, each
// with its uses (none for an address nothing links), in one pass over the
// links. WithinEach() answers the same from a project made with its tree
// alone, computing the devices' tables one at a time and keeping only the
// uses (a device whose tables could not be computed joins project.Devices,
// without tables): a command that asks for a few addresses then never holds
// every device's links.
//
// A use copies its object and link; its device and sub group point into the
// device list and the TProjectTables it was found with, which must outlive
// it and stay unchanged.
#ifndef VARNOK_PROJECT_ADDRESSUSES_H
#define VARNOK_PROJECT_ADDRESSUSES_H

#include <cstdint>
#include <optional>
#include <vector>

#include "AddressRange.h"
#include "ProjectTables.h"

struct TAddressUse {
    const TDeviceSummary* pDevice;
    TObjectRow Object;  // without its links
    TObjectLink Link;   // its uGroupNumber is 0 when the device's table cannot be numbered
};

class TAddressUses {
public:
    static std::optional<TAddressUses> Find(const TProjectTables& project, uint16_t wGrpAddr);
    static std::vector<TAddressUses> Within(const TProjectTables& project, const TAddressRange& range);
    static std::vector<TAddressUses> WithinEach(TProjectTables& project, const std::vector<TDeviceSummary>& devices,
                                                const TAddressRange& range, TDeviceTables::TScope scope);

    const TSubGroupEntry* pSubGroup = nullptr; // the address's sub group in the tree
    std::vector<TAddressUse> Uses;
};

#endif
