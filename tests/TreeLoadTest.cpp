// Loading the tree from the host: the exact host calls of the full and the
// lazy loads, the drivers and their boxes, failing host answers at every
// call, the 16 and 8 limits, and a null host interface.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "BoxRecorder.h"
#include "EtsGruppenAdressen.h"
#include "RaisedMessage.h"
#include "ScriptedHost.h"
#include "TreeWalk.h"

namespace {

using Lines = std::vector<std::string>;

// Both values appear as literals in the expected call strings: 7 is the second argument of
// DalGetDeviceData and 1 the last argument of DalGetMaingroupData. Changing a constant means
// changing those strings too.
constexpr int32_t DEVICE = 7;
constexpr int32_t PROJECT = 1;

// Main group 2 (id 101) with middle group 0 (id 11) holding sub group 5
// (id 501); main group 1 (id 102) without middle groups.
void AddSmallProject(TScriptedHost& host)
{
    // Main group 2 is added before main group 1 on purpose: the load order (2, 1) then differs
    // from the number order (1, 2), so a test can tell the chain from the sorted index.
    host.AddDevice(DEVICE, PROJECT);
    host.AddMainGroup(PROJECT, 101, 2);
    host.AddMiddleGroup(101, 11, 0);
    host.AddSubGroup(11, 501, 5);
    host.AddMainGroup(PROJECT, 102, 1);
}

// The first argument 1 asks for the first record under the parent given last, 2 for the next one.
// Answer 0 delivers a record and 4 ends the level. A group's children are read before its next
// sibling is asked for, so the position in this list, counted from 1, is the call number that the
// failure test below injects at.
const Lines SMALL_PROJECT_FULL_LOAD = {
    "DalGetDeviceData(3, 7, -1, -1, -1, -1) -> 0",
    "DalGetMaingroupData(1, -1, 1) -> 0",
    "DalGetMiddlegroupData(1, -1, 101) -> 0",
    "DalGetSubgroupData(1, -1, 11) -> 0",
    "DalGetSubgroupData(2, -1, 11) -> 4",
    "DalGetMiddlegroupData(2, -1, 101) -> 4",
    "DalGetMaingroupData(2, -1, 1) -> 0",
    "DalGetMiddlegroupData(1, -1, 102) -> 4",
    "DalGetMaingroupData(2, -1, 1) -> 4",
};

// A project with lCount main groups numbered 0.. (ids 100..), each with
// lMiddleCount middle groups (ids 1000 * (main + 1) + middle).
void AddWideProject(TScriptedHost& host, int32_t lCount, int32_t lMiddleCount = 0)
{
    // With 2 main groups of 8 middle groups the ids are 100 and 101 for the main groups, 1000 to
    // 1007 and 2000 to 2007 for the middle groups. The levels share no id, so a look-up on the
    // wrong level cannot succeed by chance.
    host.AddDevice(DEVICE, PROJECT);
    for (int32_t lMain = 0; lMain < lCount; ++lMain) {
        host.AddMainGroup(PROJECT, 100 + lMain, lMain);
        for (int32_t lMiddle = 0; lMiddle < lMiddleCount; ++lMiddle)
            host.AddMiddleGroup(100 + lMain, 1000 * (lMain + 1) + lMiddle, lMiddle);
    }
}

// This walks the main group's own cursor, so an iteration the caller has under way is lost.
// Starting with GetMiddleGroupFirst makes the result independent of where the cursor stood before.
std::vector<int32_t> IndexedMiddleNumbers(TEtsMainGroup& mainGroup)
{
    std::vector<int32_t> numbers;
    for (TEtsMiddleGroup* p = mainGroup.GetMiddleGroupFirst(); p; p = mainGroup.GetMiddleGroupNext())
        numbers.push_back(int32_t{p->DalMiddleGroup.MiddlegroupNumber});
    return numbers;
}

} // namespace

// ---- full load -------------------------------------------------------------------

TEST(TreeLoad, FullLoadReadsDeviceThenEveryLevelDepthFirst)
{
    TScriptedHost host;
    AddSmallProject(host);
    // Device 8 belongs to the same project, so the second load below yields the same tree and
    // differs in the device record alone.
    host.AddDevice(8, PROJECT);
    TEtsGruppenAdressen root(&host, DEVICE);
    root.Einlesen(DEVICE);

    // The trace is compared before the second Einlesen, whose calls would be added to it.
    EXPECT_EQ(host.Trace(), SMALL_PROJECT_FULL_LOAD);
    EXPECT_EQ(root.lProjectId, PROJECT);
    EXPECT_EQ(int32_t{root.DalDevice.DeviceId}, DEVICE);
    EXPECT_EQ(IndexedTree(root), (Lines{"1", "2/0/5"}));
    EXPECT_EQ(root.dwMainGroupAnzahl, 2u);

    // Einlesen reads the device it is given but leaves lDeviceId at 7. LoadAllMainGroups differs
    // here: it stores its argument.
    root.Einlesen(8); // the argument serves this load only
    EXPECT_EQ(root.lDeviceId, DEVICE);
    EXPECT_EQ(int32_t{root.DalDevice.DeviceId}, 8);
    EXPECT_EQ(IndexedTree(root), (Lines{"1", "2/0/5"}));
}

