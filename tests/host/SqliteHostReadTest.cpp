// The reads of the database host: sets, order, fields, names, result codes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>


#include "HostFixture.h"
#include "SqliteTransaction.h"

namespace {

// Every record of one enumeration (mode 1, then 2 until it stops) and the
// final result.
template <class TRecord, class TCall>
std::vector<TRecord> Enumerate(TCall call, int32_t* pFinal = nullptr)
{
    // The loop runs until the first answer that isn't 0, so the end of the set (4) and a failure
    // (1) both stop it. Only pFinal tells them apart; a caller that leaves it null has to check
    // the number of records instead.
    std::vector<TRecord> records;
    TRecord record;
    int32_t lResult = call(1, &record);
    while (lResult == 0) {
        // The one record is filled again by the next call, so it has to be copied into the vector
        // before mode 2 runs.
        records.push_back(record);
        lResult = call(2, &record);
    }
    if (pFinal)
        *pFinal = lResult;
    return records;
}

} // namespace

// gtest builds a new fixture object for each test, and SetUp imports the project anew. A test may
// therefore add groups or drop a table without the others seeing it.
class SqliteHostRead : public THostFixture {};

// The sample project lists its groups out of id order, so these expectations tell id order from
// import order. Main group 30 has number 3 and 31 has number 2, which also rules out an order by
// number.
TEST_F(SqliteHostRead, GroupSetsComeInIdOrderWithNumbersAndNames)
{
    int32_t lFinal = 0;
    const auto mains = Enumerate<DAL_MAINGROUP>(
        [&](int32_t mode, DAL_MAINGROUP* p) { return Host->DalGetMaingroupData(mode, -1, 1, p); }, &lFinal);
    // 4 says the set was read to its end; 1 here would mean the list below was cut short by a
    // failure.
    EXPECT_EQ(lFinal, 4);
    std::vector<std::string> seen;
    for (const DAL_MAINGROUP& main : mains)
        seen.push_back(std::to_string(int32_t{main.MaingroupId}) + ":" + std::to_string(int32_t{main.MaingroupNumber}) +
                       ":" + EtsRecordText(main.Name));
    // The project text lists 30 before 10. Main group 31 isn't listed there at all: importing the
    // address 2/1/4 makes it, with number 2 and an empty name, which is why nothing follows the
    // last colon.
    EXPECT_EQ(seen, (std::vector<std::string>{"10:1:Lighting", "30:3:Heating", "31:2:"}));

    const auto middles = Enumerate<DAL_MIDDLEGROUP>(
        [&](int32_t mode, DAL_MIDDLEGROUP* p) { return Host->DalGetMiddlegroupData(mode, -1, 10, p); });
    ASSERT_EQ(middles.size(), 2u);
    // The braces make a temporary of the named type and refuse a narrowing conversion, so a field
    // that became wider than the test expects would stop the build rather than be cut here.
    EXPECT_EQ(int32_t{middles[0].MiddlegroupId}, 100);
    EXPECT_EQ(int32_t{middles[0].MaingroupId}, 10);
    EXPECT_EQ(int32_t{middles[1].MiddlegroupNumber}, 2);
    EXPECT_EQ(EtsRecordText(middles[1].Name), "Upstairs");

    // Parent 120 lists Bath (1205) before Hall (1201) in the project; the read gives 1201 first.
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

    // A parameter definition is found by its id alone, with -1 in the places of the other keys.
    DAL_PARAMETER parameter;
    ASSERT_EQ(Host->DalGetParameterData(3, 2, -1, -1, &parameter), 0);
    EXPECT_EQ(EtsRecordText(parameter.ParameterName), "Channel B: function");
    EXPECT_EQ(int16_t{parameter.ParameterNumber}, 2);
    EXPECT_EQ(int32_t{parameter.CommObjectKey}, 200);

    // Key 100 selects the communication objects 1000 and 1001; 2000 has key 200 and must stay out.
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

    // Links aren't sorted by sub group: 1205 comes before 1009, as in the project text. The second
    // link is given there as the address 1/0/9 without a flag, so it has to be resolved to the id
    // 1009 and read with flag 0.
    const auto links = Enumerate<DAL_SUB_TO_OBJECT>(
        [&](int32_t mode, DAL_SUB_TO_OBJECT* p) { return Host->DalGetSubgroupToObjectData(mode, -1, -1, 20001, p); });
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(int32_t{links[0].SubgroupId}, 1205);
    EXPECT_EQ(uint16_t{links[0].LinkFlag}, 1);
    EXPECT_EQ(int32_t{links[1].SubgroupId}, 1009);
    EXPECT_EQ(uint16_t{links[1].LinkFlag}, 0);
}

