// The reader and writer of group address texts, by tables of good and bad
// texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GroupAddressText.h"

namespace {

using TLevel = TGroupAddressText::TLevel;

// Puts level and numbers into one text, so a table row checks the whole result at once. It reads
// the fields directly and not through ToString, so a mistake in the writer cannot hide one in the
// reader.
std::string Described(const std::optional<TGroupAddressText>& address)
{
    if (!address)
        return "refused";
    // A sub group address gets no prefix. For the other levels the prefix is needed, because
    // placeholders are read as 0: without it "1/-/-" and "1/0/0" would look the same.
    const char* szLevel = address->Level == TLevel::Main ? "main " : address->Level == TLevel::Middle ? "middle " : "";
    return szLevel + std::to_string(address->lMain) + "/" + std::to_string(address->lMiddle) + "/" +
           std::to_string(address->lSub);
}

} // namespace

TEST(GroupAddressText, ReadsEveryFormAndRefusesTheRest)
{
    struct TCase {
        const char* szText;
        // Whether '-' may stand for the levels below a main or middle group. Even then it must
        // come last: "1/-/5" and a lone "-" are refused.
        bool bPlaceholders;
        const char* szRead;
    };
    // In the two-level form the second number holds middle*256 + sub: 517 = 2*256 + 5. The single
    // number adds main*2048: 2565 = 2048 + 517, and 32767 is 15/7/255, the highest address. Blanks
    // around the text are ignored, blanks inside it are not. Leading zeros are accepted between
    // slashes, as in "007/0/1", but refused in a single number, where only "0" itself may begin
    // with a zero.
    const std::vector<TCase> cases = {
        {"1/2/5", false, "1/2/5"},
        {" 1/2/5\t", false, "1/2/5"},
        {"0/0/0", false, "0/0/0"},
        {"15/7/255", false, "15/7/255"},
        {"1/517", false, "1/2/5"},
        {"15/2047", false, "15/7/255"},
        {"3/0", false, "3/0/0"},
        {"2565", false, "1/2/5"},
        {"0", false, "0/0/0"},
        {"32767", false, "15/7/255"},
        {"007/0/1", false, "7/0/1"},
        {"1/-/-", true, "main 1/0/0"},
        {"1/-", true, "main 1/0/0"},
        {"1/2/-", true, "middle 1/2/0"},
        {"1/-/-", false, "refused"},
        {"1/2/-", false, "refused"},
        {"1/-/5", true, "refused"},
        {"16/0/0", false, "refused"},
        {"1/8/0", false, "refused"},
        {"1/0/256", false, "refused"},
        {"1/2048", false, "refused"},
        {"32768", false, "refused"},
        {"65535", false, "refused"},
        {"123456", false, "refused"},
        {"00", false, "refused"},
        {"0032767", false, "refused"},
        {" 05 ", false, "refused"},
        {"1/2/2OO", false, "refused"},
        {"1/2/3/4", false, "refused"},
        {"1//3", false, "refused"},
        {"/1/2", false, "refused"},
        {"1/2/", false, "refused"},
        {"-1/2/3", false, "refused"},
        {"+1/2/3", false, "refused"},
        {"1 /2/3", false, "refused"},
        {"0x10", false, "refused"},
        {"1.2.3", false, "refused"},
        {"", false, "refused"},
        {"-", true, "refused"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Described(TGroupAddressText::Parse(c.szText, c.bPlaceholders)), c.szRead) << "'" << c.szText << "'";
}

TEST(GroupAddressText, RefusalSaysWhatIsWrong)
{
    EXPECT_EQ(TGroupAddressText::Refusal("40000"), "40000 is out of range 0..32767");
    EXPECT_EQ(TGroupAddressText::Refusal("0032767"), "0032767 is written with leading zeros; write the number without them");
    // This number does not fit in 64 bits, yet the message must repeat its digits unchanged,
    // without the blanks around them.
    EXPECT_EQ(TGroupAddressText::Refusal(" 99999999999999999999 "), "99999999999999999999 is out of range 0..32767");
    EXPECT_EQ(TGroupAddressText::Refusal("1/8/0"),
              "\"1/8/0\" is not a group address (main/middle/sub, main/sub or a number 0..32767)");
}

TEST(GroupAddressText, WritesEachFormAndReadsItBack)
{
    for (const char* szText : {"0/0/0", "1/2/5", "9/0/1", "15/7/255", "4/3/128"}) {
        // The result is dereferenced unchecked, so every text in this list must be a valid
        // three-level address.
        const TGroupAddressText address = *TGroupAddressText::Parse(szText, false);
        EXPECT_EQ(address.ToString(), szText);
        EXPECT_EQ(TGroupAddressText::OfValue(address.Value()).ToString(), szText);
        // For example 4/3/128 is written as 4/896 and as 9088, and both must lead back to 4/3/128.
        for (TGrpAddrForm form : {TGrpAddrForm::ThreeLevel, TGrpAddrForm::TwoLevel, TGrpAddrForm::Free}) {
            const std::optional<TGroupAddressText> back = TGroupAddressText::Parse(address.ToString(form), false);
            ASSERT_TRUE(back) << address.ToString(form);
            EXPECT_EQ(back->ToString(), szText) << address.ToString(form);
        }
    }
    EXPECT_EQ(TGroupAddressText::Parse("1/517", false)->ToString(TGrpAddrForm::Free), "2565");
    EXPECT_EQ(TGroupAddressText::Parse("2565", false)->ToString(TGrpAddrForm::TwoLevel), "1/517");
    EXPECT_EQ(TGroupAddressText::Parse("1/2/-", true)->ToString(), "1/2/-");
    // The short placeholder form is not remembered: a main group is written with both dashes.
    EXPECT_EQ(TGroupAddressText::Parse("1/-", true)->ToString(), "1/-/-");
}
