// Profile settings: the number conversion of every typed read, the default
// and value texts handed to the host, and the host's answers.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "EtsProfile.h"
#include "ScriptedHost.h"

namespace {

// Drives TEtsProfile against a scripted host whose stored texts sit in a map under section and
// key. One table of texts goes through the int, long, unsigned long and bool reads, so the four
// conversions are held to the same rules. The other tests inspect the host's call log, make the
// host refuse through OnCall, or compare the text a write left behind. The fixture tests share one
// Section and Key, so each stored text replaces the one before it.
const std::string Section = "Section";
const std::string Key = "Key";

// One stored text with its result by signedness. Two columns are needed because a text can fit one
// 32-bit form and not the other: "2147483648" raises for int but reads as 2147483648 for unsigned
// long.
struct TConversionCase {
    std::string strStored;
    std::optional<int32_t> Signed;    // int, long and bool; none: EConvertError
    std::optional<uint32_t> Unsigned; // unsigned long; none: EConvertError
};

// Decimals are checked by value, and a negative one wraps for the unsigned read: -7 gives
// 4294967296 - 7 = 4294967289. Hexadecimal fills the 32-bit pattern instead, so $FFFFFFFF is -1
// signed, and leading zeros do not count against the width. Leading spaces are accepted; trailing
// spaces, tabs and a sign before a hexadecimal prefix are not.
const std::vector<TConversionCase> ConversionCases = {
    // decimal
    {"42", 42, 42u},
    {"   42", 42, 42u},
    {"+42", 42, 42u},
    {"-7", -7, 4294967289u},
    {"-1", -1, 4294967295u},
    {"2", 2, 2u},
    {"007", 7, 7u},
    {"0", 0, 0u},
    {"-0", 0, 0u},
    {"2147483647", INT32_MAX, 2147483647u},
    {"-2147483648", INT32_MIN, 2147483648u},
    {"2147483648", std::nullopt, 2147483648u},
    {"+4294967295", std::nullopt, 4294967295u},
    {"4294967296", std::nullopt, std::nullopt},
    {"-2147483649", std::nullopt, std::nullopt},
    {"99999999999999999999999", std::nullopt, std::nullopt},
    // hexadecimal
    {"$1F", 31, 31u},
    {"x1f", 31, 31u},
    {"X1F", 31, 31u},
    {"0x1F", 31, 31u},
    {"0X1f", 31, 31u},
    {"  $10", 16, 16u},
    {"$FFFFFFFF", -1, 4294967295u},
    {"$80000000", INT32_MIN, 2147483648u},
    {"0x000000001", 1, 1u},
    {"$100000000", std::nullopt, std::nullopt},
    {"-$10", std::nullopt, std::nullopt},
    {"+0x10", std::nullopt, std::nullopt},
    {"$", std::nullopt, std::nullopt},
    {"0x", std::nullopt, std::nullopt},
    {"x", std::nullopt, std::nullopt},
    {"00x10", std::nullopt, std::nullopt},
    {"$1G", std::nullopt, std::nullopt},
    {"0x-1", std::nullopt, std::nullopt},
    // neither
    {"", std::nullopt, std::nullopt},
    {"   ", std::nullopt, std::nullopt},
    {"42 ", std::nullopt, std::nullopt},
    {"4 2", std::nullopt, std::nullopt},
    {"\t42", std::nullopt, std::nullopt},
    {"+", std::nullopt, std::nullopt},
    {"-", std::nullopt, std::nullopt},
    {"1e3", std::nullopt, std::nullopt},
    {"12a", std::nullopt, std::nullopt},
    {"abc", std::nullopt, std::nullopt},
};

// Runs read(); expects the stored value, or EConvertError and the variable
// untouched (it starts as the sentinel).
template <class TValue>
void ExpectRead(const std::function<bool(TValue&)>& read, std::optional<TValue> expected, TValue sentinel)
{
    // On success the sentinel has to differ from the expected value, or a read that assigned
    // nothing would pass. 12345 occurs nowhere in the table.
    TValue value = sentinel;
    if (expected) {
        EXPECT_TRUE(read(value));
        EXPECT_EQ(value, *expected);
    } else {
        // The read must throw before it assigns, which the comparison with the sentinel then
        // proves.
        EXPECT_THROW(read(value), EConvertError);
        EXPECT_EQ(value, sentinel);
    }
}

class ProfileTest : public ::testing::Test {
protected:
    // Declared before Profile, which takes its address; members are built in this order and
    // destroyed in reverse, so the host outlives its user.
    TScriptedHost Host;
    TEtsProfile Profile{&Host};

