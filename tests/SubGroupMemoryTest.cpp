// Covers: the operator new and delete of TEtsSubGroup and TEtsMiddleGroup
// (freed nodes' memory kept for the next ones), the middle groups' index
// tables (kept for the next of their size), and the loads that take that
// memory, used by several threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "EtsGruppenAdressen.h"
#include "EtsMiddleGroup.h"
#include "EtsSubGroup.h"
#include "ScriptedHost.h"

namespace {

DAL_SUBGROUP SubRecord(int32_t lId, int32_t lNumber)
{
    DAL_SUBGROUP record{};
    record.SubgroupId = lId;
    record.SubgroupNumber = lNumber;
    return record;
}

// work(thread) on that many threads at once, numbered 0..; returns when all
// have ended.
template <class TWork>
void RunOnThreads(int32_t lThreads, TWork work)
{
    std::vector<std::thread> threads;
    for (int32_t lThread = 0; lThread < lThreads; ++lThread)
        threads.emplace_back(work, lThread);
    for (std::thread& thread : threads)
        thread.join();
}

// Each thread fills chains of its own, checks every node, and frees them
// again through the owning middle group; a block handed to two threads at
// once shows up as a node with another thread's id.
TEST(SubGroupMemory, ThreadsCreatingAndFreeingSubGroupsEachKeepTheirOwnNodes)
{
    constexpr int32_t THREADS = 4;
    constexpr int32_t ROUNDS = 50;
    constexpr int32_t CHAIN = 400;
    std::atomic<int32_t> lMismatches{0};
    auto work = [&lMismatches](int32_t lThread) {
        const DAL_MIDDLEGROUP middleRecord{};
        for (int32_t lRound = 0; lRound < ROUNDS; ++lRound) {
            auto* pMiddle = new TEtsMiddleGroup(nullptr, &middleRecord, 0);
            std::vector<TEtsSubGroup*> nodes;
            for (int32_t i = 0; i < CHAIN; ++i) {
                const DAL_SUBGROUP record = SubRecord(lThread * 1000000 + i, i % 256);
                nodes.push_back(new TEtsSubGroup(nullptr, &record, 0));
                (i == 0 ? pMiddle->pSubGroup : nodes[i - 1]->pNext) = nodes.back();
            }
            for (int32_t i = 0; i < CHAIN; ++i) {
                const int32_t lId = nodes[i]->DalSubGroup.SubgroupId;
                if (lId != lThread * 1000000 + i || nodes[i]->wGrpAddr != i % 256)
                    ++lMismatches;
            }
            delete pMiddle;
        }
    };
    RunOnThreads(THREADS, work);
    EXPECT_EQ(lMismatches.load(), 0);
}

// Each thread loads trees of its own (more sub groups per middle group than
// a load takes memory for at once, and some middle groups of one) over and
// over, and checks every sub group against its host record; a block handed
// to two loads at once, or lost to one, shows up as a wrong node.
TEST(SubGroupMemory, ThreadsLoadingTreesEachKeepTheirOwnSubGroups)
{
    constexpr int32_t THREADS = 4;
    constexpr int32_t ROUNDS = 10;
    constexpr int32_t MIDDLES = 6;
    std::atomic<int32_t> lMismatches{0};
    auto work = [&lMismatches](int32_t lThread) {
        TScriptedHost host;
        host.AddDevice(7, 1);
        host.AddMainGroup(1, 100, 2);
        for (int32_t lMiddle = 0; lMiddle < MIDDLES; ++lMiddle) {
            host.AddMiddleGroup(100, 1000 + lMiddle, lMiddle);
            const int32_t lSubs = lMiddle % 2 == 0 ? 300 : 1;
            for (int32_t lSub = 0; lSub < lSubs; ++lSub)
                host.AddSubGroup(1000 + lMiddle, lThread * 1000000 + lMiddle * 1000 + lSub, lSub % 256);
        }
        for (int32_t lRound = 0; lRound < ROUNDS; ++lRound) {
            TEtsGruppenAdressen root(&host, 7);
            root.Einlesen(7);
            TEtsMainGroup* pMain = root.GetMainGroupFirst();
            for (TEtsMiddleGroup* pMiddle = root.GetMiddleGroupFirst(pMain); pMiddle;
                 pMiddle = root.GetMiddleGroupNext(pMain)) {
                const int32_t lMiddle = pMiddle->DalMiddleGroup.MiddlegroupNumber;
                int32_t lSeen = 0;
                for (const TEtsSubGroup* pSub = pMiddle->pSubGroup; pSub; pSub = pSub->pNext, ++lSeen) {
                    const int32_t lId = pSub->DalSubGroup.SubgroupId;
                    const uint16_t wExpected = static_cast<uint16_t>((2 << 11) | (lMiddle << 8) | (lSeen % 256));
                    if (lId != lThread * 1000000 + lMiddle * 1000 + lSeen || pSub->wGrpAddr != wExpected)
                        ++lMismatches;
                }
                if (lSeen != (lMiddle % 2 == 0 ? 300 : 1))
                    ++lMismatches;
                // The index: every node once, in number order (a table handed
                // to two loads at once holds another load's nodes).
                int32_t lIndexed = 0;
                int32_t lLastNumber = -1;
                for (const TEtsSubGroup* pSub = pMiddle->GetSubGroupFirst(); pSub; pSub = pMiddle->GetSubGroupNext()) {
                    const int32_t lId = pSub->DalSubGroup.SubgroupId;
                    const int32_t lNumber = pSub->DalSubGroup.SubgroupNumber;
                    if (lId / 1000000 != lThread || lNumber < lLastNumber)
                        ++lMismatches;
                    lLastNumber = lNumber;
                    ++lIndexed;
                }
                if (lIndexed != lSeen || pMiddle->dwSubGroupAnzahl != static_cast<uint32_t>(lSeen))
                    ++lMismatches;
            }
            host.ClearCalls();
        }
    };
    RunOnThreads(THREADS, work);
    EXPECT_EQ(lMismatches.load(), 0);
}

// A class derived from TEtsSubGroup or TEtsMiddleGroup with members of its
// own is created and freed through its own size.
TEST(SubGroupMemory, DerivedNodesOfAnotherSizeLiveAndDie)
{
    struct TTaggedSubGroup : TEtsSubGroup {
        using TEtsSubGroup::TEtsSubGroup;
        char szTag[64] = "tag";
    };
    const DAL_SUBGROUP record = SubRecord(7, 5);
    auto* pTagged = new TTaggedSubGroup(nullptr, &record, (1 << 3) | 2);
    EXPECT_EQ(pTagged->GetGrpAddr(), 0x0A05);
    EXPECT_STREQ(pTagged->szTag, "tag");
    delete pTagged;

    struct TTaggedMiddleGroup : TEtsMiddleGroup {
        using TEtsMiddleGroup::TEtsMiddleGroup;
        char szTag[64] = "tag";
    };
    DAL_MIDDLEGROUP middleRecord{};
    middleRecord.MiddlegroupNumber = 3;
    auto* pTaggedMiddle = new TTaggedMiddleGroup(nullptr, &middleRecord, 2);
    EXPECT_EQ(pTaggedMiddle->wMainMiddleNr, (2 << 3) | 3);
    EXPECT_STREQ(pTaggedMiddle->szTag, "tag");
    delete pTaggedMiddle;
}

} // namespace
