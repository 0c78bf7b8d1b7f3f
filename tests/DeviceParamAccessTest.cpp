// Look-up, values, applying objects, counts and object numbers of a device's
// parameters, through TEtsDeviceParamBasis and the TEtsDeviceParam forms.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "BoxRecorder.h"
#include "DeviceParamFixture.h"
#include "EtsDeviceParam.h"
#include "EtsReport.h"

namespace {

using TObjects = std::list<tagDAL_OBJECT_INFO>;

// (comm object id, device object id) of each pair, in list order.
std::vector<std::pair<int32_t, int32_t>> Pairs(const TObjects& objects)
{
    std::vector<std::pair<int32_t, int32_t>> pairs;
    // The braces copy the ids out of the records, so that emplace_back does not take references to
    // their fields. A second number of 0 marks a communication object without a device object.
    for (const tagDAL_OBJECT_INFO& info : objects)
        pairs.emplace_back(int32_t{info.DalCommObject.CommObjectId}, int32_t{info.DalDeviceObject.DeviceObjectId});
    return pairs;
}

// Adds up both ways of changing a value in the host, so that 0 shows that no change was sent.
size_t CountSets(const TScriptedHost& host)
{
    return host.CountCalls("CoSetDeviceParameterValueLong") + host.CountCalls("CoSetDeviceParameterValueString");
}

// The fixture device has the parameters Mode, number 7 with id 501, value 2 and text "on", and
// Delay, number 8 with value -3, and two device objects, 801 and 802. The members are built before
// the constructor body fills the host, which works because device reads its lists at first use.
// host is declared before device and so outlives it.
class DeviceParamAccess : public ::testing::Test {
protected:
    DeviceParamAccess() { AddFixtureDevice(host); }

    // The local number and text of a parameter, read without the host.
    std::pair<int32_t, std::string> LocalValues(int16_t wParameterNumber)
    {
        std::pair<int32_t, std::string> values;
        // The type of the second argument picks the number or the text. A parameter holds both
        // side by side, so a test can see that setting one leaves the other.
        EXPECT_EQ(device.Get(wParameterNumber, values.first), 0);
        EXPECT_EQ(device.Get(wParameterNumber, values.second), 0);
        return values;
    }

    TScriptedHost host;
    TBoxRecorder boxes;
    TEtsDeviceParam device{&host, FIXTURE_DEVICE_ID};
};

} // namespace

TEST_F(DeviceParamAccess, FindReadsTheListOnceAndMatchesNumberOrExactName)
{
    tagETS_DEVICE_PARAMETER_INFO* pMode = device.Find(int16_t{7});
    ASSERT_NE(pMode, nullptr);
    EXPECT_EQ(int32_t{pMode->DalDeviceParam.DeviceParameterId}, 501);
    const size_t dwReads = host.CountReads();
    // Delay follows Mode in the list, and the unchanged read count shows that this second look-up
    // asked the host nothing.
    EXPECT_EQ(device.Find(std::string("Delay")), pMode->pNext);
    EXPECT_EQ(host.CountReads(), dwReads);

    // Names have to match as a whole: another case, a blank, a prefix, an extension and the empty
    // text each miss. A miss is an ordinary answer, so no box appears.
    for (const char* szMiss : {"mode", "MODE", "Mode ", " Mode", "Mod", "Modes", ""}) {
        SCOPED_TRACE(szMiss);
        EXPECT_EQ(device.Find(std::string(szMiss)), nullptr);
    }
    EXPECT_EQ(device.Find(int16_t{9}), nullptr);
    EXPECT_TRUE(boxes.Boxes.empty());
}

TEST_F(DeviceParamAccess, FindTakesTheFirstOfEqualNumbersOrNames)
{
    // Added before the first look-up, so that one read of the list brings 501 and 503 with the
    // same number and name, 501 first.
    host.AddDeviceParam(FIXTURE_DEVICE_ID, 503, 13, 0);
    host.AddParameter(13, 7, "Mode", 902);
    EXPECT_EQ(int32_t{device.Find(int16_t{7})->DalDeviceParam.DeviceParameterId}, 501);
    EXPECT_EQ(int32_t{device.Find(std::string("Mode"))->DalDeviceParam.DeviceParameterId}, 501);
}

