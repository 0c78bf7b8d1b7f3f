// Import of group address lists from CSV text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GroupAddressCsv.h"
#include "HostError.h"
#include "HostFixture.h"
#include "ProjectJson.h"

namespace {

// Every group of project 7 as "main/middle/sub name" lines ("main/-/-" and
// "main/middle/-" for the main and middle groups), in the host's order.
std::vector<std::string> GroupLines(TSqliteHost& host)
{
    // Each entry carries its main group's id behind a '#', for the second pass to use as the
    // parent key. The split is at the first '#', so main group names in these tests must not
    // contain one.
    std::vector<std::string> lines;
    DAL_MAINGROUP main;
    // Mode 1 reads the first record of a set and mode 2 the next one; a result other than 0 ends
    // the loop. The middle and sub group loops below work the same way.
    for (int32_t r = host.DalGetMaingroupData(1, -1, 7, &main); r == 0; r = host.DalGetMaingroupData(2, -1, 7, &main))
        lines.push_back(std::to_string(int32_t{main.MaingroupNumber}) + "/-/- " + EtsRecordText(main.Name) + "#" +
                        std::to_string(int32_t{main.MaingroupId}));
    std::vector<std::string> all;
    for (const std::string& strMain : lines) {
        all.push_back(strMain.substr(0, strMain.find('#')));
        const int32_t lMainId = std::stoi(strMain.substr(strMain.find('#') + 1));
        // The main number is the text before the first '/', "1" in "1/-/- Lighting", and becomes
        // the start of every middle and sub group line under it.
        const std::string strMainNumber = strMain.substr(0, strMain.find('/'));
        // The middle groups of one main group are gathered completely before any of them is read
        // again by id or asked for its sub groups.
        std::vector<std::pair<int32_t, std::string>> middles;
        DAL_MIDDLEGROUP middle;
        for (int32_t r = host.DalGetMiddlegroupData(1, -1, lMainId, &middle); r == 0;
             r = host.DalGetMiddlegroupData(2, -1, lMainId, &middle))
            middles.emplace_back(int32_t{middle.MiddlegroupId}, strMainNumber + "/" +
                                     std::to_string(int32_t{middle.MiddlegroupNumber}));
        for (const auto& [lMiddleId, strMiddle] : middles) {
            DAL_MIDDLEGROUP named;
            // Mode 3 reads one record by its id. The list above kept only id and number, so the
            // name is fetched here.
            host.DalGetMiddlegroupData(3, lMiddleId, -1, &named);
            all.push_back(strMiddle + "/- " + EtsRecordText(named.Name));
            DAL_SUBGROUP sub;
            for (int32_t r = host.DalGetSubgroupData(1, -1, lMiddleId, &sub); r == 0;
                 r = host.DalGetSubgroupData(2, -1, lMiddleId, &sub))
                all.push_back(strMiddle + "/" + std::to_string(int32_t{sub.SubgroupNumber}) + " " +
                              EtsRecordText(sub.Name));
        }
    }
    return all;
}

// Runs each test against a real database holding one project without groups, so whatever
// GroupLines returns afterwards came from the CSV import.
class GroupAddressCsv : public ::testing::Test {
protected:
    void SetUp() override { Open("csv.db"); }
    // A fresh database with the empty project 7.
    void Open(const std::string& strName)
    {
        // The new host is built before the assignment releases the old one, so both exist for a
        // moment. Callers pass a name not used before in the test, which keeps them on separate
        // files and each database fresh.
        Host = std::make_unique<TSqliteHost>(Dir.File(strName), TSqliteHost::TOpenMode::Create);
        ImportProjectJson(*Host, R"({"format": "varnok-project", "version": 1, "project": {"id": 7, "name": "CSV"}})");
    }
    // Declared before Host on purpose: members are destroyed in reverse order, so the host is gone
    // before the directory object its file belongs to.
    TTempDir Dir;
    std::unique_ptr<TSqliteHost> Host;
};

} // namespace

