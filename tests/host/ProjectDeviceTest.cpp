// Covers: TSqliteHost's project devices (DalGetDeviceData of a project's own
// device id), and the library's tree loads through them for a project that
// has no devices.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <list>
#include <map>
#include <string>

#include "BoxRecorder.h"
#include "EtsDeviceGrpAddrInfo.h"
#include "EtsDeviceParam.h"
#include "EtsGruppenAdressen.h"
#include "EtsMainGroup.h"
#include "EtsMiddleGroup.h"
#include "EtsSubGroup.h"
#include "HostError.h"
#include "HostFixture.h"
#include "ProjectJson.h"

namespace {

// Project 2 "Annex": group addresses only, no devices.
const char* const szAnnexJson = R"JSON({"format": "varnok-project", "version": 1,
  "project": {"id": 2, "name": "Annex"},
  "groupAddresses": [{"address": "5/1/9", "name": "Annex light", "id": 5019},
                     {"address": "0/0/1", "name": "Annex bell", "id": 1}]})JSON";

// "value name" of every sub group in iteration order.
std::string Subs(TEtsGruppenAdressen& tree)
{
    // Gives one string for the whole tree, such as "1 Annex bell;", so a test can compare content
    // and order at once or search for a name.
    std::string strSubs;
    for (TEtsMainGroup* pMain = tree.GetMainGroupFirst(); pMain; pMain = tree.GetMainGroupNext())
        for (TEtsMiddleGroup* pMiddle = pMain->GetMiddleGroupFirst(); pMiddle; pMiddle = pMain->GetMiddleGroupNext())
            for (TEtsSubGroup* pSub = pMiddle->GetSubGroupFirst(); pSub; pSub = pMiddle->GetSubGroupNext())
                strSubs += std::to_string(pSub->GetGrpAddr()) + " " + EtsRecordText(pSub->DalSubGroup.Name) + ";";
    return strSubs;
}

} // namespace

class ProjectDevice : public THostFixture {
protected:
    // The base class comes first because it provides Host, already holding project 1. The Annex is
    // then imported beside it, so these tests see one project with devices and one without.
    void SetUp() override
    {
        THostFixture::SetUp();
        ImportProjectJson(*Host, szAnnexJson);
    }
    TBoxRecorder Boxes;
};

TEST_F(ProjectDevice, RecordNamesTheProjectAndOnlyProjectsHaveOne)
{
    // A project device's id is -1 minus the project id, so project 2 has -3. The record is made up
    // from the project and carries the project's name as its own.
    const int32_t lAnnexDevice = TSqliteHost::ProjectDeviceId(2);
    DAL_DEVICE device{};
    ASSERT_EQ(Host->DalGetDeviceData(3, lAnnexDevice, -1, -1, -1, -1, &device), 0);
    EXPECT_EQ(int32_t{device.DeviceId}, lAnnexDevice);
    EXPECT_EQ(int32_t{device.ProjectId}, 2);
    EXPECT_EQ(EtsRecordText(device.Name), "Annex");

    // No project 3; -1 ("no id") and 0 ("no device") are nobody's.
    for (int32_t lId : {TSqliteHost::ProjectDeviceId(3), int32_t{-1}, int32_t{0}}) {
        SCOPED_TRACE(lId);
        // 4 is the answer for an id that has no record, as opposed to 0 for success.
        EXPECT_EQ(Host->DalGetDeviceData(3, lId, -1, -1, -1, -1, &device), 4);
    }
    // Real devices keep their ids, and a project device is never one of them.
    ASSERT_EQ(Host->DalGetDeviceData(3, 1, -1, -1, -1, -1, &device), 0);
    EXPECT_EQ(EtsRecordText(device.Name), "Actuator");
    // Project 1 has -2, so the ids begin below -1, which already means "no id".
    EXPECT_LT(TSqliteHost::ProjectDeviceId(1), -1);
    // The largest project id gives -1 - 2147483647 = -2147483648, which just fits into 32 bits.
    EXPECT_EQ(TSqliteHost::ProjectDeviceId(std::numeric_limits<int32_t>::max()), std::numeric_limits<int32_t>::min());
}