TEST_F(DeviceParamAccess, TextsWithoutTerminatorStayWithinTheirField)
{
    // The field is full and the bytes after it are not zero: a reader that
    // looked for a terminator past the field would see a longer name.
    DAL_PARAMETER& definition = host.AddParameter(13, 9, "", 903);
    std::memset(definition.ParameterName, 'n', sizeof(definition.ParameterName));
    // -1 has no zero byte, so the number cannot end the name by chance.
    definition.ParameterNumber = -1;
    std::memset(definition.Filler1, 'x', sizeof(definition.Filler1));
    DAL_DEVICE_PARAM& param = host.AddDeviceParam(FIXTURE_DEVICE_ID, 503, 13, 0);
    std::memset(param.ValueString, 'v', sizeof(param.ValueString));
    std::memset(param.Filler2, 'x', sizeof(param.Filler2));

    const std::string strFullName(sizeof(definition.ParameterName), 'n');
    tagETS_DEVICE_PARAMETER_INFO* pEntry = device.Find(strFullName);
    ASSERT_NE(pEntry, nullptr);
    EXPECT_EQ(int32_t{pEntry->DalDeviceParam.DeviceParameterId}, 503);
    std::string strValue;
    EXPECT_EQ(device.Get(pEntry, strValue), 0);
    EXPECT_EQ(strValue, std::string(sizeof(param.ValueString), 'v'));

    // Written back, the text is cut to 1000 characters and terminated again.
    EXPECT_EQ(device.Set(pEntry, std::string(1200, 'a')), 0);
    EXPECT_EQ(device.Get(pEntry, strValue), 0);
    EXPECT_EQ(strValue, std::string(1000, 'a'));
}

TEST_F(DeviceParamAccess, SetNumberSendsItAndKeepsItLocally)
{
    // The host answers 1 for an accepted value. The local number then becomes 5, while the text
    // "on" stays as it was.
    EXPECT_EQ(device.Set(int16_t{7}, 5), 0);
    EXPECT_EQ(host.Trace("CoSetDeviceParameterValueLong"),
              (std::vector<std::string>{"CoSetDeviceParameterValueLong(501, 5, 0, 0) -> 1"}));
    host.ClearCalls();
    EXPECT_EQ(LocalValues(7), std::make_pair(5, std::string("on")));
    EXPECT_TRUE(host.Calls.empty());

    int32_t lValue = 0;
    // -70000 does not fit into 16 bits, so it would come back changed if a narrower type were used
    // on the way.
    EXPECT_EQ(device.SetDeviceParamData(std::string("Delay"), -70000), 0);
    EXPECT_EQ(device.GetDeviceParamData(std::string("Delay"), lValue), 0);
    EXPECT_EQ(lValue, -70000);
}

TEST_F(DeviceParamAccess, SetTextSendsAllButKeepsAtMostAThousandCharacters)
{
    const std::string strLong(1200, 'a');
    EXPECT_EQ(device.Set(std::string("Mode"), strLong), 0);
    ASSERT_EQ(host.CountCalls("CoSetDeviceParameterValueString"), 1u);
    // The look-up inside Set reads the list first, so the value call is the last one recorded. It
    // carries all 1200 characters; the cut to 1000 concerns the local copy.
    const THostCall& call = host.Calls.back();
    EXPECT_EQ(call.Args, (std::vector<int64_t>{501, 0, 0}));
    EXPECT_EQ(call.Texts, (std::vector<std::string>{strLong}));

    EXPECT_EQ(LocalValues(7), std::make_pair(2, std::string(1000, 'a')));

    // A shorter text afterwards leaves nothing of the longer one behind.
    EXPECT_EQ(device.Set(int16_t{7}, std::string("off")), 0);
    const tagETS_DEVICE_PARAMETER_INFO* pEntry = device.Find(int16_t{7});
    EXPECT_EQ(EtsRecordText(pEntry->DalDeviceParam.ValueString), "off");
    // "off" takes the first three bytes. Each byte from index 3 on must be 0, not just the
    // terminator, or part of the 1000 characters would still lie in the record.
    for (size_t dwIndex = 3; dwIndex < sizeof(pEntry->DalDeviceParam.ValueString); ++dwIndex)
        ASSERT_EQ(pEntry->DalDeviceParam.ValueString[dwIndex], 0) << dwIndex;
}

