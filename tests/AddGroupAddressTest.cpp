// Entering group addresses into the tree (ggfAddGroupAddress) and creating
// them in the host (CreateGroupAddress): which part of the tree each state
// reads from the host, the exact host calls, and the failures.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "BoxRecorder.h"
#include "EtsGruppenAdressen.h"
#include "RaisedMessage.h"
#include "ScriptedHost.h"
#include "TreeWalk.h"

namespace {

using Lines = std::vector<std::string>;

constexpr int32_t DEVICE = 7;
constexpr int32_t PROJECT = 1;

// Main group 1 (id 1001) with middle groups 0 (id 2008: sub 1, id 401) and
// 2 (id 2010: subs 5 and 7, ids 501 and 502).
void AddProject(TScriptedHost& host)
{
    host.AddDevice(DEVICE, PROJECT);
    // The last argument is the sub group's id. The main and middle groups get ids that follow from
    // their numbers, as the traces below show: main group 3 is 1003, and middle group 3/0 is 2000
    // + 3 * 8 + 0 = 2024.
    host.AddGroupAddress(PROJECT, 1, 0, 1, 401);
    host.AddGroupAddress(PROJECT, 1, 2, 5, 501);
    host.AddGroupAddress(PROJECT, 1, 2, 7, 502);
}

// The tree's states before a request.
void LoadFull(TScriptedHost&, TEtsGruppenAdressen& root)
{
    root.Einlesen(DEVICE);
}

// Returns void because the fatal assertions need that; a failed one leaves just this function, not
// the test that called it.
void LoadMainGroupsOnly(TScriptedHost&, TEtsGruppenAdressen& root)
{
    ASSERT_TRUE(root.LoadAllMainGroups(DEVICE));
}

void LoadWithoutSubGroups(TScriptedHost& host, TEtsGruppenAdressen& root)
{
    // The middle groups are read below the main groups already in the tree, so these have to come
    // first.
    LoadMainGroupsOnly(host, root);
    ASSERT_TRUE(root.LoadAllMiddleGroups());
}

// "main/middle/sub" of a node's value, "null" for none.
std::string NodeText(const TEtsSubGroup* pSubGroup)
{
    if (pSubGroup == nullptr)
        return "null";
    const unsigned wGrpAddr = pSubGroup->wGrpAddr;
    // The address packs main into bits 11 to 14, middle into bits 8 to 10 and sub into bits 0 to
    // 7. For 1/2/5 the value is 2048 + 512 + 5 = 2565, which the shifts and masks take apart
    // again.
    return std::to_string(wGrpAddr >> 11 & 0xF) + "/" + std::to_string(wGrpAddr >> 8 & 7) + "/" +
           std::to_string(wGrpAddr & 0xFF);
}

// A pointer value that no node has: shows an out-argument left untouched.
TEtsSubGroup* const UNTOUCHED = reinterpret_cast<TEtsSubGroup*>(alignof(TEtsSubGroup));

// LocationText drops the source location from the raised message, so the expected texts do not
// change when the raising code moves.
std::string RaisedText(const std::function<void()>& run)
{
    return LocationText(RaisedMessage(run));
}

} // namespace

TEST(AddGroupAddress, NeverLoadedTreeRefusesWithoutAskingTheHost)
{
    TScriptedHost host;
    AddProject(host);
    // The constructor reads nothing from the host, so lProjectId is still 0. In this state
    // creating answers false and entering raises, and neither writes the out-argument.
    TEtsGruppenAdressen root(&host, DEVICE);
    TEtsSubGroup* pSubGroup = UNTOUCHED;

    EXPECT_FALSE(root.CreateGroupAddress(pSubGroup, 1, 2, 9, "New"));
    EXPECT_EQ(pSubGroup, UNTOUCHED);
    EXPECT_EQ(RaisedText([&] { root.ggfAddGroupAddress(pSubGroup, 1, 2, 5, 501); }),
              "TEtsGruppenAdressen::ggfAddGroupAddress(): lProjectId == 0");
    EXPECT_EQ(pSubGroup, UNTOUCHED);
    EXPECT_TRUE(host.Calls.empty());
}