    // Writes straight into the map, so it adds nothing to the host's call log.
    void Store(const std::string& strText) { Host.Profile[{Section, Key}] = strText; }
    std::string Stored() { return Host.Profile[{Section, Key}]; }
};

} // namespace

TEST_F(ProfileTest, EveryTypedReadConvertsByTheSameRules)
{
    for (const TConversionCase& c : ConversionCases) {
        SCOPED_TRACE("stored \"" + c.strStored + "\"");
        Store(c.strStored);
        ExpectRead<int>([&](int& v) { return Profile.Read(Section, Key, 0, v); }, c.Signed, 12345);
        // Widened from the 32-bit result, so "$FFFFFFFF" is expected as -1 even where long has 64
        // bits.
        const std::optional<long> expectedLong = c.Signed ? std::optional<long>(*c.Signed) : std::nullopt;
        ExpectRead<long>([&](long& v) { return Profile.Read(Section, Key, 0L, v); }, expectedLong, 12345L);
        // Widened from uint32_t, so "-1" must give 4294967295 and not the largest 64-bit value.
        const std::optional<unsigned long> expectedUnsigned =
            c.Unsigned ? std::optional<unsigned long>(*c.Unsigned) : std::nullopt;
        ExpectRead<unsigned long>([&](unsigned long& v) { return Profile.Read(Section, Key, 0UL, v); },
                                  expectedUnsigned, 12345UL);
        // Bool follows the signed column: "2" and "-1" are true, "-0" is false, and "2147483648"
        // raises although it is not zero.
        const std::optional<bool> expectedBool = c.Signed ? std::optional<bool>(*c.Signed != 0) : std::nullopt;
        // With a single sentinel, an unassigned variable would match half of the possible results
        // by chance, so both are tried.
        for (bool bSentinel : {false, true})
            ExpectRead<bool>([&](bool& v) { return Profile.Read(Section, Key, false, v); }, expectedBool, bSentinel);
    }
    // The conversion error is one of the class library's exceptions.
    Store("abc");
    int lValue = 0;
    // EXPECT_THROW also accepts derived types, so this passes through the base class.
    EXPECT_THROW(Profile.Read(Section, Key, 0, lValue), Exception);
}

TEST_F(ProfileTest, ReadsHandTheDefaultTextAndSectionAndKeyToTheHost)
{
    std::string strValue;
    int lValue = 0;
    long lLong = 0;
    unsigned long dwValue = 0;
    bool bValue = false;
    // The type of the default selects the overload. The lowest 32-bit value is written as a
    // subtraction because 2147483648L does not fit a 32-bit long.
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] { Profile.Read(Section, Key, std::string("text default"), strValue); }, "text default"},
        {[&] { Profile.Read(Section, Key, -7, lValue); }, "-7"},
        {[&] { Profile.Read(Section, Key, -2147483647L - 1, lLong); }, "-2147483648"},
        {[&] { Profile.Read(Section, Key, 4294967295UL, dwValue); }, "4294967295"},
        {[&] { Profile.Read(Section, Key, true, bValue); }, "1"},
        {[&] { Profile.Read(Section, Key, false, bValue); }, "0"},
    };
    for (const auto& c : cases) {
        // Without this, Calls[0] would still be the call of an earlier case.
        Host.ClearCalls();
        c.first();
        ASSERT_EQ(Host.Calls.size(), 1u);
        EXPECT_EQ(Host.Calls[0].strOperation, "ProfileRead");
        EXPECT_EQ(Host.Calls[0].Texts, (std::vector<std::string>{Section, Key, c.second}));
    }
}

