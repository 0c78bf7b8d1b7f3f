// The changes and services of the database host: creating group addresses,
// setting parameter values, the profile, host information, meter texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "HostFixture.h"
#include "HostError.h"
#include "ProjectJson.h"

// Exercises the writing calls and small services of the database host on the project set up by the
// fixture. Stored values are read back by another route, such as the record getters, the JSON
// export or a host opened anew, so that a correct return value alone is not enough. Refused group
// addresses and profile texts are also checked by comparing a dump of the database from before
// with one from after. The file name rules are tested without a host, since SafeFileName is
// static.
class SqliteHostChange : public THostFixture {};

TEST_F(SqliteHostChange, CreateGroupAddressMakesMissingGroupsInOneGo)
{
    // Neither main group 5 nor middle group 5/3 is there yet, so this one call has to add both as
    // well as the address. The checks below climb from the address to its parents through the ids
    // in the records.
    const int32_t lId = Host->CoCreateGroupAddress(1, 5, 3, 200, "Garden light", false, false);
    ASSERT_GT(lId, 3007) << "new ids come above the existing ones";
    DAL_SUBGROUP sub;
    ASSERT_EQ(Host->DalGetSubgroupData(3, lId, -1, &sub), 0);
    // The braces hand EXPECT_EQ a copy of the record field, and would not compile for a narrowing
    // conversion.
    EXPECT_EQ(int32_t{sub.SubgroupNumber}, 200);
    EXPECT_EQ(EtsRecordText(sub.Name), "Garden light");
    DAL_MIDDLEGROUP middle;
    ASSERT_EQ(Host->DalGetMiddlegroupData(3, int32_t{sub.MiddlegroupId}, -1, &middle), 0);
    EXPECT_EQ(int32_t{middle.MiddlegroupNumber}, 3);
    // The caller gives a name for the address only; a group made on the way gets an empty one.
    EXPECT_EQ(EtsRecordText(middle.Name), "");
    DAL_MAINGROUP main;
    ASSERT_EQ(Host->DalGetMaingroupData(3, int32_t{middle.MaingroupId}, 1, &main), 0);
    EXPECT_EQ(int32_t{main.MaingroupNumber}, 5);

    const int32_t lNext = Host->CoCreateGroupAddress(1, 5, 3, 201, "", false, false);
    EXPECT_EQ(lNext, lId + 1);
    DAL_SUBGROUP second;
    // Passing the first address's middle group as the parent makes this lookup fail if the second
    // call had made another group 5/3.
    ASSERT_EQ(Host->DalGetSubgroupData(3, lNext, int32_t{sub.MiddlegroupId}, &second), 0) << "same middle group";
}

TEST_F(SqliteHostChange, CreateGroupAddressRefusesWithoutWritingAnything)
{
    struct TCase {
        const char* szWhat;
        int32_t lProjectId;
        int16_t wMain, wMiddle, wSub;
    };
    // 16, 8 and 256 are the first numbers above the ranges 0-15, 0-7 and 0-255. The numbers travel
    // as int16_t, so 256 arrives whole, where a byte would turn it into 0. 6/0/0 is within the
    // ranges, which leaves the unknown project as the reason for that refusal.
    const std::vector<TCase> cases = {
        {"existing address", 1, 1, 2, 5}, {"main 16", 1, 16, 0, 0},    {"middle 8", 1, 1, 8, 0},
        {"sub 256", 1, 1, 0, 256},        {"negative main", 1, -1, 0, 0}, {"negative sub", 1, 1, 0, -1},
        {"unknown project", 9, 6, 0, 0},
    };
    // One dump serves all cases: a group left behind by any refused call would make the final
    // comparison fail.
    const std::string strBefore = DumpDatabase(*Host);
    for (const TCase& c : cases) {
        EXPECT_EQ(Host->CoCreateGroupAddress(c.lProjectId, c.wMain, c.wMiddle, c.wSub, "x", false, false), -1)
            << c.szWhat;
        EXPECT_FALSE(Host->LastError().empty()) << c.szWhat;
    }
    EXPECT_EQ(DumpDatabase(*Host), strBefore);
}

