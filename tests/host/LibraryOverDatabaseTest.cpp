// The library driven by the database host: the group address tree loaded in
// full and lazily, group addresses created through the tree, a device's two
// tables, parameter values and the log file's place.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "BoxRecorder.h"
#include "EtsDeviceGrpAddrInfo.h"
#include "EtsDeviceParam.h"
#include "EtsGruppenAdressen.h"
#include "EtsLogFile.h"
#include "EtsMainGroup.h"
#include "EtsMiddleGroup.h"
#include "EtsSubGroup.h"
#include "HostFixture.h"

namespace {

// The tree as lines in iteration order: "main name", " middle name",
// "  sub value name id".
std::vector<std::string> TreeLines(TEtsGruppenAdressen& tree)
{
    // The ids of main and middle groups stay out of the lines; only a sub group's id is written,
    // so two loads must agree on which database record stands behind each address.
    std::vector<std::string> lines;
    // First and Next take no position, so the tree holds the place for its main groups and each
    // parent group holds it for its own children. A second walk over the same tree inside this one
    // would move the outer walk's place.
    for (TEtsMainGroup* pMain = tree.GetMainGroupFirst(); pMain; pMain = tree.GetMainGroupNext()) {
        // Brace initialisation refuses a narrowing conversion, so a record field wider than 32
        // bits would fail to compile here instead of being cut.
        lines.push_back(std::to_string(int32_t{pMain->DalMainGroup.MaingroupNumber}) + " " +
                        EtsRecordText(pMain->DalMainGroup.Name));
        for (TEtsMiddleGroup* pMiddle = pMain->GetMiddleGroupFirst(); pMiddle; pMiddle = pMain->GetMiddleGroupNext()) {
            lines.push_back(" " + std::to_string(int32_t{pMiddle->DalMiddleGroup.MiddlegroupNumber}) + " " +
                            EtsRecordText(pMiddle->DalMiddleGroup.Name));
            for (TEtsSubGroup* pSub = pMiddle->GetSubGroupFirst(); pSub; pSub = pMiddle->GetSubGroupNext())
                lines.push_back("  " + tree.GrpAddrString(int32_t{pSub->DalSubGroup.SubgroupId}) + " " +
                                EtsRecordText(pSub->DalSubGroup.Name) + " " +
                                std::to_string(int32_t{pSub->DalSubGroup.SubgroupId}));
        }
    }
    return lines;
}

// Uses the same walk as TreeLines, but keys the address value by sub group id. That is the form in
// which TEtsDeviceGrpAddrInfo takes the addresses when it turns a device's links into table
// entries.
std::map<int32_t, uint16_t> AddressMap(TEtsGruppenAdressen& tree)
{
    std::map<int32_t, uint16_t> addresses;
    for (TEtsMainGroup* pMain = tree.GetMainGroupFirst(); pMain; pMain = tree.GetMainGroupNext())
        for (TEtsMiddleGroup* pMiddle = pMain->GetMiddleGroupFirst(); pMiddle; pMiddle = pMain->GetMiddleGroupNext())
            for (TEtsSubGroup* pSub = pMiddle->GetSubGroupFirst(); pSub; pSub = pMiddle->GetSubGroupNext())
                addresses[int32_t{pSub->DalSubGroup.SubgroupId}] = pSub->GetGrpAddr();
    return addresses;
}

// Groups are ordered by number at each level. Main group 2 and the middle groups with nothing
// after the number have empty names, so their lines end in a space that the comparison needs.
const std::vector<std::string> ExpectedTree = {
    "1 Lighting", " 0 Ground", "  1/0/0 All off 1000", "  1/0/9 Corridor 1009",
    " 2 Upstairs", "  1/2/1 Hall 1201", "  1/2/5 Bath 1205",
    "2 ", " 1 ", "  2/1/4 Shutter up 2104",
    "3 Heating", " 0 ", "  3/0/7 Setpoint 3007",
};

} // namespace

// Boxes records the message boxes the library asks for while a test runs. GoogleTest builds a new
// fixture object for each test, so an empty list at the end speaks for that test alone.
class LibraryOverDatabase : public THostFixture {
protected:
    TBoxRecorder Boxes;
};

// Three ways of loading must end in the same lines: everything at once, main groups followed by
// middle and sub groups together, and one level at a time.
TEST_F(LibraryOverDatabase, FullAndLazyLoadsGiveTheSameTree)
{
    TEtsGruppenAdressen full(Host.get(), 1);
    full.LoadAll(1);
    EXPECT_EQ(TreeLines(full), ExpectedTree);

    // Built with device 0, which is no device, so the project has to come from the device passed
    // to LoadAllMainGroups.
    TEtsGruppenAdressen lazy(Host.get(), 0);
    ASSERT_TRUE(lazy.LoadAllMainGroups(2)) << "any device of the project will do";
    ASSERT_TRUE(lazy.LoadMidSubGroups());
    EXPECT_EQ(TreeLines(lazy), ExpectedTree);

    TEtsGruppenAdressen stepwise(Host.get(), 1);
    ASSERT_TRUE(stepwise.LoadAllMainGroups(1));
    ASSERT_TRUE(stepwise.LoadAllMiddleGroups());
    // The ids are gathered before any sub group is loaded, because LoadSubGroups changes the tree
    // while a walk would still rely on the place held inside it.
    std::vector<int32_t> middleIds;
    for (TEtsMainGroup* pMain = stepwise.GetMainGroupFirst(); pMain; pMain = stepwise.GetMainGroupNext())
        for (TEtsMiddleGroup* pMiddle = pMain->GetMiddleGroupFirst(); pMiddle; pMiddle = pMain->GetMiddleGroupNext())
            middleIds.push_back(int32_t{pMiddle->DalMiddleGroup.MiddlegroupId});
    for (int32_t lMiddleId : middleIds)
        EXPECT_TRUE(stepwise.LoadSubGroups(lMiddleId)) << lMiddleId;
    EXPECT_EQ(TreeLines(stepwise), ExpectedTree);
    EXPECT_TRUE(Boxes.Boxes.empty());
}

