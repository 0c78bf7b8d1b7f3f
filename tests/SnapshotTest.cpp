// The record snapshots: exact host calls, whole-record copies in host order,
// appending, and the location-message exceptions with what stays behind.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "BoxRecorder.h"
#include "EtsDalCommObjectData.h"
#include "EtsDalDeviceObjectData.h"
#include "EtsDalDeviceParamData.h"
#include "RaisedMessage.h"
#include "ScriptedHost.h"

namespace {

// Tests three snapshot classes that copy host records into vectors through Einlesen, which returns
// the number of records held. Parameters and device objects are enumerated until the host answers
// 4; communication objects are read by id, one for each flagged device object of an earlier
// snapshot. Records are compared byte by byte, and the host trace fixes the exact calls. A shared
// helper runs every failing result at each of three call positions and checks the message, the
// records kept and the calls made.
template <class TRecord>
bool SameBytes(const TRecord& a, const TRecord& b)
{
    return std::memcmp(&a, &b, sizeof(TRecord)) == 0;
}

struct TFailureCase {
    size_t dwPosition; // 1-based host call that fails
    int32_t lResult;
};

// Every failing host result at every call position of a three-call read.
std::vector<TFailureCase> FailureCases(const std::vector<int32_t>& results)
{
    std::vector<TFailureCase> cases;
    // The results are repeated for each position, so four results give 3 * 4 = 12 cases.
    for (size_t dwPosition = 1; dwPosition <= 3; ++dwPosition)
        for (int32_t lResult : results)
            cases.push_back({dwPosition, lResult});
    return cases;
}

// Carries the outcome out of a run, whose host and snapshot are local to the lambda and gone when
// it returns.
struct TFailureRun {
    std::string strMessage;
    size_t dwHeld;  // records in the snapshot afterwards
    size_t dwCalls; // host calls made
};

// Each case must raise the where-text from the file, keep the records read
// before the failing call and make no call after it.
void ExpectEveryFailureRaises(const std::vector<int32_t>& results, const std::string& strWhere,
                              const std::string& strFile, const std::function<TFailureRun(const TFailureCase&)>& run)
{
    for (const TFailureCase& c : FailureCases(results)) {
        SCOPED_TRACE("call " + std::to_string(c.dwPosition) + " answers " + std::to_string(c.lResult));
        const TFailureRun r = run(c);
        EXPECT_EQ(LocationText(r.strMessage), strWhere);
        EXPECT_EQ(LocationFile(r.strMessage), strFile);
        // Each call before the failing one delivered a record. A failure at call 3 leaves two
        // records and three calls logged.
        EXPECT_EQ(r.dwHeld, c.dwPosition - 1);
        EXPECT_EQ(r.dwCalls, c.dwPosition);
    }
}

} // namespace

TEST(DalDeviceParamData, CopiesWholeRecordsInHostOrderAndAppendsOnEveryRead)
{
    TScriptedHost host;
    // A nonzero filler byte makes a copy that takes over just the named fields fail the byte
    // comparison.
    host.AddDeviceParam(9, 91, 910, 1, "first").Filler2[3] = 0x5A; // bytes the library does not read
    // A row of another device between the two wanted ones, which is why the expected records are
    // rows 0 and 2.
    host.AddDeviceParam(8, 81, 810, 2);
    host.AddDeviceParam(9, 92, 920, 3, "second");
    TEtsDalDeviceParamData data(&host);

    EXPECT_EQ(data.Einlesen(9), 2u);
    // Step 1 fetches the first record and step 2 each further one; the closing 4 ends the read
    // without an error.
    EXPECT_EQ(host.Trace(), (std::vector<std::string>{"DalGetDeviceParamData(1, -1, 9) -> 0",
                                                      "DalGetDeviceParamData(2, -1, 9) -> 0",
                                                      "DalGetDeviceParamData(2, -1, 9) -> 4"}));
    ASSERT_EQ(data.vDalDeviceParam.size(), 2u);
    EXPECT_TRUE(SameBytes(data.vDalDeviceParam[0], host.DeviceParams[0].Record));
    EXPECT_TRUE(SameBytes(data.vDalDeviceParam[1], host.DeviceParams[2].Record));

    // A second read starts from the first record again and adds to the vector: 2 + 2 = 4.
    EXPECT_EQ(data.Einlesen(9), 4u);
    ASSERT_EQ(data.vDalDeviceParam.size(), 4u);
    EXPECT_TRUE(SameBytes(data.vDalDeviceParam[2], host.DeviceParams[0].Record));
    EXPECT_TRUE(SameBytes(data.vDalDeviceParam[3], host.DeviceParams[2].Record));
}

