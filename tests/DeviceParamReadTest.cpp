// Reading a device's parameter list (with each parameter's definition and
// communication objects) and its device-object list, and releasing them.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "BoxRecorder.h"
#include "DeviceParamFixture.h"
#include "EtsDeviceParamBasis.h"
#include "EtsReport.h"

namespace {

// Compared for equality with the file named in each box text, so the path must be spelled exactly
// as the reporting source passes it, directory included.
const char* const SOURCE_FILE = "Source/EtsDeviceParamBasis.cpp";

// One id of each entry of a chain, in chain order.
template <class TEntry, class TId>
std::vector<int32_t> ChainIds(const TEntry* pEntry, TId Id)
{
    std::vector<int32_t> ids;
    // An empty chain gives an empty vector. The walk ends only at a null pNext, so it also checks
    // that the last entry of a list is terminated.
    for (; pEntry; pEntry = pEntry->pNext)
        ids.push_back(Id(*pEntry));
    return ids;
}

// These are the ids of the parameter definitions, not of the device parameter records. Two entries
// may share one definition, so the result can hold the same id twice.
std::vector<int32_t> ParameterIds(const TEtsDeviceParamBasis& device)
{
    return ChainIds(device.pDeviceParameterInfo, [](const auto& e) { return e.DalDeviceParam.ParameterId; });
}

// pEntry is dereferenced at once and must not be null; only its chain of communication objects may
// be empty.
std::vector<int32_t> CommObjectIds(const tagETS_DEVICE_PARAMETER_INFO* pEntry)
{
    return ChainIds(pEntry->pCommObjectInfo, [](const auto& e) { return e.DalCommObject.CommObjectId; });
}

std::vector<int32_t> DeviceObjectIds(const TEtsDeviceParamBasis& device)
{
    return ChainIds(device.pDeviceObjectInfo, [](const auto& e) { return e.DalDeviceObject.DeviceObjectId; });
}

// Checks the full shape of an error box: the where text plus "-Error" as caption, the message,
// then file and line with a closing line feed. The flag value 16 is the Windows stop icon. The
// line number is only required to be positive, so edits to the source do not disturb the tests.
void ExpectBox(const TRecordedBox& box, const std::string& strWhere, const std::string& strMessage)
{
    EXPECT_EQ(box.strCaption, strWhere + "-Error");
    EXPECT_EQ(LocationText(box.strText), strMessage);
    EXPECT_EQ(LocationFile(box.strText), SOURCE_FILE);
    EXPECT_GT(LocationLine(box.strText), 0);
    EXPECT_EQ(box.strText.back(), '\n');
    EXPECT_EQ(box.lFlags, 16);
}

// The member order matters. The device keeps a pointer to the host, so the host is declared first
// and destroyed last, and the recorder also outlives the device and its destructor.
class DeviceParamRead : public ::testing::Test {
protected:
    // The body runs after all members exist, so the device is built on an empty host. That works
    // because the device asks the host only when a read is called.
    DeviceParamRead() { AddFixtureDevice(host); }

    TScriptedHost host;
    TBoxRecorder boxes;
    TEtsDeviceParamBasis device{&host, FIXTURE_DEVICE_ID};
};

} // namespace

