/*
 * Loads the group tree once and computes each device's tables against the map and names taken from
 * it. The constructor that takes devices delegates to the other for the tree, then runs TablesOf
 * for each device.
 */
#include "ProjectTables.h"

#include "BoxHolder.h"
#include "ProjectError.h"

// Tree is declared before the map and the names, so it is loaded by the time they are taken from
// it.
TProjectTables::TProjectTables(TEts2Cdi& host, int32_t lTreeDeviceId)
    : Tree(TGroupTreeSnapshot::Load(host, lTreeDeviceId, TGroupTreeSnapshot::TLoad::Full)),
      GrpAddrMap(Tree.GrpAddrMap()),
      Host(host),
      GrpAddrNames(Tree.NamesByValue())
{
}

TProjectTables::TProjectTables(TEts2Cdi& host, int32_t lTreeDeviceId, const std::vector<TDeviceSummary>& devices,
                               TDeviceTables::TScope scope, TBoxHolder* pQuietBoxes)
    : TProjectTables(host, lTreeDeviceId)
{
    for (const TDeviceSummary& device : devices)
        Devices.push_back(TablesOf(device, scope, pQuietBoxes));
}

TProjectTables::TDeviceEntry TProjectTables::TablesOf(const TDeviceSummary& device, TDeviceTables::TScope scope,
                                                      TBoxHolder* pQuietBoxes)
{
    TDeviceEntry entry{device, std::nullopt, ""};
    if (pQuietBoxes)
        pQuietBoxes->Hold();
    try {
        entry.Tables.emplace(Host, device.lDeviceId, GrpAddrMap, GrpAddrNames, scope);
    } catch (const TProjectError& error) {
        // When emplace throws, Tables stays empty, which then makes Release show the held boxes
        // and FailedCount count the entry.
        entry.strFailure = error.what();
    }
    if (pQuietBoxes)
        pQuietBoxes->Release(!entry.Tables);
    return entry;
}

size_t TProjectTables::FailedCount() const
{
    size_t nFailed = 0;
    for (const TDeviceEntry& entry : Devices)
        nFailed += entry.Tables ? 0 : 1;
    return nFailed;
}