TEST_F(GroupAddressCsv, AcceptsTheCommonLayouts)
{
    struct TCase {
        const char* szWhat;
        std::string strCsv;
        // Counts sub groups only. In the layout with named main and middle groups five rows follow
        // the header, but three of them only name a group, so the result is 2.
        size_t dwImported;
        std::vector<std::string> Groups;
    };
    // Missing main and middle groups are created with an empty name, which is why "1/-/- " ends in
    // a space. They appear in the order the rows need them: 1/515 is 1/2/3, as 515 = 2*256 + 3, so
    // middle group 2 is listed before the 0 that 1/1 needs. A free-level number splits likewise:
    // 2561 = 1*2048 + 2*256 + 1 is 1/2/1. In "1/0/1;Light;5" the form with slashes is the address,
    // and the 5 is neither address nor name.
    const std::vector<TCase> cases = {
        {"address;name with header", "Address;Name\n1/2/3;Hall light\n1/2/4;Hall dim\n", 2,
         {"1/-/- ", "1/2/- ", "1/2/3 Hall light", "1/2/4 Hall dim"}},
        {"name,address, two-level, CRLF, BOM", "\xEF\xBB\xBFKitchen,1/515\r\nHall,1/1\r\n", 2,
         {"1/-/- ", "1/2/- ", "1/2/3 Kitchen", "1/0/- ", "1/0/1 Hall"}},
        {"quotes with separators and quotes inside", "\"1/0/1\";\"Light; \"\"main\"\"\"\n\"1/0/2\";\"two\nlines\"\n", 2,
         {"1/-/- ", "1/0/- ", "1/0/1 Light; \"main\"", "1/0/2 two\nlines"}},
        {"three-column layout with named main and middle groups",
         "\"Main\";\"Middle\";\"Sub\";\"Address\";\"Central\";\"Description\"\n"
         "\"Lighting\";\"\";\"\";\"1/-/-\";\"\";\"\"\n"
         "\"\";\"Ground floor\";\"\";\"1/0/-\";\"\";\"\"\n"
         "\"\";\"\";\"Hall on/off\";\"1/0/1\";\"\";\"switch\"\n"
         "\"\";\"\";\"Hall status\";\"1/0/2\";\"\";\"\"\n"
         "\"Blinds\";\"\";\"\";\"2/-/-\";\"\";\"\"\n",
         2, {"1/-/- Lighting", "1/0/- Ground floor", "1/0/1 Hall on/off", "1/0/2 Hall status", "2/-/- Blinds"}},
        {"blank lines and a comma-separated file with semicolons in names", "\n1/0/1,a;b\n\n1/0/2,c\n", 2,
         {"1/-/- ", "1/0/- ", "1/0/1 a;b", "1/0/2 c"}},
        {"three-column layout, every column filled: the name is the last field before the address",
         "Lighting;Ground floor;Kitchen;9/0/1\n", 1, {"9/-/- ", "9/0/- ", "9/0/1 Kitchen"}},
        {"a quote inside an unquoted name is text, the rows after it stay rows",
         "1/0/1;Hall \"big\" light\n1/0/2;5\" pipe\n\"1/0/3\";\"quoted\" tail\n", 3,
         {"1/-/- ", "1/0/- ", "1/0/1 Hall \"big\" light", "1/0/2 5\" pipe", "1/0/3 quoted tail"}},
        {"CR, LF and CRLF each end a row", "1/0/1;a\r1/0/2;b\n1/0/3;c\r\n1/0/4;d\r", 4,
         {"1/-/- ", "1/0/- ", "1/0/1 a", "1/0/2 b", "1/0/3 c", "1/0/4 d"}},
        {"one tab-separated line", "1/0/1\tHall, north\n", 1, {"1/-/- ", "1/0/- ", "1/0/1 Hall, north"}},
        {"two byte order marks", "\xEF\xBB\xBF\xEF\xBB\xBF" "1/0/1;a\n", 1, {"1/-/- ", "1/0/- ", "1/0/1 a"}},
        {"free-level numbers; a form with slashes comes before a number", "Kitchen;2561\n1/0/1;Light;5\n0;zero\n", 3,
         {"1/-/- ", "1/2/- ", "1/2/1 Kitchen", "1/0/- ", "1/0/1 Light", "0/-/- ", "0/0/- ", "0/0/0 zero"}},
        {"a header and no rows", "Group name;Address\n", 0, {}},
        {"header words with digits and slashes", "Address (1/2/3);Name 2\n1/0/1;a\n", 1, {"1/-/- ", "1/0/- ", "1/0/1 a"}},
        {"a header in Cyrillic and one in Chinese", "\xD0\x90\xD0\xB4\xD1\x80\xD0\xB5\xD1\x81;\xD0\x98\xD0\xBC\xD1\x8F\n1/0/1;a\n", 1,
         {"1/-/- ", "1/0/- ", "1/0/1 a"}},
        {"a header of CJK words", "\xE5\x9C\xB0\xE5\x9D\x80,\xE5\x90\x8D\xE7\xA7\xB0\n1/0/1,a\n", 1, {"1/-/- ", "1/0/- ", "1/0/1 a"}},
    };
    for (const TCase& c : cases) {
        // The index comes from the element's position in the vector, so c must stay a reference; a
        // copy would have an unrelated address.
        Open(std::to_string(&c - cases.data()) + ".db");
        EXPECT_EQ(ImportGroupAddressCsv(*Host, 7, c.strCsv), c.dwImported) << c.szWhat;
        EXPECT_EQ(GroupLines(*Host), c.Groups) << c.szWhat;
    }
}

