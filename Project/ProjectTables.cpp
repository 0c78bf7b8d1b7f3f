#include "ProjectTables.h"

#include "BoxHolder.h"
#include "ProjectError.h"

TProjectTables::TProjectTables(TEts2Cdi& host, int32_t lTreeDeviceId, const std::vector<TDeviceSummary>& devices,
                               TDeviceTables::TScope scope, TBoxHolder* pQuietBoxes)
    : Tree(TGroupTreeSnapshot::Load(host, lTreeDeviceId, TGroupTreeSnapshot::TLoad::Full)),
      GrpAddrMap(Tree.GrpAddrMap())
{
    const std::map<uint16_t, std::string> grpAddrNames = Tree.NamesByValue();
    for (const TDeviceSummary& device : devices) {
        TDeviceEntry entry{device, std::nullopt, ""};
        if (pQuietBoxes)
            pQuietBoxes->Hold();
        try {
            entry.Tables.emplace(host, device.lDeviceId, GrpAddrMap, grpAddrNames, scope);
        } catch (const TProjectError& error) {
            entry.strFailure = error.what();
        }
        if (pQuietBoxes)
            pQuietBoxes->Release(!entry.Tables);
        Devices.push_back(std::move(entry));
    }
}

size_t TProjectTables::FailedCount() const
{
    size_t nFailed = 0;
    for (const TDeviceEntry& entry : Devices)
        nFailed += entry.Tables ? 0 : 1;
    return nFailed;
}
