// The link collection: the four passes over the parameter object and the
// host, the partial collection a failure leaves, the two map messages, the
// "new ETS_LINK_INFO" report, and release.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "BoxRecorder.h"
#include "DeviceLinkScript.h"
#include "EtsReport.h"

namespace {

const char* const CAPTION_LINKS = "TEtsDeviceGrpAddrInfo::GetSubToObjectData()-Error";
const char* const CAPTION_MAP = "TEtsDeviceGrpAddrInfo::GetGrpAddrInfoData()-Error";

// Compares whole records byte by byte, filler included, so a record the library copied only in
// part fails. TRecord has to be a plain record, since memcmp looks at raw memory.
template <class TRecord>
bool SameBytes(const TRecord& a, const TRecord& b)
{
    return std::memcmp(&a, &b, sizeof(TRecord)) == 0;
}

// Two device objects with one link each.
void AddTwoLinkedObjects(TDeviceLinkScript& s)
{
    // AddLink takes the device object id, the link's subgroup id and the group address the map
    // holds for that id, so a Read resolves 901 to 0x0801 and 902 to 0x0802.
    s.AddObject(71, 1);
    s.AddObject(72, 2);
    s.AddLink(71, 901, 0x0801, 1);
    s.AddLink(72, 902, 0x0802, 0);
}

} // namespace

TEST(LinkCollection, ReadCopiesObjectsAndLinksInOrderWithTheirValues)
{
    TDeviceLinkScript s;
    s.AddObject(71, 1);
    s.AddObject(72, 2);
    s.AddObject(73, 3);
    s.host.DeviceObjects[1].Record.Filler1[9] = 0x33; // bytes the library carries along unread
    s.host.CommObjects[2].Record.Filler2[4] = 0x44;
    // Added out of object order, so the host holds 903, 901, 904. Read has to bring them to their
    // objects and keep 903 before 904; Links[1] below is therefore the first record's link.
    s.AddLink(73, 903, 0x0A03, 0);
    s.AddLink(71, 901, 0x0801, 1).Filler0[1] = 0x55;
    s.AddLink(73, 904, 0x0A04, 2);
    TBoxRecorder boxes;

    ASSERT_EQ(s.Info.Read(), ETS_DB_OK);
    EXPECT_TRUE(boxes.Boxes.empty());
    // A first argument of 1 asks for the first link, 2 for the next one; 0 means a link was
    // delivered, 4 that there are no more. An object with n links thus costs n + 1 calls, here 2 +
    // 1 + 3 = 6.
    EXPECT_EQ(s.host.Trace("DalGetSubgroupToObjectData"),
              (std::vector<std::string>{"DalGetSubgroupToObjectData(1, -1, -1, 71) -> 0",
                                        "DalGetSubgroupToObjectData(2, -1, -1, 71) -> 4",
                                        "DalGetSubgroupToObjectData(1, -1, -1, 72) -> 4",
                                        "DalGetSubgroupToObjectData(1, -1, -1, 73) -> 0",
                                        "DalGetSubgroupToObjectData(2, -1, -1, 73) -> 0",
                                        "DalGetSubgroupToObjectData(2, -1, -1, 73) -> 4"}));

    const std::vector<TGrpAddrInfo*> records = s.Records();
    ASSERT_EQ(records.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(SameBytes(records[i]->DalDeviceObject, s.host.DeviceObjects[i].Record));
        EXPECT_TRUE(SameBytes(records[i]->DalCommObject, s.host.CommObjects[i].Record));
    }
    EXPECT_EQ(TDeviceLinkScript::LinkedIds(records[0]), (std::vector<int32_t>{901}));
    EXPECT_TRUE(TDeviceLinkScript::LinkedIds(records[1]).empty());
    EXPECT_EQ(TDeviceLinkScript::LinkedIds(records[2]), (std::vector<int32_t>{903, 904}));
    EXPECT_TRUE(SameBytes(records[0]->pLinkInfo->DalSubToObject, s.host.Links[1].Record));
    EXPECT_EQ(records[0]->pLinkInfo->wGrpAddr, 0x0801);
    EXPECT_EQ(records[2]->pLinkInfo->wGrpAddr, 0x0A03);
    EXPECT_EQ(records[2]->pLinkInfo->pNext->wGrpAddr, 0x0A04);
}

