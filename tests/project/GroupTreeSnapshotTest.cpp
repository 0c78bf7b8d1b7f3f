// TGroupTreeSnapshot over the host tests' small project: both loads give the
// same tree in number order, and the maps the device tables need.
#include <string>

#include "BoxRecorder.h"
#include "GroupTreeSnapshot.h"
#include "HostFixture.h"
#include "ProjectError.h"

namespace {

using TGroupTreeSnapshotTest = THostFixture;

// "main/middle/sub name (id)" per sub group, in tree order.
std::string Lines(const TGroupTreeSnapshot& tree)
{
    std::string strLines;
    for (const TMainGroupEntry& main : tree.MainGroups)
        for (const TMiddleGroupEntry& middle : main.MiddleGroups)
            for (const TSubGroupEntry& sub : middle.SubGroups)
                strLines += std::to_string(main.lNumber) + "/" + std::to_string(middle.lNumber) + "/" +
                            std::to_string(sub.lNumber) + " " + sub.strName + " (" + std::to_string(sub.lId) + ")\n";
    return strLines;
}

// The project's load is asked for under the id that ProjectDeviceId gives for project 1. Both load
// kinds go through the same checks, so a difference between them shows up under its own trace
// name.
TEST_F(TGroupTreeSnapshotTest, FullAndLazyLoadsGiveTheTreeInNumberOrder)
{
    // One line for each sub group; the number in brackets is its database id. Main groups, middle
    // groups and sub groups each ascend by number, so an entry in the wrong branch or order
    // changes the text.
    const char* const szExpected = "1/0/0 All off (1000)\n"
                                   "1/0/9 Corridor (1009)\n"
                                   "1/2/1 Hall (1201)\n"
                                   "1/2/5 Bath (1205)\n"
                                   "2/1/4 Shutter up (2104)\n"
                                   "3/0/7 Setpoint (3007)\n";
    for (TGroupTreeSnapshot::TLoad load : {TGroupTreeSnapshot::TLoad::Full, TGroupTreeSnapshot::TLoad::Lazy}) {
        SCOPED_TRACE(load == TGroupTreeSnapshot::TLoad::Full ? "full" : "lazy");
        const TGroupTreeSnapshot tree = TGroupTreeSnapshot::Load(*Host, TSqliteHost::ProjectDeviceId(1), load);
        EXPECT_EQ(tree.lProjectId, 1);
        EXPECT_EQ(Lines(tree), szExpected);
        EXPECT_EQ(tree.SubGroupCount(), 6u);
        // This has to stop the test on a mismatch, because the lines below index into the vector.
        // The index is a position, not a group number: MiddleGroups[1] is middle group 1/2, the
        // second after 1/0.
        ASSERT_EQ(tree.MainGroups.size(), 3u);
        EXPECT_EQ(tree.MainGroups[0].strName, "Lighting");
        EXPECT_EQ(tree.MainGroups[0].MiddleGroups[1].strName, "Upstairs");
    }
}

TEST_F(TGroupTreeSnapshotTest, MapsGiveValuesByIdAndNamesByValue)
{
    // The load also takes an ordinary device's id: device 1 brings in the whole plan of its
    // project, not just the addresses it is linked to.
    const TGroupTreeSnapshot tree = TGroupTreeSnapshot::Load(*Host, 1, TGroupTreeSnapshot::TLoad::Full);
    const std::map<int32_t, uint16_t> values = tree.GrpAddrMap();
    ASSERT_EQ(values.size(), 6u);
    // A three-level address packs into 16 bits as main << 11, middle << 8 and sub: 1/2/5 is 2048 +
    // 512 + 5 = 2565.
    EXPECT_EQ(values.at(1205), (1 << 11) | (2 << 8) | 5);
    EXPECT_EQ(values.at(3007), (3 << 11) | 7);
    const std::map<uint16_t, std::string> names = tree.NamesByValue();
    EXPECT_EQ(names.at((2 << 11) | (1 << 8) | 4), "Shutter up");
    // Six names for six sub groups: no two share a value, which would have merged their entries.
    EXPECT_EQ(names.size(), 6u);
}

TEST_F(TGroupTreeSnapshotTest, ALazyLoadThatFailsIsAProjectError)
{
    TBoxRecorder boxes;
    // No device 99: the library cannot find the project to load.
    EXPECT_THROW(TGroupTreeSnapshot::Load(*Host, 99, TGroupTreeSnapshot::TLoad::Lazy), TProjectError);
}

} // namespace
