// The exchanged CSV address lists (layouts 1/1, 3/1 and 3/3): written as
// the tools that read them expect, read back to the same project, and every
// bad row refused by its line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GroupAddressCsv.h"
#include "HostError.h"
#include "HostFixture.h"
#include "ProjectJson.h"
#include "SqliteStatement.h"

namespace {

// Project 7: main 1 "Lighting" (description "All lights") with middle 0
// "Ground floor" holding 1/0/1 (central, a description over two lines, a
// sub type) and 1/0/2 (a quote in its name, unfiltered, a TAB in its
// description, a main type only, security "On"); main 2 "Blinds" without
// middle groups.
const char* const szProjectJson = R"({"format": "varnok-project", "version": 2,
  "project": {"id": 7, "name": "Lists"},
  "groups": [
    {"number": 1, "name": "Lighting", "description": "All lights", "middles": [
      {"number": 0, "name": "Ground floor", "subs": [
        {"number": 1, "name": "Hall on/off", "central": true, "description": "Ceiling\r\nand wall", "valueType": "1.001"},
        {"number": 2, "name": "Hall \"big\" dim", "unfiltered": true, "description": "a\tb", "valueType": "5",
         "security": "On"}]}]},
    {"number": 2, "name": "Blinds"}]})";

// The same project in each layout, written by hand from the layouts' rules.
const char* const szOneName =
    "\"Group name\"\t\"Address\"\t\"Central\"\t\"Unfiltered\"\t\"Description\"\t\"DatapointType\"\t\"Security\"\r\n"
    "\"Lighting\"\t\"1/-/-\"\t\"\"\t\"\"\t\"All lights\"\t\"\"\t\"Auto\"\r\n"
    "\"Ground floor\"\t\"1/0/-\"\t\"\"\t\"\"\t\"\"\t\"\"\t\"Auto\"\r\n"
    "\"Hall on/off\"\t\"1/0/1\"\t\"true\"\t\"\"\t\"Ceiling\r\nand wall\"\t\"DPST-1-1\"\t\"Auto\"\r\n"
    "\"Hall \"\"big\"\" dim\"\t\"1/0/2\"\t\"\"\t\"true\"\t\"a\tb\"\t\"DPT-5\"\t\"On\"\r\n"
    "\"Blinds\"\t\"2/-/-\"\t\"\"\t\"\"\t\"\"\t\"\"\t\"Auto\"\r\n";
// Here the column of the name tells the level: a row fills just one of Main, Middle and Sub, and
// the address repeats the level as 1/-/-, 1/0/- or 1/0/1.
const char* const szThreeNames =
    "\"Main\",\"Middle\",\"Sub\",\"Address\",\"Central\",\"Unfiltered\",\"Description\",\"DatapointType\",\"Security\"\r\n"
    "\"Lighting\",\"\",\"\",\"1/-/-\",\"\",\"\",\"All lights\",\"\",\"Auto\"\r\n"
    "\"\",\"Ground floor\",\"\",\"1/0/-\",\"\",\"\",\"\",\"\",\"Auto\"\r\n"
    "\"\",\"\",\"Hall on/off\",\"1/0/1\",\"true\",\"\",\"Ceiling\r\nand wall\",\"DPST-1-1\",\"Auto\"\r\n"
    "\"\",\"\",\"Hall \"\"big\"\" dim\",\"1/0/2\",\"\",\"true\",\"a\tb\",\"DPT-5\",\"On\"\r\n"
    "\"Blinds\",\"\",\"\",\"2/-/-\",\"\",\"\",\"\",\"\",\"Auto\"\r\n";
