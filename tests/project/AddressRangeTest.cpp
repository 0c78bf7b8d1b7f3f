// TAddressRange: the range and address texts of the edit commands, and the
// values a range spans.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AddressRange.h"

namespace {

// A value packs the main group above bit 11, the middle group into bits 8 to 10 and the sub group
// into the low 8 bits. So 1/2/5 is 2048 + 512 + 5 = 2565, or 0x0A05, and 1/2/- spans 0x0A00 to
// 0x0AFF.
TEST(AddressRange, ReadsEachFormOfRangeAndAddress)
{
    struct TCase {
        const char* szText;
        bool bTwoLevel;
        TAddressRange::TKind Kind;
        const char* szShown; // Text() three-level
        uint16_t wFirst, wLast;
    };
    using K = TAddressRange::TKind;
    // 1/517, 2565 and 1/2/5 are one address, since 517 is 2 * 256 + 5. The flag decides only where
    // a text has two readings: 1/0 is an address here because two-level is asked for.
    const std::vector<TCase> cases = {
        {"1/-/-", false, K::MainGroup, "1/-/-", 0x0800, 0x0FFF},
        {" 1/- ", false, K::MainGroup, "1/-/-", 0x0800, 0x0FFF},
        {"15/-", true, K::MainGroup, "15/-/-", 0x7800, 0x7FFF},
        {"1/2/-", false, K::MiddleGroup, "1/2/-", 0x0A00, 0x0AFF},
        {"1/2/5", false, K::Address, "1/2/5", 0x0A05, 0x0A05},
        {"1/517", false, K::Address, "1/2/5", 0x0A05, 0x0A05},
        {"1/8", false, K::Address, "1/0/8", 0x0808, 0x0808}, // 8 cannot be a middle group
        {"1/0", true, K::Address, "1/0/0", 0x0800, 0x0800},  // two-level asked for
        {"2565", false, K::Address, "1/2/5", 0x0A05, 0x0A05},
        {"0", false, K::Address, "0/0/0", 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.szText);
        std::string strWhy;
        const std::optional<TAddressRange> range = TAddressRange::Parse(c.szText, c.bTwoLevel, strWhy);
        // The range is dereferenced below, so a refused text has to end the test here.
        ASSERT_TRUE(range) << strWhy;
        EXPECT_EQ(range->Kind(), c.Kind);
        EXPECT_EQ(range->Text(), c.szShown);
        EXPECT_EQ(range->FirstValue(), c.wFirst);
        EXPECT_EQ(range->LastValue(), c.wLast);
    }
}

TEST(AddressRange, RefusesWithTheReason)
{
    struct TCase {
        const char* szText;
        const char* szWhy;
    };
    // All of these are parsed with the two-level flag off. A second part from 0 to 7 could then be
    // a middle group or a two-level sub group and is refused, while 1/2048 can only be two-level
    // and fails on its range.
    const std::vector<TCase> cases = {
        {"1/0", "it could be the middle group 1/0/- or the two-level address 1/0 (1/0/0): write 1/0/- or 1/0/0"},
        {"15/7", "the middle group 15/7/- or the two-level address 15/7 (15/0/7)"},
        {"16/-/-", "main group 16 is out of range 0..15"},
        {"1/8/-", "middle group 8 is out of range 0..7"},
        {"1/2/256", "sub group 256 is out of range 0..255"},
        {"1/2048", "two-level sub group 2048 is out of range 0..2047"},
        {"32768", "group address 32768 is out of range 0..32767"},
        {"1/-/5", "expected a group address or range: 1/2/5, 1/2/-, 1/-/-, 1/-, two-level 1/517 or a number"},
        {"-/-/-", "expected a group address or range"},
        {"1/2/3/4", "expected a group address or range"},
        {"", "expected a group address or range"},
        {"0x10", "expected a group address or range"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.szText);
        std::string strWhy;
        EXPECT_FALSE(TAddressRange::Parse(c.szText, false, strWhy));
        // The expected text may be just a part of the reason, so several rows give only its
        // beginning.
        EXPECT_NE(strWhy.find(c.szWhy), std::string::npos) << strWhy;
    }
}

// 3/1/4 is 3 * 2048 + 256 + 4 = 6404 as a plain number, and its two-level sub group is 256 + 4 =
// 260.
TEST(AddressRange, ShowsItselfInEachForm)
{
    std::string strWhy;
    const TAddressRange main = *TAddressRange::Parse("3/-/-", false, strWhy);
    const TAddressRange address = *TAddressRange::Parse("3/1/4", false, strWhy);
    EXPECT_EQ(main.Text(TGrpAddrForm::TwoLevel), "3/-");
    EXPECT_EQ(address.Text(TGrpAddrForm::TwoLevel), "3/260");
    EXPECT_EQ(address.Text(TGrpAddrForm::Free), "6404");
    EXPECT_EQ(address.Describe(), "group address 3/1/4");
    // A range made without a text stands for the whole project.
    EXPECT_EQ(TAddressRange().Describe(), "the project");
    EXPECT_TRUE(main.Contains(*address.Place()));
    // The address lies in middle group 1, so 3/0/- must not contain it although both share main
    // group 3.
    EXPECT_FALSE(TAddressRange(*TAddressRange::Parse("3/0/-", false, strWhy)).Contains(*address.Place()));
    // Both ranges start at 0x1800, so comparing first values alone would take them for equal; they
    // end at 0x1FFF and 0x18FF.
    EXPECT_FALSE(main == *TAddressRange::Parse("3/0/-", false, strWhy)) << "a middle group is not its main group";
}

} // namespace
