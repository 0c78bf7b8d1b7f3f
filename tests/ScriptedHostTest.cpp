// The scripted host double itself: enumeration, by-id reads, injection and
// the call log that every other test relies on.
#include <gtest/gtest.h>

#include "ScriptedHost.h"

// Checks the scripted host on its own, since the other tests draw conclusions from its answers and
// its log. Rows are added to its tables, then read back by enumeration or by id, with results
// forced by position or through OnCall. Reads answer 0 for a record and 4 for none, whereas the
// value setters answer nonzero for success and 0 for failure.
TEST(ScriptedHost, EnumeratesOnlyTheRowsOfTheParentInTableOrder)
{
    TScriptedHost host;
    host.AddSubGroup(20, 1, 5);
    host.AddSubGroup(21, 2, 6);
    host.AddSubGroup(20, 3, 7);
    DAL_SUBGROUP record;
    // The first argument selects the step: 1 starts at the parent's first row, 2 goes on to the
    // next, 3 reads by id. Repeating step 2 therefore moves from id 3 to the end, 4.
    ASSERT_EQ(host.DalGetSubgroupData(1, -1, 20, &record), 0);
    EXPECT_EQ(int32_t{record.SubgroupId}, 1);
    ASSERT_EQ(host.DalGetSubgroupData(2, -1, 20, &record), 0);
    EXPECT_EQ(int32_t{record.SubgroupId}, 3);
    EXPECT_EQ(host.DalGetSubgroupData(2, -1, 20, &record), 4);
    ASSERT_EQ(host.DalGetSubgroupData(3, 2, -1, &record), 0);
    EXPECT_EQ(int32_t{record.SubgroupNumber}, 6);
    EXPECT_EQ(host.DalGetSubgroupData(3, 99, -1, &record), 4);
}

TEST(ScriptedHost, InjectedResultsFillNoRecordAndAreLogged)
{
    TScriptedHost host;
    host.AddMainGroup(1, 100, 3);
    host.AddMainGroup(1, 101, 4);
    host.InjectResult("DalGetMaingroupData", 2, 7);
    // Counts calls of every operation, while InjectResult counts those of the named one. Calls 2
    // and 3 are forced here.
    host.InjectAtCall(3, -1);
    DAL_MAINGROUP record{};
    EXPECT_EQ(host.DalGetMaingroupData(1, -1, 1, &record), 0);
    // A marker that the forced answer must leave in place.
    record.MaingroupId = 55;
    EXPECT_EQ(host.DalGetMaingroupData(2, -1, 1, &record), 7);
    EXPECT_EQ(int32_t{record.MaingroupId}, 55);
    EXPECT_EQ(host.DalGetMaingroupData(2, -1, 1, &record), -1);
    EXPECT_EQ(host.Trace(), (std::vector<std::string>{"DalGetMaingroupData(1, -1, 1) -> 0",
                                                      "DalGetMaingroupData(2, -1, 1) -> 7",
                                                      "DalGetMaingroupData(2, -1, 1) -> -1"}));
}

TEST(ScriptedHost, OnCallAnswersFirst)
{
    TScriptedHost host;
    host.OnCall = [](const THostCall& call) -> std::optional<int32_t> {
        // The setter is answered with 0 before it reaches the table, so the parameter keeps its
        // value 1.
        if (call.strOperation == "CoSetDeviceParameterValueLong")
            return 0;
        return std::nullopt;
    };
    host.AddDeviceParam(7, 70, 700, 1);
    EXPECT_EQ(host.CoSetDeviceParameterValueLong(70, 5, false, false), 0);
    EXPECT_EQ(int32_t{host.DeviceParams[0].Record.ValueLong}, 1);
}

TEST(ScriptedHost, CreateGroupAddressMakesMissingLevelsAndRefusesDuplicates)
{
    TScriptedHost host;
    const int32_t lId = host.CoCreateGroupAddress(1, 2, 3, 4, "New", false, false);
    EXPECT_EQ(lId, 10000);
    EXPECT_EQ(host.MainGroups.size(), 1u);
    EXPECT_EQ(host.MiddleGroups.size(), 1u);
    ASSERT_EQ(host.SubGroups.size(), 1u);
    EXPECT_EQ(EtsRecordText(host.SubGroups[0].Record.Name), "New");
    // The same address again is refused with -1 and no second id is given.
    EXPECT_EQ(host.CoCreateGroupAddress(1, 2, 3, 4, "Again", false, false), -1);
    EXPECT_EQ(host.Calls[0].ToString(), "CoCreateGroupAddress(1, 2, 3, 4, 0, 0, \"New\") -> 10000");
}

TEST(ScriptedHost, ProfileAndSettersActLikeAHost)
{
    TScriptedHost host;
    std::string strValue = "kept";
    // With nothing stored, the default is not copied into the variable.
    EXPECT_FALSE(host.ProfileRead("S", "K", "d", strValue));
    EXPECT_EQ(strValue, "kept");
    EXPECT_TRUE(host.ProfileWrite("S", "K", "42"));
    EXPECT_TRUE(host.ProfileRead("S", "K", "d", strValue));
    EXPECT_EQ(strValue, "42");
    host.AddDeviceParam(7, 70, 700, 1, "old");
    EXPECT_NE(host.CoSetDeviceParameterValueString(70, "new", false, false), 0);
    EXPECT_EQ(EtsRecordText(host.DeviceParams[0].Record.ValueString), "new");
    EXPECT_EQ(host.CoSetDeviceParameterValueString(71, "x", false, false), 0);
}
