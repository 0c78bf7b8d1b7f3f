// TProjectTables, TDeviceTables and TAddressUses over the host tests' small
// project: a device's two tables with names, every link of an address, and a
// device that fails without stopping the others.
#include <string>
#include <vector>

#include "AddressUses.h"
#include "BoxHolder.h"
#include "BoxRecorder.h"
#include "BrokenProject.h"
#include "HostFixture.h"
#include "ProjectJson.h"
#include "ProjectTables.h"

namespace {

// Records what the layer asks of the boxes: "H" for Hold, "S"/"D" for a
// release that shows or drops them.
class THoldLog : public TBoxHolder {
public:
    void Hold() override { strLog += "H"; }
    void Release(bool bShow) override { strLog += bShow ? "S" : "D"; }
    // Grows by one letter a call, so the order of the calls is compared as well as their number.
    std::string strLog;
};

// Packs a three-level address with main from bit 11 up, middle in bits 8 to 10 and sub in the low
// 8 bits: Value(1, 2, 5) is 2048 + 512 + 5 = 2565. Nothing is masked, so a middle above 7 or a sub
// above 255 would run into the part above it.
constexpr uint16_t Value(int iMain, int iMiddle, int iSub)
{
    return static_cast<uint16_t>((iMain << 11) | (iMiddle << 8) | iSub);
}

class TProjectTablesTest : public THostFixture {
protected:
    TProjectTables Tables(int32_t lProjectId, TDeviceTables::TScope scope, TBoxHolder* pBoxes = nullptr)
    {
        return TProjectTables(*Host, TSqliteHost::ProjectDeviceId(lProjectId), Host->Devices(lProjectId), scope,
                              pBoxes);
    }
};

TEST_F(TProjectTablesTest, ADevicesTablesCarryAddressesNamesAndGroupNumbers)
{
    const TProjectTables project = Tables(1, TDeviceTables::TScope::BothTables);
    ASSERT_EQ(project.Devices.size(), 2u);
    EXPECT_EQ(project.FailedCount(), 0u);
    ASSERT_TRUE(project.Devices[0].Tables);
    const TDeviceTables& tables = *project.Devices[0].Tables;

    std::string strGroups;
    for (const TGroupAddressRow& row : tables.GroupAddresses)
        strGroups += std::to_string(row.uGroupNumber) + " " + std::to_string(row.wGrpAddr) + " " + row.strName + "\n";
    // Group numbers count from 1 in ascending order of the address value: 2057 for 1/0/9, 2565 for
    // 1/2/5 and 6151 for 3/0/7.
    EXPECT_EQ(strGroups, "1 " + std::to_string(Value(1, 0, 9)) + " Corridor\n" +
                             "2 " + std::to_string(Value(1, 2, 5)) + " Bath\n" +
                             "3 " + std::to_string(Value(3, 0, 7)) + " Setpoint\n");

    std::string strAssociations;
    for (const TAssociationRow& row : tables.Associations)
        strAssociations += std::to_string(row.uGroupNumber) + ":" + std::to_string(row.uObjectNumber) + " " +
                           row.strGroupAddressName + " / " + row.strObjectName + "\n";
    // Rows follow the objects and, within an object, its links in their own order, not the group
    // numbers: object 0 links Bath (2) before Corridor (1), so 2:0 precedes 1:0.
    EXPECT_EQ(strAssociations, "2:0 Bath / A: switch\n1:0 Corridor / A: switch\n3:5 Setpoint / B: status\n");

    ASSERT_EQ(tables.Objects.size(), 2u);
    EXPECT_EQ(tables.Objects[0].lDeviceObjectId, 20001);
    ASSERT_EQ(tables.Objects[0].Links.size(), 2u);
    EXPECT_EQ(tables.Objects[0].Links[0].lSubGroupId, 1205);
    EXPECT_EQ(tables.Objects[0].Links[0].uGroupNumber, 2u);

    // A device with no group addresses still has tables, only empty ones; missing Tables mean that
    // the device failed.
    ASSERT_TRUE(project.Devices[1].Tables);
    EXPECT_TRUE(project.Devices[1].Tables->GroupAddresses.empty());
}

TEST_F(TProjectTablesTest, UsesOfAnAddressAreTheLinksToItsSubGroup)
{
    const TProjectTables project = Tables(1, TDeviceTables::TScope::GroupAddressTable);
    EXPECT_TRUE(project.Devices[0].Tables->Associations.empty()); // not asked for

    const std::optional<TAddressUses> bath = TAddressUses::Find(project, Value(1, 2, 5));
    ASSERT_TRUE(bath);
    EXPECT_EQ(bath->pSubGroup->lId, 1205);
    ASSERT_EQ(bath->Uses.size(), 1u);
    EXPECT_EQ(bath->Uses[0].pDevice->lDeviceId, 1);
    EXPECT_EQ(bath->Uses[0].Object.uObjectNumber, 0u);
    EXPECT_EQ(bath->Uses[0].Link.wLinkFlag, 1);
    EXPECT_EQ(bath->Uses[0].Link.uGroupNumber, 2u);

    const std::optional<TAddressUses> unused = TAddressUses::Find(project, Value(2, 1, 4));
    ASSERT_TRUE(unused);
    EXPECT_EQ(unused->pSubGroup->strName, "Shutter up");
    EXPECT_TRUE(unused->Uses.empty());
    EXPECT_FALSE(TAddressUses::Find(project, Value(7, 7, 7)));
}

TEST_F(TProjectTablesTest, ADeviceThatFailsIsNamedAndTheOthersAreComputed)
{
    ImportProjectJson(*Host, szBrokenJson);
    TBoxRecorder boxes;
    THoldLog holds;
    const TProjectTables project = Tables(2, TDeviceTables::TScope::BothTables, &holds);
    ASSERT_EQ(project.Devices.size(), 2u);
    EXPECT_EQ(project.FailedCount(), 1u);
    EXPECT_FALSE(project.Devices[0].Tables);
    EXPECT_NE(project.Devices[0].strFailure.find("device 60"), std::string::npos) << project.Devices[0].strFailure;
    EXPECT_TRUE(project.Devices[1].Tables);
    EXPECT_EQ(holds.strLog, "HSHD"); // the failed device's boxes shown, the other's dropped

    // Uses skip the device that failed.
    const std::optional<TAddressUses> light = TAddressUses::Find(project, Value(1, 0, 1));
    // The address itself is found although a device failed; only its uses are missing.
    ASSERT_TRUE(light);
    EXPECT_TRUE(light->Uses.empty());
}

TEST_F(TProjectTablesTest, AssociationsWhereNumberedFailOnlyWhereTheGroupAddressTableFails)
{
    ImportProjectJson(*Host, szBrokenJson);
    // Project 1 has no failing device and project 2 has one, so both outcomes are compared.
    for (int32_t lProjectId : {1, 2}) {
        const TProjectTables both = Tables(lProjectId, TDeviceTables::TScope::BothTables);
        const TProjectTables groups = Tables(lProjectId, TDeviceTables::TScope::GroupAddressTable);
        // The two other scopes serve as the measure: groups for the failure text, both for whether
        // tables exist and for their rows.
        const TProjectTables numbered = Tables(lProjectId, TDeviceTables::TScope::BothWhereNumbered);
        ASSERT_EQ(numbered.Devices.size(), both.Devices.size());
        for (size_t d = 0; d < numbered.Devices.size(); ++d) {
            const TProjectTables::TDeviceEntry& entry = numbered.Devices[d];
            EXPECT_EQ(entry.strFailure, groups.Devices[d].strFailure);
            // Both sides must agree before either is dereferenced; past the continue below both
            // are known to hold tables.
            ASSERT_EQ(bool(entry.Tables), bool(both.Devices[d].Tables));
            if (!entry.Tables)
                continue;
            EXPECT_EQ(entry.Tables->strAssociationFailure, "");
            EXPECT_EQ(entry.Tables->GroupAddresses.size(), both.Devices[d].Tables->GroupAddresses.size());
            // Equal sizes are asserted because the loop indexes both lists with a.
            ASSERT_EQ(entry.Tables->Associations.size(), both.Devices[d].Tables->Associations.size());
            for (size_t a = 0; a < entry.Tables->Associations.size(); ++a)
                EXPECT_EQ(entry.Tables->Associations[a].uGroupNumber,
                          both.Devices[d].Tables->Associations[a].uGroupNumber);
        }
    }
}

} // namespace
