// The group address table and association table data: values, numbering,
// order, the lazy read, and the refusals (unnumbered links, more than 255
// values) that leave every list as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoxRecorder.h"
#include "DeviceLinkScript.h"

namespace {

// The two captions tell the refusals apart: the first is shown for a link whose value has no
// number, the second for a list that is too long as a whole.
const char* const CAPTION_GRP_NR = "TEtsDeviceGrpAddrInfo::GetGrpNr()-Error";
const char* const CAPTION_VERBINDUNGS = "TEtsDeviceGrpAddrInfo::GetDataForVerbindungsTabelle()-Error";

struct TObjectSpec {
    int32_t lDeviceObjectId;
    uint8_t bObjectNumber;
};

struct TLinkSpec {
    int32_t lDeviceObjectId;
    uint16_t wGrpAddr;
    uint16_t wLinkFlag;
};

// Each link gets a sub group of its own (901, 902, ...).
void Script(TDeviceLinkScript& s, const std::vector<TObjectSpec>& objects, const std::vector<TLinkSpec>& links)
{
    // The sub group ids follow the order of the links, so the third link always gets 903. Tests
    // that remove an address or add a link by hand rely on this numbering.
    for (const TObjectSpec& object : objects)
        s.AddObject(object.lDeviceObjectId, object.bObjectNumber);
    int32_t lSubGroupId = 901;
    for (const TLinkSpec& link : links)
        s.AddLink(link.lDeviceObjectId, lSubGroupId++, link.wGrpAddr, link.wLinkFlag);
}

} // namespace

// The first list holds each group address once, in ascending order. The second holds one value per
// link: the 1-based position of its address in the first list in the high byte, the object number
// in the low byte.
TEST(GroupTables, ValuesNumbersAndOrderOfBothLists)
{
    struct TCase {
        const char* szName;
        std::vector<TObjectSpec> Objects;
        std::vector<TLinkSpec> Links;
        TValueList GrpAddr;
        TValueList Verbindungs;
    };
    // In the first row 0x0801 is number 1 and 0x0A03 number 2. Object 5 at 0x0801 gives 0x0105 and
    // object 2 at 0x0A03 gives 0x0202; the link with flag 0 comes last as 0x0205. Any nonzero
    // flag, be it 1, 7 or 0x8000, puts a link into the first block, and its size does not affect
    // the order. Two links to one address give one address but two association values.
    const std::vector<TCase> cases = {
        {"object 5 and object 2",
         {{71, 5}, {72, 2}},
         {{71, 0x0801, 1}, {71, 0x0A03, 0}, {72, 0x0A03, 1}},
         {0x0801, 0x0A03},
         {0x0105, 0x0202, 0x0205}},
        {"four links of three objects",
         {{71, 1}, {72, 2}, {73, 3}},
         {{71, 0x0A03, 1}, {72, 0x0801, 1}, {73, 0x0A03, 1}, {73, 0x0801, 1}},
         {0x0801, 0x0A03},
         {0x0102, 0x0103, 0x0201, 0x0203}},
        {"one value through two sub groups",
         {{71, 4}},
         {{71, 0x0900, 1}, {71, 0x0900, 1}},
         {0x0900},
         {0x0104, 0x0104}},
        {"LinkFlag block first, then group number, then object number",
         {{71, 3}, {72, 1}, {73, 2}},
         {{71, 0x1000, 0}, {72, 0x1000, 0}, {73, 0x0800, 1}, {71, 0x0800, 7}, {72, 0x1800, 0x8000}, {73, 0x1000, 0}},
         {0x0800, 0x1000, 0x1800},
         {0x0102, 0x0103, 0x0301, 0x0201, 0x0202, 0x0203}},
        {"values compare unsigned", {{71, 1}}, {{71, 0x8000, 1}, {71, 0x7FFF, 1}}, {0x7FFF, 0x8000}, {0x0101, 0x0201}},
        {"objects without links", {{71, 1}, {72, 2}}, {}, {}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.szName);
        TDeviceLinkScript s;
        Script(s, c.Objects, c.Links);
        TBoxRecorder boxes;
        TValueList grpAddr = {0x1234, 0x5678}; // replaced, not appended to
        TValueList verbindungs = {0x4321};

        // This call has to come first, because the association values take their numbers from the
        // address list it stores.
        EXPECT_EQ(s.Info.GetDataForGrpAddrTabelle(grpAddr), ETS_DB_OK);
        EXPECT_EQ(s.Info.GetDataForVerbindungsTabelle(verbindungs), ETS_DB_OK);
        EXPECT_EQ(grpAddr, c.GrpAddr);
        EXPECT_EQ(verbindungs, c.Verbindungs);
        // Each result is kept in Info as well as handed to the caller.
        EXPECT_EQ(s.Info.GrpAddrListe, c.GrpAddr);
        EXPECT_EQ(s.Info.VerbindungsListe, c.Verbindungs);
        EXPECT_TRUE(boxes.Boxes.empty());
    }
}

