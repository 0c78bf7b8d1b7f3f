// The reads of the database host: sets, order, fields, names, result codes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "HostFixture.h"

namespace {

// Every record of one enumeration (mode 1, then 2 until it stops) and the
// final result.
template <class TRecord, class TCall>
std::vector<TRecord> Enumerate(TCall call, int32_t* pFinal = nullptr)
{
    std::vector<TRecord> records;
    TRecord record;
    int32_t lResult = call(1, &record);
    while (lResult == 0) {
        records.push_back(record);
        lResult = call(2, &record);
    }
    if (pFinal)
        *pFinal = lResult;
    return records;
}

} // namespace

class SqliteHostRead : public THostFixture {};

TEST_F(SqliteHostRead, GroupSetsComeInIdOrderWithNumbersAndNames)
{
    int32_t lFinal = 0;
    const auto mains = Enumerate<DAL_MAINGROUP>(
        [&](int32_t mode, DAL_MAINGROUP* p) { return Host->DalGetMaingroupData(mode, -1, 1, p); }, &lFinal);
    EXPECT_EQ(lFinal, 4);
    std::vector<std::string> seen;
    for (const DAL_MAINGROUP& main : mains)
        seen.push_back(std::to_string(int32_t{main.MaingroupId}) + ":" + std::to_string(int32_t{main.MaingroupNumber}) +
                       ":" + EtsRecordText(main.Name));
    EXPECT_EQ(seen, (std::vector<std::string>{"10:1:Lighting", "30:3:Heating", "31:2:"}));

    const auto middles = Enumerate<DAL_MIDDLEGROUP>(
        [&](int32_t mode, DAL_MIDDLEGROUP* p) { return Host->DalGetMiddlegroupData(mode, -1, 10, p); });
    ASSERT_EQ(middles.size(), 2u);
    EXPECT_EQ(int32_t{middles[0].MiddlegroupId}, 100);
    EXPECT_EQ(int32_t{middles[0].MaingroupId}, 10);
    EXPECT_EQ(int32_t{middles[1].MiddlegroupNumber}, 2);
    EXPECT_EQ(EtsRecordText(middles[1].Name), "Upstairs");

    const auto subs = Enumerate<DAL_SUBGROUP>(
        [&](int32_t mode, DAL_SUBGROUP* p) { return Host->DalGetSubgroupData(mode, -1, 120, p); });
    ASSERT_EQ(subs.size(), 2u);
    EXPECT_EQ(int32_t{subs[0].SubgroupId}, 1201);
    EXPECT_EQ(int32_t{subs[0].SubgroupNumber}, 1);
    EXPECT_EQ(int32_t{subs[0].MiddlegroupId}, 120);
    EXPECT_EQ(EtsRecordText(subs[1].Name), "Bath");
}

TEST_F(SqliteHostRead, DeviceRecordsCarryTheirFields)
{
    DAL_DEVICE device;
    ASSERT_EQ(Host->DalGetDeviceData(3, 1, -1, -1, -1, -1, &device), 0);
    EXPECT_EQ(int32_t{device.DeviceId}, 1);
    EXPECT_EQ(int32_t{device.ProjectId}, 1);
    EXPECT_EQ(EtsRecordText(device.Name), "Actuator");

    const auto params = Enumerate<DAL_DEVICE_PARAM>(
        [&](int32_t mode, DAL_DEVICE_PARAM* p) { return Host->DalGetDeviceParamData(mode, -1, 1, p); });
    ASSERT_EQ(params.size(), 2u);
    EXPECT_EQ(int32_t{params[1].DeviceParameterId}, 10002);
    EXPECT_EQ(int32_t{params[1].ParameterId}, 2);
    EXPECT_EQ(int32_t{params[0].ValueLong}, 1);
    EXPECT_EQ(EtsRecordText(params[1].ValueString), "abc");

    DAL_PARAMETER parameter;
    ASSERT_EQ(Host->DalGetParameterData(3, 2, -1, -1, &parameter), 0);
    EXPECT_EQ(EtsRecordText(parameter.ParameterName), "Channel B: function");
    EXPECT_EQ(int16_t{parameter.ParameterNumber}, 2);
    EXPECT_EQ(int32_t{parameter.CommObjectKey}, 200);

    const auto comms = Enumerate<DAL_COMM_OBJECT>(
        [&](int32_t mode, DAL_COMM_OBJECT* p) { return Host->DalGetCommunicationObjectData(mode, -1, 100, -1, p); });
    ASSERT_EQ(comms.size(), 2u);
    EXPECT_EQ(int32_t{comms[1].CommObjectId}, 1001);
    EXPECT_EQ(int32_t{comms[1].ParameterValue}, 2);
    EXPECT_EQ(int{comms[1].ObjectNumber}, 1);
    EXPECT_EQ(EtsRecordText(comms[1].Name), "A: dim");

    const auto objects = Enumerate<DAL_DEVICE_OBJECT>(
        [&](int32_t mode, DAL_DEVICE_OBJECT* p) { return Host->DalGetDeviceObjectData(mode, -1, 1, p); });
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(int32_t{objects[1].DeviceObjectId}, 20002);
    EXPECT_EQ(int32_t{objects[1].CommObjectId}, 2000);
    EXPECT_EQ(int16_t{objects[1].ObjectNumber}, 5);
    EXPECT_EQ(uint16_t{objects[0].ObjectFlag}, 1);
    EXPECT_EQ(uint16_t{objects[1].ObjectFlag}, 0);

    const auto links = Enumerate<DAL_SUB_TO_OBJECT>(
        [&](int32_t mode, DAL_SUB_TO_OBJECT* p) { return Host->DalGetSubgroupToObjectData(mode, -1, -1, 20001, p); });
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(int32_t{links[0].SubgroupId}, 1205);
    EXPECT_EQ(uint16_t{links[0].LinkFlag}, 1);
    EXPECT_EQ(int32_t{links[1].SubgroupId}, 1009);
    EXPECT_EQ(uint16_t{links[1].LinkFlag}, 0);
}