// This layout has no Address column. Main, Middle and Sub appear twice in the header, first for
// names and then for numbers, so columns can only be told apart by position. Empty numbers mark
// the group rows: "1" alone is the main group, "1" and "0" the middle group, and all three an
// address.
const char* const szThreeNamesNumbers =
    "\"Main\";\"Middle\";\"Sub\";\"Main\";\"Middle\";\"Sub\";\"Central\";\"Unfiltered\";\"Description\";"
    "\"DatapointType\";\"Security\"\r\n"
    "\"Lighting\";\"\";\"\";\"1\";\"\";\"\";\"\";\"\";\"All lights\";\"\";\"Auto\"\r\n"
    "\"\";\"Ground floor\";\"\";\"1\";\"0\";\"\";\"\";\"\";\"\";\"\";\"Auto\"\r\n"
    "\"\";\"\";\"Hall on/off\";\"1\";\"0\";\"1\";\"true\";\"\";\"Ceiling\r\nand wall\";\"DPST-1-1\";\"Auto\"\r\n"
    "\"\";\"\";\"Hall \"\"big\"\" dim\";\"1\";\"0\";\"2\";\"\";\"true\";\"a\tb\";\"DPT-5\";\"On\"\r\n"
    "\"Blinds\";\"\";\"\";\"2\";\"\";\"\";\"\";\"\";\"\";\"\";\"Auto\"\r\n";

// szText holds the expected bytes for exactly this layout and separator; another separator needs
// another text.
struct TLayoutCase {
    const char* szLayout;
    char cSeparator;
    const char* szText;
};
// Each layout is paired with a different separator, so the three cases also cover TAB, comma and
// semicolon.
const std::vector<TLayoutCase> LayoutCases = {
    {"1/1", '\t', szOneName}, {"3/1", ',', szThreeNames}, {"3/3", ';', szThreeNamesNumbers}};

// The result of Named is dereferenced unchecked, so pass only a layout name it knows: 1/1, 3/1 or
// 3/3.
TAddressListLayout Layout(const char* szName)
{
    return *TAddressListLayout::Named(szName);
}

// Tests open as many databases as they need under names of their own in Dir. The hosts are locals
// of the tests and so are closed before Dir is destroyed.
class AddressListCsv : public ::testing::Test {
protected:
    // A database with the empty project 7.
    std::unique_ptr<TSqliteHost> Empty(const std::string& strName)
    {
        auto host = std::make_unique<TSqliteHost>(Dir.File(strName), TSqliteHost::TOpenMode::Create);
        ImportProjectJson(*host, R"({"format": "varnok-project", "version": 2, "project": {"id": 7, "name": "Lists"}})");
        return host;
    }
    // A database with szProjectJson.
    std::unique_ptr<TSqliteHost> Full(const std::string& strName)
    {
        auto host = std::make_unique<TSqliteHost>(Dir.File(strName), TSqliteHost::TOpenMode::Create);
        ImportProjectJson(*host, szProjectJson);
        return host;
    }
    // The project's groups and details, without ids (assigned ids differ).
    static std::string Content(TSqliteHost& host)
    {
        // Ids are assigned on import, so two equal projects may differ in them. The filter works
        // on whole lines and relies on the export putting each property on its own line; a
        // property sharing a line with an id would drop out of the comparison too.
        std::string strExport = ExportProjectJson(host, 7);
        std::string strContent;
        size_t dwPos = 0;
        while (dwPos < strExport.size()) {
            const size_t dwEnd = strExport.find('\n', dwPos);
            const std::string strLine = strExport.substr(dwPos, dwEnd - dwPos);
            if (strLine.find("\"id\":") == std::string::npos)
                strContent += strLine + "\n";
            dwPos = dwEnd + 1;
        }
        return strContent;
    }
    // Lives as long as one test, so database names may repeat between tests.
    TTempDir Dir;
};

} // namespace

TEST_F(AddressListCsv, EachLayoutIsWrittenAsTheToolsWriteIt)
{
    // The comparison is byte for byte: CRLF after each row, quotes doubled inside a field, and the
    // line break and TAB of the descriptions kept raw within their quotes. Value type 1.001 is
    // written as DPST-1-1 and the bare main type 5 as DPT-5. An address without a security setting
    // gets "Auto", and so does every group row.
    auto host = Full("full.db");
    for (const TLayoutCase& c : LayoutCases)
        EXPECT_EQ(ExportCsvAddressList(*host, 7, Layout(c.szLayout), c.cSeparator, TGrpAddrForm::ThreeLevel), c.szText)
            << c.szLayout;
}

