// The group address tree as a model: group address values and their texts,
// sorting and iteration against chain order, look-ups, appending and
// counting, long chains, and the value computed from the host's records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "EtsGruppenAdressen.h"
#include "ScriptedHost.h"
#include "TreeWalk.h"

namespace {

constexpr int32_t DEVICE = 7;
constexpr int32_t PROJECT = 1;

// The record is zeroed first so that its other fields have a defined content. The tests pass the
// address of a short-lived record, and the nodes go on reading their own DalMainGroup after it is
// gone.
DAL_MAINGROUP MainRecord(int32_t lId, int32_t lNumber)
{
    DAL_MAINGROUP record;
    std::memset(&record, 0, sizeof(record));
    record.MaingroupId = lId;
    record.MaingroupNumber = lNumber;
    return record;
}

// A sub group record made here carries no main or middle number. The node gets those through the
// third argument of its constructor.
DAL_SUBGROUP SubRecord(int32_t lId, int32_t lNumber)
{
    DAL_SUBGROUP record;
    std::memset(&record, 0, sizeof(record));
    record.SubgroupId = lId;
    record.SubgroupNumber = lNumber;
    return record;
}

} // namespace

TEST(TreeModel, EmptyRootHandsOutNothingAndFormatsTheNoneValue)
{
    TScriptedHost host;
    TEtsGruppenAdressen root(&host, DEVICE);

    EXPECT_EQ(root.pEts2Cdi, &host);
    EXPECT_EQ(root.lDeviceId, DEVICE);
    EXPECT_EQ(root.lProjectId, 0);
    EXPECT_EQ(root.pMainGroup, nullptr);
    EXPECT_EQ(root.lMainGroupIndex, -1);
    EXPECT_EQ(root.dwMainGroupAnzahl, 0u);
    for (const TEtsMainGroup* pSlot : root.pMainGroupTab)
        EXPECT_EQ(pSlot, nullptr);
    EXPECT_TRUE(root.bThreeLevelView);

    EXPECT_EQ(root.GetMainGroupFirst(), nullptr);
    EXPECT_EQ(root.GetMainGroupNext(), nullptr);
    // A null parent is accepted and answered with null, so callers can pass on the result of a
    // look-up unchecked.
    EXPECT_EQ(root.GetMiddleGroupFirst(nullptr), nullptr);
    EXPECT_EQ(root.GetMiddleGroupNext(nullptr), nullptr);
    EXPECT_EQ(root.GetSubGroupFirst(nullptr), nullptr);
    EXPECT_EQ(root.GetSubGroupNext(nullptr), nullptr);
    EXPECT_EQ(root.GetMainGrpInfo(0), nullptr);
    // An unknown id yields 0xFFFF. The texts mask that to 15, 7 and 255, or to 15 and 2047, so it
    // reads like the highest group address; a caller who has to tell them apart must look at the
    // value, not the text.
    EXPECT_EQ(root.GetGrpAddr(5), 0xFFFF);
    EXPECT_EQ(root.GrpAddrString(5), "15/7/255");
    root.bThreeLevelView = false;
    EXPECT_EQ(root.GrpAddrString(5), "15/2047");
    // Neither the constructor nor the look-ups on an empty tree ask the host.
    EXPECT_TRUE(host.Calls.empty());
}