TEST(GroupTables, UnfoundAndNoAddressValuesAreListedAndNumberedLikeAnyOther)
{
    TDeviceLinkScript s;
    // The third link loses its address below and counts as 0. Sorted, the values are 0, 0x0801 and
    // 0xFFFF with the numbers 1, 2 and 3, which together with object number 6 gives 0x0106, 0x0206
    // and 0x0306.
    Script(s, {{71, 6}}, {{71, 0xFFFF, 1}, {71, 0x0801, 1}, {71, 0x0A03, 1}});
    s.GrpAddrMap.erase(903); // its link keeps the value 0
    TBoxRecorder boxes;
    TValueList grpAddr;
    TValueList verbindungs;

    EXPECT_EQ(s.Info.GetDataForGrpAddrTabelle(grpAddr), ETS_DB_OK);
    EXPECT_EQ(s.Info.GetDataForVerbindungsTabelle(verbindungs), ETS_DB_OK);
    EXPECT_EQ(grpAddr, (TValueList{0x0000, 0x0801, 0xFFFF}));
    EXPECT_EQ(verbindungs, (TValueList{0x0106, 0x0206, 0x0306}));
    EXPECT_EQ(boxes.Boxes.size(), 2u); // the two look-up reports of the read, none from the tables
}

TEST(GroupTables, UnnumberedLinksAreReportedEachAndRefused)
{
    TDeviceLinkScript s;
    Script(s, {{71, 1}, {72, 2}}, {{71, 0x0801, 1}, {72, 0x0802, 1}, {72, 0x0801, 0}});
    TBoxRecorder boxes;
    TValueList verbindungs = {0x4321};

    // Before the group address list exists: every link is unnumbered.
    EXPECT_EQ(s.Info.GetDataForVerbindungsTabelle(verbindungs), ETS_DB_FAILURE);
    // The walk does not stop at the first link without a number: all three are reported before the
    // table is refused.
    EXPECT_EQ(boxes.Captions(), (std::vector<std::string>(3, CAPTION_GRP_NR)));
    EXPECT_EQ(LocationText(boxes.Boxes[0].strText), "wGrpAddr not found");
    // On a refusal the caller's list keeps its old content and the stored list is not touched.
    EXPECT_EQ(verbindungs, (TValueList{0x4321}));
    EXPECT_TRUE(s.Info.VerbindungsListe.empty());

    TValueList grpAddr;
    ASSERT_EQ(s.Info.GetDataForGrpAddrTabelle(grpAddr), ETS_DB_OK);
    ASSERT_EQ(s.Info.GetDataForVerbindungsTabelle(verbindungs), ETS_DB_OK);
    // The numbers are 1 for 0x0801 and 2 for 0x0802. The two flagged links come first as 0x0101
    // and 0x0202, followed by the unflagged one as 0x0102.
    const TValueList good = {0x0101, 0x0202, 0x0102};
    ASSERT_EQ(verbindungs, good);

    // After an explicit Read that brings a new value, the stored list is stale.
    s.AddLink(71, 950, 0x0900, 1);
    // Read renews the links but not the stored address list. Until GetDataForGrpAddrTabelle runs
    // again, 0x0900 has no number.
    ASSERT_EQ(s.Info.Read(), ETS_DB_OK);
    boxes.Boxes.clear();
    EXPECT_EQ(s.Info.GetDataForVerbindungsTabelle(verbindungs), ETS_DB_FAILURE);
    // Only the new link is reported; the three older ones still find their numbers.
    EXPECT_EQ(boxes.Captions(), (std::vector<std::string>{CAPTION_GRP_NR}));
    EXPECT_EQ(verbindungs, good);
    EXPECT_EQ(s.Info.VerbindungsListe, good);
}