TEST(DalDeviceParamData, EmptyDeviceAndDeviceIdZeroGoToTheHostAsGiven)
{
    TScriptedHost host;
    TEtsDalDeviceParamData data(&host);
    // Zero is passed on as an ordinary device id here, unlike in TEtsDalDeviceObjectData. The 4 on
    // the very first call means an empty result, not a failure.
    EXPECT_EQ(data.Einlesen(0), 0u);
    EXPECT_TRUE(data.vDalDeviceParam.empty());
    EXPECT_EQ(host.Trace(), (std::vector<std::string>{"DalGetDeviceParamData(1, -1, 0) -> 4"}));
}

TEST(DalDeviceParamData, EveryFailingResultAtEveryPositionRaisesAndKeepsWhatWasRead)
{
    // 4 is left out of the results because it ends an enumeration normally. Two rows make three
    // calls: two records and the end.
    ExpectEveryFailureRaises({1, 5, 7, -1}, "DalDeviceParamDataEinlesen()", "Source/EtsDalDeviceParamData.cpp",
                             [](const TFailureCase& c) {
                                 TScriptedHost host;
                                 host.AddDeviceParam(9, 91, 910, 1);
                                 host.AddDeviceParam(9, 92, 920, 2);
                                 host.InjectAtCall(c.dwPosition, c.lResult);
                                 TEtsDalDeviceParamData data(&host);
                                 const std::string strMessage = RaisedMessage([&] { data.Einlesen(9); });
                                 return TFailureRun{strMessage, data.vDalDeviceParam.size(), host.Calls.size()};
                             });
}

TEST(DalDeviceObjectData, NoDeviceIdRaisesWithoutAskingTheHostAndAGivenIdIsKept)
{
    TScriptedHost host;
    host.AddDeviceObject(17, 171, 1710, 1);
    // Built with id 0, so there is no stored id to fall back on and Einlesen(0) has to raise.
    TEtsDalDeviceObjectData data(&host, 0);
    TBoxRecorder boxes;

    const std::string strMessage = RaisedMessage([&] { data.Einlesen(0); });
    EXPECT_EQ(LocationText(strMessage), "TEtsDalDeviceObjectData::Einlesen(lDeviceId==NULL)");
    EXPECT_TRUE(host.Calls.empty());
    EXPECT_TRUE(boxes.Boxes.empty());

    // A nonzero id is stored as well as read, and the later Einlesen(0) uses it: the trace shows
    // 17 in all four calls.
    EXPECT_EQ(data.Einlesen(17), 1u);
    EXPECT_EQ(data.lDeviceId, 17);
    EXPECT_EQ(data.Einlesen(0), 2u);
    EXPECT_EQ(host.Trace(), (std::vector<std::string>{"DalGetDeviceObjectData(1, -1, 17) -> 0",
                                                      "DalGetDeviceObjectData(2, -1, 17) -> 4",
                                                      "DalGetDeviceObjectData(1, -1, 17) -> 0",
                                                      "DalGetDeviceObjectData(2, -1, 17) -> 4"}));
    ASSERT_EQ(data.vDalDeviceObject.size(), 2u);
    EXPECT_TRUE(SameBytes(data.vDalDeviceObject[1], host.DeviceObjects[0].Record));
}

TEST(DalDeviceObjectData, ANewIdReplacesTheStoredOne)
{
    TScriptedHost host;
    host.AddDeviceObject(5, 51, 510, 1);
    host.AddDeviceObject(6, 61, 610, 2);
    TEtsDalDeviceObjectData data(&host, 5);
    EXPECT_EQ(data.Einlesen(6), 1u);
    EXPECT_EQ(data.lDeviceId, 6);
    const int32_t lRead = data.vDalDeviceObject[0].DeviceObjectId;
    EXPECT_EQ(lRead, 61);
}

TEST(DalDeviceObjectData, EveryFailingResultAtEveryPositionRaisesAndKeepsWhatWasRead)
{
    ExpectEveryFailureRaises({1, 5, 7, -1}, "TEtsDalDeviceObjectData::Einlesen()",
                             "Source/EtsDalDeviceObjectData.cpp", [](const TFailureCase& c) {
                                 TScriptedHost host;
                                 host.AddDeviceObject(17, 171, 1710, 1);
                                 host.AddDeviceObject(17, 172, 1720, 2);
                                 host.InjectAtCall(c.dwPosition, c.lResult);
                                 TEtsDalDeviceObjectData data(&host, 17);
                                 // The 0 selects the id 17 given to the constructor.
                                 const std::string strMessage = RaisedMessage([&] { data.Einlesen(0); });
                                 return TFailureRun{strMessage, data.vDalDeviceObject.size(), host.Calls.size()};
                             });
}

