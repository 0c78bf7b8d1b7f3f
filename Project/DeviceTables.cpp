/*
 * Asks a TEtsDeviceGrpAddrInfo for a device's tables and turns the raw numbers into rows with
 * names. The constructor fetches the group address table first, because its order defines the
 * group numbers that the links and the association entries refer to. CopyObjects then copies the
 * link collection, and the object names taken from that copy label the association rows.
 * CheckResult turns a bad result code into an exception, which AssociationsWhereNumbered catches
 * and hands back as text.
 */
#include "DeviceTables.h"

#include <list>
#include <map>

#include "DalRecords.h"
#include "EtsDeviceGrpAddrInfo.h"
#include "EtsDeviceParam.h"
#include "ProjectError.h"

namespace {

// A missing key gives an empty name instead of an error, so a row is still written for an address
// or object without a name.
std::string NameOr(const std::map<uint16_t, std::string>& names, uint16_t wKey)
{
    auto found = names.find(wKey);
    return found == names.end() ? std::string() : found->second;
}

// Object number -> name of its communication object, from the objects.
std::map<uint16_t, std::string> ObjectNames(const std::vector<TObjectRow>& objects)
{
    std::map<uint16_t, std::string> names;
    // emplace keeps the first entry, so when several device objects share an object number, the
    // name of the first one in the collection wins.
    for (const TObjectRow& object : objects)
        names.emplace(static_cast<uint16_t>(object.uObjectNumber), object.strObjectName);
    return names;
}

// The collection's records and links; group numbers through GetGrpNr when
// the table can be numbered.
std::vector<TObjectRow> CopyObjects(TEtsDeviceGrpAddrInfo& info, const std::list<uint16_t>& grpAddrList)
{
    // With 256 or more addresses GetGrpNr is not called at all, and each link gets group number 0,
    // which no table position uses because positions start at 1.
    const bool bNumbered = grpAddrList.size() <= TDeviceTables::nMaxNumberedGroupAddresses;
    std::vector<TObjectRow> objects;
    for (const TEtsDeviceGrpAddrInfo::tagETS_GRPADDR_INFO* pRecord = info.pGrpAddrInfo; pRecord;
         pRecord = pRecord->pNext) {
        const uint8_t bObjectNumber = pRecord->DalCommObject.ObjectNumber;
        TObjectRow object{int32_t{pRecord->DalDeviceObject.DeviceObjectId}, bObjectNumber,
                          EtsRecordText(pRecord->DalCommObject.Name), {}};
        for (const TEtsDeviceGrpAddrInfo::tagETS_LINK_INFO* pLink = pRecord->pLinkInfo; pLink; pLink = pLink->pNext) {
            const uint16_t wGrpAddr = pLink->wGrpAddr;
            object.Links.push_back({int32_t{pLink->DalSubToObject.SubgroupId}, wGrpAddr,
                                    uint16_t{pLink->DalSubToObject.LinkFlag},
                                    bNumbered ? unsigned{info.GetGrpNr(grpAddrList, wGrpAddr)} : 0u});
        }
        objects.push_back(std::move(object));
    }
    return objects;
}

// Does nothing for code 0; every other code throws, with the code and the table's name in the
// text.
void CheckResult(uint8_t bResult, const char* szTable, int32_t lDeviceId)
{
    if (bResult == 0)
        return;
    // Result 1 comes without a message box: say what it means.
    const std::string strWhy = bResult == 1 ? "a device object's communication object is not among the objects of "
                                              "the device's parameters"
                                            : "see the message above";
    throw TProjectError("the " + std::string(szTable) + " of device " + std::to_string(lDeviceId) +
                     " could not be computed (result code " + std::to_string(bResult) + ": " + strWhy + ")");
}

// The association table into associationList when the group address table
// can be numbered; otherwise, or when it fails, why there is none.
std::string AssociationsWhereNumbered(TEtsDeviceGrpAddrInfo& info, const std::list<uint16_t>& grpAddrList,
                                      int32_t lDeviceId, std::list<uint16_t>& associationList)
{
    // Tested before the library is asked, so a table that is too long gives a reason here without
    // a call for the association table.
    if (grpAddrList.size() > TDeviceTables::nMaxNumberedGroupAddresses)
        return "its objects link " + std::to_string(grpAddrList.size()) + " distinct group addresses; an " +
               "association table numbers at most " + std::to_string(TDeviceTables::nMaxNumberedGroupAddresses);
    try {
        CheckResult(info.GetDataForVerbindungsTabelle(associationList), "association table", lDeviceId);
    } catch (const TProjectError& error) {
        // Drops whatever was filled in before the failure, so a failure text never comes together
        // with association rows.
        associationList.clear();
        return error.what();
    }
    return "";
}

} // namespace

TDeviceTables::TDeviceTables(TEts2Cdi& host, int32_t lDeviceId, std::map<int32_t, uint16_t>& grpAddrMap,
                             const std::map<uint16_t, std::string>& grpAddrNames, TScope scope)
{
    // info is given a pointer to deviceParam, so deviceParam is declared first and is destroyed
    // last.
    TEtsDeviceParam deviceParam(&host, lDeviceId);
    TEtsDeviceGrpAddrInfo info(&deviceParam, &grpAddrMap);

    std::list<uint16_t> grpAddrList;
    CheckResult(info.GetDataForGrpAddrTabelle(grpAddrList), "group address table", lDeviceId);
    std::list<uint16_t> associationList;
    if (scope == TScope::BothTables)
        CheckResult(info.GetDataForVerbindungsTabelle(associationList), "association table", lDeviceId);
    if (scope == TScope::BothWhereNumbered)
        strAssociationFailure = AssociationsWhereNumbered(info, grpAddrList, lDeviceId, associationList);

    // A vector copy gives access by position: group number n is table[n - 1].
    const std::vector<uint16_t> table(grpAddrList.begin(), grpAddrList.end());
    for (size_t i = 0; i < table.size(); ++i)
        GroupAddresses.push_back({static_cast<unsigned>(i + 1), table[i], NameOr(grpAddrNames, table[i])});
    Objects = CopyObjects(info, grpAddrList);

    const std::map<uint16_t, std::string> objectNames = ObjectNames(Objects);
    for (uint16_t wEntry : associationList) {
        // The high byte is the group number, the low byte the object number: 0x0203 means group 2,
        // object 3, and so the address in table[1].
        const unsigned uGroup = wEntry >> 8;
        const unsigned uObject = wEntry & 0xFF;
        // Both bounds are checked before indexing: 0 would wrap around in uGroup - 1, and a number
        // above the table size would read past its end. Such an entry keeps its row, with address
        // 0 and no address name.
        const bool bKnown = uGroup >= 1 && uGroup <= table.size();
        const uint16_t wGrpAddr = bKnown ? table[uGroup - 1] : 0;
        Associations.push_back({uGroup, uObject, bKnown, wGrpAddr,
                                bKnown ? NameOr(grpAddrNames, wGrpAddr) : std::string(),
                                NameOr(objectNames, static_cast<uint16_t>(uObject))});
    }
}