TEST(GroupTables, At255ValuesEveryLinkIsNumberedAndAbove255TheAssociationTableIsRefused)
{
    // A group number takes one byte and starts at 1, so 255 addresses are the most that can be
    // numbered.
    for (size_t dwValues : {255u, 256u}) {
        SCOPED_TRACE(dwValues);
        TDeviceLinkScript s;
        s.AddObject(71, 9);
        // Ascending and distinct values, so the position in the list is i + 1 and the last value
        // is 0x08FE or 0x08FF.
        for (size_t i = 0; i < dwValues; ++i)
            s.AddLink(71, static_cast<int32_t>(1000 + i), static_cast<uint16_t>(0x0800 + i), 1);
        TBoxRecorder boxes;
        TValueList grpAddr;
        TValueList verbindungs = {0x4321};

        // The address list itself has no such limit and is delivered with 256 values too; only the
        // association table is refused.
        ASSERT_EQ(s.Info.GetDataForGrpAddrTabelle(grpAddr), ETS_DB_OK);
        EXPECT_EQ(grpAddr.size(), dwValues);
        EXPECT_EQ(grpAddr.back(), 0x0800 + dwValues - 1);
        const uint8_t bResult = s.Info.GetDataForVerbindungsTabelle(verbindungs);
        if (dwValues == 255) {
            EXPECT_EQ(bResult, ETS_DB_OK);
            ASSERT_EQ(verbindungs.size(), 255u);
            EXPECT_EQ(verbindungs.front(), 0x0109);
            // The last address has number 255, which is 0xFF in the high byte, next to object
            // number 9.
            EXPECT_EQ(verbindungs.back(), 0xFF09);
            EXPECT_TRUE(boxes.Boxes.empty());
        } else {
            EXPECT_EQ(bResult, ETS_DB_FAILURE);
            EXPECT_EQ(verbindungs, (TValueList{0x4321}));
            EXPECT_TRUE(s.Info.VerbindungsListe.empty());
            // The length is checked for the table as a whole, so there is one box and not one per
            // link.
            ASSERT_EQ(boxes.Boxes.size(), 1u);
            EXPECT_EQ(boxes.Boxes[0].strCaption, CAPTION_VERBINDUNGS);
            EXPECT_EQ(LocationText(boxes.Boxes[0].strText), "more than 255 group addresses");
            EXPECT_EQ(boxes.Boxes[0].lFlags, 16);
        }
    }
}

TEST(GroupTables, MembershipAndGroupNumbers)
{
    TValueList longList;
    // 300 distinct values reach past position 255, where the 8-bit group number runs over.
    for (uint16_t w = 0; w < 300; ++w)
        longList.push_back(static_cast<uint16_t>(0x1000 + w));
    struct TCase {
        const char* szName;
        TValueList Liste;
        uint16_t wGrpAddr;
        bool bInListe;
        uint8_t bGrpNr;
        bool bBox;
    };
    // Positions count from 1, and the first match wins. A missing value gives 2, the same as a hit
    // at the second position, so only the box separates the two. Position 256 becomes 0 in 8 bits
    // without a box; the limit of 255 keeps such a number out of the association table.
    const std::vector<TCase> cases = {
        {"empty list", {}, 0x0801, false, 2, true},
        {"first", {0x0801, 0x0A03}, 0x0801, true, 1, false},
        {"second", {0x0801, 0x0A03}, 0x0A03, true, 2, false},
        {"absent", {0x0801, 0x0A03}, 0x0000, false, 2, true},
        {"first of equal ones", {0x0005, 0x0007, 0x0007}, 0x0007, true, 2, false},
        {"position 255", longList, 0x1000 + 254, true, 255, false},
        {"position 256 counts in 8 bits", longList, 0x1000 + 255, true, 0, false},
    };
    // One object can serve all cases because both functions work on the list passed to them, not
    // on the stored ones.
    TDeviceLinkScript s;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.szName);
        TBoxRecorder boxes;
        EXPECT_EQ(s.Info.InListeGrpAddr(c.Liste, c.wGrpAddr), c.bInListe);
        EXPECT_EQ(s.Info.GetGrpNr(c.Liste, c.wGrpAddr), c.bGrpNr);
        EXPECT_EQ(boxes.Captions(), c.bBox ? std::vector<std::string>{CAPTION_GRP_NR} : std::vector<std::string>{});
    }
}