TEST_F(DeviceParamAccess, ARefusedValueLeavesTheLocalCopy)
{
    // 0 is the host's refusal. Set then returns 2, as distinct from 1 for a parameter not found,
    // and the old number and text stay.
    host.InjectResult("CoSetDeviceParameterValueLong", 1, 0);
    host.InjectResult("CoSetDeviceParameterValueString", 1, 0);
    EXPECT_EQ(device.Set(int16_t{7}, 5), 2);
    EXPECT_EQ(device.Set(int16_t{7}, std::string("off")), 2);
    EXPECT_EQ(LocalValues(7), std::make_pair(2, std::string("on")));
    EXPECT_TRUE(boxes.Boxes.empty());
}

// Every form by number, by name or with a missing entry answers 1 when the
// parameter is not there: no host change, no box, outputs untouched.
TEST_F(DeviceParamAccess, AMissingParameterIsNotFoundEverywhere)
{
    int32_t lValue = 123;
    std::string strValue = "kept";
    // Starts with one element, so that clearing the list would show as well as appending to it.
    TObjects objects(1);
    using TOp = std::function<uint8_t()>;
    // nullptr picks the forms that take a list entry, because its conversion to a pointer ranks
    // above the one to std::string.
    const std::vector<std::pair<const char*, TOp>> cases = {
        {"Get number", [&] { return device.Get(int16_t{99}, lValue); }},
        {"Get name", [&] { return device.Get(std::string("Nope"), lValue); }},
        {"Get entry", [&] { return device.Get(nullptr, lValue); }},
        {"Get text number", [&] { return device.Get(int16_t{99}, strValue); }},
        {"Get text name", [&] { return device.Get(std::string("Nope"), strValue); }},
        {"Get text entry", [&] { return device.Get(nullptr, strValue); }},
        {"Set number", [&] { return device.Set(int16_t{99}, 5); }},
        {"Set name", [&] { return device.Set(std::string("Nope"), 5); }},
        {"Set entry", [&] { return device.Set(nullptr, 5); }},
        {"Set text number", [&] { return device.Set(int16_t{99}, std::string("x")); }},
        {"Set text name", [&] { return device.Set(std::string("Nope"), std::string("x")); }},
        {"Set text entry", [&] { return device.Set(nullptr, std::string("x")); }},
        {"GetObjects number", [&] { return device.GetObjects(int16_t{99}, objects); }},
        {"GetObjects name", [&] { return device.GetObjects(std::string("Nope"), objects); }},
        {"GetObjects entry", [&] { return device.GetObjects(nullptr, objects); }},
        {"SetDeviceParamData", [&] { return device.SetDeviceParamData(int16_t{99}, 5, objects); }},
        {"GetDeviceParamData", [&] { return device.GetDeviceParamData(std::string("Nope"), lValue, objects); }},
    };
    // Reads the list before the loop. That read asks for communication objects too, and within the
    // first case it would break the count of 0 expected below.
    ASSERT_EQ(device.countDeviceParameter(), 2u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        host.ClearCalls();
        EXPECT_EQ(c.second(), 1);
        EXPECT_EQ(CountSets(host), 0u);
        EXPECT_EQ(host.CountCalls("DalGetCommunicationObjectData"), 0u);
    }
    EXPECT_EQ(lValue, 123);
    EXPECT_EQ(strValue, "kept");
    EXPECT_EQ(objects.size(), 1u);
    EXPECT_EQ(device.countCommObject(nullptr), 0u);
    EXPECT_TRUE(boxes.Boxes.empty());
}

TEST_F(DeviceParamAccess, WithoutDeviceIdNothingIsAskedOrShown)
{
    // With device id 0 the look-ups and counts end before the host is asked. GetMaxObjectNumber
    // answers 0 here, while a device that has an id but no objects answers 1.
    TEtsDeviceParam orphan(&host, 0);
    int32_t lValue = 0;
    EXPECT_EQ(orphan.Find(int16_t{7}), nullptr);
    EXPECT_EQ(orphan.Find(std::string("Mode")), nullptr);
    EXPECT_EQ(orphan.GetDeviceParamData(int16_t{7}, lValue), 1);
    EXPECT_EQ(orphan.countDeviceParameter(), 0u);
    EXPECT_EQ(orphan.countDeviceObject(), 0u);
    EXPECT_EQ(orphan.GetMaxObjectNumber(), 0);
    EXPECT_EQ(orphan.GetDalDeviceObject(3), nullptr);
    EXPECT_TRUE(host.Calls.empty());
    EXPECT_TRUE(boxes.Boxes.empty());
}