TEST(LinkCollection, EveryHostResultAtEveryCallPosition)
{
    // bResult is the code Read returns: 0 is ETS_DB_OK, 1 is ETS_DB_NOT_FOUND and 2 is
    // ETS_DB_FAILURE.
    struct TOutcome {
        uint8_t bResult;
        const char* szCaption; // the one box shown, or null for none
    };
    const char* const RDO = "TEtsDeviceParamBasis::ReadDeviceObject()-Error";
    const char* const RDP = "TEtsDeviceParamBasis::ReadDeviceParam()-Error";
    const char* const RCO = "TEtsDeviceParamBasis::ReadCommObject()-Error";
    struct TRow {
        const char* szOperation; // the call at this position of a clean Read
        TOutcome End;            // the host answers 4 there
        TOutcome Silent;         // 5
        TOutcome Other;          // any other failure (1, 7, -1)
    };
    // Positions 1..13 of a clean Read of two device objects with one link each.
    const std::vector<TRow> rows = {
        {"DalGetDeviceObjectData", {0, nullptr}, {2, nullptr}, {2, RDO}},
        {"DalGetDeviceObjectData", {0, nullptr}, {2, nullptr}, {2, RDO}},
        {"DalGetDeviceObjectData", {0, nullptr}, {2, nullptr}, {2, RDO}},
        {"DalGetDeviceParamData", {1, nullptr}, {2, nullptr}, {2, RDP}},
        {"DalGetDeviceParamData", {0, nullptr}, {2, nullptr}, {2, RDP}},
        {"DalGetParameterData", {1, nullptr}, {2, nullptr}, {1, nullptr}},
        {"DalGetCommunicationObjectData", {1, nullptr}, {1, nullptr}, {1, RCO}},
        {"DalGetCommunicationObjectData", {1, nullptr}, {1, nullptr}, {1, RCO}},
        {"DalGetCommunicationObjectData", {0, nullptr}, {0, nullptr}, {0, RCO}},
        {"DalGetSubgroupToObjectData", {0, nullptr}, {2, nullptr}, {2, CAPTION_LINKS}},
        {"DalGetSubgroupToObjectData", {0, nullptr}, {2, nullptr}, {2, CAPTION_LINKS}},
        {"DalGetSubgroupToObjectData", {0, nullptr}, {2, nullptr}, {2, CAPTION_LINKS}},
        {"DalGetSubgroupToObjectData", {0, nullptr}, {2, nullptr}, {2, CAPTION_LINKS}},
    };
    {
        // An undisturbed run checks the table against the real call order. If Read gains, loses or
        // reorders a call, the test stops here instead of comparing results with the wrong rows.
        TDeviceLinkScript clean;
        AddTwoLinkedObjects(clean);
        ASSERT_EQ(clean.Info.Read(), ETS_DB_OK);
        ASSERT_EQ(clean.host.Calls.size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i)
            ASSERT_EQ(clean.host.Calls[i].strOperation, rows[i].szOperation) << "position " << i + 1;
    }
    for (size_t dwPosition = 1; dwPosition <= rows.size(); ++dwPosition)
        for (int32_t lResult : {4, 5, 1, 7, -1}) {
            SCOPED_TRACE("position " + std::to_string(dwPosition) + " answers " + std::to_string(lResult));
            const TRow& row = rows[dwPosition - 1];
            const TOutcome& expected = lResult == 4 ? row.End : lResult == 5 ? row.Silent : row.Other;
            // Each run needs a new script, because objects once read are kept and a second Read
            // would skip those calls.
            TDeviceLinkScript s;
            AddTwoLinkedObjects(s);
            s.host.InjectAtCall(dwPosition, lResult);
            TBoxRecorder boxes;

            EXPECT_EQ(s.Info.Read(), expected.bResult);
            if (expected.szCaption == nullptr) {
                EXPECT_TRUE(boxes.Boxes.empty());
                continue;
            }
            ASSERT_EQ(boxes.Boxes.size(), 1u);
            EXPECT_EQ(boxes.Boxes[0].strCaption, expected.szCaption);
            EXPECT_EQ(LocationText(boxes.Boxes[0].strText), EtsUnknownReturnValue(lResult));
            EXPECT_EQ(boxes.Boxes[0].lFlags, 16);
        }
}