TEST_F(AddressListCsv, EachLayoutReadsBackToTheSameProject)
{
    auto original = Full("full.db");
    const std::string strContent = Content(*original);
    for (const TLayoutCase& c : LayoutCases) {
        // Characters 0 and 2 of the layout name leave out the slash, which a file name cannot
        // hold: "3/1" gives copy31.db.
        auto copy = Empty(std::string("copy") + c.szLayout[0] + c.szLayout[2] + ".db");
        // Neither layout nor separator is passed in; the import has to find both from the text.
        const TCsvImport result = ImportCsvAddressList(*copy, 7, c.szText);
        // The three group rows are read but not counted.
        EXPECT_EQ(result.dwImported, 2u) << c.szLayout;
        // Has to stop the test here, since the next line dereferences Layout.
        ASSERT_TRUE(result.Layout) << c.szLayout;
        EXPECT_EQ(result.Layout->Name(), c.szLayout);
        EXPECT_FALSE(result.bWindows1252);
        EXPECT_EQ(Content(*copy), strContent) << c.szLayout;
        // Any separator, and the export of the copy is the same list.
        for (const char cSeparator : {'\t', ',', ';'}) {
            // Exported from the original, not from the copy, so an error in the copy cannot hide
            // in both lists.
            const std::string strList =
                ExportCsvAddressList(*original, 7, Layout(c.szLayout), cSeparator, TGrpAddrForm::ThreeLevel);
            auto again = Empty("again.db");
            ImportCsvAddressList(*again, 7, strList);
            EXPECT_EQ(ExportCsvAddressList(*again, 7, Layout(c.szLayout), cSeparator, TGrpAddrForm::ThreeLevel),
                      strList);
            // The name again.db is used nine times, for three layouts with three separators. The
            // host has to be closed before its file is removed, and the file has to be gone so
            // that the next round starts from an empty project.
            again.reset();
            std::remove(Dir.File("again.db").c_str());
        }
    }
}

TEST_F(AddressListCsv, TheTwoLevelFormWritesMainGroupRowsAndAddressesOnly)
{
    auto host = Empty("two.db");
    // Fills the project that Empty has just made. The addresses are given in three-level form and
    // out of order.
    ImportProjectJson(*host, R"({"format": "varnok-project", "version": 2, "project": {"id": 7, "name": "Lists"},
        "groups": [{"number": 1, "name": "Lighting"}],
        "groupAddresses": [{"address": "1/2/5", "name": "Bath", "valueType": "9.001"}, {"address": "1/0/1"}]})");
    // In two-level form the middle and sub numbers merge into one: 1/2/5 becomes 1/517, since 2 *
    // 256 + 5 = 517, and 1/0/1 becomes 1/1. Rows follow the address, not the input, so 1/1 comes
    // before "Bath". No middle group row appears.
    const std::string strOneName = ExportCsvAddressList(*host, 7, Layout("1/1"), ';', TGrpAddrForm::TwoLevel);
    EXPECT_EQ(strOneName, "\"Group name\";\"Address\";\"Central\";\"Unfiltered\";\"Description\";\"DatapointType\";"
                          "\"Security\"\r\n"
                          "\"Lighting\";\"1/-\";\"\";\"\";\"\";\"\";\"Auto\"\r\n"
                          "\"\";\"1/1\";\"\";\"\";\"\";\"\";\"Auto\"\r\n"
                          "\"Bath\";\"1/517\";\"\";\"\";\"\";\"DPST-9-1\";\"Auto\"\r\n");
    const std::string strNumbers = ExportCsvAddressList(*host, 7, Layout("3/3"), ';', TGrpAddrForm::TwoLevel);
    // With number columns the two-level form leaves the middle number empty and puts 517 in the
    // sub column.
    EXPECT_NE(strNumbers.find("\"Lighting\";\"\";\"\";\"1\";\"\";\"\";"), std::string::npos) << strNumbers;
    EXPECT_NE(strNumbers.find("\"\";\"\";\"Bath\";\"1\";\"\";\"517\";"), std::string::npos) << strNumbers;
    // All three layouts have to lead back to the same project, so the import must accept "1/-",
    // "1/517" and an empty middle number.
    for (const std::string& strList : {strOneName, strNumbers,
                                       ExportCsvAddressList(*host, 7, Layout("3/1"), ';', TGrpAddrForm::TwoLevel)}) {
        auto copy = Empty("copy.db");
        EXPECT_EQ(ImportCsvAddressList(*copy, 7, strList).dwImported, 2u);
        EXPECT_EQ(Content(*copy), Content(*host)) << strList;
        // Closes the database before its file is removed, as the next list uses the same name.
        copy.reset();
        std::remove(Dir.File("copy.db").c_str());
    }
    // The free form is refused, and so is project 8, which does not exist.
    EXPECT_THROW(ExportCsvAddressList(*host, 7, Layout("1/1"), ';', TGrpAddrForm::Free), THostError);
    EXPECT_THROW(ExportCsvAddressList(*host, 8, Layout("1/1"), ';', TGrpAddrForm::ThreeLevel), THostError);
}