// One read call with its expected answer; the calls of a row run in order on
// one host, so a row can script a whole conversation.
struct TReadStep {
    const char* szWhat;
    std::function<int32_t(TSqliteHost&)> Call;
    int32_t lExpected;
};

// The codes expected here are 0 for a record delivered, 4 for no record or no further one, and 1
// for a call that is refused.
TEST_F(SqliteHostRead, ResultCodesFollowTheReadScheme)
{
    // The steps capture these records by reference, so they must be declared before the table and
    // outlive its calls.
    DAL_SUBGROUP sub;
    DAL_MAINGROUP main;
    DAL_DEVICE device;
    DAL_PARAMETER parameter;
    // The first rows depend on each other. Parent 120 has two sub groups: mode 1 takes 1201, the
    // mode 3 read of 3007 must not move the cursor, and mode 2 takes 1205. Asking for parent 100
    // then answers 1 but leaves the set of 120 in place, so the next mode 2 for 120 answers 4, and
    // so does a repeat. Moving or inserting a row here changes what the following ones should
    // expect.
    const std::vector<TReadStep> steps = {
        {"mode 2 before any mode 1", [&](TSqliteHost& h) { return h.DalGetSubgroupData(2, -1, 120, &sub); }, 1},
        {"mode 1 of a set", [&](TSqliteHost& h) { return h.DalGetSubgroupData(1, -1, 120, &sub); }, 0},
        {"mode 3 meanwhile", [&](TSqliteHost& h) { return h.DalGetSubgroupData(3, 3007, -1, &sub); }, 0},
        {"mode 2 goes on", [&](TSqliteHost& h) { return h.DalGetSubgroupData(2, -1, 120, &sub); }, 0},
        {"mode 2 for another parent", [&](TSqliteHost& h) { return h.DalGetSubgroupData(2, -1, 100, &sub); }, 1},
        {"mode 2 at the end", [&](TSqliteHost& h) { return h.DalGetSubgroupData(2, -1, 120, &sub); }, 4},
        {"mode 2 after the end", [&](TSqliteHost& h) { return h.DalGetSubgroupData(2, -1, 120, &sub); }, 4},
        {"mode 1 of an empty set", [&](TSqliteHost& h) { return h.DalGetSubgroupData(1, -1, 999, &sub); }, 4},
        {"mode 3 unknown id", [&](TSqliteHost& h) { return h.DalGetSubgroupData(3, 4711, -1, &sub); }, 4},
        {"mode 3 in its parent", [&](TSqliteHost& h) { return h.DalGetSubgroupData(3, 1205, 120, &sub); }, 0},
        {"mode 3 in another parent", [&](TSqliteHost& h) { return h.DalGetSubgroupData(3, 1205, 100, &sub); }, 4},
        {"unknown mode", [&](TSqliteHost& h) { return h.DalGetMaingroupData(7, -1, 1, &main); }, 1},
        {"null record", [&](TSqliteHost& h) { return h.DalGetMaingroupData(1, -1, 1, nullptr); }, 1},
        {"device by id", [&](TSqliteHost& h) { return h.DalGetDeviceData(3, 2, -1, -1, -1, -1, &device); }, 0},
        {"device unknown", [&](TSqliteHost& h) { return h.DalGetDeviceData(3, 9, -1, -1, -1, -1, &device); }, 4},
        {"devices are read by id only", [&](TSqliteHost& h) { return h.DalGetDeviceData(1, -1, -1, -1, -1, -1, &device); }, 1},
        {"definitions by id only", [&](TSqliteHost& h) { return h.DalGetParameterData(1, -1, -1, -1, &parameter); }, 1},
        {"comm object by id, key -1", [&](TSqliteHost& h) {
             DAL_COMM_OBJECT comm;
             return h.DalGetCommunicationObjectData(3, 2000, -1, -1, &comm);
         }, 0},
        {"links of an object without links", [&](TSqliteHost& h) {
             DAL_SUB_TO_OBJECT link;
             return h.DalGetSubgroupToObjectData(1, -1, -1, 4711, &link);
         }, 4},
    };
    // A failed row doesn't stop the loop, so one wrong answer early in a conversation can make
    // later rows fail as well; look at the first one reported.
    for (const TReadStep& step : steps)
        EXPECT_EQ(step.Call(*Host), step.lExpected) << step.szWhat;
}

