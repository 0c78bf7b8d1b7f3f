// The library fed by a host whose every answer and record byte comes from
// the fuzzer (TFuzzedHost): the full and the lazy tree loads with entering
// and creating addresses, the device parameter and object reads, GetObjects,
// the link collection with both tables, and the three snapshots. The first
// byte chooses which of them run. Checked besides the sanitizers (leaks
// included): every node the iteration hands out is in its chain; result
// codes are 0, 1 or 2; where a failure must leave the caller's list or
// variable alone, it does; only the documented Exception leaves the
// library. Message boxes are answered at once (TBoxRecorder).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <list>
#include <map>
#include <set>
#include <string>

#include "BoxRecorder.h"
#include "EtsDalCommObjectData.h"
#include "EtsDalDeviceObjectData.h"
#include "EtsDalDeviceParamData.h"
#include "EtsDeviceGrpAddrInfo.h"
#include "EtsDeviceParam.h"
#include "EtsGruppenAdressen.h"
#include "FuzzExpect.h"
#include "FuzzInput.h"
#include "FuzzedHost.h"
#include "Vcl.h"

namespace {

void ExpectResultCode(uint8_t bResult, const char* szOperation)
{
    FuzzExpect(bResult <= 2, std::string(szOperation) + " answered " + std::to_string(bResult));
}

template <class TNode>
std::set<const TNode*> Chain(const TNode* pFirst)
{
    std::set<const TNode*> nodes;
    for (const TNode* p = pFirst; p; p = p->pNext)
        nodes.insert(p);
    return nodes;
}

// Each iterated node is in the chain it belongs to, and no iteration hands
// out more nodes than its chain holds.
void ExpectIterationInChains(TEtsGruppenAdressen& root)
{
    const std::set<const TEtsMainGroup*> mains = Chain<TEtsMainGroup>(root.pMainGroup);
    size_t dwMains = 0;
    for (TEtsMainGroup* pMain = root.GetMainGroupFirst(); pMain; pMain = root.GetMainGroupNext()) {
        FuzzExpect(mains.count(pMain) == 1 && ++dwMains <= mains.size(), "main group outside its chain");
        const std::set<const TEtsMiddleGroup*> middles = Chain<TEtsMiddleGroup>(pMain->pMiddleGroup);
        size_t dwMiddles = 0;
        for (TEtsMiddleGroup* pMiddle = pMain->GetMiddleGroupFirst(); pMiddle; pMiddle = pMain->GetMiddleGroupNext()) {
            FuzzExpect(middles.count(pMiddle) == 1 && ++dwMiddles <= middles.size(), "middle group outside its chain");
            const std::set<const TEtsSubGroup*> subs = Chain<TEtsSubGroup>(pMiddle->pSubGroup);
            size_t dwSubs = 0;
            for (TEtsSubGroup* pSub = pMiddle->GetSubGroupFirst(); pSub; pSub = pMiddle->GetSubGroupNext())
                FuzzExpect(subs.count(pSub) == 1 && ++dwSubs <= subs.size(), "sub group outside its chain");
        }
    }
}

// Runs a step that may raise the library's Exception (and nothing else).
template <class TStep>
void Tolerating(TStep step)
{
    try {
        step();
    } catch (const Exception&) {
    }
}

void FullLoad(TFuzzedHost& host, TFuzzInput& input)
{
    const int32_t lDeviceId = input.Int32();
    TEtsGruppenAdressen root(&host, lDeviceId);
    Tolerating([&] { root.Einlesen(lDeviceId); });
    ExpectIterationInChains(root);
}

// Enters an address into the tree; on an Exception the out-argument stays.
void EnterAddress(TEtsGruppenAdressen& root, TFuzzInput& input)
{
    const int16_t wMain = static_cast<int16_t>(input.Word());
    const int16_t wMiddle = static_cast<int16_t>(input.Word());
    const int16_t wSub = static_cast<int16_t>(input.Word());
    TEtsSubGroup* const pBefore = reinterpret_cast<TEtsSubGroup*>(alignof(TEtsSubGroup));
    TEtsSubGroup* pSubGroup = pBefore;
    try {
        if (input.Byte() % 2)
            root.ggfAddGroupAddress(pSubGroup, wMain, wMiddle, wSub, input.Int32());
        else
            root.CreateGroupAddress(pSubGroup, wMain, wMiddle, wSub, input.Text());
    } catch (const Exception&) {
        FuzzExpect(pSubGroup == pBefore, "a failed entry changed the out-argument");
    }
}

void LazyLoad(TFuzzedHost& host, TFuzzInput& input)
{
    const int32_t lDeviceId = input.Int32();
    TEtsGruppenAdressen root(&host, lDeviceId);
    Tolerating([&] {
        root.LoadAllMainGroups(lDeviceId);
        for (uint8_t bStep = input.Byte() % 6; bStep > 0 && !input.Empty(); --bStep) {
            switch (input.Byte() % 5) {
            case 0: root.LoadMiddleGroups(input.Int32()); break;
            case 1: root.LoadSubGroups(input.Int32()); break;
            case 2: root.LoadAllMiddleGroups(); break;
            case 3: root.LoadMidSubGroups(); break;
            default: EnterAddress(root, input); break;
            }
            ExpectIterationInChains(root);
        }
    });
    ExpectIterationInChains(root);
}

bool SameObjects(const std::list<tagDAL_OBJECT_INFO>& a, const std::list<tagDAL_OBJECT_INFO>& b)
{
    if (a.size() != b.size())
        return false;
    auto ib = b.begin();
    for (const tagDAL_OBJECT_INFO& entry : a)
        if (std::memcmp(&entry, &*ib++, sizeof(entry)) != 0)
            return false;
    return true;
}

// A caller's object list with one entry in it already.
std::list<tagDAL_OBJECT_INFO> CallersObjects()
{
    tagDAL_OBJECT_INFO entry;
    std::memset(&entry, 0xA5, sizeof(entry));
    return {entry};
}

void ParameterValues(TEtsDeviceParam& device, TFuzzInput& input)
{
    const int16_t wNumber = static_cast<int16_t>(input.Word());
    std::list<tagDAL_OBJECT_INFO> objects = CallersObjects();
    const std::list<tagDAL_OBJECT_INFO> before = objects;
    int32_t lValue = 4711;
    const uint8_t bGet = device.GetDeviceParamData(wNumber, lValue, objects);
    ExpectResultCode(bGet, "GetDeviceParamData");
    if (bGet == 1)
        FuzzExpect(lValue == 4711 && SameObjects(objects, before), "a parameter not found changed the caller's data");

    objects = before;
    const uint8_t bSet = device.SetDeviceParamData(wNumber, input.Int32(), objects);
    ExpectResultCode(bSet, "SetDeviceParamData");
    // 1 is Set's "not found" (GetObjects, which may append before failing,
    // answers 0 or 2 only).
    if (bSet == 1)
        FuzzExpect(SameObjects(objects, before), "a set of a parameter not found changed the caller's list");

    std::string strText = "untouched";
    ExpectResultCode(device.Get(wNumber, strText), "Get (text)");
    ExpectResultCode(device.Set(wNumber, input.Text()), "Set (text)");
}

void DeviceReads(TFuzzedHost& host, TFuzzInput& input)
{
    TEtsDeviceParam device(&host, input.Int32());
    ExpectResultCode(device.ReadDeviceParameterInfo(0), "ReadDeviceParameterInfo");
    ExpectResultCode(device.ReadDeviceObjectInfo(0), "ReadDeviceObjectInfo");
    ParameterValues(device, input);

    std::list<tagDAL_OBJECT_INFO> objects = CallersObjects();
    const tagDAL_OBJECT_INFO first = objects.front();
    ExpectResultCode(device.GetObjects(static_cast<int16_t>(input.Word()), objects), "GetObjects");
    FuzzExpect(!objects.empty() && std::memcmp(&objects.front(), &first, sizeof(first)) == 0,
               "GetObjects changed what the list held");
    device.GetMaxObjectNumber();
    device.GetDalDeviceObject(static_cast<int16_t>(input.Word()));
}

void Tables(TFuzzedHost& host, TFuzzInput& input)
{
    TEtsDeviceParam device(&host, input.Int32());
    std::map<int32_t, uint16_t> grpAddrMap;
    for (uint8_t bCount = input.Byte() % 8; bCount > 0; --bCount)
        grpAddrMap[input.Int32()] = input.Word();
    TEtsDeviceGrpAddrInfo info(&device, &grpAddrMap);

    const std::list<uint16_t> callersList = {0x1234, 0x0001};
    std::list<uint16_t> grpAddrs = callersList;
    const uint8_t bTable = info.GetDataForGrpAddrTabelle(grpAddrs);
    ExpectResultCode(bTable, "GetDataForGrpAddrTabelle");
    if (bTable != 0) {
        FuzzExpect(grpAddrs == callersList && info.GrpAddrListe.empty(), "a failed table changed a list");
        return;
    }
    FuzzExpect(grpAddrs == info.GrpAddrListe, "the caller's copy of the table differs");
    std::list<uint16_t> links = callersList;
    const std::list<uint16_t> membersBefore = info.VerbindungsListe;
    const uint8_t bLinks = info.GetDataForVerbindungsTabelle(links);
    ExpectResultCode(bLinks, "GetDataForVerbindungsTabelle");
    if (bLinks != 0)
        FuzzExpect(links == callersList && info.VerbindungsListe == membersBefore,
                   "a failed association table changed a list");
}

void Snapshots(TFuzzedHost& host, TFuzzInput& input)
{
    const int32_t lDeviceId = input.Int32();
    TEtsDalDeviceParamData params(&host);
    Tolerating([&] { params.Einlesen(lDeviceId); });
    const size_t dwHeld = params.vDalDeviceParam.size();
    Tolerating([&] { params.Einlesen(lDeviceId); });
    FuzzExpect(params.vDalDeviceParam.size() >= dwHeld, "a second snapshot read lost records");
    TEtsDalDeviceObjectData objects(&host, lDeviceId);
    Tolerating([&] { objects.Einlesen(lDeviceId); });
    TEtsDalCommObjectData commObjects(&host);
    Tolerating([&] { commObjects.Einlesen(lDeviceId, &objects); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t dwSize)
{
    TBoxRecorder boxes;
    TFuzzInput input(pData, dwSize);
    TFuzzedHost host(input);
    const uint8_t bSteps = input.Byte();
    if (bSteps & 1)
        FullLoad(host, input);
    if (bSteps & 2)
        LazyLoad(host, input);
    if (bSteps & 4)
        DeviceReads(host, input);
    if (bSteps & 8)
        Tables(host, input);
    if (bSteps & 16)
        Snapshots(host, input);
    return 0;
}