// Numbers are composed in 16 bits without masking; the texts mask each field.
// The host-side value is the plain sum, unmasked.
TEST(TreeModel, GroupAddressValuesTextsAndHostValues)
{
    // wValue is composed from the loaded tree and cut to 16 bits, while lFromHost is the 32-bit
    // sum from the host's records. They part where a field is negative: for 1/2/-1 the tree gives
    // 0xFFFF and the host 2559.
    struct TCase {
        int32_t lMain, lMiddle, lSub, lId;
        uint16_t wValue;
        const char* szThreeLevel;
        const char* szTwoLevel;
        int32_t lFromHost;
    };
    // The first case by numbers: 1 * 2048 + 2 * 256 + 5 = 2565 = 0x0A05. The two-level text joins
    // the lower 11 bits, 2 * 256 + 5 = 517.
    const TCase cases[] = {
        {1, 2, 5, 501, 0x0A05, "1/2/5", "1/517", 0x0A05},
        {15, 7, 255, 502, 0x7FFF, "15/7/255", "15/2047", 0x7FFF},
        {0, 0, 0, 503, 0x0000, "0/0/0", "0/0", 0},
        {1, 0, 300, 504, 0x092C, "1/1/44", "1/300", 2048 + 300},   // sub 300 spills into the middle field
        {0, 9, 0, 505, 0x0900, "1/1/0", "1/256", 9 * 256},         // middle 9 spills into the main field
        {20, 0, 5, 506, 0xA005, "4/0/5", "4/5", 20 * 2048 + 5},     // main 20: bit 15 set, dropped by the texts
        {1, 2, -1, 507, 0xFFFF, "15/7/255", "15/2047", 2048 + 512 - 1}, // a negative number fills every bit
    };
    TScriptedHost host;
    host.AddDevice(DEVICE, PROJECT);
    for (const TCase& c : cases)
        host.AddGroupAddress(PROJECT, c.lMain, c.lMiddle, c.lSub, c.lId);
    TEtsGruppenAdressen root(&host, DEVICE);
    root.Einlesen(DEVICE);

    for (const TCase& c : cases) {
        SCOPED_TRACE(c.szThreeLevel);
        EXPECT_EQ(root.GetGrpAddr(c.lId), c.wValue);
        // bThreeLevelView is read when the text is made, so it can be switched at any time without
        // a reload.
        root.bThreeLevelView = true;
        EXPECT_EQ(root.GrpAddrString(c.lId), c.szThreeLevel);
        root.bThreeLevelView = false;
        EXPECT_EQ(root.GrpAddrString(c.lId), c.szTwoLevel);
        EXPECT_EQ(root.GetAddrFromSubId(c.lId), c.lFromHost);
    }
}

TEST(TreeModel, IterationGoesByNumberWhileLookUpsWalkTheChainInLoadOrder)
{
    TScriptedHost host;
    host.AddDevice(DEVICE, PROJECT);
    host.AddMainGroup(PROJECT, 103, 3);
    host.AddMainGroup(PROJECT, 101, 1);
    host.AddMainGroup(PROJECT, 102, 2);
    host.AddMainGroup(PROJECT, 201, 1); // a second main group 1, loaded later
    host.AddMiddleGroup(103, 30, 0);
    host.AddMiddleGroup(101, 10, 0);
    host.AddSubGroup(30, 77, 1); // the same sub group id under 3/0 and 1/0
    host.AddSubGroup(10, 77, 2);
    TEtsGruppenAdressen root(&host, DEVICE);
    root.Einlesen(DEVICE);

    // The stored order is 3, 1, 2, 1. Sorting it by number must leave id 101 ahead of 201, because
    // both have number 1 and 101 was loaded first.
    EXPECT_EQ(IndexedMainNumbers(root), (std::vector<int32_t>{1, 1, 2, 3}));
    EXPECT_EQ(int32_t{root.pMainGroupTab[0]->DalMainGroup.MaingroupId}, 101); // equal numbers keep load order
    EXPECT_EQ(int32_t{root.pMainGroupTab[1]->DalMainGroup.MaingroupId}, 201);
    EXPECT_EQ(ChainMainNumbers(root), (std::vector<int32_t>{3, 1, 2, 1})); // the chain is never reordered
    EXPECT_EQ(int32_t{root.GetMainGrpInfo(1)->DalMainGroup.MaingroupId}, 101);
    // 3/0/1 gives 6144 + 1 = 6145. A search in index order would meet the same id under 1/0 first
    // and answer 2050.
    EXPECT_EQ(root.GetGrpAddr(77), (3 << 11) | 1); // found under main group 3 first
}

// The numbers are arranged so that a pair of equals stands around or before a smaller number:
// middle groups 21, 22, 11 become 11, 21, 22, and sub groups 501, 502, 503 become 502, 501, 503. A
// look-up by a repeated number returns the one loaded first.
TEST(TreeModel, MiddleAndSubGroupsWithEqualNumbersKeepLoadOrder)
{
    TScriptedHost host;
    host.AddDevice(DEVICE, PROJECT);
    host.AddMainGroup(PROJECT, 100, 0);
    host.AddMiddleGroup(100, 21, 2);
    host.AddMiddleGroup(100, 22, 2);
    host.AddMiddleGroup(100, 11, 1);
    host.AddSubGroup(11, 501, 9);
    host.AddSubGroup(11, 502, 4);
    host.AddSubGroup(11, 503, 9);
    TEtsGruppenAdressen root(&host, DEVICE);
    root.Einlesen(DEVICE);

    TEtsMainGroup* pMain = root.GetMainGroupFirst();
    ASSERT_NE(pMain, nullptr);
    std::vector<int32_t> middleIds;
    for (TEtsMiddleGroup* p = root.GetMiddleGroupFirst(pMain); p; p = root.GetMiddleGroupNext(pMain))
        middleIds.push_back(int32_t{p->DalMiddleGroup.MiddlegroupId});
    EXPECT_EQ(middleIds, (std::vector<int32_t>{11, 21, 22}));
    EXPECT_EQ(int32_t{pMain->GetMiddleGrpInfo(2)->DalMiddleGroup.MiddlegroupId}, 21);

    TEtsMiddleGroup* pMiddle = pMain->GetMiddleGrpInfo(1);
    std::vector<int32_t> subIds;
    for (TEtsSubGroup* p = root.GetSubGroupFirst(pMiddle); p; p = root.GetSubGroupNext(pMiddle))
        subIds.push_back(int32_t{p->DalSubGroup.SubgroupId});
    EXPECT_EQ(subIds, (std::vector<int32_t>{502, 501, 503}));
    EXPECT_EQ(int32_t{pMiddle->GetSubGrpInfo(9)->DalSubGroup.SubgroupId}, 501);
    EXPECT_EQ(pMiddle->GetSubGrpInfo(5), nullptr);
}