TEST_F(DeviceParamAccess, AFailingLazyReadShowsItsBoxAndFindsNothing)
{
    // Makes just the first call of each read fail. The failure shows a box and leaves the list
    // unread, so it is not taken for an empty device and the next use starts over.
    host.InjectResult("DalGetDeviceParamData", 1, 7);
    host.InjectResult("DalGetDeviceObjectData", 1, 9);
    EXPECT_EQ(device.Find(int16_t{7}), nullptr);
    EXPECT_EQ(device.countDeviceObject(), 0u);
    EXPECT_EQ(boxes.Captions(), (std::vector<std::string>{"TEtsDeviceParamBasis::ReadDeviceParam()-Error",
                                                          "TEtsDeviceParamBasis::ReadDeviceObject()-Error"}));
    // The next use asks again and succeeds.
    EXPECT_NE(device.Find(int16_t{7}), nullptr);
    EXPECT_EQ(device.countDeviceObject(), 2u);
}

TEST_F(DeviceParamAccess, ObjectsApplyingForTheValueComeWithTheirDeviceObjects)
{
    host.AddCommObject(900, 64, 2, 4); // applies too, but the device has no object for it
    TObjects objects;
    // Mode holds 2, so objects 62 and 64 apply, while 61, which applies at 1, does not. The device
    // has no object for 64, which is still listed, with a zeroed device record.
    EXPECT_EQ(device.GetObjects(int16_t{7}, objects), 0);
    EXPECT_EQ(Pairs(objects), (std::vector<std::pair<int32_t, int32_t>>{{62, 801}, {64, 0}}));
    EXPECT_TRUE(IsAllZero(objects.back().DalDeviceObject));
    // The parameter list's own read, then GetObjects asking afresh.
    EXPECT_EQ(host.Trace("DalGetCommunicationObjectData"),
              Then(Then(EnumerationTrace("DalGetCommunicationObjectData", "-1, 900, -1", 3),
                        EnumerationTrace("DalGetCommunicationObjectData", "-1, 901, -1", 1)),
                   EnumerationTrace("DalGetCommunicationObjectData", "-1, 900, -1", 3)));

    // A second call appends the same objects again; the value comes along.
    int32_t lValue = 0;
    EXPECT_EQ(device.GetDeviceParamData(int16_t{7}, lValue, objects), 0);
    EXPECT_EQ(lValue, 2);
    EXPECT_EQ(Pairs(objects), (std::vector<std::pair<int32_t, int32_t>>{{62, 801}, {64, 0}, {62, 801}, {64, 0}}));
}

TEST_F(DeviceParamAccess, GetObjectsEndsAsTheHostSaysAndKeepsWhatItAppended)
{
    // 4 is the regular end of the enumeration and gives 0. 5 gives 2 without a box; 7 and -1 give
    // 2 with a box that tells the unknown value.
    const struct {
        int32_t lResult;
        uint8_t bExpected;
        bool bBox;
    } cases[] = {{4, 0, false}, {5, 2, false}, {7, 2, true}, {-1, 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lResult);
        TScriptedHost failing;
        AddFixtureDevice(failing);
        TEtsDeviceParam param(&failing, FIXTURE_DEVICE_ID);
        tagETS_DEVICE_PARAMETER_INFO* pEntry = param.Find(int16_t{7});
        ASSERT_NE(pEntry, nullptr);
        pEntry->DalDeviceParam.ValueLong = 1; // object 61 applies, and comes first
        // The look-up above has to come first, because reading the list enumerates communication
        // objects too. With its five calls counted, + 2 sets the answer of the seventh, the second
        // one of GetObjects, after object 61 has been delivered.
        failing.InjectResult("DalGetCommunicationObjectData", failing.CountCalls("DalGetCommunicationObjectData") + 2,
                             c.lResult);
        // A recorder for each pass, so that boxes of an earlier case are not counted.
        TBoxRecorder recorder;
        TObjects objects;
        EXPECT_EQ(param.GetObjects(pEntry, objects), c.bExpected);
        EXPECT_EQ(Pairs(objects), (std::vector<std::pair<int32_t, int32_t>>{{61, 0}}));
        if (c.bBox) {
            ASSERT_EQ(recorder.Boxes.size(), 1u);
            EXPECT_EQ(recorder.Boxes[0].strCaption, "TEtsDeviceParamBasis::GetObjects()-Error");
            EXPECT_EQ(LocationText(recorder.Boxes[0].strText), EtsUnknownReturnValue(c.lResult));
            EXPECT_EQ(LocationFile(recorder.Boxes[0].strText), "Source/EtsDeviceParamBasis.cpp");
            EXPECT_EQ(recorder.Boxes[0].lFlags, 16);
        } else {
            EXPECT_TRUE(recorder.Boxes.empty());
        }
    }
}