// Each level either passes the request to an existing child or reads the
// missing child from the host: whole for main and middle groups, by id for
// the sub group itself.
TEST(AddGroupAddress, ReadsExactlyTheMissingPartOfTheTree)
{
    // prepare brings a fresh tree into its starting state, and Calls holds the host trace of the
    // request alone. Tree is listed by group number; a group without children stands as its own
    // prefix, such as 1/0.
    struct TCase {
        const char* szName;
        std::function<void(TScriptedHost&, TEtsGruppenAdressen&)> prepare;
        int16_t wMain, wMiddle, wSub;
        int32_t lSubGroupId;
        Lines Calls;
        const char* szResult;
        Lines Tree;
    };
    // In the traces the first host argument is 1 to start an enumeration, 2 to continue it and 3
    // to read by id; the answer 0 brings a record and 4 ends the list. A search stops at its
    // match: looking for middle group 2 asks twice, gets 0 and then 2, and does not ask for the
    // end. The passed-over 1/0 stays out of the tree.
    const TCase cases[] = {
        {"already in the tree", LoadFull, 1, 2, 5, 501, {}, "1/2/5", {"1/0/1", "1/2/5", "1/2/7"}},
        {"sub group missing",
         [](TScriptedHost& host, TEtsGruppenAdressen& root) {
             LoadWithoutSubGroups(host, root);
             ASSERT_TRUE(root.LoadSubGroups(2010));
             // Added after the sub groups were read, so the host knows 1/2/3 and the tree does
             // not. One read by id 503 then brings it in, without a new enumeration.
             host.AddSubGroup(2010, 503, 3);
         },
         1, 2, 3, 503,
         {"DalGetSubgroupData(3, 503, 2010) -> 0"},
         "1/2/3",
         {"1/0", "1/2/3", "1/2/5", "1/2/7"}},
        {"middle group not loaded", LoadMainGroupsOnly, 1, 2, 5, 501,
         {"DalGetMiddlegroupData(1, -1, 1001) -> 0", "DalGetMiddlegroupData(2, -1, 1001) -> 0",
          "DalGetSubgroupData(1, -1, 2010) -> 0", "DalGetSubgroupData(2, -1, 2010) -> 0",
          "DalGetSubgroupData(2, -1, 2010) -> 4"},
         "1/2/5",
         {"1/2/5", "1/2/7"}},
        {"main group not in the tree",
         [](TScriptedHost& host, TEtsGruppenAdressen& root) {
             LoadFull(host, root);
             host.AddGroupAddress(PROJECT, 3, 0, 0, 601);
             // Main group 0 comes after 3 in the host's enumeration. The search ends at 3, so
             // 0/0/0 is neither read nor entered, although the host has it.
             host.AddGroupAddress(PROJECT, 0, 0, 0, 701);
         },
         3, 0, 0, 601,
         {"DalGetMaingroupData(1, -1, 1) -> 0", "DalGetMaingroupData(2, -1, 1) -> 0",
          "DalGetMiddlegroupData(1, -1, 1003) -> 0", "DalGetSubgroupData(1, -1, 2024) -> 0",
          "DalGetSubgroupData(2, -1, 2024) -> 4", "DalGetMiddlegroupData(2, -1, 1003) -> 4"},
         "3/0/0",
         {"1/0/1", "1/2/5", "1/2/7", "3/0/0"}},
        {"main group nowhere", LoadFull, 9, 0, 0, 901,
         {"DalGetMaingroupData(1, -1, 1) -> 0", "DalGetMaingroupData(2, -1, 1) -> 4"},
         "null",
         {"1/0/1", "1/2/5", "1/2/7"}},
        {"middle group nowhere", LoadFull, 1, 5, 0, 901,
         {"DalGetMiddlegroupData(1, -1, 1001) -> 0", "DalGetMiddlegroupData(2, -1, 1001) -> 0",
          "DalGetMiddlegroupData(2, -1, 1001) -> 4"},
         "null",
         {"1/0/1", "1/2/5", "1/2/7"}},
        {"host record carries another number", LoadWithoutSubGroups, 1, 2, 6, 501,
         {"DalGetSubgroupData(3, 501, 2010) -> 0"},
         "null",
         {"1/0", "1/2/5"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.szName);
        TScriptedHost host;
        AddProject(host);
        TEtsGruppenAdressen root(&host, DEVICE);
        c.prepare(host, root);
        // Drops the calls made by prepare, so that the trace holds those of the request.
        host.ClearCalls();
        // Set by hand, so that a request that walked the tree with this cursor would show at the
        // check below.
        root.lMainGroupIndex = 5;

        TEtsSubGroup* pSubGroup = UNTOUCHED;
        // An address that no record matches is no error: the out-argument is set to null, whereas
        // a raised failure leaves it alone. The last case reads id 501 for number 6, gets a record
        // with number 5, enters it as 1/2/5 and still answers null.
        root.ggfAddGroupAddress(pSubGroup, c.wMain, c.wMiddle, c.wSub, c.lSubGroupId);
        EXPECT_EQ(host.Trace(), c.Calls);
        EXPECT_EQ(NodeText(pSubGroup), c.szResult);
        EXPECT_EQ(root.lMainGroupIndex, 5); // no cursor moved
        EXPECT_EQ(IndexedTree(root), c.Tree);
        if (pSubGroup) {
            // The result is the tree's own node, not a copy, so the look-up by numbers has to end
            // at the same pointer. Null results skip this, as the path may not exist then.
            EXPECT_EQ(pSubGroup, root.GetMainGrpInfo(c.wMain)->GetMiddleGrpInfo(c.wMiddle)->GetSubGrpInfo(c.wSub));
        }
    }
}

TEST(AddGroupAddress, FailuresRaiseTheLevelsTextAndLeaveTheOutArgument)
{
    struct TCase {
        const char* szName;
        std::function<void(TScriptedHost&, TEtsGruppenAdressen&)> prepare;
        int16_t wMain, wMiddle, wSub;
        int32_t lSubGroupId;
        const char* szWhere;
        Lines Chain;
    };
    const TCase cases[] = {
        {"main group enumeration",
         [](TScriptedHost& host, TEtsGruppenAdressen& root) {
             LoadFull(host, root);
             // The count includes the calls of the preparation: LoadFull asks for main groups
             // twice, for one record and the end, so the third call is the first of the request.
             host.InjectResult("DalGetMaingroupData", 3, 7);
         },
         9, 0, 0, 901, "TEtsGruppenAdressen::Einlesen()", {"1/0/1", "1/2/5", "1/2/7"}},
        {"middle group enumeration",
         [](TScriptedHost& host, TEtsGruppenAdressen& root) {
             LoadFull(host, root);
             // Two middle groups and the end took three calls in LoadFull, so the fourth is the
             // request's first.
             host.InjectResult("DalGetMiddlegroupData", 4, -1);
         },
         1, 5, 0, 901, "TEtsMainGroup::ggfAddGroupAddress()", {"1/0/1", "1/2/5", "1/2/7"}},
        {"sub group not delivered", LoadWithoutSubGroups, 1, 2, 5, 999, "EtsMiddleGroup::Einlesen()",
         {"1/0", "1/2"}},
        {"a 17th main group",
         [](TScriptedHost& host, TEtsGruppenAdressen& root) {
             // With main group 1 from AddProject these make 16, the most the tree takes without
             // raising.
             for (int32_t lMain = 2; lMain <= 16; ++lMain)
                 host.AddMainGroup(PROJECT, 1000 + lMain, lMain);
             ASSERT_TRUE(root.LoadAllMainGroups(DEVICE));
             // The 17th, added after the load so that the request meets it. The expected chain has
             // 17 entries with 0 last: the node is already linked when the limit raises.
             host.AddMainGroup(PROJECT, 1000, 0);
         },
         0, 0, 0, 901, "TEtsGruppenAdressen::ggfAddGroupAddress(): dwMainGroupAnzahl > MAX_MAIN_GROUP_ANZAHL!",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "0"}},
        {"a 9th middle group",
         [](TScriptedHost& host, TEtsGruppenAdressen& root) {
             // Numbers 3 to 8 join 0 and 2 to make eight, the limit. They must be in the host
             // before the load and the ninth after it, so that the request and not the preparation
             // meets the limit.
             for (int32_t lMiddle = 3; lMiddle <= 8; ++lMiddle)
                 host.AddMiddleGroup(1001, 3000 + lMiddle, lMiddle);
             LoadWithoutSubGroups(host, root);
             host.AddMiddleGroup(1001, 3009, 9);
         },
         1, 9, 0, 901, "TEtsMainGroup::Einlesen(): dwMiddleGroupAnzahl > MAX_MIDDLE_GROUP_ANZAHL!",
         {"1/0", "1/2", "1/3", "1/4", "1/5", "1/6", "1/7", "1/8", "1/9"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.szName);
        TScriptedHost host;
        AddProject(host);
        TEtsGruppenAdressen root(&host, DEVICE);
        c.prepare(host, root);

        TEtsSubGroup* pSubGroup = UNTOUCHED;
        EXPECT_EQ(RaisedText([&] { root.ggfAddGroupAddress(pSubGroup, c.wMain, c.wMiddle, c.wSub, c.lSubGroupId); }),
                  c.szWhere);
        EXPECT_EQ(pSubGroup, UNTOUCHED);
        // Compared as a chain, in the order of linking, to show what a failed request leaves
        // behind: for the undelivered id 999 nothing is added below 1/2.
        EXPECT_EQ(ChainTree(root), c.Chain);
    }
}

TEST(AddGroupAddress, CreateGroupAddressCreatesInTheHostThenEntersTheNewId)
{
    struct TCase {
        const char* szName;
        int16_t wMain, wMiddle, wSub;
        Lines Calls;
        const char* szResult;
    };
    // 10000 is the id the scripted host gives the new address. An existing middle group needs one
    // read by that id; a missing level is read as a whole. For 1/4/0 the enumeration passes 2008
    // and 2010 and stops at 2012, the middle group the host made along with the address.
    const TCase cases[] = {
        {"main and middle group present", 1, 2, 9,
         {"CoCreateGroupAddress(1, 1, 2, 9, 0, 0, \"New\") -> 10000", "DalGetSubgroupData(3, 10000, 2010) -> 0"},
         "1/2/9"},
        {"middle group missing", 1, 4, 0,
         {"CoCreateGroupAddress(1, 1, 4, 0, 0, 0, \"New\") -> 10000", "DalGetMiddlegroupData(1, -1, 1001) -> 0",
          "DalGetMiddlegroupData(2, -1, 1001) -> 0", "DalGetMiddlegroupData(2, -1, 1001) -> 0",
          "DalGetSubgroupData(1, -1, 2012) -> 0", "DalGetSubgroupData(2, -1, 2012) -> 4"},
         "1/4/0"},
        {"main group missing", 4, 0, 1,
         {"CoCreateGroupAddress(1, 4, 0, 1, 0, 0, \"New\") -> 10000", "DalGetMaingroupData(1, -1, 1) -> 0",
          "DalGetMaingroupData(2, -1, 1) -> 0", "DalGetMiddlegroupData(1, -1, 1004) -> 0",
          "DalGetSubgroupData(1, -1, 2032) -> 0", "DalGetSubgroupData(2, -1, 2032) -> 4",
          "DalGetMiddlegroupData(2, -1, 1004) -> 4"},
         "4/0/1"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.szName);
        TScriptedHost host;
        AddProject(host);
        TEtsGruppenAdressen root(&host, DEVICE);
        LoadFull(host, root);
        host.ClearCalls();

        TEtsSubGroup* pSubGroup = UNTOUCHED;
        EXPECT_TRUE(root.CreateGroupAddress(pSubGroup, c.wMain, c.wMiddle, c.wSub, "New"));
        EXPECT_EQ(host.Trace(), c.Calls);
        EXPECT_EQ(NodeText(pSubGroup), c.szResult);
        ASSERT_NE(pSubGroup, nullptr);
        EXPECT_EQ(int32_t{pSubGroup->DalSubGroup.SubgroupId}, 10000);
    }
}

TEST(AddGroupAddress, CreateGroupAddressRefusedOrRenumberedByTheHost)
{
    TScriptedHost host;
    AddProject(host);
    TEtsGruppenAdressen root(&host, DEVICE);
    LoadFull(host, root);
    const Lines tree = ChainTree(root);

    TEtsSubGroup* pSubGroup = UNTOUCHED;
    EXPECT_FALSE(root.CreateGroupAddress(pSubGroup, 1, 2, 5, "Exists")); // the scripted host answers -1
    EXPECT_EQ(pSubGroup, UNTOUCHED);
    EXPECT_EQ(ChainTree(root), tree);

    host.AddSubGroup(2010, 777, 10); // the host files the new address under another number
    // The refused request was the first call, so this sets the answer of the second one to 777,
    // the record just added.
    host.InjectResult("CoCreateGroupAddress", 2, 777);
    // True says that the host created the address, null that the record read has another number
    // than the one asked for. The record is still entered under its own number, 1/2/10, which is
    // 2048 + 512 + 10 = 2570.
    EXPECT_TRUE(root.CreateGroupAddress(pSubGroup, 1, 2, 9, "Renumbered"));
    EXPECT_EQ(pSubGroup, nullptr);
    EXPECT_EQ(root.GetGrpAddr(777), (1 << 11) | (2 << 8) | 10);
}

// Without a host interface a level that would have to read raises its
// level's "no Ets2Cdi!" text instead of calling through a null pointer.
TEST(AddGroupAddress, NullHostInterfaceRaisesInsteadOfCallingThroughIt)
{
    const DAL_MAINGROUP mainRecord{};
    const DAL_MIDDLEGROUP middleRecord{};
    TEtsGruppenAdressen root(nullptr, DEVICE);
    // Set by hand, as there is no host to supply it. At 0 the root would raise its lProjectId text
    // and not reach the interface check.
    root.lProjectId = PROJECT;
    TEtsMainGroup mainGroup(nullptr, &mainRecord);
    TEtsMiddleGroup middleGroup(nullptr, &middleRecord, 0);
    TEtsSubGroup* pSubGroup = UNTOUCHED;

    EXPECT_EQ(RaisedText([&] { root.ggfAddGroupAddress(pSubGroup, 1, 2, 5, 501); }),
              "TEtsGruppenAdressen::Einlesen: no Ets2Cdi!");
    // Each level takes the address without the parts above it, so the main group is given middle,
    // sub and id.
    EXPECT_EQ(RaisedText([&] { mainGroup.ggfAddGroupAddress(pSubGroup, 2, 5, 501); }),
              "TEtsMainGroup::Einlesen(): no Ets2Cdi!");
    EXPECT_EQ(RaisedText([&] { middleGroup.ggfAddGroupAddress(pSubGroup, 5, 501); }),
              "TMiddleGroup::Einlesen(): no Ets2Cdi!");
    // Creating answers the lack of a host with false, where entering raises.
    EXPECT_FALSE(root.CreateGroupAddress(pSubGroup, 1, 2, 5, "New"));
    EXPECT_EQ(pSubGroup, UNTOUCHED);
}