// Forty sub groups of four numbers, loaded in mixed order: past sixteen
// slots an unstable sort would reorder equal numbers.
TEST(TreeModel, ManySubGroupsWithRepeatedNumbersKeepLoadOrderWithinEachNumber)
{
    constexpr int32_t SUB_COUNT = 40;
    constexpr int32_t NUMBER_COUNT = 4;
    // The term i / 5 breaks the regular cycle: the numbers start 0, 3, 2, 1, 0, 0, 3, 2, 1, 0.
    // Equal numbers thus lie at uneven distances in the chain.
    auto numberOf = [](int32_t i) { return (i * 7 + i / 5) % NUMBER_COUNT; };
    TScriptedHost host;
    host.AddDevice(DEVICE, PROJECT);
    host.AddMainGroup(PROJECT, 100, 0);
    host.AddMiddleGroup(100, 11, 1);
    for (int32_t i = 0; i < SUB_COUNT; ++i)
        host.AddSubGroup(11, 600 + i, numberOf(i));
    // One pass for each number collects the ids in load order, which is a stable sort written
    // without a sort call. Number 0 begins with 600, 604, 605, 609.
    std::vector<int32_t> expected; // by number, then in load order
    for (int32_t lNumber = 0; lNumber < NUMBER_COUNT; ++lNumber)
        for (int32_t i = 0; i < SUB_COUNT; ++i)
            if (numberOf(i) == lNumber)
                expected.push_back(600 + i);

    // Both ways of filling the tree have to give the same order. In the lazy one the main groups
    // must be loaded first, since LoadMidSubGroups works on those already in the index.
    const std::pair<const char*, bool (*)(TEtsGruppenAdressen&)> loads[] = {
        {"full load", [](TEtsGruppenAdressen& root) {
             root.Einlesen(DEVICE);
             return true;
         }},
        {"lazy load", [](TEtsGruppenAdressen& root) {
             return root.LoadAllMainGroups(DEVICE) && root.LoadMidSubGroups();
         }},
    };
    for (const auto& load : loads) {
        SCOPED_TRACE(load.first);
        // A fresh root for each way keeps the second from passing with the index of the first.
        TEtsGruppenAdressen root(&host, DEVICE);
        ASSERT_TRUE(load.second(root));
        TEtsMiddleGroup* pMiddle = root.GetMainGroupFirst()->GetMiddleGrpInfo(1);
        ASSERT_NE(pMiddle, nullptr);
        std::vector<int32_t> subIds;
        for (TEtsSubGroup* p = root.GetSubGroupFirst(pMiddle); p; p = root.GetSubGroupNext(pMiddle))
            subIds.push_back(int32_t{p->DalSubGroup.SubgroupId});
        EXPECT_EQ(subIds, expected);
    }
}

TEST(TreeModel, CursorsStartBeforeTheFirstSlotAndAreNotClampedPastTheEnd)
{
    TScriptedHost host;
    host.AddDevice(DEVICE, PROJECT);
    host.AddGroupAddress(PROJECT, 2, 0, 0, 501);
    host.AddGroupAddress(PROJECT, 1, 0, 0, 502);
    TEtsGruppenAdressen root(&host, DEVICE);
    root.Einlesen(DEVICE);

    EXPECT_EQ(int32_t{root.GetMainGroupNext()->DalMainGroup.MaingroupNumber}, 1); // Next without First: slot 0
    EXPECT_EQ(int32_t{root.GetMainGroupNext()->DalMainGroup.MaingroupNumber}, 2);
    EXPECT_EQ(root.GetMainGroupNext(), nullptr);
    EXPECT_EQ(root.GetMainGroupNext(), nullptr);
    // Four Next calls from -1 lead to 3, although two groups exist: the cursor goes on counting
    // after null. First is what brings it back to slot 0.
    EXPECT_EQ(root.lMainGroupIndex, 3);
    EXPECT_EQ(int32_t{root.GetMainGroupFirst()->DalMainGroup.MaingroupNumber}, 1);
    // This moves the cursor to slot 1, so that the reload has something to set back.
    root.GetMainGroupNext();
    root.Einlesen(DEVICE); // a full reload sets the cursor back before slot 0
    EXPECT_EQ(int32_t{root.GetMainGroupNext()->DalMainGroup.MaingroupNumber}, 1);
}