// The way back has to be -1 - id as well. Plain negation of the lowest int32_t would overflow,
// while -1 - (-2147483648) is 2147483647.
TEST_F(ProjectDevice, HighestProjectIdStillHasADevice)
{
    ImportProjectJson(*Host, R"({"format": "varnok-project", "version": 1,
                                 "project": {"id": 2147483647, "name": "Last"}})");
    DAL_DEVICE device{};
    ASSERT_EQ(Host->DalGetDeviceData(3, std::numeric_limits<int32_t>::min(), -1, -1, -1, -1, &device), 0);
    EXPECT_EQ(int32_t{device.ProjectId}, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(EtsRecordText(device.Name), "Last");
}

// -3 is the id of the Annex's own project device, so a real device may not take it. The header
// names project 2 as it already exists, which leaves the device as the reason for the refusal.
TEST_F(ProjectDevice, ADeviceIdThatAProjectDeviceHasIsRefused)
{
    EXPECT_THROW(ImportProjectJson(*Host, R"({"format": "varnok-project", "version": 1,
                                              "project": {"id": 2, "name": "Annex"},
                                              "devices": [{"id": -3, "name": "Impostor"}]})"),
                 THostError);
}

TEST_F(ProjectDevice, LibraryReadsTheTreeOfAProjectWithoutDevices)
{
    const int32_t lAnnexDevice = TSqliteHost::ProjectDeviceId(2);
    // 0/0/1 has the value 1 and 5/1/9 has 10240 + 256 + 9 = 10505. The bell comes first by number,
    // although the JSON lists it second.
    const std::string strExpected = std::to_string(1) + " Annex bell;" + std::to_string((5 << 11) | (1 << 8) | 9) +
                                    " Annex light;";
    TEtsGruppenAdressen full(Host.get(), lAnnexDevice);
    full.LoadAll(lAnnexDevice);
    // The tree was given only a device id, so the project was worked out from that id.
    EXPECT_EQ(full.lProjectId, 2);
    EXPECT_EQ(Subs(full), strExpected);

    // The lazy path starts without a device and gets the project device only with
    // LoadAllMainGroups, the same way as with a real device.
    TEtsGruppenAdressen lazy(Host.get(), 0);
    ASSERT_TRUE(lazy.LoadAllMainGroups(lAnnexDevice));
    ASSERT_TRUE(lazy.LoadMidSubGroups());
    EXPECT_EQ(Subs(lazy), strExpected);

    // The project device of project 1 reads project 1, not a device's tree.
    TEtsGruppenAdressen house(Host.get(), TSqliteHost::ProjectDeviceId(1));
    // Einlesen is one more way into the same load, here with a project device whose project also
    // has real devices.
    house.Einlesen(TSqliteHost::ProjectDeviceId(1));
    EXPECT_EQ(house.lProjectId, 1);
    // "Setpoint" is a name from project 1 and not in the Annex, so finding it shows that the right
    // project was read.
    EXPECT_NE(Subs(house).find("Setpoint"), std::string::npos);
    EXPECT_TRUE(Boxes.Boxes.empty());
}

TEST_F(ProjectDevice, HasNoParametersObjectsOrTables)
{
    // The map is not empty, so the empty tables below come from the missing links and not from
    // missing addresses.
    std::map<int32_t, uint16_t> addresses{{1, 1}, {5019, 0x2919}};
    TEtsDeviceParam device(Host.get(), TSqliteHost::ProjectDeviceId(2));
    EXPECT_EQ(device.ReadDeviceParameterInfo(0), 0);
    // Having no parameters is no error: the call answers 0 and leaves the pointer null, so 0 alone
    // does not promise that there is something to read.
    EXPECT_EQ(device.pDeviceParameterInfo, nullptr);
    TEtsDeviceGrpAddrInfo tables(&device, &addresses);
    // Each list starts with an entry, which shows that the calls clear the lists and do not just
    // add nothing to them.
    std::list<uint16_t> groupAddresses{7};
    std::list<uint16_t> associations{7};
    ASSERT_EQ(tables.GetDataForGrpAddrTabelle(groupAddresses), 0);
    ASSERT_EQ(tables.GetDataForVerbindungsTabelle(associations), 0);
    EXPECT_TRUE(groupAddresses.empty());
    EXPECT_TRUE(associations.empty());
    EXPECT_TRUE(Boxes.Boxes.empty());
}