namespace {

// Device 3 with four device objects; the 1st, 3rd and 4th carry ObjectFlag.
struct TCommObjectFixture {
    // Must come before DeviceObjects, whose initialiser takes its address.
    TScriptedHost host;
    TEtsDalDeviceObjectData DeviceObjects{&host, 3};

    TCommObjectFixture()
    {
        host.AddDeviceObject(3, 31, 310, 1, 1);
        host.AddDeviceObject(3, 32, 320, 2, 0);
        // A different nonzero value from the 1 used above: what counts as flagged is not limited
        // to 1.
        host.AddDeviceObject(3, 33, 330, 3, 0x8000);
        host.AddDeviceObject(3, 34, 340, 4, 1);
        // Added in reverse, so row 3 holds id 310 and row 0 holds 340. The snapshot's order can
        // then be told apart from the host's table order.
        for (int32_t lId : {340, 330, 320, 310})
            host.AddCommObject(77, lId, 0, static_cast<uint8_t>(lId / 10)).Filler2[0] = 0xA5;
        // Uses the id 3 from the initialiser. The calls it makes are cleared afterwards, so the
        // traces in the tests begin with the communication object reads.
        DeviceObjects.Einlesen(0);
        host.ClearCalls();
    }
};

} // namespace

TEST(DalCommObjectData, ReadsTheCommObjectOfEachFlaggedDeviceObjectByIdAndAppends)
{
    TCommObjectFixture f;
    TEtsDalCommObjectData data(&f.host);

    // The first argument has no effect on the calls: 12345 appears nowhere in the trace, and the 0
    // passed below works as well.
    EXPECT_EQ(data.Einlesen(12345, &f.DeviceObjects), 3u);
    // Step 3 reads by id with the other keys at -1. Id 320 is missing because its device object
    // has flag 0.
    EXPECT_EQ(f.host.Trace(), (std::vector<std::string>{"DalGetCommunicationObjectData(3, 310, -1, -1) -> 0",
                                                        "DalGetCommunicationObjectData(3, 330, -1, -1) -> 0",
                                                        "DalGetCommunicationObjectData(3, 340, -1, -1) -> 0"}));
    ASSERT_EQ(data.vDalCommObject.size(), 3u);
    // The order follows the device objects, 310, 330, 340, which are table rows 3, 1 and 0.
    EXPECT_TRUE(SameBytes(data.vDalCommObject[0], f.host.CommObjects[3].Record));
    EXPECT_TRUE(SameBytes(data.vDalCommObject[1], f.host.CommObjects[1].Record));
    EXPECT_TRUE(SameBytes(data.vDalCommObject[2], f.host.CommObjects[0].Record));

    EXPECT_EQ(data.Einlesen(0, &f.DeviceObjects), 6u);
}

TEST(DalCommObjectData, NoFlaggedDeviceObjectAsksNothingAndCountsWhatIsHeld)
{
    TCommObjectFixture f;
    TEtsDalCommObjectData data(&f.host);
    data.Einlesen(0, &f.DeviceObjects);
    f.host.ClearCalls();

    // A separate host, so loading the unflagged device objects leaves no call in the log checked
    // below.
    TScriptedHost otherHost;
    otherHost.AddDeviceObject(4, 41, 410, 1, 0);
    TEtsDalDeviceObjectData unflagged(&otherHost, 4);
    unflagged.Einlesen(0);

    // The return value counts the three records from the earlier read, not those added by this
    // one.
    EXPECT_EQ(data.Einlesen(0, &unflagged), 3u);
    EXPECT_TRUE(f.host.Calls.empty());
}

TEST(DalCommObjectData, AnyReadByIdOtherThanZeroRaisesAndStopsTheWalk)
{
    // 4 is among the failures here: in a read by id it means that the wanted record is missing,
    // not that a list has ended.
    ExpectEveryFailureRaises({4, 1, 5, 7, -1}, "TEtsDalCommObjectData::Einlesen()",
                             "Source/EtsDalCommObjectData.cpp", [](const TFailureCase& c) {
                                 TCommObjectFixture f;
                                 // Counted per operation, so the device object reads made while
                                 // the fixture was built do not shift the position.
                                 f.host.InjectResult("DalGetCommunicationObjectData", c.dwPosition, c.lResult);
                                 TEtsDalCommObjectData data(&f.host);
                                 const std::string strMessage =
                                     RaisedMessage([&] { data.Einlesen(0, &f.DeviceObjects); });
                                 return TFailureRun{strMessage, data.vDalCommObject.size(), f.host.Calls.size()};
                             });
}