TEST_F(DeviceParamAccess, SetOrGetWithObjectsStopsAtTheFirstFailure)
{
    TObjects objects;
    host.InjectResult("CoSetDeviceParameterValueLong", 1, 0);
    EXPECT_EQ(device.SetDeviceParamData(int16_t{7}, 1, objects), 2);
    EXPECT_TRUE(objects.empty());
    // 900 has two objects and 901 has one; with the closing call of each enumeration that makes 3
    // + 2 = 5. After the refusal no objects were asked for.
    EXPECT_EQ(host.CountCalls("DalGetCommunicationObjectData"), 5u); // only the list's own read

    // Accepted: the objects applying for the new value.
    EXPECT_EQ(device.SetDeviceParamData(std::string("Mode"), 1, objects), 0);
    EXPECT_EQ(Pairs(objects), (std::vector<std::pair<int32_t, int32_t>>{{61, 0}}));
    int32_t lValue = 0;
    // Objects are appended to the list passed in, so 63 of Delay follows 61, which the accepted
    // change of Mode left there.
    EXPECT_EQ(device.GetDeviceParamData(std::string("Delay"), lValue, objects), 0);
    EXPECT_EQ(lValue, -3);
    EXPECT_EQ(Pairs(objects), (std::vector<std::pair<int32_t, int32_t>>{{61, 0}, {63, 802}}));
}

TEST_F(DeviceParamAccess, CountsFollowTheLists)
{
    EXPECT_EQ(device.countDeviceParameter(), 2u);
    EXPECT_EQ(device.countDeviceObject(), 2u);
    // Counts the objects read with the parameter, 61 and 62, whatever its value; GetObjects would
    // give just 62 for the value 2.
    EXPECT_EQ(device.countCommObject(device.Find(int16_t{7})), 2u);
    EXPECT_EQ(device.countCommObject(device.Find(int16_t{8})), 1u);

    // An empty list is asked for again at each use.
    TEtsDeviceParam empty(&host, 7);
    host.ClearCalls();
    for (int lUse = 0; lUse < 2; ++lUse) {
        EXPECT_EQ(empty.countDeviceParameter(), 0u);
        EXPECT_EQ(empty.countDeviceObject(), 0u);
    }
    EXPECT_EQ(host.Trace(), (std::vector<std::string>{
                                "DalGetDeviceParamData(1, -1, 7) -> 4",
                                "DalGetDeviceObjectData(1, -1, 7) -> 4",
                                "DalGetDeviceParamData(1, -1, 7) -> 4",
                                "DalGetDeviceObjectData(1, -1, 7) -> 4",
                            }));
}

TEST(DeviceParamObjects, MaxObjectNumberIsOneMoreThanTheLargestSignedNumber)
{
    // The search starts from 0, so negative numbers do not count: -5 and -1 give 1, the same as no
    // object. 255 and 256 give 257, which shows that more than the low byte is compared. 32767
    // plus one wraps to -32768 in int16_t.
    const struct {
        std::vector<int16_t> Numbers;
        int16_t wExpected;
    } cases[] = {
        {{0, 3, 7}, 8}, {{7, 3, 0}, 8}, {{}, 1}, {{-5, 2}, 3}, {{-5, -1}, 1}, {{255, 256}, 257}, {{32767}, -32768},
    };
    for (const auto& c : cases) {
        TScriptedHost host;
        int32_t lId = 1;
        for (int16_t wNumber : c.Numbers)
            host.AddDeviceObject(FIXTURE_DEVICE_ID, lId++, 0, wNumber);
        TEtsDeviceParam device(&host, FIXTURE_DEVICE_ID);
        EXPECT_EQ(device.GetMaxObjectNumber(), c.wExpected) << ::testing::PrintToString(c.Numbers);
    }
}