// Pins down the three phases of the whole read: first all device parameters, then one definition
// per entry, then the communication objects of each entry in turn.
TEST_F(DeviceParamRead, WholeReadAsksTheHostInOrderAndKeepsItsOrder)
{
    EXPECT_EQ(device.ReadDeviceParameterInfo(0), 0);

    // One definition request per list entry, in list order, with the parameter id as second
    // argument.
    const std::vector<std::string> definitions = {"DalGetParameterData(3, 11, -1, -1) -> 0",
                                                  "DalGetParameterData(3, 12, -1, -1) -> 0"};
    // An enumeration makes one call more than it has records, because the last call learns that
    // there are no more. Here that is 3 calls for the parameters, 2 for the definitions, then 3
    // and 2 for the objects of keys 900 and 901, ten in all.
    EXPECT_EQ(host.Trace(), Then(Then(Then(EnumerationTrace("DalGetDeviceParamData", "-1, 42", 2), definitions),
                                      EnumerationTrace("DalGetCommunicationObjectData", "-1, 900, -1", 2)),
                                 EnumerationTrace("DalGetCommunicationObjectData", "-1, 901, -1", 1)));
    EXPECT_EQ(ParameterIds(device), (std::vector<int32_t>{11, 12}));
    const tagETS_DEVICE_PARAMETER_INFO* pFirst = device.pDeviceParameterInfo;
    // The braces make a copy for EXPECT_EQ to bind its reference to, instead of the record's own
    // field, and they refuse a narrowing conversion.
    EXPECT_EQ(int32_t{pFirst->DalDeviceParam.DeviceParameterId}, 501);
    EXPECT_EQ(int16_t{pFirst->DalParameter.ParameterNumber}, 7);
    EXPECT_EQ(EtsRecordText(pFirst->DalParameter.ParameterName), "Mode");
    EXPECT_EQ(CommObjectIds(pFirst), (std::vector<int32_t>{61, 62}));
    EXPECT_EQ(CommObjectIds(pFirst->pNext), (std::vector<int32_t>{63}));
    EXPECT_TRUE(boxes.Boxes.empty());

    // A second whole read replaces the list instead of adding to it.
    EXPECT_EQ(device.ReadDeviceParameterInfo(0), 0);
    // Appending would have given 11, 12, 11, 12, which is what the single step ReadDeviceParam
    // does.
    EXPECT_EQ(ParameterIds(device), (std::vector<int32_t>{11, 12}));
}

TEST_F(DeviceParamRead, DeviceObjectsAreReadInHostOrderAndReplacedWhole)
{
    EXPECT_EQ(device.ReadDeviceObjectInfo(0), 0);
    EXPECT_EQ(host.Trace(), EnumerationTrace("DalGetDeviceObjectData", "-1, 42", 2));
    EXPECT_EQ(DeviceObjectIds(device), (std::vector<int32_t>{801, 802}));
    // An entry begins with its record, so the address of the entry is also the address of the
    // record. Putting a field in front of DalDeviceObject would break this.
    EXPECT_EQ(static_cast<void*>(device.pDeviceObjectInfo),
              static_cast<void*>(&device.pDeviceObjectInfo->DalDeviceObject));

    EXPECT_EQ(device.ReadDeviceObjectInfo(0), 0);
    EXPECT_EQ(DeviceObjectIds(device), (std::vector<int32_t>{801, 802}));
}

// The single steps release nothing. Only the whole reads empty a list before filling it, so a
// caller that repeats a step gets every record twice.
TEST_F(DeviceParamRead, SingleStepsAppendToWhatTheListsHold)
{
    EXPECT_EQ(device.ReadDeviceParam(0), 0);
    EXPECT_EQ(device.ReadDeviceParam(0), 0);
    EXPECT_EQ(ParameterIds(device), (std::vector<int32_t>{11, 12, 11, 12}));
    // ReadDeviceParam only builds the chain. The definition part of each entry stays zero until
    // ReadParameter fills it.
    EXPECT_EQ(host.CountCalls("DalGetParameterData"), 0u);
    EXPECT_TRUE(IsAllZero(device.pDeviceParameterInfo->DalParameter));

    EXPECT_EQ(device.ReadDeviceObject(0), 0);
    EXPECT_EQ(device.ReadDeviceObject(0), 0);
    EXPECT_EQ(DeviceObjectIds(device), (std::vector<int32_t>{801, 802, 801, 802}));

    // ReadParameter fills the entries already in the chain and adds none. It goes before the
    // object reads, as in the whole read.
    ASSERT_EQ(device.ReadParameter(0), 0);
    tagETS_DEVICE_PARAMETER_INFO* pFirst = device.pDeviceParameterInfo;
    EXPECT_EQ(device.ReadCommObject(pFirst), 0);
    EXPECT_EQ(device.ReadCommObject(pFirst), 0);
    EXPECT_EQ(CommObjectIds(pFirst), (std::vector<int32_t>{61, 62, 61, 62}));
    // A null entry is answered with the failure value 2 instead of being dereferenced.
    EXPECT_EQ(device.ReadCommObject(nullptr), 2);
}