// LoadAll uses a positive argument as it is and otherwise takes lDeviceId. The devices sit in
// three different projects, so lProjectId also tells which device record was read.
TEST(TreeLoad, LoadAllFallsBackToTheStoredDeviceForZeroOrNegativeIds)
{
    struct TCase {
        int32_t lArgument;
        int32_t lReadDevice;
    };
    TScriptedHost host;
    host.AddDevice(DEVICE, PROJECT);
    host.AddDevice(8, 2);
    host.AddDevice(9, 3);
    TEtsGruppenAdressen root(&host, DEVICE);
    for (const TCase& c : {TCase{0, DEVICE}, TCase{-5, DEVICE}, TCase{9, 9}}) {
        // Without clearing, entry 0 of the trace would still be the device read of an earlier
        // round.
        host.ClearCalls();
        root.LoadAll(c.lArgument);
        EXPECT_EQ(host.Trace("DalGetDeviceData")[0],
                  "DalGetDeviceData(3, " + std::to_string(c.lReadDevice) + ", -1, -1, -1, -1) -> 0");
    }
    // After this call lDeviceId is 8, so the LoadAll(0) below has to read device 8 and, with it,
    // project 2 instead of project 1.
    ASSERT_TRUE(root.LoadAllMainGroups(8)); // stores the device
    host.ClearCalls();
    root.LoadAll(0);
    EXPECT_EQ(host.Trace()[0], "DalGetDeviceData(3, 8, -1, -1, -1, -1) -> 0");
    EXPECT_EQ(root.lProjectId, 2);
}

// For the drivers, false also means that there was nothing to load. A caller can tell that from a
// failure by the box, which appears for a failure and is absent here. LoadAllMainGroups itself
// succeeds on an empty project.
TEST(TreeLoad, ProjectWithoutMainGroupsLoadsEmptyAndTheDriversAnswerFalseSilently)
{
    TScriptedHost host;
    host.AddDevice(DEVICE, PROJECT);
    TBoxRecorder boxes;
    TEtsGruppenAdressen root(&host, DEVICE);

    root.Einlesen(DEVICE);
    EXPECT_EQ(root.pMainGroup, nullptr);
    EXPECT_TRUE(root.LoadAllMainGroups(DEVICE));
    EXPECT_FALSE(root.LoadAllMiddleGroups());
    EXPECT_FALSE(root.LoadMidSubGroups());
    EXPECT_FALSE(root.LoadMiddleGroups(101));
    EXPECT_FALSE(root.LoadSubGroups(11));
    EXPECT_TRUE(boxes.Boxes.empty());
}

