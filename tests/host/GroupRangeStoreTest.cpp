// TGroupRangeStore on the test project: the reads of a place, and the
// whole-group changes read back through the host's records (ids kept, links
// following).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GroupRangeStore.h"
#include "HostFixture.h"
#include "SqliteTransaction.h"

namespace {

// Gives the tests short reads of the state after a change. IdsAt and TextOf go through the store
// itself, while LinksOf asks the host, so links are confirmed by a second route.
class GroupRangeStore : public THostFixture {
protected:
    std::vector<int32_t> IdsAt(const char* szPlace)
    {
        // A text that does not parse would end up as a null place, just like a null szPlace, and
        // return the addresses of the whole project. The places in the tests must therefore be
        // valid.
        const std::optional<TGroupAddressText> place =
            szPlace ? TGroupAddressText::Parse(szPlace, true) : std::nullopt;
        std::vector<int32_t> ids;
        for (const TStoredAddress& address : Store().Addresses(1, place ? &*place : nullptr))
            ids.push_back(address.lId);
        return ids;
    }
    std::string TextOf(int32_t lSubGroupId)
    {
        // Searches the whole project by id, because the address is what the tests change and the
        // id is what must survive.
        for (const TStoredAddress& address : Store().Addresses(1, nullptr))
            if (address.lId == lSubGroupId)
                return address.Address.ToString();
        return "gone";
    }
    // The sub group ids a device object links, as the host serves them.
    std::vector<int32_t> LinksOf(int32_t lDeviceObjectId)
    {
        std::vector<int32_t> ids;
        DAL_SUB_TO_OBJECT link;
        // The first pass asks with mode 1, every later one with mode 2, until the host returns
        // something other than 0.
        for (int32_t mode = 1; Host->DalGetSubgroupToObjectData(mode, 0, 0, lDeviceObjectId, &link) == 0; mode = 2)
            ids.push_back(int32_t{link.SubgroupId});
        return ids;
    }
    // Built anew for each call on the host's own connection, so its changes belong to the
    // transaction a test has opened there.
    TGroupRangeStore Store() { return TGroupRangeStore(Host->Database()); }
};

TEST_F(GroupRangeStore, AddressesOfEachKindOfPlaceInAddressOrder)
{
    struct TCase {
        const char* szPlace;
        std::vector<int32_t> Ids;
    };
    // A place that does not exist, such as 1/2/6 or main group 7, gives an empty list and no
    // error.
    const std::vector<TCase> cases = {
        {nullptr, {1000, 1009, 1201, 1205, 2104, 3007}},
        {"1/-/-", {1000, 1009, 1201, 1205}},
        {"1/-", {1000, 1009, 1201, 1205}},
        {"1/2/-", {1201, 1205}},
        {"1/2/5", {1205}},
        {"1/2/6", {}},
        {"7/-/-", {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.szPlace ? c.szPlace : "project");
        EXPECT_EQ(IdsAt(c.szPlace), c.Ids);
    }
}

// The reads go by the tables' ids, not their indexes: rows whose ids do not
// follow the address order still come in address order, each address once,
// and another project's addresses never.
TEST_F(GroupRangeStore, AddressesWhoseIdsDoNotFollowTheirOrder)
{
    Host->Database().Exec("INSERT INTO sub_groups (id, middle_group_id, number, name) VALUES (5, 120, 7, 'Low id'),"
                          " (9000, 100, 3, 'High id');"
                          "INSERT INTO projects (id, name) VALUES (2, 'Other');"
                          "INSERT INTO main_groups (id, project_id, number) VALUES (40, 2, 1);"
                          "INSERT INTO middle_groups (id, main_group_id, number) VALUES (400, 40, 2);"
                          "INSERT INTO sub_groups (id, middle_group_id, number) VALUES (4, 400, 6)",
                          "adding addresses");
    EXPECT_EQ(IdsAt(nullptr), (std::vector<int32_t>{1000, 9000, 1009, 1201, 1205, 5, 2104, 3007}));
    EXPECT_EQ(IdsAt("1/2/-"), (std::vector<int32_t>{1201, 1205, 5}));
    EXPECT_EQ(IdsAt("1/2/7"), (std::vector<int32_t>{5}));
    const TGroupAddressText middle = *TGroupAddressText::Parse("1/2/-", true);
    std::vector<uint16_t> values = Store().AddressValues(1, &middle);
    std::sort(values.begin(), values.end());
    EXPECT_EQ(values, (std::vector<uint16_t>{0x0A01, 0x0A05, 0x0A07}));
}

TEST_F(GroupRangeStore, UsesNameTheDeviceAndTheObject)
{
    const TGroupAddressText main = *TGroupAddressText::Parse("1/-/-", true);
    const std::vector<TStoredUse> uses = Store().Uses(1, &main);
    ASSERT_EQ(uses.size(), 2u);
    EXPECT_EQ(uses[0].Address.ToString(), "1/0/9");
    EXPECT_EQ(uses[1].Address.ToString(), "1/2/5");
    EXPECT_EQ(uses[1].lDeviceId, 1);
    EXPECT_EQ(uses[1].strDeviceName, "Actuator");
    EXPECT_EQ(uses[1].lDeviceObjectId, 20001);
    EXPECT_EQ(uses[1].lObjectNumber, 0);
    EXPECT_EQ(uses[1].strObjectName, "A: switch");
    EXPECT_EQ(uses[1].lFlag, 1);
    // The third use lies outside main group 1, so the two above also show that the place limits
    // the result.
    EXPECT_EQ(Store().Uses(1, nullptr).size(), 3u);
}

TEST_F(GroupRangeStore, MovingAMainGroupKeepsItsIdsAndLinks)
{
    TSqliteTransaction transaction(Host->Database());
    Store().Move(TGroupLevel::Main, 10, 1, 5);
    transaction.Commit();
    // Sub group 1205 was 1/2/5: only the main number changes, and the device object still links
    // the same ids in the same order.
    EXPECT_EQ(TextOf(1205), "5/2/5");
    EXPECT_EQ(TextOf(1009), "5/0/9");
    EXPECT_EQ(LinksOf(20001), (std::vector<int32_t>{1205, 1009}));
}

TEST_F(GroupRangeStore, MergingAMainGroupJoinsSharedMiddleGroupsAndMovesTheRest)
{
    TSqliteTransaction transaction(Host->Database());
    Store().Merge(TGroupLevel::Main, 10, 30); // main 1 into main 3: both have middle 0
    transaction.Commit();
    EXPECT_EQ(TextOf(1000), "3/0/0");
    EXPECT_EQ(TextOf(1009), "3/0/9");
    EXPECT_EQ(TextOf(3007), "3/0/7");
    EXPECT_EQ(TextOf(1205), "3/2/5");
    EXPECT_FALSE(Store().Group(1, *TGroupAddressText::Parse("1/-/-", true)));
    // Middle group 2 existed only under main 1, so it moves over whole and keeps its id 120 and
    // its name. Middle group 0 existed under both, so its addresses 1000 and 1009 joined 3007
    // under main 3.
    const std::optional<TStoredGroup> middle = Store().Group(1, *TGroupAddressText::Parse("3/2/-", true));
    ASSERT_TRUE(middle);
    EXPECT_EQ(middle->lId, 120);
    EXPECT_EQ(middle->strName, "Upstairs");
    EXPECT_EQ(LinksOf(20001), (std::vector<int32_t>{1205, 1009}));
}

TEST_F(GroupRangeStore, DeleteNeedsTheLinksGoneFirst)
{
    {
        // The block ends this transaction without a commit before the next one is opened.
        TSqliteTransaction transaction(Host->Database());
        EXPECT_THROW(Store().Delete(TGroupLevel::Main, 10), THostError) << "links to 1/0/9 and 1/2/5 remain";
    }
    TSqliteTransaction transaction(Host->Database());
    // Middle group 120 is 1/2, so only the link to 1205 goes. The link of the same object to 1009
    // and the one of object 20002 must stay.
    Store().Unlink(TGroupLevel::Middle, 120);
    Store().Delete(TGroupLevel::Middle, 120);
    transaction.Commit();
    EXPECT_EQ(IdsAt("1/-/-"), (std::vector<int32_t>{1000, 1009}));
    EXPECT_EQ(LinksOf(20001), (std::vector<int32_t>{1009}));
    EXPECT_EQ(LinksOf(20002), (std::vector<int32_t>{3007}));
}

} // namespace