// The trees are walked with loops inside loops. Main, middle and sub level each need a cursor of
// their own there, and so does each node, or an inner loop would disturb the outer one.
TEST(TreeModel, NestedIterationUsesOneCursorPerNode)
{
    TScriptedHost host;
    host.AddDevice(DEVICE, PROJECT);
    // The address 2/1/4 comes after main group 0 has begun but belongs under the existing 2/1. In
    // chain order it therefore follows 2/1/7 directly, ahead of 2/0/3.
    const int32_t addresses[][3] = {{2, 1, 7}, {2, 0, 3}, {0, 5, 9}, {2, 1, 4}, {0, 5, 1}};
    int32_t lId = 500;
    for (const auto& a : addresses)
        host.AddGroupAddress(PROJECT, a[0], a[1], a[2], ++lId);
    host.AddMainGroup(PROJECT, 999, 1); // a main group without middle groups
    TEtsGruppenAdressen root(&host, DEVICE);
    root.Einlesen(DEVICE);

    EXPECT_EQ(IndexedTree(root), (std::vector<std::string>{"0/5/1", "0/5/9", "1", "2/0/3", "2/1/4", "2/1/7"}));
    EXPECT_EQ(ChainTree(root), (std::vector<std::string>{"2/1/7", "2/1/4", "2/0/3", "0/5/9", "0/5/1", "1"}));
}

TEST(TreeModel, AppendingAndCountingLeaveTheIndexAlone)
{
    TEtsGruppenAdressen root(nullptr, 0);
    const int32_t numbers[] = {5, 3, 4};
    for (int32_t i = 0; i < 3; ++i) {
        const DAL_MAINGROUP record = MainRecord(100 + i, numbers[i]);
        // Insert appends at the end of the root's chain, and the root takes over the node. It does
        // not raise dwMainGroupAnzahl, which is why SortMainGroup below finds a count of 0.
        root.Insert(new TEtsMainGroup(nullptr, &record));
    }
    const DAL_MAINGROUP extra = MainRecord(200, 1);
    // Add, called on the first node, also goes to the end of the chain and not directly behind
    // that node.
    root.pMainGroup->Add(new TEtsMainGroup(nullptr, &extra));

    EXPECT_EQ(ChainMainNumbers(root), (std::vector<int32_t>{5, 3, 4, 1}));
    // Anzahl adds the nodes from its own onward to the start value: 0 + 4 from the first node, 10
    // + 3 from the second.
    EXPECT_EQ(root.pMainGroup->Anzahl(0), 4u);
    EXPECT_EQ(root.pMainGroup->pNext->Anzahl(10), 13u);
    EXPECT_EQ(root.pMainGroup->wMainGroupNr, 5);
    root.SortMainGroup(); // count 0: nothing to sort, nothing handed out
    EXPECT_EQ(root.GetMainGroupFirst(), nullptr);
    // The look-up needs no index: number 4 is found in the chain, at the third record, id 102.
    EXPECT_EQ(int32_t{root.GetMainGrpInfo(4)->DalMainGroup.MaingroupId}, 102);
}

TEST(TreeModel, SubGroupAnswersOnlyForItsOwnId)
{
    const DAL_SUBGROUP first = SubRecord(501, 5);
    const DAL_SUBGROUP second = SubRecord(502, 6);
    // The third argument holds main and middle number together: (1 << 3) | 2 = 10. Moved up by 8
    // bits and joined with sub group 5 it gives 0x0A05.
    TEtsSubGroup subGroup(nullptr, &first, (1 << 3) | 2);
    // The successor is made with new and handed over to the chain; the first node, a local object,
    // releases it when it goes out of scope.
    subGroup.Add(new TEtsSubGroup(nullptr, &second, (1 << 3) | 2));

    EXPECT_EQ(subGroup.GetGrpAddr(), 0x0A05);
    EXPECT_EQ(subGroup.GetGrpAddr(501), 0x0A05);
    EXPECT_EQ(subGroup.GetGrpAddr(502), 0xFFFF); // its successor is not asked
    EXPECT_EQ(subGroup.pNext->GetGrpAddr(502), 0x0A06);
    EXPECT_EQ(subGroup.Anzahl(0), 2u);
}