// Each call of a full load answered with a failure in turn, on a tree that
// was loaded before: the location message names the level that failed, the
// old tree is gone, a main group whose own load failed is not entered, and
// the index stays empty.
TEST(TreeLoad, FailingAnswerAtEachCallOfTheFullLoad)
{
    // dwCall counts the host calls from 1. Chain is what remains linked under the root after the
    // failure, as opposed to the index, which has to be empty in each case.
    struct TCase {
        size_t dwCall;
        const char* szWhere;
        const char* szFile;
        Lines Chain;
    };
    // The numbers follow SMALL_PROJECT_FULL_LOAD. Calls 3 to 6 fall inside the load of main group
    // 2, which is linked only after its own load succeeds, so the chain is still empty. Call 7
    // asks for the next main group, when 2/0/5 is already linked. Call 8 fails inside main group
    // 1, which is therefore missing, while at call 9 both are in the chain.
    const TCase cases[] = {
        {1, "TEtsGruppenAdressen::Einlesen: no DalGetDeviceData()!", "Source/EtsGruppenAdressen.cpp", {}},
        {2, "TEtsGruppenAdressen::Einlesen()", "Source/EtsGruppenAdressen.cpp", {}},
        {3, "TEtsMainGroup::Einlesen()", "Source/EtsMainGroup.cpp", {}},
        {4, "EtsMiddleGroup::Einlesen()", "Source/EtsMiddleGroup.cpp", {}},
        {5, "EtsMiddleGroup::Einlesen()", "Source/EtsMiddleGroup.cpp", {}},
        {6, "TEtsMainGroup::Einlesen()", "Source/EtsMainGroup.cpp", {}},
        {7, "TEtsGruppenAdressen::Einlesen()", "Source/EtsGruppenAdressen.cpp", {"2/0/5"}},
        {8, "TEtsMainGroup::Einlesen()", "Source/EtsMainGroup.cpp", {"2/0/5"}},
        {9, "TEtsGruppenAdressen::Einlesen()", "Source/EtsGruppenAdressen.cpp", {"2/0/5", "1"}},
    };
    for (const TCase& c : cases) {
        // None of these is 0 (record delivered) or 4 (end of level). The set holds a negative
        // value and 5, the direct neighbour of 4, so a test for "negative" or "up to 4" alone
        // would not pass.
        for (int32_t lResult : {7, -1, 5, 1}) {
            SCOPED_TRACE("call " + std::to_string(c.dwCall) + " answers " + std::to_string(lResult));
            TScriptedHost loaded;
            AddSmallProject(loaded);
            TEtsGruppenAdressen root(&loaded, DEVICE);
            root.Einlesen(DEVICE);

            // A second host starts its call count at zero, so dwCall refers to the reload alone.
            // The first load went through the other host and left a complete tree, without which
            // the loss of the old tree could not be seen.
            TScriptedHost failing;
            AddSmallProject(failing);
            failing.InjectAtCall(c.dwCall, lResult);
            root.pEts2Cdi = &failing;
            const std::string strMessage = RaisedMessage([&] { root.Einlesen(DEVICE); });

            EXPECT_EQ(LocationText(strMessage), c.szWhere);
            EXPECT_EQ(LocationFile(strMessage), c.szFile);
            // The count equals the failing call's number, so the load stops there and asks the
            // host nothing more.
            EXPECT_EQ(failing.Calls.size(), c.dwCall);
            // Chain and index are checked apart: after a failure at call 7 the chain still holds
            // 2/0/5, yet neither First nor Next hands out a node.
            EXPECT_EQ(ChainTree(root), c.Chain);
            EXPECT_EQ(root.GetMainGroupFirst(), nullptr);
            EXPECT_EQ(root.GetMainGroupNext(), nullptr);
        }
    }
}

// The full load beforehand fills the lower levels, so the test shows that LoadAllMainGroups
// replaces the whole tree and does not merge into it. It makes four calls: one for the device, two
// that deliver a main group and one that ends the level.
TEST(TreeLoad, LoadAllMainGroupsReadsTheMainLevelOnly)
{
    TScriptedHost host;
    AddSmallProject(host);
    host.AddDevice(8, PROJECT);
    TEtsGruppenAdressen root(&host, DEVICE);
    root.Einlesen(DEVICE);
    host.ClearCalls();

    EXPECT_TRUE(root.LoadAllMainGroups(8));
    EXPECT_EQ(host.Trace(), (Lines{"DalGetDeviceData(3, 8, -1, -1, -1, -1) -> 0",
                                   "DalGetMaingroupData(1, -1, 1) -> 0", "DalGetMaingroupData(2, -1, 1) -> 0",
                                   "DalGetMaingroupData(2, -1, 1) -> 4"}));
    EXPECT_EQ(root.lDeviceId, 8);
    EXPECT_EQ(IndexedTree(root), (Lines{"1", "2"})); // the old middle and sub groups are gone
}