TEST_F(AddressListCsv, AListThatIsNotUtf8IsReadAsWindows1252)
{
    auto host = Empty("cp1252.db");
    // A byte-order mark is dropped; 0xFC is u-umlaut, 0x80 the euro sign, 0x96 an en dash.
    const TCsvImport result = ImportCsvAddressList(
        *host, 7,
        "\xEF\xBB\xBF\"Group name\"\t\"Address\"\t\"Central\"\t\"Unfiltered\"\t\"Description\"\t\"DatapointType\"\t"
        "\"Security\"\r\n"
        "\"K\xFC" "che\"\t\"1/-/-\"\t\"\"\t\"\"\t\"\"\t\"\"\t\"Auto\"\r\n"
        "\"Preis \x80\"\t\"1/0/1\"\t\"\"\t\"\"\t\"a \x96 b\"\t\"\"\t\"Auto\"\r\n");
    // The mark at the start does not settle the encoding: 0xFC can never occur in UTF-8, so the
    // whole list is read as Windows-1252 despite it.
    EXPECT_TRUE(result.bWindows1252);
    // Only the address row counts; the main group "1/-/-" does not.
    EXPECT_EQ(result.dwImported, 1u);
    const std::string strList = ExportCsvAddressList(*host, 7, Layout("1/1"), '\t', TGrpAddrForm::ThreeLevel);
    // The export is UTF-8, so the single byte 0xFC comes back as C3 BC. The literal is split
    // before "che" because a hex escape would take the c as a further digit.
    EXPECT_NE(strList.find("\"K\xC3\xBC" "che\"\t\"1/-/-\""), std::string::npos) << strList;
    // 0x80 comes back as E2 82 AC and 0x96 as E2 80 93, three bytes each.
    EXPECT_NE(strList.find("\"Preis \xE2\x82\xAC\"\t\"1/0/1\"\t\"\"\t\"\"\t\"a \xE2\x80\x93 b\""), std::string::npos)
        << strList;
}