TEST_F(GroupAddressCsv, ABadLineIsReportedAndNothingIsImported)
{
    // Gives the clash cases an address to collide with and puts groups in the database that a
    // failed import could damage. The rest of the test depends on it, hence the ASSERT.
    ASSERT_EQ(ImportGroupAddressCsv(*Host, 7, "3/3/3;existing\n"), 1u);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"1/0/1;a\nnot an address;b\n", "line 2: no group address"},
        {"1/0/1;a\n1/0/2;b\n1/0/1;again\n", "line 3: group address 1/0/1 already exists"},
        {"1/0/1;a\n3/3/3;b\n", "line 2: group address 3/3/3 already exists"},
        {"1/0/1;a\n16/0/1;b\n", "line 2: \"16/0/1\" is not a group address (main/middle/sub, main/sub or a number 0..32767)"},
        {"16/0/0;x\n1/0/1;a\n", "line 1: \"16/0/0\" is not a group address"},
        {"1/8/0;x\n", "line 1: \"1/8/0\" is not a group address"},
        {"1/2/2OO;x\n1/0/1;a\n", "line 1: \"1/2/2OO\" is not a group address"},
        {"12 Room;Hall\n1/0/1;a\n", "line 1: \"12 Room\" is not a group address"},
        {"-;--\n1/0/1;a\n", "line 1: no group address (main/middle/sub, main/sub or a number 0..32767)"},
        // Arabic-Indic and full-width digits: a first row, and a later one.
        {"\xD9\xA1/\xD9\xA0/\xD9\xA1;Hall\n1/0/1;a\n", "line 1: \"\xD9\xA1/\xD9\xA0/\xD9\xA1\" is not a group address (main/middle/sub, main/sub or a number 0..32767); write its digits as 0-9"},
        {"1/0/1;a\n\xEF\xBC\x91/0/2;b\n", "line 2: \"\xEF\xBC\x91/0/2\" is not a group address"},
        {"Kitchen;40000\n", "line 1: 40000 is out of range 0..32767"},
        {"Kitchen;99999999999999999999\n", "line 1: 99999999999999999999 is out of range 0..32767"},
        {"Name;Address\nHall;1/0/1\nKitchen;x\n", "line 3: no group address"},
        {"1/0/1;a\r1/0/2;b\rbad;c\r", "line 3: no group address"},
        {"1/0/1;a\r\n\"1/0/2\";\"two\r\nlines\"\r\nbad;c\r\n", "line 4: no group address"},
        {"1/-/-;Main\n1/0/1;a\n1/-/-;Again\n", "line 3: group 1/-/- is named on line 1 already"},
        {"1/0/1;\"open quote\n", "line 1: unterminated quote"},
        {"1/0/1;K\xFC" "che\n", "line 1: the text is not UTF-8"},
        {"1/0/1;a\n1/0/2;surrogate \xED\xA0\x80\n", "line 2: the text is not UTF-8"},
        {"1/0/1;a\r1/0/2;overlong \xE0\x80\xAF\n", "line 2: the text is not UTF-8"},
        {"1/0/1;a\n1/0/2;overlong \xC0\xAF\n", "line 2: the text is not UTF-8"},
        {"1/0/1;a\n1/0/2;above U+10FFFF \xF4\x90\x80\x80\n", "line 2: the text is not UTF-8"},
    };
    for (const auto& [strCsv, strError] : cases) {
        // Taken anew for each case, though all of them share one database: since every refused
        // import must leave it unchanged, no case can disturb the next.
        const std::string strBefore = DumpDatabase(*Host);
        try {
            ImportGroupAddressCsv(*Host, 7, strCsv);
            ADD_FAILURE() << "accepted: " << strCsv;
        } catch (const THostError& error) {
            // The table may give only the beginning of a message; the real one is cut to that
            // length before comparing.
            EXPECT_EQ(std::string(error.what()).substr(0, strError.size()), strError) << strCsv;
        }
        EXPECT_EQ(DumpDatabase(*Host), strBefore) << strCsv;
    }
    // The same row is accepted for project 7 elsewhere, so only the project id can be the reason
    // for the refusal.
    EXPECT_THROW(ImportGroupAddressCsv(*Host, 8, "1/0/1;a\n"), THostError) << "unknown project";
}