// Its failures come as the bare where-text in the "Load MainGroups" box.
TEST(TreeLoad, FailingAnswerAtEachCallOfLoadAllMainGroups)
{
    // Unlike the full load, this one links a main group without reading its children. A failure at
    // call 3 therefore already leaves main group 2 in the chain, and one at call 4 leaves both.
    struct TCase {
        size_t dwCall;
        const char* szText;
        Lines Chain;
    };
    const TCase cases[] = {
        {1, "TEtsGruppenAdressenA::LoadAllMainGroups::Einlesen: no DalGetDeviceData()!", {}},
        {2, "TEtsGruppenAdressenA::LoadAllMainGroups()", {}},
        {3, "TEtsGruppenAdressenA::LoadAllMainGroups()", {"2"}},
        {4, "TEtsGruppenAdressenA::LoadAllMainGroups()", {"2", "1"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.dwCall);
        TScriptedHost host;
        AddSmallProject(host);
        host.InjectAtCall(c.dwCall, 9);
        TBoxRecorder boxes;
        // The root starts with device 3, so finding DEVICE in lDeviceId afterwards shows that the
        // argument is stored even when the very first host call fails.
        TEtsGruppenAdressen root(&host, 3);

        // LoadAllMainGroups does not let the failure out as an exception: it shows one box and
        // answers false.
        EXPECT_FALSE(root.LoadAllMainGroups(DEVICE));
        ASSERT_EQ(boxes.Boxes.size(), 1u);
        EXPECT_EQ(boxes.Boxes[0].strText, c.szText);
        EXPECT_EQ(boxes.Boxes[0].strCaption, "Load MainGroups");
        EXPECT_EQ(boxes.Boxes[0].lFlags, 0);
        EXPECT_EQ(root.lDeviceId, DEVICE);
        EXPECT_EQ(ChainTree(root), c.Chain);
        EXPECT_EQ(root.GetMainGroupFirst(), nullptr);
    }
}

// The zeroed records are enough to build nodes without a host. Each entry throws a message that
// starts with its where-text. LoadAll reports the text of Einlesen, and the lazy loads of the two
// lower levels likewise report the Einlesen text of their node. LoadAllMainGroups is checked apart
// because it turns the failure into a box.
TEST(TreeLoad, NullHostInterfaceIsReportedByEveryLoad)
{
    const DAL_MAINGROUP mainRecord{};
    const DAL_MIDDLEGROUP middleRecord{};
    TEtsGruppenAdressen root(nullptr, DEVICE);
    TEtsMainGroup mainGroup(nullptr, &mainRecord);
    TEtsMiddleGroup middleGroup(nullptr, &middleRecord, 0);
    // The lambdas capture the local nodes by reference, which holds because they are called within
    // this test while the nodes exist.
    struct TCase {
        const char* szName;
        std::function<void()> load;
        const char* szWhere;
    };
    const TCase cases[] = {
        {"root Einlesen", [&] { root.Einlesen(DEVICE); }, "TEtsGruppenAdressen::Einlesen: no Ets2Cdi!"},
        {"root LoadAll", [&] { root.LoadAll(0); }, "TEtsGruppenAdressen::Einlesen: no Ets2Cdi!"},
        {"main Einlesen", [&] { mainGroup.Einlesen(); }, "TEtsMainGroup::Einlesen(): no Ets2Cdi!"},
        {"main LoadMiddleGroups", [&] { mainGroup.LoadMiddleGroups(); }, "TEtsMainGroup::Einlesen(): no Ets2Cdi!"},
        {"middle Einlesen", [&] { middleGroup.Einlesen(); }, "TMiddleGroup::Einlesen(): no Ets2Cdi!"},
        {"middle LoadSubGroups", [&] { middleGroup.LoadSubGroups(); }, "TMiddleGroup::Einlesen(): no Ets2Cdi!"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.szName);
        const std::string strMessage = RaisedMessage(c.load);
        // rfind with start position 0 can match at index 0 alone, so this is a prefix test. The
        // appended line break makes sure that the where-text ends there and is not just the
        // beginning of a longer one.
        EXPECT_EQ(strMessage.rfind(std::string(c.szWhere) + "\n", 0), 0u) << strMessage;
        EXPECT_EQ(LocationText(strMessage), c.szWhere);
    }

    TBoxRecorder boxes;
    EXPECT_FALSE(root.LoadAllMainGroups(DEVICE));
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].strText, "TEtsGruppenAdressenA::LoadAllMainGroups::Einlesen: no Ets2Cdi!");
    EXPECT_EQ(boxes.Boxes[0].strCaption, "Load MainGroups");
}

// ---- lazy loads ------------------------------------------------------------------