TEST_F(ProfileTest, AHostAnsweringFalseLeavesEveryVariableAsItWas)
{
    // A convertible text is stored, so the host's answer alone keeps the variables unchanged.
    Store("42");
    Host.OnCall = [](const THostCall&) { return std::optional<int32_t>(0); };
    std::string strValue = "kept";
    int lValue = 5;
    long lLong = 6;
    unsigned long dwValue = 7;
    bool bValue = true;
    EXPECT_FALSE(Profile.Read(Section, Key, std::string("d"), strValue));
    EXPECT_FALSE(Profile.Read(Section, Key, 0, lValue));
    EXPECT_FALSE(Profile.Read(Section, Key, 0L, lLong));
    EXPECT_FALSE(Profile.Read(Section, Key, 0UL, dwValue));
    EXPECT_FALSE(Profile.Read(Section, Key, false, bValue));
    EXPECT_EQ(strValue, "kept");
    EXPECT_EQ(lValue, 5);
    EXPECT_EQ(lLong, 6);
    EXPECT_EQ(dwValue, 7UL);
    EXPECT_TRUE(bValue);
}

TEST_F(ProfileTest, WritesStoreTheTextFormAndAnswerTheHost)
{
    // Each write runs twice below, once accepted and once refused. The bare literal has its own
    // case because a char pointer converts to bool more readily than to std::string and could end
    // up stored as "1".
    const std::vector<std::pair<std::function<bool()>, std::string>> cases = {
        {[&] { return Profile.Write(Section, Key, std::string("some text")); }, "some text"},
        {[&] { return Profile.Write(Section, Key, "literal"); }, "literal"},
        {[&] { return Profile.Write(Section, Key, -7); }, "-7"},
        {[&] { return Profile.Write(Section, Key, 0); }, "0"},
        {[&] { return Profile.Write(Section, Key, 2147483647L); }, "2147483647"},
        {[&] { return Profile.Write(Section, Key, -2147483647L - 1); }, "-2147483648"},
        {[&] { return Profile.Write(Section, Key, 4294967295UL); }, "4294967295"},
        {[&] { return Profile.Write(Section, Key, true); }, "1"},
        {[&] { return Profile.Write(Section, Key, false); }, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        // Removes the refusing callback that the previous case left installed.
        Host.OnCall = nullptr;
        EXPECT_TRUE(c.first());
        EXPECT_EQ(Stored(), c.second);
        Host.OnCall = [](const THostCall&) { return std::optional<int32_t>(0); };
        EXPECT_FALSE(c.first());
    }

    Host.OnCall = nullptr;
    unsigned long dwValue = 0;
    // 4294967295 lies outside the signed range, so this round trip works only if both directions
    // use the unsigned form.
    ASSERT_TRUE(Profile.Write(Section, Key, 4294967295UL));
    EXPECT_TRUE(Profile.Read(Section, Key, 0UL, dwValue));
    EXPECT_EQ(dwValue, 4294967295UL);
}

#if LONG_MAX > INT32_MAX
// The limits differ by type: 2147483648 is one too many for long, while unsigned long goes up to
// 4294967295. The default of a read is converted to text first, so an unfit default raises with no
// host call logged.
TEST_F(ProfileTest, WideLongsOutsideThe32BitFormsRaiseBeforeTheHostIsAsked)
{
    long lValue = 5;
    unsigned long dwValue = 6;
    EXPECT_THROW(Profile.Write(Section, Key, 2147483648L), EConvertError);
    EXPECT_THROW(Profile.Write(Section, Key, -2147483649L), EConvertError);
    EXPECT_THROW(Profile.Write(Section, Key, 4294967296UL), EConvertError);
    EXPECT_THROW(Profile.Read(Section, Key, 2147483648L, lValue), EConvertError);
    EXPECT_THROW(Profile.Read(Section, Key, 4294967296UL, dwValue), EConvertError);
    EXPECT_TRUE(Host.Calls.empty());
    EXPECT_EQ(lValue, 5);
    EXPECT_EQ(dwValue, 6UL);
}
#endif

TEST(ProfileNoHost, EveryOperationAnswersFalse)
{
    // A null host is a permitted state: reads and writes answer false and leave the variables
    // alone.
    TEtsProfile profile(nullptr);
    std::string strValue = "kept";
    int lValue = 5;
    EXPECT_FALSE(profile.Read(Section, Key, std::string("d"), strValue));
    EXPECT_FALSE(profile.Read(Section, Key, 0, lValue));
    EXPECT_FALSE(profile.Write(Section, Key, 1));
    EXPECT_EQ(strValue, "kept");
    EXPECT_EQ(lValue, 5);
}