TEST_F(LibraryOverDatabase, CreatedGroupAddressesEnterTheTreeAndTheDatabase)
{
    TEtsGruppenAdressen tree(Host.get(), 1);
    ASSERT_TRUE(tree.LoadAllMainGroups(1));
    TEtsSubGroup* pSub = nullptr;
    ASSERT_TRUE(tree.CreateGroupAddress(pSub, 1, 2, 7, "Landing"));
    ASSERT_NE(pSub, nullptr);
    // 1/2/7 packs into 16 bits as 1 << 11 = 0x0800, 2 << 8 = 0x0200 and 7, together 0x0A07.
    EXPECT_EQ(pSub->GetGrpAddr(), 0x0A07);
    const int32_t lLandingId = pSub->DalSubGroup.SubgroupId;
    // Neither main group 6 nor its middle group 5 is in ExpectedTree, so this one call has to make
    // both parents as well as the sub group.
    ASSERT_TRUE(tree.CreateGroupAddress(pSub, 6, 5, 4, "New main group"));
    ASSERT_NE(pSub, nullptr);
    EXPECT_EQ(pSub->GetGrpAddr(), (6 << 11) | (5 << 8) | 4);
    // Cleared so that the check after the refused call shows that a failure leaves the caller's
    // pointer alone.
    pSub = nullptr;
    EXPECT_FALSE(tree.CreateGroupAddress(pSub, 1, 2, 5, "exists already"));
    EXPECT_EQ(pSub, nullptr);

    // A second tree reads everything from the database, so what it finds was stored there and not
    // just added to the first tree in memory.
    TEtsGruppenAdressen reloaded(Host.get(), 1);
    reloaded.LoadAll(1);
    const std::vector<std::string> lines = TreeLines(reloaded);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  1/2/7 Landing " + std::to_string(lLandingId)), lines.end());
    // Main group 6 has the highest number and so comes last. The 22 characters are two spaces,
    // "6/5/4", a space and the 14 of the name; the id after them is left out.
    EXPECT_EQ(lines.back().substr(0, 22), "  6/5/4 New main group");
}

TEST_F(LibraryOverDatabase, DeviceTablesComeFromItsLinks)
{
    TEtsGruppenAdressen tree(Host.get(), 1);
    tree.LoadAll(1);
    std::map<int32_t, uint16_t> addresses = AddressMap(tree);
    TEtsDeviceParam device(Host.get(), 1);
    TEtsDeviceGrpAddrInfo tables(&device, &addresses);
    std::list<uint16_t> groupAddresses, associations;
    ASSERT_EQ(tables.GetDataForGrpAddrTabelle(groupAddresses), 0);
    ASSERT_EQ(tables.GetDataForVerbindungsTabelle(associations), 0);
    // 1/0/9, 1/2/5, 3/0/7; 1/2/5 (flag 1) on object 0 first, then the flag-0
    // links: 1/0/9 on object 0 and 3/0/7 on object 5.
    EXPECT_EQ(groupAddresses, (std::list<uint16_t>{0x0809, 0x0A05, 0x1807}));
    // The high byte is the 1-based place in the address table, the low byte the object number.
    // 0x0200 is place 2 (1/2/5) on object 0, and 0x0305 is place 3 (3/0/7) on object 5.
    EXPECT_EQ(associations, (std::list<uint16_t>{0x0200, 0x0100, 0x0305}));

    TEtsDeviceParam sensor(Host.get(), 2);
    TEtsDeviceGrpAddrInfo empty(&sensor, &addresses);
    // groupAddresses still holds the three addresses of device 1, so an empty result also shows
    // that the call clears the list it is given.
    ASSERT_EQ(empty.GetDataForGrpAddrTabelle(groupAddresses), 0);
    EXPECT_TRUE(groupAddresses.empty());
    EXPECT_TRUE(Boxes.Boxes.empty());
}

TEST_F(LibraryOverDatabase, ParameterValuesWrittenByTheLibraryStay)
{
    {
        // The inner block ends this object before Host is replaced, since it was built on the raw
        // pointer to the old host.
        TEtsDeviceParam device(Host.get(), 1);
        ASSERT_EQ(device.SetDeviceParamData(int16_t{1}, 2), 0);
        int32_t lValue = 0;
        // The other parameter, looked up by name, must still be 0: the write by number touched one
        // value only.
        ASSERT_EQ(device.GetDeviceParamData(std::string("Channel B: function"), lValue), 0);
        EXPECT_EQ(lValue, 0);
    }
    // A newly opened host has to read the value from the file. The right-hand side is built before
    // the old host is released, so both are open on the same file for a moment.
    Host = std::make_unique<TSqliteHost>(strDbPath);
    TEtsDeviceParam device(Host.get(), 1);
    int32_t lValue = 0;
    ASSERT_EQ(device.GetDeviceParamData(int16_t{1}, lValue), 0);
    EXPECT_EQ(lValue, 2);
}

TEST_F(LibraryOverDatabase, TheLogFileLivesBesideTheDatabase)
{
    TEtsLogFile log(Host.get());
    // The file is named after the project, and the path is already set by the constructor, before
    // New() is called.
    EXPECT_EQ(log.strLogPath, std::filesystem::absolute(Dir.Path()).string() + "/Test House.log");
    ASSERT_TRUE(log.New());
    EXPECT_TRUE(std::filesystem::exists(Dir.File("Test House.log")));
}