TEST(TreeLoad, LazyLoadsAddOnlyWhatIsMissing)
{
    TScriptedHost host;
    host.AddDevice(DEVICE, PROJECT);
    host.AddMainGroup(PROJECT, 101, 1);
    host.AddMiddleGroup(101, 12, 2);
    host.AddSubGroup(12, 502, 9);
    TEtsGruppenAdressen root(&host, DEVICE);
    ASSERT_TRUE(root.LoadAllMainGroups(DEVICE));
    // GetMainGrpInfo takes the group number 1, not the id 101. The host calls below use the id.
    TEtsMainGroup* pMain = root.GetMainGrpInfo(1);
    ASSERT_NE(pMain, nullptr);

    host.ClearCalls();
    // One lazy load reads one level: the trace holds middle group calls and no sub group call.
    pMain->LoadMiddleGroups();
    EXPECT_EQ(host.Trace(),
              (Lines{"DalGetMiddlegroupData(1, -1, 101) -> 0", "DalGetMiddlegroupData(2, -1, 101) -> 4"}));
    TEtsMiddleGroup* pMiddle = pMain->GetMiddleGrpInfo(2);
    ASSERT_NE(pMiddle, nullptr);
    EXPECT_EQ(pMiddle->pSubGroup, nullptr); // the sub groups are not read

    host.ClearCalls();
    pMiddle->LoadSubGroups();
    EXPECT_EQ(host.Trace(), (Lines{"DalGetSubgroupData(1, -1, 12) -> 0", "DalGetSubgroupData(2, -1, 12) -> 4"}));
    // The pointer is kept to compare identity later. If a lazy load rebuilt the node instead of
    // leaving it alone, GetSubGrpInfo(9) would hand out another address.
    TEtsSubGroup* pKept = pMiddle->GetSubGrpInfo(9);

    // Repeated loads without host changes add nothing; new host rows are
    // appended and sorted in, the existing nodes stay as they were.
    pMain->LoadMiddleGroups();
    pMiddle->LoadSubGroups();
    EXPECT_EQ(ChainTree(root), (Lines{"1/2/9"}));
    // Both new rows have lower numbers than the existing ones. The chain takes them at its end
    // (1/2/9, 1/2/3, 1/0), while the index moves them to the front of their level (1/0, 1/2/3,
    // 1/2/9).
    host.AddMiddleGroup(101, 11, 0);
    host.AddSubGroup(12, 501, 3);
    pMain->LoadMiddleGroups();
    pMiddle->LoadSubGroups();
    EXPECT_EQ(ChainTree(root), (Lines{"1/2/9", "1/2/3", "1/0"}));
    EXPECT_EQ(IndexedTree(root), (Lines{"1/0", "1/2/3", "1/2/9"}));
    EXPECT_EQ(pMiddle->GetSubGrpInfo(9), pKept);
    // The Geladen methods take host ids, not numbers, and look at their own node's children: 11 is
    // a loaded middle group of this main group, but no sub group of middle group 2.
    EXPECT_TRUE(pMain->MiddleGroupGeladen(11));
    EXPECT_FALSE(pMain->MiddleGroupGeladen(13));
    EXPECT_TRUE(pMiddle->SubGroupGeladen(501));
    EXPECT_FALSE(pMiddle->SubGroupGeladen(11));
}

// A lazy pass appends after the chain's last node in host order, checks each
// record against the nodes already there and the ones this pass added (a
// host that serves an id twice gets one node), and re-sorts the indexes of
// the levels below as SortMiddleGroup does.
TEST(TreeLoad, LazyLoadAppendsInHostOrderOnceForEachIdAndSortsTheLevelsBelow)
{
    TScriptedHost host;
    host.AddDevice(DEVICE, PROJECT);
    host.AddMainGroup(PROJECT, 101, 1);
    host.AddMiddleGroup(101, 12, 2);
    host.AddSubGroup(12, 502, 9);
    host.AddSubGroup(12, 503, 4);
    TEtsGruppenAdressen root(&host, DEVICE);
    root.Einlesen(DEVICE);
    TEtsMiddleGroup* pMiddle = root.GetMainGrpInfo(1)->GetMiddleGrpInfo(2);
    ASSERT_NE(pMiddle, nullptr);

    // The host now serves six sub group rows. Two of them repeat an id under another number, so
    // taking one by mistake would show up as 1/2/1 or 1/2/8 in the trees below.
    host.AddSubGroup(12, 507, 7);
    host.AddSubGroup(12, 502, 1); // an id the chain holds: not taken again
    host.AddSubGroup(12, 505, 2);
    host.AddSubGroup(12, 507, 8); // an id this pass added: not taken again
    host.ClearCalls();
    pMiddle->LoadSubGroups();
    // Six rows give six answers of 0 and the closing 4, seven calls in all. Rows that are skipped
    // still have to be read, since the id is known only once the record has arrived.
    EXPECT_EQ(host.Trace(), (Lines{"DalGetSubgroupData(1, -1, 12) -> 0", "DalGetSubgroupData(2, -1, 12) -> 0",
                                   "DalGetSubgroupData(2, -1, 12) -> 0", "DalGetSubgroupData(2, -1, 12) -> 0",
                                   "DalGetSubgroupData(2, -1, 12) -> 0", "DalGetSubgroupData(2, -1, 12) -> 0",
                                   "DalGetSubgroupData(2, -1, 12) -> 4"}));
    EXPECT_EQ(ChainTree(root), (Lines{"1/2/9", "1/2/4", "1/2/7", "1/2/2"}));
    EXPECT_EQ(IndexedTree(root), (Lines{"1/2/2", "1/2/4", "1/2/7", "1/2/9"}));

    // A caller renumbers a sub group; the next lazy pass over the main group
    // sorts the middle group's index again.
    pMiddle->GetSubGrpInfo(9)->DalSubGroup.SubgroupNumber = 0;
    // The host has no new middle group, so this pass adds no node. It has to sort the level below
    // even so, or the renumbered sub group would keep its old place at the end.
    root.GetMainGrpInfo(1)->LoadMiddleGroups();
    EXPECT_EQ(IndexedTree(root), (Lines{"1/2/0", "1/2/2", "1/2/4", "1/2/7"}));
}