TEST_F(SqliteHostChange, ParameterValuesAreStoredAndRefusedForUnknownIds)
{
    // These setters answer 1 for stored and 0 for an unknown id, unlike CoCreateGroupAddress,
    // which answers -1 when it refuses.
    EXPECT_EQ(Host->CoSetDeviceParameterValueLong(10001, -42, false, false), 1);
    // Longer than the 1000 characters the record shows, so that a text cut while storing can be
    // told from one cut while filling the record.
    const std::string strLong(1500, 't');
    EXPECT_EQ(Host->CoSetDeviceParameterValueString(10002, strLong, false, false), 1);
    EXPECT_EQ(Host->CoSetDeviceParameterValueLong(4711, 1, false, false), 0);
    EXPECT_EQ(Host->CoSetDeviceParameterValueString(4711, "x", false, false), 0);

    DAL_DEVICE_PARAM param;
    ASSERT_EQ(Host->DalGetDeviceParamData(3, 10001, -1, &param), 0);
    EXPECT_EQ(int32_t{param.ValueLong}, -42);
    ASSERT_EQ(Host->DalGetDeviceParamData(3, 10002, -1, &param), 0);
    EXPECT_EQ(EtsRecordText(param.ValueString), std::string(1000, 't')) << "the record shows 1000 characters";
    EXPECT_NE(ExportProjectJson(*Host, 1).find(strLong), std::string::npos) << "the database keeps the whole text";
}

TEST_F(SqliteHostChange, ProfileLivesInTheDatabase)
{
    std::string strValue = "untouched";
    // A missing key is reported by false alone: the default "80" is not put into the output
    // either.
    EXPECT_FALSE(Host->ProfileRead("Tool", "Width", "80", strValue));
    EXPECT_EQ(strValue, "untouched");
    EXPECT_TRUE(Host->ProfileWrite("Tool", "Width", "120"));
    EXPECT_TRUE(Host->ProfileWrite("Tool", "Width", "132"));
    // The quote would end an SQL text literal. Reading "v" back under the same section shows that
    // the name was stored as plain data and the table is still there.
    EXPECT_TRUE(Host->ProfileWrite("Tool'; DROP TABLE profile; --", "k", "v"));
    // Closes the first host, so the values read next come from the file and not from its memory.
    Host.reset();
    TSqliteHost reopened(strDbPath);
    EXPECT_TRUE(reopened.ProfileRead("Tool", "Width", "80", strValue));
    EXPECT_EQ(strValue, "132");
    EXPECT_TRUE(reopened.ProfileRead("Tool'; DROP TABLE profile; --", "k", "", strValue));
    EXPECT_EQ(strValue, "v");
}

TEST_F(SqliteHostChange, ProfileRefusesTextsThatAreNotUtf8)
{
    const std::string strBefore = DumpDatabase(*Host);
    // \xFC and \xFF cannot start a UTF-8 character, and \xC3 lacks its second byte. The last text
    // has a zero byte inside, so its length 3 is given explicitly. "K\xFC" and "che" are separate
    // literals because the c would otherwise be read as another hex digit.
    for (const auto& [strSection, strKey, strValue] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"Tool", "k", "K\xFC" "che"}, {"Tool", "\xC3", "v"}, {"T\xFF", "k", "v"}, {"Tool", "k", std::string("a\0b", 3)}}) {
        EXPECT_FALSE(Host->ProfileWrite(strSection, strKey, strValue)) << strSection << " " << strKey;
        EXPECT_NE(Host->LastError().find("ProfileWrite: the "), std::string::npos) << Host->LastError();
    }
    EXPECT_EQ(DumpDatabase(*Host), strBefore);
}