// Covers the two ends of filling a record: bytes that belong to no field, and a name longer than
// its field.
TEST_F(SqliteHostRead, RecordsAreZeroFilledAndNamesStayInTheirField)
{
    const std::string strLong(300, 'n');
    const int32_t lSubGroupId = Host->CoCreateGroupAddress(1, 4, 0, 0, strLong, false, false);
    ASSERT_GT(lSubGroupId, 0);
    DAL_MAINGROUP main;
    // With every byte set to 0xAB beforehand, any byte the read doesn't write shows up as nonzero
    // in the comparison below.
    std::memset(&main, 0xAB, sizeof(main));
    ASSERT_EQ(Host->DalGetMaingroupData(3, 10, -1, &main), 0);
    // The copy is taken before the fields are wiped, as the name is still checked at the end.
    const DAL_MAINGROUP mainAsFilled = main;
    // Once the id, the number and the name are cleared, whatever is still nonzero lies outside
    // these three fields, padding included.
    main.MaingroupId = 0;
    main.MaingroupNumber = 0;
    std::memset(main.Name, 0, sizeof(main.Name));
    const std::vector<uint8_t> bytes(reinterpret_cast<const uint8_t*>(&main),
                                     reinterpret_cast<const uint8_t*>(&main) + sizeof(main));
    EXPECT_EQ(bytes, std::vector<uint8_t>(sizeof(main), 0)) << "every byte besides the fields is zero";
    EXPECT_EQ(EtsRecordText(mainAsFilled.Name), "Lighting");

    DAL_SUBGROUP sub;
    ASSERT_EQ(Host->DalGetSubgroupData(3, lSubGroupId, -1, &sub), 0);
    // Of the 300 letters the record shows as many as fit before the terminator, which takes the
    // last byte of the field.
    EXPECT_EQ(EtsRecordText(sub.Name), std::string(sizeof(sub.Name) - 1, 'n'));
    EXPECT_EQ(sub.Name[sizeof(sub.Name) - 1], '\0');
}

TEST_F(SqliteHostRead, ADatabaseFailureIsAFailureCodeWithItsReason)
{
    {
        // A second connection drops the table while the host stays open, and the inner scope ends
        // it before the host reads again.
        TSqliteDatabase other(strDbPath, TSqliteDatabase::TOpenMode::ReadWrite);
        other.Exec("DROP TABLE sub_group_links", "dropping a table behind the host's back");
    }
    DAL_SUB_TO_OBJECT link;
    // The pattern makes a write to the record visible: an untouched two-byte LinkFlag reads
    // 0x5A5A.
    std::memset(&link, 0x5A, sizeof(link));
    EXPECT_EQ(Host->DalGetSubgroupToObjectData(1, -1, -1, 20001, &link), 1);
    EXPECT_EQ(uint16_t{link.LinkFlag}, 0x5A5A) << "the record stays untouched";
    // The message must name both the call that failed and the reason SQLite gave.
    EXPECT_NE(Host->LastError().find("DalGetSubgroupToObjectData"), std::string::npos) << Host->LastError();
    EXPECT_NE(Host->LastError().find("no such table"), std::string::npos) << Host->LastError();
    // Had the failed mode 1 left an empty set behind, mode 2 would answer 4, and a caller would
    // take the failure for an object without links.
    EXPECT_EQ(Host->DalGetSubgroupToObjectData(2, -1, -1, 20001, &link), 1) << "no half-started enumeration";
}