// An iteration under way survives the lazy loads and the entering of a
// missing group address: the cursors stay, the next step sees the new order.
// A node's full load starts its iteration afresh.
TEST(TreeLoad, LazyLoadsKeepTheNodesCursorsFullLoadsSetThemBack)
{
    TScriptedHost host;
    host.AddDevice(DEVICE, PROJECT);
    host.AddMainGroup(PROJECT, 101, 1);
    host.AddMiddleGroup(101, 10, 0);
    host.AddMiddleGroup(101, 12, 2);
    host.AddSubGroup(12, 501, 3);
    host.AddSubGroup(12, 502, 9);
    TEtsGruppenAdressen root(&host, DEVICE);
    ASSERT_TRUE(root.LoadAllMainGroups(DEVICE));
    TEtsMainGroup* pMain = root.GetMainGrpInfo(1);
    pMain->LoadMiddleGroups();
    TEtsMiddleGroup* pMiddle = pMain->GetMiddleGrpInfo(2);
    pMiddle->LoadSubGroups();

    // Both cursors now stand on slot 0. The rows added next sort in behind that slot, so the
    // coming Next calls show whether the cursors were kept.
    ASSERT_EQ(int32_t{pMain->GetMiddleGroupFirst()->DalMiddleGroup.MiddlegroupNumber}, 0);
    ASSERT_EQ(int32_t{pMiddle->GetSubGroupFirst()->DalSubGroup.SubgroupNumber}, 3);
    host.AddMiddleGroup(101, 11, 1);
    host.AddSubGroup(12, 503, 5);
    pMain->LoadMiddleGroups();
    pMiddle->LoadSubGroups();
    TEtsSubGroup* pEntered = nullptr;
    host.AddSubGroup(12, 504, 4);
    // The call enters sub group 4 of 1/2 with id 504 and hands the node back through the
    // reference. The host row is added just before.
    root.ggfAddGroupAddress(pEntered, 1, 2, 4, 504);
    ASSERT_NE(pEntered, nullptr);

    EXPECT_EQ(pMain->lMiddleGroupIndex, 0);
    EXPECT_EQ(pMiddle->lSubGroupIndex, 0);
    // The middle groups are now 0, 1, 2 and the cursor moves from slot 0 to slot 1, which holds
    // the new number 1. The sub groups are 3, 4, 5, 9, so the next step there yields the entered
    // 4.
    EXPECT_EQ(int32_t{pMain->GetMiddleGroupNext()->DalMiddleGroup.MiddlegroupNumber}, 1);
    EXPECT_EQ(pMiddle->GetSubGroupNext(), pEntered);

    // The middle group is reloaded first, and pMiddle is not used after the main group's full
    // load, which reads the levels below it anew.
    pMiddle->Einlesen();
    EXPECT_EQ(pMiddle->lSubGroupIndex, -1);
    pMain->Einlesen();
    EXPECT_EQ(pMain->lMiddleGroupIndex, -1);
}