TEST_F(SqliteHostChange, EtsInfoNamesTheDatabaseFolderAndASafeProjectName)
{
    tagETSINFO info;
    Host->GetEtsInfo(&info);
    // The folder is absolute and ends in "/", so a file name can be appended directly.
    const std::string strFolder = std::filesystem::absolute(Dir.Path()).string() + "/";
    EXPECT_EQ(std::string(info.szPath), strFolder);
    EXPECT_EQ(std::string(info.szName), "Test House");
    const char* szVersion = info.szVersion;
    EXPECT_NE(szVersion, nullptr);
    // Kept across the later GetEtsInfo calls, which fill the same struct with other strings, to
    // check that the old text can still be read.
    const char* szFirstName = info.szName;

    ImportProjectJson(*Host, R"({"format": "varnok-project", "version": 1,
                                 "project": {"id": 2, "name": "../../etc/cron.d/x"}})");
    Host->SelectProject(2);
    Host->GetEtsInfo(&info);
    // In "../../etc/cron.d/x" the slashes become "_", the leading dots go and the inner ".."
    // shrinks to ".". That leaves 15 characters, and the 16th is the "-" before the hex digits.
    EXPECT_EQ(std::string(info.szName).substr(0, 16), "_._etc_cron.d_x-");
    EXPECT_EQ(std::string(szFirstName), "Test House") << "earlier strings stay valid";
    EXPECT_THROW(Host->SelectProject(3), THostError);

    {
        // Foreign keys are switched off because dropping a table with them on first deletes its
        // rows, which rows that refer to it could block. The block closes this second connection
        // before the host is asked again.
        TSqliteDatabase other(strDbPath, TSqliteDatabase::TOpenMode::ReadWrite);
        other.Exec("PRAGMA foreign_keys = OFF; DROP TABLE projects", "breaking the database behind the host");
    }
    Host->GetEtsInfo(&info);
    EXPECT_EQ(std::string(info.szName), "project") << "a failing database still gives usable strings";
    EXPECT_FALSE(Host->LastError().empty());
}

TEST(SqliteHostSafeFileName, KeepsTheNameInsideItsFolder)
{
    // A name that had to change gets "-" and eight hex digits after the stem,
    // so that no two names share a log file.
    const std::vector<std::pair<std::string, std::string>> changed = {
        {"a/b\\c:d", "a_b_c_d"},
        {"a/b", "a_b"},
        {"a\\b", "a_b"},
        {"a:b", "a_b"},
        {"..", "project"},
        {".", "project"},
        {"", "project"},
        {" . ", "project"},
        {"../x", "_x"},
        {"...hidden..", "hidden"},
        {"a..b", "a.b"},
        {"tab\there\nnew", "tab_here_new"},
        {"<>|?*\"", "______"},
        {std::string(150, 'x'), std::string(91, 'x')},
        {std::string(150, 'x') + "y", std::string(91, 'x')},
    };
    // insert().second is false for a name already seen. "a/b", "a\\b" and "a:b" share the stem
    // "a_b", so only their digits can keep them apart.
    std::set<std::string> seen;
    for (const auto& [strName, strStem] : changed) {
        const std::string strSafe = TSqliteHost::SafeFileName(strName);
        EXPECT_EQ(strSafe.substr(0, strStem.size() + 1), strStem + "-") << strName;
        // The 9 is the "-" and eight digits, so the longest stem of 91 gives 100 characters. The
        // two long names differ only in the part that is cut off, so the digits must depend on the
        // full name.
        EXPECT_EQ(strSafe.size(), strStem.size() + 9) << strName;
        EXPECT_EQ(strSafe.find_first_not_of("0123456789abcdef", strStem.size() + 1), std::string::npos) << strName;
        EXPECT_TRUE(seen.insert(strSafe).second) << strName << " shares " << strSafe;
    }
    // "a_b" is also the stem of changed names above, but those carry a suffix and do not meet it.
    // "Küche 1.OG" shows that letters outside ASCII, spaces and single inner dots may stay.
    for (const std::string strName : {"Sample Building", "project", "a_b", "Küche 1.OG"})
        EXPECT_EQ(TSqliteHost::SafeFileName(strName), strName) << "safe names stay, and so do their logs";
}

TEST_F(SqliteHostChange, MeterTextsReachTheSinkWithTheirLine)
{
    EXPECT_EQ(Host->CoMeterSetText(nullptr, "no sink yet"), 0);
    std::vector<std::string> seen;
    // The sink holds a reference to the local seen, while the host belongs to the fixture and
    // outlives it. No meter text may be sent after the test body ends.
    Host->MeterSink = [&seen](int lLine, const std::string& strText) {
        seen.push_back(std::to_string(lLine) + ":" + strText);
    };
    EXPECT_EQ(Host->CoMeterSetText(nullptr, "first"), 1);
    EXPECT_EQ(Host->CoMeterSetText1(nullptr, "second"), 1);
    // A null text still reaches the sink, as an empty string. The line number comes from the
    // function called: 0, 1 or 2.
    EXPECT_EQ(Host->CoMeterSetText2(nullptr, nullptr), 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"0:first", "1:second", "2:"}));
}
