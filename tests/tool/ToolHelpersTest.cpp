// The tool's helpers alone: the strict number reader, the text table and the
// output spool.
#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "NumberText.h"
#include "Spool.h"
#include "TextTable.h"

namespace {

// Kept as long long, the type of Parse's bounds, so they can be passed without conversion.
constexpr long long llInt32Min = std::numeric_limits<int32_t>::min();
constexpr long long llInt32Max = std::numeric_limits<int32_t>::max();
constexpr long long llUint32Max = std::numeric_limits<uint32_t>::max();

} // namespace

TEST(NumberText, ReadsPlainDecimalsInRangeOnly)
{
    struct TCase {
        const char* szText;
        long long llMin, llMax;
        std::optional<long long> Value;
    };
    // Each 32-bit bound is tried with the value on it and the value one past it: 2147483647 is
    // read, 2147483648 is not. Leading zeros are allowed, so "007" is 7, and "-0" is 0.
    // 12345678901 would fit its range but has eleven digits; the longer number after it would not
    // even fit a long long. The remaining texts hold something besides one leading minus and ASCII
    // digits, or no digit at all.
    const std::vector<TCase> cases = {
        {"0", 0, 10, 0},
        {"7", 1, llInt32Max, 7},
        {"-0", 0, 0, 0},
        {"007", 0, 10, 7},
        {"2147483647", llInt32Min, llInt32Max, llInt32Max},
        {"-2147483648", llInt32Min, llInt32Max, llInt32Min},
        {"4294967295", 0, llUint32Max, llUint32Max},
        {"2147483648", llInt32Min, llInt32Max, std::nullopt},
        {"-2147483649", llInt32Min, llInt32Max, std::nullopt},
        {"0", 1, 10, std::nullopt},
        {"11", 1, 10, std::nullopt},
        {"9999999999", 0, llUint32Max, std::nullopt},
        {"12345678901", 0, std::numeric_limits<long long>::max(), std::nullopt}, // more than ten digits
        {"12345678901234567890123456", 0, std::numeric_limits<long long>::max(), std::nullopt},
        {"", 0, 10, std::nullopt},
        {"-", 0, 10, std::nullopt},
        {"+1", 0, 10, std::nullopt},
        {" 1", 0, 10, std::nullopt},
        {"1 ", 0, 10, std::nullopt},
        {"0x1", 0, 10, std::nullopt},
        {"1e1", 0, 100, std::nullopt},
        {"1.0", 0, 10, std::nullopt},
        {"--1", -10, 10, std::nullopt},
        {"1-", -10, 10, std::nullopt},
        {"\xEF\xBC\x91", 0, 10, std::nullopt}, // a full-width digit
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TNumberText::Parse(c.szText, c.llMin, c.llMax), c.Value) << "'" << c.szText << "'";
}

TEST(NumberText, RefusalTellsAMalformedNumberFromOneOutOfRange)
{
    // An empty answer means the number is accepted, so callers can test for it.
    EXPECT_EQ(TNumberText::Refusal("5", 1, 10), "");
    EXPECT_EQ(TNumberText::Refusal("0x1", 1, 10), "'0x1' is not a decimal number");
    EXPECT_EQ(TNumberText::Refusal("", 1, 10), "'' is not a decimal number");
    EXPECT_EQ(TNumberText::Refusal("11", 1, 10), "11 is out of range 1..10");
    // Parse refuses this one for its length, yet it is a well-formed number. It must be reported
    // as out of range, with its digits as typed and not as some overflowed value.
    EXPECT_EQ(TNumberText::Refusal("-12345678901234567890", 1, 10), "-12345678901234567890 is out of range 1..10");
}

TEST(TextTable, AlignsColumnsByCharactersWithoutTrailingBlanks)
{
    struct TCase {
        const char* szWhat;
        std::vector<TTextTable::TColumn> Columns;
        std::vector<std::vector<std::string>> Rows;
        std::string strIndent;
        std::string strWritten;
    };
    const std::vector<TCase> cases = {
        {"numbers right, texts left, the title as the widest cell",
         {{"group", true}, {"name", false}}, {{"1", "Hall"}, {"12", "Küche"}}, "  ",
         "  group  name\n"
         "      1  Hall\n"
         "     12  Küche\n"},
        {"UTF-8 characters count once; the last column is not padded",
         {{"name", false}, {"n", true}, {"note", false}}, {{"äöü€", "1", ""}, {"a", "100", "x"}}, "",
         "name    n  note\n"
         "äöü€    1\n"
         "a     100  x\n"},
        {"a short row gets empty cells, an empty last cell leaves no blanks",
         {{"a", false}, {"b", false}}, {{"long cell"}, {"x", "y"}}, "    ",
         "    a          b\n"
         "    long cell\n"
         "    x          y\n"},
        {"a right-aligned last column is padded on the left",
         {{"name", false}, {"value", true}}, {{"a", "1"}, {"b", "12345678"}}, "",
         "name     value\n"
         "a            1\n"
         "b     12345678\n"},
        {"a control character is shown escaped and counted so", {{"name", false}, {"n", true}},
         {{"a\tb", "1"}, {"x", "22"}}, "",
         "name   n\n"
         "a\\tb   1\n"
         "x     22\n"},
        {"no rows: the titles alone", {{"only", false}}, {}, "", "only\n"},
    };
    for (const TCase& c : cases) {
        TTextTable table(c.Columns, c.strIndent);
        for (const auto& row : c.Rows)
            table.AddRow(row);
        std::ostringstream out;
        table.Write(out);
        EXPECT_EQ(out.str(), c.strWritten) << c.szWhat;
        EXPECT_EQ(table.RowCount(), c.Rows.size());

        // Measured, then written row by row without holding them: the same text.
        TTextTable streamed(c.Columns, c.strIndent);
        for (const auto& row : c.Rows)
            streamed.Measure(row);
        std::ostringstream streamedOut;
        streamed.WriteHeader(streamedOut);
        for (const auto& row : c.Rows)
            streamed.WriteRow(streamedOut, row);
        EXPECT_EQ(streamedOut.str(), c.strWritten) << c.szWhat << " (streamed)";
        EXPECT_EQ(streamed.RowCount(), 0u);
    }
}

// The spool hands on exactly what was written, also past its write buffer
// and with bytes a text stream could change (NUL, CR LF), and again when
// copied a second time.
TEST(Spool, CopiesEveryByteWrittenInOrder)
{
    std::string strWritten;
    // The NUL is added as a string of its own, because a literal "\0\r\n" would end at its first
    // character. The 20000 lines come to 248890 bytes.
    for (int i = 0; i < 20000; ++i)
        strWritten += "line " + std::to_string(i) + std::string(1, '\0') + "\r\n";
    TSpool spool;
    // The first 100 bytes go in with the stream operator and the rest with one write, so both ways
    // have to keep their order in the spool.
    spool.Out() << strWritten.substr(0, 100);
    spool.Out().write(strWritten.data() + 100, static_cast<std::streamsize>(strWritten.size() - 100));
    // The second round shows that CopyTo starts from the beginning again and does not use up the
    // spool.
    for (int nCopy = 0; nCopy < 2; ++nCopy) {
        std::ostringstream out;
        ASSERT_TRUE(spool.CopyTo(out));
        EXPECT_EQ(out.str(), strWritten);
    }
}