// The host lists main group 2 before 1 and middle group 1/1 before 1/0, so the order of the calls
// shows whether a driver follows the index or the chain.
TEST(TreeLoad, DriversWalkTheIndexAndLoadTheLevelsBelow)
{
    TScriptedHost host;
    host.AddDevice(DEVICE, PROJECT);
    host.AddMainGroup(PROJECT, 102, 2);
    host.AddMainGroup(PROJECT, 101, 1);
    host.AddMiddleGroup(102, 21, 0);
    host.AddMiddleGroup(101, 12, 1);
    host.AddMiddleGroup(101, 11, 0);
    host.AddSubGroup(21, 601, 4);
    host.AddSubGroup(12, 501, 3);
    TBoxRecorder boxes;
    TEtsGruppenAdressen root(&host, DEVICE);
    ASSERT_TRUE(root.LoadAllMainGroups(DEVICE));

    EXPECT_FALSE(root.LoadSubGroups(12)); // its main group's middle groups were never loaded
    EXPECT_FALSE(root.LoadMiddleGroups(999));
    host.ClearCalls();
    // The argument is the id of one main group, and that group alone is read. Loading its middle
    // groups is also what lets LoadSubGroups find middle group 21 below.
    EXPECT_TRUE(root.LoadMiddleGroups(102));
    EXPECT_EQ(host.Trace(),
              (Lines{"DalGetMiddlegroupData(1, -1, 102) -> 0", "DalGetMiddlegroupData(2, -1, 102) -> 4"}));
    host.ClearCalls();
    EXPECT_TRUE(root.LoadSubGroups(21));
    EXPECT_EQ(host.Trace(), (Lines{"DalGetSubgroupData(1, -1, 21) -> 0", "DalGetSubgroupData(2, -1, 21) -> 4"}));

    host.ClearCalls();
    // For each main group the middle groups are read first and then the sub groups of each of
    // them, before the next main group is begun. Main group 102 and middle group 21 are read again
    // although they are loaded: the loads find out what is missing by asking the host.
    EXPECT_TRUE(root.LoadMidSubGroups());
    EXPECT_EQ(host.Trace(), (Lines{
                                "DalGetMiddlegroupData(1, -1, 101) -> 0", // main group 1 first (index order)
                                "DalGetMiddlegroupData(2, -1, 101) -> 0",
                                "DalGetMiddlegroupData(2, -1, 101) -> 4",
                                "DalGetSubgroupData(1, -1, 11) -> 4", // middle group 1/0 before 1/1
                                "DalGetSubgroupData(1, -1, 12) -> 0",
                                "DalGetSubgroupData(2, -1, 12) -> 4",
                                "DalGetMiddlegroupData(1, -1, 102) -> 0",
                                "DalGetMiddlegroupData(2, -1, 102) -> 4",
                                "DalGetSubgroupData(1, -1, 21) -> 0",
                                "DalGetSubgroupData(2, -1, 21) -> 4",
                            }));
    EXPECT_EQ(IndexedTree(root), (Lines{"1/0", "1/1/3", "2/0/4"}));

    host.ClearCalls();
    // This driver stops at the middle groups, so the trace has no sub group calls.
    EXPECT_TRUE(root.LoadAllMiddleGroups());
    EXPECT_EQ(host.Trace(), (Lines{"DalGetMiddlegroupData(1, -1, 101) -> 0", "DalGetMiddlegroupData(2, -1, 101) -> 0",
                                   "DalGetMiddlegroupData(2, -1, 101) -> 4", "DalGetMiddlegroupData(1, -1, 102) -> 0",
                                   "DalGetMiddlegroupData(2, -1, 102) -> 4"}));
    EXPECT_TRUE(boxes.Boxes.empty());
}

TEST(TreeLoad, DriverFailureShowsTheLocationMessageAndKeepsWhatWasLoaded)
{
    TScriptedHost host;
    host.AddDevice(DEVICE, PROJECT);
    host.AddMainGroup(PROJECT, 101, 1);
    host.AddMainGroup(PROJECT, 102, 2);
    host.AddMiddleGroup(101, 11, 0);
    host.AddMiddleGroup(102, 21, 0);
    host.AddSubGroup(11, 501, 5);
    host.AddSubGroup(11, 502, 6);
    TBoxRecorder boxes;
    TEtsGruppenAdressen root(&host, DEVICE);
    ASSERT_TRUE(root.LoadAllMainGroups(DEVICE));
    // LoadAllMainGroups made no sub group call, so the second one comes from LoadMidSubGroups: sub
    // group 5 is already linked when the read of sub group 6 fails.
    host.InjectResult("DalGetSubgroupData", 2, 7); // the second sub group of 1/0

    EXPECT_FALSE(root.LoadMidSubGroups());
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    // The where-text names LoadSubGroups, whereas a full load failing on the same level reports
    // EtsMiddleGroup::Einlesen(). The caption stays "Load MainGroups" whatever level failed.
    EXPECT_EQ(LocationText(boxes.Boxes[0].strText), "EtsMiddleGroup::LoadSubGroups()");
    EXPECT_EQ(LocationFile(boxes.Boxes[0].strText), "Source/EtsMiddleGroup.cpp");
    EXPECT_EQ(boxes.Boxes[0].strCaption, "Load MainGroups");
    EXPECT_EQ(boxes.Boxes[0].lFlags, 0);
    EXPECT_EQ(ChainTree(root), (Lines{"1/0/5", "2"})); // main group 2 was not attempted
    // Both calls belong to main group 1: one delivered middle group 0, the other ended the level.
    EXPECT_EQ(host.CountCalls("DalGetMiddlegroupData"), 2u);

    // Exceptions of other types are not the drivers' to catch.
    host.OnCall = [](const THostCall&) -> std::optional<int32_t> { throw std::runtime_error("host gone"); };
    // The exception passes through the driver unchanged, and the box count stays at the one from
    // before.
    EXPECT_THROW(root.LoadAllMiddleGroups(), std::runtime_error);
    EXPECT_EQ(boxes.Boxes.size(), 1u);
}

// ---- limits ------------------------------------------------------------------------