// Read finishes one pass for all objects before it starts the next. A failure in the link pass
// therefore leaves complete records and communication objects, a chain cut at the failing call,
// and no addresses.
TEST(LinkCollection, AFailureInTheMiddleObjectsLinksLeavesThePartialCollection)
{
    TDeviceLinkScript s;
    for (int32_t lId : {71, 72, 73})
        s.AddObject(lId, static_cast<uint8_t>(lId - 70));
    s.AddLink(71, 901, 0x0801, 1);
    s.AddLink(71, 902, 0x0802, 1);
    s.AddLink(72, 903, 0x0803, 1);
    s.AddLink(72, 904, 0x0804, 1);
    s.AddLink(73, 905, 0x0805, 1);
    // Object 71 uses calls 1 to 3 (901, 902, end) and call 4 delivers 903, so the fifth call would
    // have brought 904. The last argument is the host's answer 5, which fails without a box.
    s.host.InjectResult("DalGetSubgroupToObjectData", 5, 5); // the middle object's second link
    TBoxRecorder boxes;

    EXPECT_EQ(s.Info.Read(), ETS_DB_FAILURE);
    EXPECT_TRUE(boxes.Boxes.empty());
    const std::vector<TGrpAddrInfo*> records = s.Records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(TDeviceLinkScript::LinkedIds(records[0]), (std::vector<int32_t>{901, 902}));
    EXPECT_EQ(TDeviceLinkScript::LinkedIds(records[1]), (std::vector<int32_t>{903}));
    EXPECT_TRUE(TDeviceLinkScript::LinkedIds(records[2]).empty());
    EXPECT_EQ(records[0]->pLinkInfo->wGrpAddr, 0); // the values pass did not run
    // AddObject gave device object 73 the communication object 730. The braces pass a copy, as
    // EXPECT_EQ takes its arguments by reference.
    EXPECT_EQ(int32_t{records[2]->DalCommObject.CommObjectId}, 730);
    EXPECT_EQ(s.host.CountCalls("DalGetSubgroupToObjectData"), 5u);
}

