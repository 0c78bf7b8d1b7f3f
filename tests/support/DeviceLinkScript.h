// A scripted device for the link collection and table tests: device 7 with
// one parameter whose key (77) governs the communication object of every
// device object, the caller's map of sub group ids to group address values,
// and the parameter and link objects built on them.
//
//   TDeviceLinkScript s;
//   s.AddObject(71, 5);               // device object 71, comm object 710, object number 5
//   s.AddLink(71, 901, 0x0801, 1);    // link of 71 to sub group 901 (value 0x0801), LinkFlag 1
//   s.Info.Read();
#ifndef VARNOKEXT_TESTS_SUPPORT_DEVICELINKSCRIPT_H
#define VARNOKEXT_TESTS_SUPPORT_DEVICELINKSCRIPT_H

#include <cstdint>
#include <list>
#include <map>
#include <vector>

#include "EtsDeviceGrpAddrInfo.h"
#include "ScriptedHost.h"

using TGrpAddrInfo = TEtsDeviceGrpAddrInfo::tagETS_GRPADDR_INFO;
using TLinkInfo = TEtsDeviceGrpAddrInfo::tagETS_LINK_INFO;
using TValueList = std::list<uint16_t>;

struct TDeviceLinkScript {
    static constexpr int32_t DEVICE_ID = 7;
    static constexpr int32_t COMM_OBJECT_KEY = 77;

    TScriptedHost host;
    std::map<int32_t, uint16_t> GrpAddrMap;
    TEtsDeviceParam DeviceParam{&host, DEVICE_ID};
    TEtsDeviceGrpAddrInfo Info{&DeviceParam, &GrpAddrMap};

    TDeviceLinkScript()
    {
        host.AddDeviceParam(DEVICE_ID, 70, 700, 0);
        host.AddParameter(700, 1, "Objects", COMM_OBJECT_KEY);
    }

    // Device object lDeviceObjectId instantiating communication object
    // 10 * lDeviceObjectId, whose object number is bObjectNumber.
    void AddObject(int32_t lDeviceObjectId, uint8_t bObjectNumber)
    {
        host.AddDeviceObject(DEVICE_ID, lDeviceObjectId, 10 * lDeviceObjectId, bObjectNumber);
        host.AddCommObject(COMM_OBJECT_KEY, 10 * lDeviceObjectId, 0, bObjectNumber);
    }

    // A link of the device object to sub group lSubGroupId, which the map
    // gives the value wGrpAddr.
    DAL_SUB_TO_OBJECT& AddLink(int32_t lDeviceObjectId, int32_t lSubGroupId, uint16_t wGrpAddr, uint16_t wLinkFlag)
    {
        GrpAddrMap[lSubGroupId] = wGrpAddr;
        return host.AddLink(lDeviceObjectId, lSubGroupId, wLinkFlag);
    }

    std::vector<TGrpAddrInfo*> Records() const
    {
        std::vector<TGrpAddrInfo*> records;
        for (TGrpAddrInfo* pRecord = Info.pGrpAddrInfo; pRecord != nullptr; pRecord = pRecord->pNext)
            records.push_back(pRecord);
        return records;
    }

    // The sub group ids of a record's links, in chain order.
    static std::vector<int32_t> LinkedIds(const TGrpAddrInfo* pRecord)
    {
        std::vector<int32_t> ids;
        for (const TLinkInfo* pLink = pRecord->pLinkInfo; pLink != nullptr; pLink = pLink->pNext)
            ids.push_back(pLink->DalSubToObject.SubgroupId);
        return ids;
    }
};

#endif
