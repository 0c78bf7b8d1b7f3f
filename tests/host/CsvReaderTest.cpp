// The CSV splitter alone: records, fields and line numbers of small texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CsvReader.h"
#include "HostError.h"

namespace {

// Every record as "line:field|field|...".
std::vector<std::string> Records(const std::string& strText, char cSeparator)
{
    std::vector<std::string> records;
    TCsvReader reader(strText, cSeparator);
    // One record object serves every Next call, so what an earlier record leaves behind would
    // show: "next" after a two-field record must read "3:next", without the old second field.
    TCsvRecord record;
    while (reader.Next(record)) {
        std::string strRecord = std::to_string(record.dwLine) + ":";
        // The bar goes before every field but the first, so ";;" shows as "1:||", three empty
        // fields. A blank line shows as "1:" alone.
        for (size_t i = 0; i < record.Fields.size(); ++i)
            strRecord += (i == 0 ? "" : "|") + record.Fields[i];
        records.push_back(strRecord);
    }
    return records;
}

} // namespace

TEST(CsvReader, SplitsRecordsAndFields)
{
    struct TCase {
        std::string strText;
        char cSeparator;
        std::vector<std::string> Records;
    };
    const std::vector<TCase> cases = {
        {"", ';', {}},
        {"a", ';', {"1:a"}},
        {"a;b\nc;d", ';', {"1:a|b", "2:c|d"}},
        {"a;b\n", ';', {"1:a|b"}},
        {";;\n", ';', {"1:||"}},
        {"a,b;c", ',', {"1:a|b;c"}},
        {"a\tb", '\t', {"1:a|b"}},
        {"a\r\nb\rc\nd", ';', {"1:a", "2:b", "3:c", "4:d"}},
        {"\n\r\n\r", ';', {"1:", "2:", "3:"}},
        {"\"a;b\";c", ';', {"1:a;b|c"}},
        {"\"say \"\"hi\"\"\"", ';', {"1:say \"hi\""}},
        {"\"\"", ';', {"1:"}},
        {"  \"quoted\"  ;x", ';', {"1:quoted  |x"}},
        {"\"two\nlines\";x\nnext", ';', {"1:two\nlines|x", "3:next"}},
        {"\"two\r\nlines\"\r\nnext", ';', {"1:two\r\nlines", "3:next"}},
        {"\"cr\rline\"\rnext", ';', {"1:cr\rline", "3:next"}},
        {"5\" pipe;x\n1/0/1", ';', {"1:5\" pipe|x", "2:1/0/1"}},
        {"a \"b\" c;d", ';', {"1:a \"b\" c|d"}},
        {"\"closed\"tail\"x;y", ';', {"1:closedtail\"x|y"}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Records(c.strText, c.cSeparator), c.Records) << ::testing::PrintToString(c.strText);
}

TEST(CsvReader, AnUnterminatedQuoteNamesTheLineItStartsOn)
{
    // In the last text the doubled quote after x stands for a quote character, so the field is
    // still open when the text ends.
    for (const auto& [strText, strError] : std::vector<std::pair<std::string, std::string>>{
             {"\"open", "line 1: unterminated quote"},
             {"a\nb;\"open\nmore\n", "line 2: unterminated quote"},
             {"a\r\"x\"\"", "line 2: unterminated quote"},
         }) {
        try {
            Records(strText, ';');
            ADD_FAILURE() << "read: " << strText;
        } catch (const THostError& error) {
            EXPECT_EQ(std::string(error.what()), strError);
        }
    }
}

TEST(CsvReader, DetectsTheSeparatorOfTheFirstRecord)
{
    // The separator that gives the first non-blank record the most fields wins: "a;b,c,d" has two
    // fields by ';' and three by ','. With no separator at all the answer is ';'.
    const std::vector<std::pair<std::string, char>> cases = {
        {"", ';'},
        {"no separator\n", ';'},
        {"a;b\n", ';'},
        {"a,b\n", ','},
        {"a\tb\n", '\t'},
        {"a,b;c\n", ','},       // a tie: the first one found
        {"a;b,c\n", ';'},
        {"a\tb, c\n", '\t'},
        {"a;b,c,d\n", ','},     // more fields
        {"\"x;y;z\",b\n", ','}, // not inside quotes
        {"\n\r\n a,b\nc;d;e\n", ','}, // blank lines before the first record
        {"1/0/1;Hall \"big\", north\n", ';'},
    };
    for (const auto& [strText, cSeparator] : cases)
        EXPECT_EQ(TCsvReader::DetectSeparator(strText), cSeparator) << ::testing::PrintToString(strText);
}