// More than 16 main groups: all of them enter the chain, the index stays
// empty (never beyond its 16 slots, never a discarded group) until a load
// succeeds again.
TEST(TreeLoad, SeventeenMainGroupsLeaveAnEmptyIndexUntilTheNextGoodLoad)
{
    TScriptedHost host;
    // A good load of 3 groups comes first, so an index that was merely left unchanged by the later
    // failure would be noticed.
    AddWideProject(host, 3);
    TEtsGruppenAdressen root(&host, DEVICE);
    root.Einlesen(DEVICE);
    ASSERT_EQ(IndexedMainNumbers(root).size(), 3u);

    for (int32_t lMain = 3; lMain < 17; ++lMain)
        host.AddMainGroup(PROJECT, 100 + lMain, lMain);
    const std::string strMessage = RaisedMessage([&] { root.Einlesen(DEVICE); });
    EXPECT_EQ(LocationText(strMessage), "TEtsGruppenAdressen::Einlesen(): dwMainGroupAnzahl > MAX_MAIN_GROUP_ANZAHL!");
    EXPECT_EQ(ChainMainNumbers(root).size(), 17u);
    // The count tells the true chain length even beyond the limit. GetMainGrpInfo walks the chain
    // and so still finds number 16, the seventeenth group.
    EXPECT_EQ(root.dwMainGroupAnzahl, 17u);
    EXPECT_NE(root.GetMainGrpInfo(16), nullptr);
    EXPECT_EQ(root.GetMainGroupFirst(), nullptr);
    // Twenty steps carry the cursor past the 16 slots of the table, and each of them has to answer
    // null.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(root.GetMainGroupNext(), nullptr);
    // Sorting by hand does not bring the index back, because the chain still holds 17 groups.
    root.SortMainGroup();
    EXPECT_EQ(root.GetMainGroupFirst(), nullptr);
    TBoxRecorder boxes;
    // The drivers walk the index. With none there they answer false without a box, just as for an
    // empty project.
    EXPECT_FALSE(root.LoadAllMiddleGroups());
    EXPECT_TRUE(boxes.Boxes.empty());

    EXPECT_FALSE(root.LoadAllMainGroups(DEVICE));
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].strText,
              "TEtsGruppenAdressenA::LoadAllMainGroups::Einlesen(): dwMainGroupAnzahl > MAX_MAIN_GROUP_ANZAHL!");
    EXPECT_EQ(root.GetMainGroupFirst(), nullptr);

    // Sixteen groups are exactly the limit and still load, so the check refuses the seventeenth
    // and not the sixteenth.
    host.MainGroups.resize(16);
    root.Einlesen(DEVICE);
    EXPECT_EQ(IndexedMainNumbers(root).size(), 16u);
}

TEST(TreeLoad, NineMiddleGroupsLeaveTheMainGroupWithAnEmptyIndex)
{
    TScriptedHost host;
    // Eight middle groups for each main group are exactly the limit and load without a box.
    AddWideProject(host, 2, 8);
    TBoxRecorder boxes;
    TEtsGruppenAdressen root(&host, DEVICE);
    ASSERT_TRUE(root.LoadAllMainGroups(DEVICE));
    ASSERT_TRUE(root.LoadAllMiddleGroups());
    TEtsMainGroup* pMain = root.GetMainGrpInfo(0);
    EXPECT_EQ(IndexedMiddleNumbers(*pMain), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));

    // The ninth middle group goes to main group 0, which comes first in both chain and index, so
    // both kinds of load meet it at once.
    host.AddMiddleGroup(100, 1008, 8);
    EXPECT_FALSE(root.LoadAllMiddleGroups());
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(LocationText(boxes.Boxes[0].strText),
              "TEtsMainGroup::Einlesen(): dwMiddleGroupAnzahl > MAX_MIDDLE_GROUP_ANZAHL!");
    // The lazy load keeps all nine nodes in the chain, where GetMiddleGrpInfo finds them, but
    // clears the index, so iteration hands out nothing.
    EXPECT_EQ(pMain->dwMiddleGroupAnzahl, 9u);
    EXPECT_NE(pMain->GetMiddleGrpInfo(8), nullptr);
    EXPECT_EQ(pMain->GetMiddleGroupFirst(), nullptr);
    EXPECT_EQ(pMain->GetMiddleGroupNext(), nullptr);
    // Sorting cannot refill the index while nine groups are linked. The LoadSubGroups call after
    // it shows this, since it looks for middle group 1000 through the index.
    pMain->SortMiddleGroup();
    EXPECT_FALSE(root.LoadSubGroups(1000)); // its middle groups are not handed out

    // A full load meets the same limit inside the main group, which then
    // does not enter the tree.
    const std::string strMessage = RaisedMessage([&] { root.Einlesen(DEVICE); });
    EXPECT_EQ(LocationText(strMessage), "TEtsMainGroup::Einlesen(): dwMiddleGroupAnzahl > MAX_MIDDLE_GROUP_ANZAHL!");
    // The chain is empty because the failing main group was the first one; main group 1 is not
    // reached.
    EXPECT_EQ(root.pMainGroup, nullptr);
}