TEST_F(DeviceParamAccess, DalDeviceObjectIsTheFirstWithTheNumber)
{
    // A second object with number 3, placed behind 801 in the list, so that the order decides
    // which one is returned.
    host.AddDeviceObject(FIXTURE_DEVICE_ID, 803, 64, 3);
    DAL_DEVICE_OBJECT* pObject = device.GetDalDeviceObject(3);
    ASSERT_NE(pObject, nullptr);
    EXPECT_EQ(int32_t{pObject->DeviceObjectId}, 801);
    // The record lies at the start of its list entry, so the returned pointer equals the head of
    // the list. The casts allow the two pointer types to be compared.
    EXPECT_EQ(static_cast<void*>(pObject), static_cast<void*>(device.pDeviceObjectInfo));
    EXPECT_EQ(device.GetDalDeviceObject(4), nullptr);
    // Three objects and the closing call make 4, so both look-ups share one read. A miss by number
    // keeps the list, unlike a miss in GetDeviceObject.
    EXPECT_EQ(host.CountCalls("DalGetDeviceObjectData"), 4u);
}

TEST_F(DeviceParamAccess, AMissedDeviceObjectDropsTheListForAFreshRead)
{
    tagDAL_OBJECT_INFO pair{};
    pair.DalCommObject.CommObjectId = 63;
    // The look-up goes by the communication object's id: 63 belongs to device object 802, whose
    // record is copied into the pair.
    EXPECT_EQ(device.GetDeviceObject(pair), 0);
    EXPECT_EQ(int32_t{pair.DalDeviceObject.DeviceObjectId}, 802);

    tagDAL_OBJECT_INFO missing{};
    missing.DalCommObject.CommObjectId = 99;
    EXPECT_EQ(device.GetDeviceObject(missing), 1);
    EXPECT_TRUE(IsAllZero(missing.DalDeviceObject));
    // The miss drops the list, so the next use sees the host's present state. That read takes
    // three calls, two objects and the end.
    EXPECT_EQ(device.pDeviceObjectInfo, nullptr);
    host.ClearCalls();
    EXPECT_EQ(device.countDeviceObject(), 2u);
    EXPECT_EQ(host.CountCalls("DalGetDeviceObjectData"), 3u);
    EXPECT_TRUE(boxes.Boxes.empty());
}

TEST_F(DeviceParamAccess, WithoutDeviceIdGetDeviceObjectShowsTheReadBox)
{
    TEtsDeviceParam orphan(&host, 0);
    tagDAL_OBJECT_INFO pair{};
    // GetDeviceObject answers the absent device id with 2 and a box, where the look-ups and counts
    // tested above stay silent.
    EXPECT_EQ(orphan.GetDeviceObject(pair), 2);
    EXPECT_EQ(boxes.Captions(), (std::vector<std::string>{"TEtsDeviceParamBasis::ReadDeviceObjectInfo()-Error"}));
    EXPECT_TRUE(host.Calls.empty());
}

// A device object handed out stays readable when later look-ups miss and the
// list is dropped and read again; under the address sanitizer a freed record
// would fail the read below.
TEST_F(DeviceParamAccess, HandedOutDeviceObjectsOutliveADroppedList)
{
    DAL_DEVICE_OBJECT* pObject = device.GetDalDeviceObject(5);
    ASSERT_NE(pObject, nullptr);
    host.AddCommObject(900, 64, 2, 4);
    host.AddCommObject(900, 65, 2, 5); // two applying objects without device objects
    TObjects objects;
    // Mode's value 2 makes 62, 64 and 65 apply. The misses for 64 and 65 drop the list that
    // pObject points into, and the count below reads it anew.
    EXPECT_EQ(device.GetObjects(int16_t{7}, objects), 0);
    EXPECT_EQ(Pairs(objects), (std::vector<std::pair<int32_t, int32_t>>{{62, 801}, {64, 0}, {65, 0}}));
    EXPECT_EQ(device.countDeviceObject(), 2u);

    // Reads the old record after the drop. It must still be 802 with number 5, so dropping a list
    // must not free the records already handed out.
    EXPECT_EQ(int32_t{pObject->DeviceObjectId}, 802);
    EXPECT_EQ(int16_t{pObject->ObjectNumber}, 5);
}