// Calls the look-up directly, so that the value before it can be chosen. A miss shows a box and
// leaves wGrpAddr alone; then the value, new or old, is compared with 0xFFFF. Both boxes only
// report, and the result stays ETS_DB_OK.
TEST(LinkCollection, MapMissesAndTheNoAddressValueAreReportedAndTheReadGoesOn)
{
    struct TCase {
        const char* szName;
        bool bInMap;
        uint16_t wMapped;
        uint16_t wBefore; // the link's wGrpAddr before the look-up
        int32_t lSubgroupId;
        uint16_t wAfter;
        std::vector<std::string> Texts; // message texts of the boxes, in order
    };
    // The last case meets both checks in turn: 42 is not in the map, wGrpAddr keeps its 0xFFFF,
    // and that old value brings the second box.
    const std::vector<TCase> cases = {
        {"found", true, 0x0A05, 0, 42, 0x0A05, {}},
        {"found zero id", true, 0x0001, 0, 0, 0x0001, {}},
        {"missing", false, 0, 0, 42, 0, {"Group Address not found: 42"}},
        {"missing negative id", false, 0, 0, -5, 0, {"Group Address not found: -5"}},
        {"mapped to none", true, 0xFFFF, 0, 42, 0xFFFF, {"LinkInfo->wGrpAddr == 0xFFFF\n Group Address ID: 42"}},
        {"missing, none before", false, 0, 0xFFFF, 42, 0xFFFF,
         {"Group Address not found: 42", "LinkInfo->wGrpAddr == 0xFFFF\n Group Address ID: 42"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.szName);
        TDeviceLinkScript s;
        if (c.bInMap)
            s.GrpAddrMap[c.lSubgroupId] = c.wMapped;
        TLinkInfo link{};
        link.wGrpAddr = c.wBefore;
        link.DalSubToObject.SubgroupId = c.lSubgroupId;
        TBoxRecorder boxes;

        EXPECT_EQ(s.Info.GetGrpAddrInfoData(nullptr, &link), ETS_DB_OK);
        EXPECT_EQ(link.wGrpAddr, c.wAfter);
        ASSERT_EQ(boxes.Boxes.size(), c.Texts.size());
        for (size_t i = 0; i < c.Texts.size(); ++i) {
            EXPECT_EQ(LocationText(boxes.Boxes[i].strText), c.Texts[i]);
            EXPECT_EQ(LocationFile(boxes.Boxes[i].strText), "Source/EtsDeviceGrpAddrInfo.cpp");
            EXPECT_EQ(boxes.Boxes[i].strCaption, CAPTION_MAP);
            EXPECT_EQ(boxes.Boxes[i].lFlags, 16);
        }
    }
}

TEST(LinkCollection, EveryLinkIsLookedUpAndStaysWhenItsIdIsMissing)
{
    TDeviceLinkScript s;
    AddTwoLinkedObjects(s);
    // AddLink also entered the id in GrpAddrMap, so erasing it leaves a link without an address.
    // The second link still gets 0x0802, which shows that a miss does not end the pass.
    s.GrpAddrMap.erase(901);
    TBoxRecorder boxes;

    EXPECT_EQ(s.Info.Read(), ETS_DB_OK);
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(LocationText(boxes.Boxes[0].strText), "Group Address not found: 901");
    const std::vector<TGrpAddrInfo*> records = s.Records();
    EXPECT_EQ(records[0]->pLinkInfo->wGrpAddr, 0);
    EXPECT_EQ(records[1]->pLinkInfo->wGrpAddr, 0x0802);
}

TEST(LinkCollection, NoMapCountsAsAnEmptyMap)
{
    TDeviceLinkScript s;
    AddTwoLinkedObjects(s);
    // A second collection over the same parameter object but with a null map: both links miss,
    // each shows one box, and Read still succeeds.
    TEtsDeviceGrpAddrInfo info(&s.DeviceParam, nullptr);
    TBoxRecorder boxes;
    EXPECT_EQ(info.Read(), ETS_DB_OK);
    EXPECT_EQ(boxes.Captions(), (std::vector<std::string>{CAPTION_MAP, CAPTION_MAP}));
}

TEST(LinkCollection, AMissingCommunicationObjectGivesNotFoundBeforeAnyLinkIsRead)
{
    TDeviceLinkScript s;
    AddTwoLinkedObjects(s);
    // No communication object has the id 999, so the second record stays unmatched while the first
    // one gets 710. Read returns after that pass and keeps both records.
    s.host.DeviceObjects[1].Record.CommObjectId = 999;
    TBoxRecorder boxes;

    EXPECT_EQ(s.Info.Read(), ETS_DB_NOT_FOUND);
    EXPECT_TRUE(boxes.Boxes.empty());
    EXPECT_EQ(s.host.CountCalls("DalGetSubgroupToObjectData"), 0u);
    const std::vector<TGrpAddrInfo*> records = s.Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(int32_t{records[0]->DalCommObject.CommObjectId}, 710);
    EXPECT_EQ(int32_t{records[1]->DalCommObject.CommObjectId}, 0); // stays zero
}

TEST(LinkCollection, OddRecordsAreTakenAsTheyAre)
{
    // Zero and negative ids, two device objects of one communication object,
    // two communication objects with one id (the first in list order wins).
    TDeviceLinkScript s;
    // Device object 0 refers to communication object 0, and -3 and 5 both refer to -30. The last
    // argument of AddCommObject is the ObjectNumber, which tells the two objects with id -30
    // apart.
    s.host.AddDeviceObject(TDeviceLinkScript::DEVICE_ID, 0, 0, 0);
    s.host.AddDeviceObject(TDeviceLinkScript::DEVICE_ID, -3, -30, -1);
    s.host.AddDeviceObject(TDeviceLinkScript::DEVICE_ID, 5, -30, 4);
    s.host.AddCommObject(TDeviceLinkScript::COMM_OBJECT_KEY, 0, 0, 9);
    s.host.AddCommObject(TDeviceLinkScript::COMM_OBJECT_KEY, -30, 0, 1);
    s.host.AddCommObject(TDeviceLinkScript::COMM_OBJECT_KEY, -30, 0, 2);
    s.AddLink(0, 0, 0x0000, 0);
    s.AddLink(-3, -7, 0x7FFF, 0xFFFF);
    s.AddLink(5, -7, 0x7FFF, 0);
    TBoxRecorder boxes;

    ASSERT_EQ(s.Info.Read(), ETS_DB_OK);
    // This check proves that the ids were found: an address of 0 alone could also come from a link
    // that missed the map.
    EXPECT_TRUE(boxes.Boxes.empty());
    const std::vector<TGrpAddrInfo*> records = s.Records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(int{records[0]->DalCommObject.ObjectNumber}, 9);
    EXPECT_EQ(int{records[1]->DalCommObject.ObjectNumber}, 1);
    EXPECT_EQ(int{records[2]->DalCommObject.ObjectNumber}, 1);
    EXPECT_EQ(records[0]->pLinkInfo->wGrpAddr, 0);
    EXPECT_EQ(records[1]->pLinkInfo->wGrpAddr, 0x7FFF);
    EXPECT_EQ(records[2]->pLinkInfo->wGrpAddr, 0x7FFF);
    EXPECT_EQ(s.host.Trace("DalGetSubgroupToObjectData")[0], "DalGetSubgroupToObjectData(1, -1, -1, 0) -> 0");
}

TEST(LinkCollection, LinksAreReadAfreshEachTimeButObjectsOnlyOnce)
{
    TDeviceLinkScript s;
    AddTwoLinkedObjects(s);
    ASSERT_EQ(s.Info.Read(), ETS_DB_OK);
    TGrpAddrInfo* pFirst = s.Info.pGrpAddrInfo;

    s.host.ClearCalls();
    // Reading one record's links again replaces its chain instead of appending to it. 901 appears
    // once after both reads, and each read costs two calls, the link and the end.
    EXPECT_EQ(s.Info.GetSubToObjectData(pFirst), ETS_DB_OK);
    EXPECT_EQ(s.Info.GetSubToObjectData(pFirst), ETS_DB_OK);
    EXPECT_EQ(TDeviceLinkScript::LinkedIds(pFirst), (std::vector<int32_t>{901}));
    EXPECT_EQ(s.host.CountCalls("DalGetSubgroupToObjectData"), 4u);

    s.AddLink(72, 909, 0x0909, 1); // a change in the host reaches the object through Read
    s.host.ClearCalls();
    ASSERT_EQ(s.Info.Read(), ETS_DB_OK);
    EXPECT_EQ(TDeviceLinkScript::LinkedIds(s.Records()[1]), (std::vector<int32_t>{902, 909}));
    // The link calls make up the whole trace, so this Read took device objects, parameters and
    // communication objects from what the first one had kept.
    EXPECT_EQ(s.host.CountCalls("DalGetSubgroupToObjectData"), s.host.Calls.size());
}

TEST(LinkCollection, AFailingDeviceObjectReadKeepsTheOldCollection)
{
    TDeviceLinkScript s;
    AddTwoLinkedObjects(s);
    ASSERT_EQ(s.Info.Read(), ETS_DB_OK);
    const std::vector<TGrpAddrInfo*> before = s.Records();

    // Without this, GetDeviceObjects would use the device objects already held and not reach the
    // injected failure. The first Read spent three calls, two objects and the end, hence call 4
    // below.
    s.DeviceParam.DeleteDeviceObjectInfo();
    s.host.InjectResult("DalGetDeviceObjectData", 4, 5); // the new read's first call
    EXPECT_EQ(s.Info.GetDeviceObjects(), ETS_DB_FAILURE);
    // Compares pointers, so the records have to be the same ones, not equal copies.
    EXPECT_EQ(s.Records(), before);
    EXPECT_EQ(TDeviceLinkScript::LinkedIds(before[1]), (std::vector<int32_t>{902}));
}

TEST(LinkCollection, ADeviceWithoutDeviceObjectsCollectsNothing)
{
    TDeviceLinkScript s;
    EXPECT_EQ(s.Info.Read(), ETS_DB_OK);
    EXPECT_EQ(s.Info.pGrpAddrInfo, nullptr);
    // Trace without a name lists all calls. With no records, the later passes ask the host for
    // nothing.
    EXPECT_EQ(s.host.Trace(), (std::vector<std::string>{"DalGetDeviceObjectData(1, -1, 7) -> 4"}));
}

TEST(LinkCollection, AMissingLinkRecordIsReportedAndNotUsed)
{
    TDeviceLinkScript s;
    s.AddObject(71, 1);
    s.AddLink(71, 901, 0x0801, 1);
    s.AddLink(71, 902, 0x0802, 1);
    s.AddLink(71, 903, 0x0803, 1);
    int lAllocations = 0;
    // Sets the source of new link records and returns the one used before. The second request
    // yields null, as a failed allocation would; the others yield heap records, which the
    // collection deletes later.
    auto previous = TEtsDeviceGrpAddrInfo::SetLinkInfoSource([&]() -> TLinkInfo* {
        return ++lAllocations == 2 ? nullptr : new TLinkInfo{};
    });
    TBoxRecorder boxes;

    EXPECT_EQ(s.Info.Read(), ETS_DB_FAILURE);
    // Restored before the first ASSERT, which could leave the test early and let later tests call
    // a lambda whose counter is gone.
    TEtsDeviceGrpAddrInfo::SetLinkInfoSource(previous);
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].strCaption, CAPTION_LINKS);
    EXPECT_EQ(LocationText(boxes.Boxes[0].strText), "new ETS_LINK_INFO");
    // A record is requested only after the host has delivered the link, so 902 was read but has no
    // place in the chain, and 903 was not asked for.
    EXPECT_EQ(TDeviceLinkScript::LinkedIds(s.Info.pGrpAddrInfo), (std::vector<int32_t>{901}));
    EXPECT_EQ(s.host.CountCalls("DalGetSubgroupToObjectData"), 2u); // no read after the failure
}

TEST(LinkCollection, DeleteThenDestructorFreesEverythingOnce)
{
    TDeviceLinkScript s;
    AddTwoLinkedObjects(s);
    s.AddLink(71, 905, 0x0805, 1);
    ASSERT_EQ(s.Info.Read(), ETS_DB_OK);
    TValueList values;
    ASSERT_EQ(s.Info.GetDataForGrpAddrTabelle(values), ETS_DB_OK);

    s.Info.Delete();
    EXPECT_EQ(s.Info.pGrpAddrInfo, nullptr);
    EXPECT_EQ(s.Info.GrpAddrListe.size(), 3u); // the lists stay
    s.Info.Delete();

    // DeleteLinkInfo takes the address of the head, so that it can free the whole chain and null
    // the caller's pointer. The records must come from new; a null head and a null argument are
    // both accepted.
    TLinkInfo* pHead = new TLinkInfo{};
    pHead->pNext = new TLinkInfo{};
    s.Info.DeleteLinkInfo(&pHead);
    EXPECT_EQ(pHead, nullptr);
    s.Info.DeleteLinkInfo(&pHead);
    s.Info.DeleteLinkInfo(nullptr);
    // the sanitizer build reports any double free or leak when s goes
}