TEST_F(AddressListCsv, EveryBadRowIsRefusedByItsLineAndNothingIsImported)
{
    // The full project rather than an empty one: 1/0/1 has to exist already for the duplicate
    // case.
    auto host = Full("full.db");
    const std::string strOne =
        "\"Group name\";\"Address\";\"Central\";\"Unfiltered\";\"Description\";\"DatapointType\";\"Security\"\r\n";
    const std::string strThree =
        "\"Main\";\"Middle\";\"Sub\";\"Address\";\"Central\";\"Unfiltered\";\"Description\";\"DatapointType\";"
        "\"Security\"\r\n";
    const std::string strNumbers = "\"Main\";\"Middle\";\"Sub\";\"Main\";\"Middle\";\"Sub\";\"Central\";\"Unfiltered\";"
                                   "\"Description\";\"DatapointType\";\"Security\"\r\n";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\"Group name\";\"Address\";\"Central\";\"Unfiltered\";\"Description\";\"DatapointType\"\r\n",
         "line 1: unknown address list layout \"Group name\" \"Address\" \"Central\" \"Unfiltered\" \"Description\" "
         "\"DatapointType\" (known: 1/1, 3/1 and 3/3)"},
        {"\"Address\";\"Group name\";\"Central\";\"Unfiltered\";\"Description\";\"DatapointType\";\"Security\"\r\n",
         "line 1: the columns of address list layout 1/1 in another order; the layout has \"Group name\" \"Address\""},
        {strOne + "\"x\";\"3/0/1\";\"\";\"\";\"\";\"DPST-9\";\"Auto\"\r\n",
         "line 2: DatapointType: \"DPST-9\" is not a value type"},
        {strOne + "\"x\";\"3/0/1\";\"\";\"\";\"\";\"9.1.1\";\"Auto\"\r\n",
         "line 2: DatapointType: \"9.1.1\" is not a value type"},
        {strOne + "\"x\";\"3/0/1\";\"yes\";\"\";\"\";\"\";\"Auto\"\r\n",
         "line 2: Central: \"yes\" is neither true nor empty"},
        {strOne + "\"x\";\"3/0/1\";\"\";\"\";\"\"\r\n", "line 2: 5 fields, address list layout 1/1 has 7"},
        {strOne + "\"x\";\"3/0/9/1\";\"\";\"\";\"\";\"\";\"Auto\"\r\n", "line 2: Address: \"3/0/9/1\" is not a group address"},
        {strOne + "\"x\";\"3/-/-\";\"\";\"\";\"\";\"DPT-1\";\"Auto\"\r\n",
         "line 2: DatapointType: \"DPT-1\" in a group row"},
        {strOne + "\"x\";\"3/0/1\";\"\";\"\";\"two\r\nlines\";\"\";\"\"\r\n\"y\";\"1/0/1\";\"\";\"\";\"\";\"\";\"Auto\"\r\n",
         "line 4: group address 1/0/1 already exists"},
        {strThree + "\"Main name\";\"\";\"Sub name\";\"3/0/1\";\"\";\"\";\"\";\"\";\"Auto\"\r\n",
         "line 2: Main: \"Main name\" in a row of a group address, whose name is in Sub"},
        {strNumbers + "\"\";\"\";\"x\";\"\";\"0\";\"1\";\"\";\"\";\"\";\"\";\"Auto\"\r\n", "line 2: the main number is empty"},
        {strNumbers + "\"\";\"\";\"x\";\"3\";\"8\";\"1\";\"\";\"\";\"\";\"\";\"Auto\"\r\n",
         "line 2: the middle number 8 is out of range 0..7"},
        {strNumbers + "\"\";\"\";\"x\";\"3\";\"\";\"2048\";\"\";\"\";\"\";\"\";\"Auto\"\r\n",
         "line 2: the sub number 2048 is out of range 0..2047"},
        {strOne + "\"x\";\"3/0/1\";\"\";\"\";\"\";\"\";\"Auto\"\r\n\"\x81\";\"3/0/2\";\"\";\"\";\"\";\"\";\"Auto\"\r\n",
         "line 3: byte 0x81 is neither UTF-8 nor Windows-1252 text"},
        {strOne + "\"x\xFC\x01\";\"3/0/1\";\"\";\"\";\"\";\"\";\"Auto\"\r\n",
         "line 2: byte 0x01 is a control character: the list is neither UTF-8 nor Windows-1252 text"},
        {std::string("\xFF\xFE\"\0G\0", 6), "line 1: the list is UTF-16 or UTF-32 text; save it as UTF-8"},
        {strOne + "\"x\";\"3/0/1\r\n", "line 2: unterminated quote"},
    };
    // Some cases have a valid row before the bad one, such as 3/0/1 ahead of the duplicate, so
    // this dump also shows that rows already read are not kept.
    const std::string strBefore = DumpDatabase(*host);
    for (const auto& [strCsv, strError] : cases) {
        try {
            ImportCsvAddressList(*host, 7, strCsv);
            // Reports a list that was wrongly accepted and goes on with the next case.
            ADD_FAILURE() << "accepted: " << strCsv;
        } catch (const THostError& error) {
            // Only the start of the message is compared, as far as the expected text goes.
            EXPECT_EQ(std::string(error.what()).substr(0, strError.size()), strError) << strCsv;
        }
    }
    EXPECT_EQ(DumpDatabase(*host), strBefore);
}