// An argument of 0 means "use the stored lDeviceId". With that also 0, each read must fail with 2
// before it reaches the host.
TEST(DeviceParamReadCases, WithoutDeviceIdEveryReadShowsItsBoxAndAsksNothing)
{
    using TRead = std::function<uint8_t(TEtsDeviceParamBasis&)>;
    // szWhere is the name expected in the caption. The fourth row calls ReadCommObjects(), yet its
    // box carries the name ReadCommObject().
    const struct {
        const char* szWhere;
        TRead Read;
    } cases[] = {
        {"TEtsDeviceParamBasis::ReadDeviceParameterInfo()", [](auto& d) { return d.ReadDeviceParameterInfo(0); }},
        {"TEtsDeviceParamBasis::ReadDeviceParam()", [](auto& d) { return d.ReadDeviceParam(0); }},
        {"TEtsDeviceParamBasis::ReadParameter()", [](auto& d) { return d.ReadParameter(0); }},
        {"TEtsDeviceParamBasis::ReadCommObject()", [](auto& d) { return d.ReadCommObjects(0); }},
        {"TEtsDeviceParamBasis::ReadDeviceObjectInfo()", [](auto& d) { return d.ReadDeviceObjectInfo(0); }},
        {"TEtsDeviceParamBasis::ReadDeviceObject()", [](auto& d) { return d.ReadDeviceObject(0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szWhere);
        TScriptedHost host;
        AddFixtureDevice(host);
        TEtsDeviceParamBasis device(&host, FIXTURE_DEVICE_ID);
        // Both lists are filled while the id is still valid, so that the checks at the end can
        // tell "left alone" from "never filled".
        ASSERT_EQ(device.ReadDeviceParameterInfo(0), 0);
        ASSERT_EQ(device.ReadDeviceObjectInfo(0), 0);
        // Drops the calls made by the preparation, so the later count of zero reads covers only
        // the call under test.
        host.ClearCalls();
        device.lDeviceId = 0;

        // Created after the preparing reads, so exactly one box has to come from the call under
        // test.
        TBoxRecorder boxes;
        EXPECT_EQ(c.Read(device), 2);
        ASSERT_EQ(boxes.Boxes.size(), 1u);
        ExpectBox(boxes.Boxes[0], c.szWhere, "no 'lDeviceId' defined");
        EXPECT_EQ(host.CountReads(), 0u);
        // The check comes before any release: both lists stay as they were.
        EXPECT_EQ(ParameterIds(device), (std::vector<int32_t>{11, 12}));
        EXPECT_EQ(DeviceObjectIds(device), (std::vector<int32_t>{801, 802}));
    }
}

// A nonzero argument replaces lDeviceId and stays in force for later calls with 0, whichever of
// the two whole reads received it.
TEST(DeviceParamReadCases, ANonzeroIdIsKeptForLaterReads)
{
    TScriptedHost host;
    AddFixtureDevice(host);
    // Device 43 refers to parameter 11, which is also used by the fixture device. Its list of one
    // entry is therefore told apart by length, not by id.
    host.AddDeviceParam(43, 601, 11, 9);
    TEtsDeviceParamBasis device(&host, 0);

    EXPECT_EQ(device.ReadDeviceObjectInfo(FIXTURE_DEVICE_ID), 0);
    EXPECT_EQ(device.lDeviceId, FIXTURE_DEVICE_ID);
    EXPECT_EQ(device.ReadDeviceParameterInfo(0), 0);
    // The 42 at the end shows that the argument 0 was replaced by the id kept from the device
    // object read.
    EXPECT_EQ(host.Trace("DalGetDeviceParamData")[0], "DalGetDeviceParamData(1, -1, 42) -> 0");

    // Another device's parameters leave the device objects of the first in place.
    EXPECT_EQ(device.ReadDeviceParameterInfo(43), 0);
    // From here on the stored id belongs to device 43 while the device objects are still those of
    // 42. Each whole read replaces only its own list, so after a change of device both have to be
    // called.
    EXPECT_EQ(device.lDeviceId, 43);
    EXPECT_EQ(ParameterIds(device), (std::vector<int32_t>{11}));
    EXPECT_EQ(DeviceObjectIds(device), (std::vector<int32_t>{801, 802}));
}

TEST(DeviceParamReadCases, ADeviceWithoutParametersAsksForNothingElse)
{
    TScriptedHost host;
    AddFixtureDevice(host);
    // The fixture host has no records for device 7, so the very first request answers 4, the
    // normal end of an enumeration. The read succeeds with a null list, and the later phases have
    // no entry to work on.
    TEtsDeviceParamBasis device(&host, 7);

    EXPECT_EQ(device.ReadDeviceParameterInfo(0), 0);
    EXPECT_EQ(device.pDeviceParameterInfo, nullptr);
    EXPECT_EQ(host.Trace(), (std::vector<std::string>{"DalGetDeviceParamData(1, -1, 7) -> 4"}));
}

namespace {

// Runs Check once for every host answer (0, 4, 5, 7, -1) injected at every
// one of the first dwCalls host calls, on a fresh fixture device each time.
void ForEveryAnswerAtEveryCall(
    size_t dwCalls, const std::function<void(size_t dwCall, int32_t lResult, TScriptedHost& host,
                                             TBoxRecorder& boxes, TEtsDeviceParamBasis& device)>& Check)
{
    // Calls are counted from 1, as InjectAtCall expects. With dwCalls = 10 this gives 50 runs,
    // each with its own host, recorder and device, so no run sees the effects of another.
    for (size_t dwCall = 1; dwCall <= dwCalls; ++dwCall)
        for (int32_t lResult : {0, 4, 5, 7, -1}) {
            SCOPED_TRACE("call " + std::to_string(dwCall) + " answers " + std::to_string(lResult));
            TScriptedHost host;
            AddFixtureDevice(host);
            host.InjectAtCall(dwCall, lResult);
            TBoxRecorder boxes;
            TEtsDeviceParamBasis device(&host, FIXTURE_DEVICE_ID);
            // A fatal assertion inside Check leaves only that callback; the remaining combinations
            // still run.
            Check(dwCall, lResult, host, boxes, device);
        }
}

// One unexpected-result box from szWhere when bShown, else none.
void ExpectUnknownResultBox(const TBoxRecorder& boxes, bool bShown, const char* szWhere, int32_t lResult)
{
    if (!bShown) {
        EXPECT_TRUE(boxes.Boxes.empty());
        return;
    }
    // Must be fatal, because the next line reads the first box.
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    ExpectBox(boxes.Boxes[0], szWhere, EtsUnknownReturnValue(lResult));
}

} // namespace

// A record announced (0) but not written repeats the read buffer's last
// contents, zero before the first record: one entry more.
TEST(DeviceParamReadCases, EveryHostResultAtEveryCallOfTheParameterRead)
{
    // Ten is the number of host calls of an undisturbed read: 1 to 3 parameters, 4 and 5
    // definitions, 6 to 10 communication objects. If the fixture gets more records, this number
    // and the call limits below have to follow.
    ForEveryAnswerAtEveryCall(10, [](size_t dwCall, int32_t lResult, TScriptedHost& host, TBoxRecorder& boxes,
                                     TEtsDeviceParamBasis& device) {
        const uint8_t bResult = device.ReadDeviceParameterInfo(0);
        const bool bInParams = dwCall <= 3;
        const bool bInDefinitions = dwCall == 4 || dwCall == 5;
        // 0, 4 and 5 are the expected answers. 5 is a failure without a box, while 7 and -1 stand
        // for any unknown value.
        const bool bUnknown = lResult == 7 || lResult == -1;
        // The phases differ in strictness. Among the parameters anything but 0 and 4 fails the
        // read, among the definitions only 5 does, and among the communication objects no answer
        // does.
        const bool bFails = (bInParams && lResult != 0 && lResult != 4) || (bInDefinitions && lResult == 5);
        EXPECT_EQ(bResult, bFails ? 2 : 0);
        // Entries read before a failure stay in the list. If call 2 answers 5, one entry remains
        // (2 - 1); if call 3 answers 0 instead of 4, a third entry is added. From call 4 on the
        // chain is complete with 2.
        EXPECT_EQ(ParameterIds(device).size(), !bInParams ? 2 : lResult == 0 ? 3 : dwCall - 1);
        // An unknown answer to a definition request shows no box; in the other two phases it shows
        // one, named after the step that met it.
        ExpectUnknownResultBox(boxes, bUnknown && !bInDefinitions,
                               bInParams ? "TEtsDeviceParamBasis::ReadDeviceParam()"
                                         : "TEtsDeviceParamBasis::ReadCommObject()",
                               lResult);
        // The failed phase ends the whole read, so the communication objects are never asked for.
        if (bFails) {
            EXPECT_EQ(host.CountCalls("DalGetCommunicationObjectData"), 0u);
        }
    });
}

TEST(DeviceParamReadCases, EveryHostResultAtEveryCallOfTheDeviceObjectRead)
{
    // Three calls: two records and the answer that ends them.
    ForEveryAnswerAtEveryCall(3, [](size_t dwCall, int32_t lResult, TScriptedHost&, TBoxRecorder& boxes,
                                    TEtsDeviceParamBasis& device) {
        // Here 5, 7 and -1 all give the failure value 2, but only the unknown 7 and -1 also show a
        // box.
        EXPECT_EQ(device.ReadDeviceObjectInfo(0), lResult != 0 && lResult != 4 ? 2 : 0);
        // The count works as for the parameters: a failure at call 3 keeps both entries already
        // read, and a 0 at any call gives one entry more than the fixture holds.
        EXPECT_EQ(DeviceObjectIds(device).size(), lResult == 0 ? 3 : dwCall - 1);
        ExpectUnknownResultBox(boxes, lResult == 7 || lResult == -1, "TEtsDeviceParamBasis::ReadDeviceObject()",
                               lResult);
    });
}

TEST_F(DeviceParamRead, SilentFailureOfADefinitionStopsTheWalkAndTheRead)
{
    // A third entry that shares definition 11 with the first. Had the walk gone on after the
    // failure, this entry would have been filled, so its zero definition proves the stop.
    host.AddDeviceParam(FIXTURE_DEVICE_ID, 503, 11, 0);
    // The second definition request belongs to the entry with parameter 12. Answer 5 fails without
    // a box, so the return value is the only sign of it.
    host.InjectResult("DalGetParameterData", 2, 5);

    EXPECT_EQ(device.ReadDeviceParameterInfo(0), 2);
    ASSERT_EQ(ParameterIds(device), (std::vector<int32_t>{11, 12, 11}));
    EXPECT_EQ(host.CountCalls("DalGetParameterData"), 2u);
    EXPECT_TRUE(IsAllZero(device.pDeviceParameterInfo->pNext->pNext->DalParameter));
    EXPECT_EQ(host.CountCalls("DalGetCommunicationObjectData"), 0u);
    EXPECT_TRUE(boxes.Boxes.empty());
}

TEST_F(DeviceParamRead, AFailedObjectReadOfOneParameterSparesTheOthers)
{
    host.InjectResult("DalGetCommunicationObjectData", 2, 7); // second object of key 900

    // The whole read still answers 0, so a caller learns of the missing object only through the
    // box.
    EXPECT_EQ(device.ReadDeviceParameterInfo(0), 0);
    // Object 61 was read before the failing call and stays; 62 is lost. The next parameter starts
    // an enumeration of its own and gets 63.
    EXPECT_EQ(CommObjectIds(device.pDeviceParameterInfo), (std::vector<int32_t>{61}));
    EXPECT_EQ(CommObjectIds(device.pDeviceParameterInfo->pNext), (std::vector<int32_t>{63}));
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    ExpectBox(boxes.Boxes[0], "TEtsDeviceParamBasis::ReadCommObject()", "unknown DAL_ReturnValue = 7");
}

TEST_F(DeviceParamRead, ReleaseEmptiesBothListsAndIsHarmlessWhenEmpty)
{
    // The device has read nothing yet, so both lists are null when they are released.
    device.Delete();

    ASSERT_EQ(device.ReadDeviceParameterInfo(0), 0);
    ASSERT_EQ(device.ReadDeviceObjectInfo(0), 0);
    device.DeleteDeviceParameterInfo();
    EXPECT_EQ(device.pDeviceParameterInfo, nullptr);
    // Each release touches only its own list; the device objects remain until their own release.
    EXPECT_NE(device.pDeviceObjectInfo, nullptr);
    device.DeleteDeviceObjectInfo();
    EXPECT_EQ(device.pDeviceObjectInfo, nullptr);

    // Whatever is left at destruction (here both lists) is freed; the leak
    // checker of the sanitizer build holds us to it.
    ASSERT_EQ(device.ReadDeviceParameterInfo(0), 0);
    ASSERT_EQ(device.ReadDeviceObjectInfo(0), 0);
}

// Odd records are carried as the host gave them: zero ids are asked for,
// negative values and unterminated texts kept byte for byte.
TEST(DeviceParamReadCases, OddRecordsAreKeptAsTheHostGaveThem)
{
    TScriptedHost host;
    // Written as a subtraction because 2147483648 does not fit an int, so -2147483648 would not be
    // an int constant.
    DAL_DEVICE_PARAM& param = host.AddDeviceParam(FIXTURE_DEVICE_ID, 0, 0, -2147483647 - 1);
    // Fills the field to its last byte and leaves no terminating zero. The Add functions return
    // references, so this changes the host's own record.
    std::memset(param.ValueString, 'v', sizeof(param.ValueString));
    // Marks the bytes of the filler, so that a text running on into them would show an x.
    std::memset(param.Filler2, 'x', sizeof(param.Filler2));
    DAL_PARAMETER& definition = host.AddParameter(0, -1, "", 0);
    std::memset(definition.ParameterName, 'n', sizeof(definition.ParameterName));
    TEtsDeviceParamBasis device(&host, FIXTURE_DEVICE_ID);

    EXPECT_EQ(device.ReadDeviceParameterInfo(0), 0);
    // A parameter id of 0 is not taken as "none": the definition is requested like any other.
    EXPECT_EQ(host.Trace("DalGetParameterData"),
              (std::vector<std::string>{"DalGetParameterData(3, 0, -1, -1) -> 0"}));
    EXPECT_EQ(host.Trace("DalGetCommunicationObjectData")[0], "DalGetCommunicationObjectData(1, -1, 0, -1) -> 4");
    const tagETS_DEVICE_PARAMETER_INFO* pEntry = device.pDeviceParameterInfo;
    ASSERT_NE(pEntry, nullptr);
    EXPECT_EQ(int32_t{pEntry->DalDeviceParam.ValueLong}, INT32_MIN);
    EXPECT_EQ(int16_t{pEntry->DalParameter.ParameterNumber}, -1);
    // The field holds 1001 bytes. The text has to end at the field's size, as there is no zero to
    // stop it.
    EXPECT_EQ(EtsRecordText(pEntry->DalDeviceParam.ValueString), std::string(1001, 'v'));
}
