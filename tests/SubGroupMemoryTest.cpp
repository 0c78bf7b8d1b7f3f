// Covers: TEtsSubGroup's operator new and delete (freed sub groups' memory
// kept for the next ones), used by several threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "EtsMiddleGroup.h"
#include "EtsSubGroup.h"

namespace {

DAL_SUBGROUP SubRecord(int32_t lId, int32_t lNumber)
{
    DAL_SUBGROUP record{};
    record.SubgroupId = lId;
    record.SubgroupNumber = lNumber;
    return record;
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
    std::vector<std::thread> threads;
    for (int32_t lThread = 0; lThread < THREADS; ++lThread)
        threads.emplace_back(work, lThread);
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(lMismatches.load(), 0);
}

// A class derived from TEtsSubGroup with members of its own is created and
// freed through its own size.
TEST(SubGroupMemory, DerivedSubGroupOfAnotherSizeLivesAndDies)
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
}

} // namespace
