/*
 * Asks the library for a device's two tables and turns its packed numbers into rows with names.
 * The constructor does all the work: it computes both lists, numbers the group addresses from 1,
 * then resolves each association's group number against that numbering. Either table failing
 * throws out of the constructor, so no half-filled TDeviceTables exists.
 */
#include "DeviceTables.h"

#include <list>
#include <map>

#include "DalRecords.h"
#include "EtsDeviceGrpAddrInfo.h"
#include "EtsDeviceParam.h"
#include "ToolError.h"

namespace {

// A key without a name gives an empty string, so a nameless address or object still gets its row.
std::string NameOr(const std::map<uint16_t, std::string>& names, uint16_t wKey)
{
    auto found = names.find(wKey);
    return found == names.end() ? std::string() : found->second;
}

// Object number -> name of its communication object, from the collection.
std::map<uint16_t, std::string> ObjectNames(const TEtsDeviceGrpAddrInfo& info)
{
    std::map<uint16_t, std::string> names;
    for (const TEtsDeviceGrpAddrInfo::tagETS_GRPADDR_INFO* pRecord = info.pGrpAddrInfo; pRecord;
         pRecord = pRecord->pNext) {
        const uint8_t bObjectNumber = pRecord->DalCommObject.ObjectNumber;
        // emplace keeps the first name when several records carry the same object number.
        names.emplace(bObjectNumber, EtsRecordText(pRecord->DalCommObject.Name));
    }
    return names;
}

void CheckResult(uint8_t bResult, const char* szTable, int32_t lDeviceId)
{
    if (bResult == 0)
        return;
    // Result 1 comes without a message box: say what it means.
    const std::string strWhy = bResult == 1 ? "a device object's communication object is not among the objects of "
                                              "the device's parameters"
                                            : "see the message above";
    throw TToolError("the " + std::string(szTable) + " of device " + std::to_string(lDeviceId) +
                     " could not be computed (result code " + std::to_string(bResult) + ": " + strWhy + ")");
}

} // namespace

TDeviceTables::TDeviceTables(TEts2Cdi& host, int32_t lDeviceId, std::map<int32_t, uint16_t>& grpAddrMap,
                             const std::map<uint16_t, std::string>& grpAddrNames)
{
    TEtsDeviceParam deviceParam(&host, lDeviceId);
    TEtsDeviceGrpAddrInfo info(&deviceParam, &grpAddrMap);

    std::list<uint16_t> grpAddrList;
    CheckResult(info.GetDataForGrpAddrTabelle(grpAddrList), "group address table", lDeviceId);
    std::list<uint16_t> associationList;
    CheckResult(info.GetDataForVerbindungsTabelle(associationList), "association table", lDeviceId);

    // Copied out of the list because the associations below look groups up by index.
    const std::vector<uint16_t> table(grpAddrList.begin(), grpAddrList.end());
    for (size_t i = 0; i < table.size(); ++i)
        GroupAddresses.push_back({static_cast<unsigned>(i + 1), table[i], NameOr(grpAddrNames, table[i])});

    const std::map<uint16_t, std::string> objectNames = ObjectNames(info);
    for (uint16_t wEntry : associationList) {
        // The high byte is the group number, the low byte the object number: 0x0305 links group 3
        // with object 5, and group 3 is table[2]. Group 0, or one past the end of the table, still
        // becomes a row, with bKnownGroup false.
        const unsigned uGroup = wEntry >> 8;
        const unsigned uObject = wEntry & 0xFF;
        const bool bKnown = uGroup >= 1 && uGroup <= table.size();
        const uint16_t wGrpAddr = bKnown ? table[uGroup - 1] : 0;
        Associations.push_back({uGroup, uObject, bKnown, wGrpAddr,
                                bKnown ? NameOr(grpAddrNames, wGrpAddr) : std::string(),
                                NameOr(objectNames, static_cast<uint16_t>(uObject))});
    }
}