// Destroying and counting a chain must not recurse once per node.
TEST(TreeModel, VeryLongSubGroupChainIsCountedAndDestroyedWithoutRecursion)
{
    // With one stack frame for each node, a recursive destructor or count would need 200000 frames
    // here, enough to exhaust a usual stack.
    constexpr uint32_t CHAIN_LENGTH = 200000;
    const DAL_MIDDLEGROUP middleRecord{};
    auto* pMiddle = new TEtsMiddleGroup(nullptr, &middleRecord, 0);
    TEtsSubGroup* pTail = nullptr;
    // Linking through pTail avoids a search for the end of the chain at each step.
    for (uint32_t i = 0; i < CHAIN_LENGTH; ++i) {
        const DAL_SUBGROUP record = SubRecord(static_cast<int32_t>(i), static_cast<int32_t>(i % 256));
        auto* pNew = new TEtsSubGroup(nullptr, &record, 0);
        (pTail ? pTail->pNext : pMiddle->pSubGroup) = pNew;
        pTail = pNew;
    }
    EXPECT_EQ(pMiddle->pSubGroup->Anzahl(0), CHAIN_LENGTH);
    // The last id is 199999, and 199999 % 256 = 63. Main and middle number are 0, so the address
    // is just 63. The search has to pass the whole chain to find it.
    EXPECT_EQ(pMiddle->GetGrpAddr(int32_t{CHAIN_LENGTH - 1}), (CHAIN_LENGTH - 1) % 256);
    delete pMiddle;
}

// The sub group record leads to its middle group and that one to its main group, each read by id
// with a first argument of 3. A failed read, an unknown id or a null host gives -1 instead of an
// exception, so callers need no handler as they do for the loads.
TEST(TreeModel, GetAddrFromSubIdReadsSubMiddleAndMainGroupById)
{
    TScriptedHost host;
    host.AddGroupAddress(PROJECT, 1, 2, 5, 501); // main id 1001, middle id 2010
    TEtsGruppenAdressen root(&host, DEVICE);      // never loaded: the tree is not needed

    EXPECT_EQ(root.GetAddrFromSubId(501), 0x0A05);
    EXPECT_EQ(host.Trace(), (std::vector<std::string>{"DalGetSubgroupData(3, 501, -1) -> 0",
                                                      "DalGetMiddlegroupData(3, 2010, -1) -> 0",
                                                      "DalGetMaingroupData(3, 1001, -1) -> 0"}));
    EXPECT_EQ(root.GetAddrFromSubId(999), -1);

    for (size_t dwFailingRead = 1; dwFailingRead <= 3; ++dwFailingRead) {
        SCOPED_TRACE(dwFailingRead);
        TScriptedHost failing;
        failing.AddGroupAddress(PROJECT, 1, 2, 5, 501);
        failing.InjectAtCall(dwFailingRead, 7);
        EXPECT_EQ(TEtsGruppenAdressen(&failing, DEVICE).GetAddrFromSubId(501), -1);
        // The count shows that the chain of reads ends at the failure: the next read would need
        // the parent id from the record that did not arrive.
        EXPECT_EQ(failing.Calls.size(), dwFailingRead); // nothing read after the failure
    }
    EXPECT_EQ(TEtsGruppenAdressen(nullptr, DEVICE).GetAddrFromSubId(501), -1);
}

TEST(TreeModel, GetAddrFromSubIdWrapsOutOfRangeHostNumbersInsteadOfOverflowing)
{
    TScriptedHost host;
    host.AddMainGroup(PROJECT, 100, 0x7FFFFFFF);
    host.AddMiddleGroup(100, 200, 0x7FFFFFFF);
    host.AddSubGroup(200, 501, 0x7FFFFFFF);
    TEtsGruppenAdressen root(&host, DEVICE);
    // The expected value is computed in unsigned arithmetic, which wraps modulo 2^32, since
    // overflow of a signed int is undefined. The three terms are 0xFFFFF800, 0xFFFFFF00 and
    // 0x7FFFFFFF; their sum wraps to 0x7FFFF6FF, which fits an int32_t, so the cast below keeps
    // the value.
    const uint32_t dwWrapped = 0x7FFFFFFFu * 2048u + 0x7FFFFFFFu * 256u + 0x7FFFFFFFu;
    EXPECT_EQ(root.GetAddrFromSubId(501), static_cast<int32_t>(dwWrapped));
}
