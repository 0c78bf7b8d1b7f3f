// Covers: the group address layout (composing, splitting, ranges, text forms).
#include <gtest/gtest.h>

#include <cstdint>

#include "GroupAddressLayout.h"

namespace {

struct TLayoutCase {
    const char* szWhat;
    // Signed, so that a row can hold -1; the test converts it to 0xFFFF before composing.
    int16_t wMain, wMiddle, wSub; // as the host numbers them (may be out of range)
    uint16_t wValue;
    const char* szThreeLevel;
    const char* szTwoLevel;
    const char* szFree;
};

// The main group starts at bit 11, the middle group at bit 8, and the fields are joined by OR.
// 1/2/5 is 0x0800 | 0x0200 | 5 = 0x0A05. Sub 300 is 0x012C, so its upper bit lands in the middle
// group: 0x092C reads as 1/1/44. The two-level form takes the lower 11 bits as one number, 2 * 256
// + 5 = 517.
const TLayoutCase LAYOUT_CASES[] = {
    {"zero", 0, 0, 0, 0x0000, "0/0/0", "0/0", "0"},
    {"ordinary", 1, 2, 5, 0x0A05, "1/2/5", "1/517", "2565"},
    {"every field at its limit", 15, 7, 255, 0x7FFF, "15/7/255", "15/2047", "32767"},
    {"sub 300 spills into the middle", 1, 0, 300, 0x092C, "1/1/44", "1/300", "2348"},
    {"middle 9 spills into the main", 0, 9, 0, 0x0900, "1/1/0", "1/256", "2304"},
    {"main 20 sets bit 15, which no field shows", 20, 0, 5, 0xA005, "4/0/5", "4/5", "40965"},
    {"a negative sub fills every bit", 1, 2, -1, 0xFFFF, "15/7/255", "15/2047", "65535"},
};

TEST(GroupAddressLayout, ComposesUnmaskedAndSplitsMasked)
{
    for (const TLayoutCase& c : LAYOUT_CASES) {
        SCOPED_TRACE(c.szWhat);
        const uint16_t wMain = static_cast<uint16_t>(c.wMain);
        const uint16_t wMiddle = static_cast<uint16_t>(c.wMiddle);
        const uint16_t wSub = static_cast<uint16_t>(c.wSub);
        EXPECT_EQ(GrpAddrCompose(wMain, wMiddle, wSub), c.wValue);
        // Composing in two steps, main and middle first and the sub group afterwards, must give
        // the same value, also for fields out of range.
        EXPECT_EQ(GrpAddrFromMainMiddle(GrpAddrMainMiddle(wMain, wMiddle), wSub), c.wValue);
        EXPECT_EQ(GrpAddrText(c.wValue, TGrpAddrForm::ThreeLevel), c.szThreeLevel);
        EXPECT_EQ(GrpAddrText(c.wValue, TGrpAddrForm::TwoLevel), c.szTwoLevel);
        EXPECT_EQ(GrpAddrText(c.wValue, TGrpAddrForm::Free), c.szFree);
    }
}

TEST(GroupAddressLayout, FieldsOfAValueRebuildIt)
{
    // All samples have bit 15 clear, because no field carries that bit and it could not be
    // rebuilt. 0x3C81 splits into 7/4/129, or 7/1153 in two levels.
    for (const uint16_t wValue : {0x0000, 0x0A05, 0x7FFF, 0x3C81}) {
        SCOPED_TRACE(wValue);
        EXPECT_EQ(GrpAddrCompose(GrpAddrMain(wValue), GrpAddrMiddle(wValue), GrpAddrSub(wValue)), wValue);
        EXPECT_EQ(GrpAddrComposeTwoLevel(GrpAddrMain(wValue), GrpAddrSub11(wValue)), wValue);
    }
}

TEST(GroupAddressLayout, RangeEndsAtEachFieldsLimit)
{
    // 32-bit signed fields let the range check see negative and too large numbers before any
    // narrowing.
    struct TCase {
        int32_t lMain, lMiddle, lSub;
        bool bInRange;
    };
    const TCase cases[] = {
        {0, 0, 0, true},    {15, 7, 255, true},  {16, 0, 0, false}, {0, 8, 0, false},
        {0, 0, 256, false}, {-1, 0, 0, false},   {0, -1, 0, false}, {0, 0, -1, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lMain << "/" << c.lMiddle << "/" << c.lSub);
        EXPECT_EQ(GrpAddrInRange(c.lMain, c.lMiddle, c.lSub), c.bInRange);
    }
    // Evaluated by the compiler, so these functions have to remain constexpr. Both forms reach the
    // same upper end: 15 * 2048 + 2047 = 32767.
    static_assert(GrpAddrCompose(GRPADDR_MAIN_MAX, GRPADDR_MIDDLE_MAX, GRPADDR_SUB_MAX) == 0x7FFF);
    static_assert(GrpAddrComposeTwoLevel(GRPADDR_MAIN_MAX, GRPADDR_SUB11_MAX) == 0x7FFF);
}

} // namespace