TEST(GroupTables, AFailedReadChangesNoListAndItsPartialCollectionIsUsedAfterwards)
{
    TDeviceLinkScript s;
    Script(s, {{71, 1}, {72, 2}}, {{71, 0x0801, 1}, {72, 0x0802, 1}});
    // Breaks the second object, number 72, after the script is complete, so the read fails when it
    // looks for communication object 999.
    s.host.DeviceObjects[1].Record.CommObjectId = 999; // no such communication object
    TValueList grpAddr = {0x1234};
    TValueList verbindungs = {0x4321};

    // The result of the failed read is passed on as it is, and neither the caller's list nor the
    // stored one changes.
    EXPECT_EQ(s.Info.GetDataForGrpAddrTabelle(grpAddr), ETS_DB_NOT_FOUND);
    EXPECT_EQ(grpAddr, (TValueList{0x1234}));
    EXPECT_TRUE(s.Info.GrpAddrListe.empty());

    // The records stand (without links), so nothing is read again.
    s.host.ClearCalls();
    // The device object records count as an existing collection, so this request succeeds. No link
    // was collected, so both lists come out empty and replace what the caller had.
    EXPECT_EQ(s.Info.GetDataForGrpAddrTabelle(grpAddr), ETS_DB_OK);
    EXPECT_EQ(s.Info.GetDataForVerbindungsTabelle(verbindungs), ETS_DB_OK);
    EXPECT_TRUE(grpAddr.empty());
    EXPECT_TRUE(verbindungs.empty());
    EXPECT_TRUE(s.host.Calls.empty());
}

TEST(GroupTables, AFailedReadInTheAssociationTableChangesNoList)
{
    TDeviceLinkScript s;
    Script(s, {{71, 1}}, {{71, 0x0801, 1}});
    // The very first link request gets an unknown answer. The association request starts the read
    // by itself, so it also has to pass that failure on.
    s.host.InjectResult("DalGetSubgroupToObjectData", 1, 7);
    TBoxRecorder boxes;
    TValueList verbindungs = {0x4321};
    EXPECT_EQ(s.Info.GetDataForVerbindungsTabelle(verbindungs), ETS_DB_FAILURE);
    EXPECT_EQ(verbindungs, (TValueList{0x4321}));
    EXPECT_TRUE(s.Info.VerbindungsListe.empty());
    // One box, from the step that read the links. The table is not attempted afterwards, so no box
    // about missing numbers follows.
    EXPECT_EQ(boxes.Captions(), (std::vector<std::string>{"TEtsDeviceGrpAddrInfo::GetSubToObjectData()-Error"}));
}

TEST(GroupTables, ADeviceWithoutDeviceObjectsIsAskedAgainOnEveryRequest)
{
    TDeviceLinkScript s;
    TValueList grpAddr = {0x1234};
    TValueList verbindungs = {0x4321};
    // No device objects is a success, not an error: the caller's old values are replaced by an
    // empty list.
    EXPECT_EQ(s.Info.GetDataForGrpAddrTabelle(grpAddr), ETS_DB_OK);
    EXPECT_EQ(s.Info.GetDataForVerbindungsTabelle(verbindungs), ETS_DB_OK);
    EXPECT_TRUE(grpAddr.empty());
    EXPECT_TRUE(verbindungs.empty());
    // An empty collection looks the same as one that was never read, so each of the two requests
    // asks the host once.
    EXPECT_EQ(s.host.CountCalls("DalGetDeviceObjectData"), 2u);
}

TEST(GroupTables, AnExistingCollectionIsNotReadAgain)
{
    TDeviceLinkScript s;
    Script(s, {{71, 1}}, {{71, 0x0801, 1}});
    TValueList grpAddr;
    TValueList verbindungs;
    ASSERT_EQ(s.Info.GetDataForGrpAddrTabelle(grpAddr), ETS_DB_OK);
    // From here on the recorded calls belong to the later requests only, and none is expected.
    s.host.ClearCalls();
    s.AddLink(71, 950, 0x0900, 1); // not seen without an explicit Read
    EXPECT_EQ(s.Info.GetDataForGrpAddrTabelle(grpAddr), ETS_DB_OK);
    EXPECT_EQ(s.Info.GetDataForVerbindungsTabelle(verbindungs), ETS_DB_OK);
    // The lists are rebuilt from the collection already in memory, so the link added in between
    // appears in neither.
    EXPECT_EQ(grpAddr, (TValueList{0x0801}));
    EXPECT_EQ(verbindungs, (TValueList{0x0101}));
    EXPECT_TRUE(s.host.Calls.empty());
}
