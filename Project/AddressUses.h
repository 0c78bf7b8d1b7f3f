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
// links.
//
// A use points into the TProjectTables it was found in, which must outlive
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
    const TObjectRow* pObject;
    const TLinkRow* pLink; // its uGroupNumber is 0 when the device's table cannot be numbered
};

class TAddressUses {
public:
    static std::optional<TAddressUses> Find(const TProjectTables& project, uint16_t wGrpAddr);
    static std::vector<TAddressUses> Within(const TProjectTables& project, const TAddressRange& range);

    const TSubGroupEntry* pSubGroup = nullptr; // the address's sub group in the tree
    std::vector<TAddressUse> Uses;
};

#endif