namespace {

// Every set every operation answers for the parent ids 0..lMaxParent and
// the fixture's device object ids, as the raw bytes of its records, and
// records by id up to lMaxId.
std::vector<std::string> AllSets(TSqliteHost& host, int32_t lMaxParent, int32_t lMaxId)
{
    std::vector<int32_t> parents = {20000, 20001, 20002, 20003};
    for (int32_t lParent = 0; lParent <= lMaxParent; ++lParent)
        parents.push_back(lParent);
    std::vector<std::string> sets;
    const auto add = [&](auto records) {
        std::string strBytes;
        for (const auto& record : records)
            strBytes.append(reinterpret_cast<const char*>(&record), sizeof(record));
        sets.push_back(strBytes);
    };
    for (int32_t lParent : parents) {
        add(Enumerate<DAL_MAINGROUP>([&](int32_t m, DAL_MAINGROUP* p) { return host.DalGetMaingroupData(m, -1, lParent, p); }));
        add(Enumerate<DAL_MIDDLEGROUP>([&](int32_t m, DAL_MIDDLEGROUP* p) { return host.DalGetMiddlegroupData(m, -1, lParent, p); }));
        add(Enumerate<DAL_SUBGROUP>([&](int32_t m, DAL_SUBGROUP* p) { return host.DalGetSubgroupData(m, -1, lParent, p); }));
        add(Enumerate<DAL_DEVICE_PARAM>([&](int32_t m, DAL_DEVICE_PARAM* p) { return host.DalGetDeviceParamData(m, -1, lParent, p); }));
        add(Enumerate<DAL_COMM_OBJECT>([&](int32_t m, DAL_COMM_OBJECT* p) { return host.DalGetCommunicationObjectData(m, -1, lParent, -1, p); }));
        add(Enumerate<DAL_DEVICE_OBJECT>([&](int32_t m, DAL_DEVICE_OBJECT* p) { return host.DalGetDeviceObjectData(m, -1, lParent, p); }));
        add(Enumerate<DAL_SUB_TO_OBJECT>([&](int32_t m, DAL_SUB_TO_OBJECT* p) { return host.DalGetSubgroupToObjectData(m, -1, -1, lParent, p); }));
    }
    for (int32_t lId = 0; lId <= lMaxId; lId += lId < 4000 ? 1 : 997) {
        DAL_SUBGROUP sub;
        DAL_DEVICE_OBJECT object;
        DAL_COMM_OBJECT comm;
        sets.push_back(host.DalGetSubgroupData(3, lId, -1, &sub) == 0 ? std::string(reinterpret_cast<const char*>(&sub), sizeof(sub)) : "-");
        sets.push_back(host.DalGetDeviceObjectData(3, lId, -1, &object) == 0 ? std::string(reinterpret_cast<const char*>(&object), sizeof(object)) : "-");
        sets.push_back(host.DalGetCommunicationObjectData(3, lId, -1, -1, &comm) == 0 ? std::string(reinterpret_cast<const char*>(&comm), sizeof(comm)) : "-");
    }
    return sets;
}

} // namespace

// A read-only host reads whole tables instead of their indexes (and keeps
// them within one read snapshot): it answers exactly what the writer's reads
// through the indexes answer, and a change made after its snapshot ended.
TEST_F(SqliteHostRead, AReadOnlyHostAnswersAsTheIndexesDo)
{
    const std::vector<std::string> byIndex = AllSets(*Host, 200, 30000);
    Host.reset();
    TSqliteHost reader(strDbPath, TSqliteHost::TOpenMode::ReadOnly);
    EXPECT_EQ(AllSets(reader, 200, 30000), byIndex) << "outside a snapshot";
    const auto subsOf120 = [&] {
        return Enumerate<DAL_SUBGROUP>([&](int32_t m, DAL_SUBGROUP* p) { return reader.DalGetSubgroupData(m, -1, 120, p); }).size();
    };
    {
        TSqliteTransaction snapshot(reader.Database(), TSqliteTransaction::TKind::Read);
        EXPECT_EQ(AllSets(reader, 200, 30000), byIndex) << "in a snapshot";
        EXPECT_EQ(subsOf120(), 2u);
    }
    // A sub group of middle group 120 with the highest id: the table's id
    // order is no longer its parents' order.
    std::vector<std::string> byIndexNow;
    {
        TSqliteHost writer(strDbPath);
        ASSERT_GT(writer.CoCreateGroupAddress(1, 1, 2, 9, "Stairs", false, false), 0) << writer.LastError();
        byIndexNow = AllSets(writer, 200, 30000);
    }
    TSqliteTransaction snapshot(reader.Database(), TSqliteTransaction::TKind::Read);
    EXPECT_EQ(subsOf120(), 3u) << "the change after the snapshot";
    EXPECT_EQ(AllSets(reader, 200, 30000), byIndexNow) << "rows put in parent order";
    EXPECT_EQ(reader.DamageError(), "");
}
