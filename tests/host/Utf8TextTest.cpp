// The one UTF-8 check of texts for the database and the cut of texts to
// record fields, alone and where texts enter and leave the host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostFixture.h"
#include "Utf8Text.h"

namespace {

std::string Repeated(const std::string& strText, size_t dwTimes)
{
    std::string strRepeated;
    for (size_t i = 0; i < dwTimes; ++i)
        strRepeated += strText;
    return strRepeated;
}

} // namespace

TEST(Utf8Text, FindsTheFirstByteThatStartsNoCharacter)
{
    const size_t npos = std::string::npos;
    const std::vector<std::pair<std::string, size_t>> cases = {
        {"", npos},
        {"plain", npos},
        {"K\xC3\xBC" "che \xE2\x82\xAC \xF0\x9F\x92\xA1", npos}, // ü, €, a 4-byte character
        {"\xC2\x80", npos},                                      // U+0080, the smallest 2-byte one
        {"\xED\x9F\xBF \xEE\x80\x80", npos},                     // U+D7FF and U+E000 around the surrogates
        {"\xF4\x8F\xBF\xBF", npos},                              // U+10FFFF, the largest
        {"K\xFC" "che", 1},                                      // Latin-1
        {"ab\x80", 2},                                           // a lone continuation byte
        {"a\xC3", 1},                                            // cut off at the end
        {"a\xE2\x82" "b", 1},                                    // cut off before a character
        {"\xC0\xAF", 0},                                         // overlong '/'
        {"\xC1\xBF", 0},                                         // overlong
        {"\xE0\x80\xAF", 0},                                     // overlong in three bytes
        {"\xE0\x9F\xBF", 0},                                     // overlong U+07FF
        {"\xF0\x8F\xBF\xBF", 0},                                 // overlong U+FFFF
        {"x\xED\xA0\x80", 1},                                    // surrogate U+D800
        {"\xED\xBF\xBF", 0},                                     // surrogate U+DFFF
        {"\xF4\x90\x80\x80", 0},                                 // U+110000
        {"\xF5\x80\x80\x80", 0},                                 // lead byte beyond U+10FFFF
        {"\xFF", 0},
    };
    for (const auto& [strText, dwInvalid] : cases)
        EXPECT_EQ(TUtf8Text::FirstInvalid(strText), dwInvalid) << ::testing::PrintToString(strText);
}

TEST(Utf8Text, RefusesWhatTheDatabaseMayNotHold)
{
    EXPECT_EQ(TUtf8Text::Refusal("Küche"), "");
    EXPECT_EQ(TUtf8Text::Refusal("K\xFC" "che"), "is not UTF-8");
    EXPECT_EQ(TUtf8Text::Refusal(std::string("a\0b", 3)), "holds a NUL character");
    EXPECT_EQ(TUtf8Text::Refusal(std::string("\xFF\0", 2)), "is not UTF-8");
}

TEST(Utf8Text, CutsAtACharacterBoundaryAndCountsCharacters)
{
    struct TCase {
        std::string strText;
        size_t dwMaxBytes;
        std::string strPrefix;
    };
    const std::vector<TCase> cases = {
        {"abc", 5, "abc"},
        {"abc", 2, "ab"},
        {"a\xC3\xA4", 2, "a"},                           // inside ä
        {"a\xC3\xA4", 3, "a\xC3\xA4"},
        {"\xE2\x82\xAC\xE2\x82\xAC", 5, "\xE2\x82\xAC"}, // inside the second €
        {"\xF0\x9F\x92\xA1x", 3, ""},
        {"x\x80\x80\x80\x80\x80", 4, "x\x80\x80\x80"},   // no character: cut as bytes
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TUtf8Text::Prefix(c.strText, c.dwMaxBytes), c.strPrefix) << ::testing::PrintToString(c.strText);
    EXPECT_EQ(TUtf8Text::SizeText("abc"), "3 characters");
    EXPECT_EQ(TUtf8Text::SizeText("\xC3\xA4"), "1 character, 2 bytes");
    EXPECT_EQ(TUtf8Text::SizeText(Repeated("\xC3\xA4", 60)), "60 characters, 120 bytes");
}

class Utf8TextInHost : public THostFixture {};

TEST_F(Utf8TextInHost, TextsThatAreNotUtf8AreRefusedAndNothingIsWritten)
{
    const std::string strBefore = DumpDatabase(*Host);
    for (const std::string& strText : {std::string("K\xFC" "che"), std::string("\xED\xA0\x80"),
                                       std::string("a\0b", 3)}) {
        EXPECT_EQ(Host->CoCreateGroupAddress(1, 4, 0, 0, strText, false, false), -1);
        EXPECT_NE(Host->LastError().find("CoCreateGroupAddress: the name "), std::string::npos) << Host->LastError();
        EXPECT_EQ(Host->CoSetDeviceParameterValueString(10002, strText, false, false), 0);
        EXPECT_NE(Host->LastError().find("CoSetDeviceParameterValueString: the text "), std::string::npos)
            << Host->LastError();
    }
    EXPECT_EQ(DumpDatabase(*Host), strBefore);
}

TEST_F(Utf8TextInHost, RecordsShowNamesCutAtACharacterBoundary)
{
    // 60 "ä" are 120 bytes: a sub group record keeps 99, so 49 characters.
    const int32_t lId = Host->CoCreateGroupAddress(1, 4, 0, 0, Repeated("\xC3\xA4", 60), false, false);
    ASSERT_GT(lId, 0) << Host->LastError();
    DAL_SUBGROUP sub;
    ASSERT_EQ(Host->DalGetSubgroupData(3, lId, -1, &sub), 0);
    EXPECT_EQ(EtsRecordText(sub.Name), Repeated("\xC3\xA4", 49));

    // A parameter text keeps 1000 bytes: "x" and 499 "ä".
    ASSERT_EQ(Host->CoSetDeviceParameterValueString(10002, "x" + Repeated("\xC3\xA4", 600), false, false), 1);
    DAL_DEVICE_PARAM param;
    ASSERT_EQ(Host->DalGetDeviceParamData(3, 10002, -1, &param), 0);
    EXPECT_EQ(EtsRecordText(param.ValueString), "x" + Repeated("\xC3\xA4", 499));
}
