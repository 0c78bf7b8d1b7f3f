// Databases of schema version 1 (made by the tool before version 2): read as
// they are, upgraded in place by the first write, nothing lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "GroupAddressCsv.h"
#include "HostFixture.h"
#include "ProjectJson.h"
#include "ProjectSchema.h"
#include "SqliteStatement.h"

namespace {

// data/version1.db: the tool of schema version 1 imported the project of
// HostFixture.cpp, then "4/0/1;Blinds all" as CSV, then the profile setting
// Window/Width = 640.
const std::string strVersion1Db = std::string(VARNOK_HOST_TEST_DATA) + "/version1.db";

// The columns of every table, by table name.
std::map<std::string, std::vector<std::string>> TableColumns(TSqliteDatabase& db)
{
    // An entry appears with the first column pushed into it. The map sorts by table name, and
    // DumpColumns takes its table order from that, so two dumps of the same tables line up.
    std::map<std::string, std::vector<std::string>> columns;
    TSqliteStatement tables(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    while (tables.Step()) {
        TSqliteStatement info(db, "SELECT name FROM pragma_table_info(?1)");
        info.Bind(1, tables.Text(0));
        while (info.Step())
            columns[tables.Text(0)].push_back(info.Text(0));
    }
    return columns;
}

// Every row of the given columns of each table, one line each.
std::string DumpColumns(TSqliteDatabase& db, const std::map<std::string, std::vector<std::string>>& columns)
{
    // The columns come from the caller and not from the database. A dump of an upgraded file made
    // with the old column map therefore leaves out added columns and can be compared with a dump
    // from before the upgrade.
    std::string strDump;
    for (const auto& table : columns) {
        std::string strSql = "SELECT ";
        // Column and table names cannot be bound, so they are joined into the text: {"id", "name"}
        // gives "SELECT id, name".
        for (size_t i = 0; i < table.second.size(); ++i)
            strSql += (i ? ", " : "") + table.second[i];
        // SQL promises no row order without ORDER BY. Sorting by rowid keeps the dump repeatable,
        // but needs tables that have a rowid.
        strSql += " FROM " + table.first + " ORDER BY rowid";
        TSqliteStatement rows(db, strSql.c_str());
        while (rows.Step()) {
            strDump += table.first;
            for (int i = 0; i < rows.Columns(); ++i)
                strDump += "|" + rows.Text(i);
            strDump += "\n";
        }
    }
    return strDump;
}

std::string SchemaText(TSqliteDatabase& db)
{
    // sqlite_master holds the text of the CREATE statements, so two schemas compare equal only if
    // wording and column order agree, not just their meaning.
    std::string strSchema;
    TSqliteStatement rows(db, "SELECT type, name, sql FROM sqlite_master ORDER BY type, name");
    while (rows.Step())
        strSchema += rows.Text(0) + " " + rows.Text(1) + ": " + rows.Text(2) + "\n";
    return strSchema;
}

// Gives each test its own copy of the version 1 database, so that an upgrade never touches the
// shared data file. The bytes of the copy are kept for tests that must prove the file did not
// change at all.
class SchemaUpgrade : public ::testing::Test {
protected:
    void SetUp() override
    {
        // copy_file throws if the source is missing or the target exists, which fails the test
        // before a host is opened. The bytes are read before a host can write to the copy.
        std::filesystem::copy_file(strVersion1Db, strDbPath);
        strOriginalBytes = ReadWholeFile(strDbPath);
    }
    // Must stay above strDbPath: members are initialised in the order of declaration, and
    // strDbPath calls Dir.File.
    TTempDir Dir;
    const std::string strDbPath = Dir.File("old.db");
    std::string strOriginalBytes;
};

} // namespace

TEST_F(SchemaUpgrade, AVersionOneFileIsReadAsItIsAndNotChangedByReading)
{
    // ReadWrite is tried as well because opening for writing alone must not start the upgrade;
    // only a write may.
    for (const TSqliteHost::TOpenMode mode : {TSqliteHost::TOpenMode::ReadOnly, TSqliteHost::TOpenMode::ReadWrite}) {
        TSqliteHost host(strDbPath, mode);
        EXPECT_EQ(ProjectSchemaVersion(host.Database()), 1);
        ASSERT_EQ(host.Projects().size(), 1u);
        EXPECT_EQ(host.Devices(1).size(), 2u);
        DAL_SUBGROUP sub;
        ASSERT_EQ(host.DalGetSubgroupData(3, 1205, -1, &sub), 0);
        EXPECT_EQ(EtsRecordText(sub.Name), "Bath");
        std::string strWidth;
        EXPECT_TRUE(host.ProfileRead("Window", "Width", "", strWidth));
        EXPECT_EQ(strWidth, "640");
    }
    // Compared after both hosts are closed, so a write put off until closing would be noticed too.
    EXPECT_EQ(ReadWholeFile(strDbPath), strOriginalBytes);
}

TEST_F(SchemaUpgrade, AFailedFirstWriteLeavesTheFileAtVersionOne)
{
    {
        TSqliteHost host(strDbPath);
        // 1/2/5 is already taken, so both ways of writing fail: the direct call answers -1, the
        // import throws. Nothing of an upgrade may remain in the file afterwards, the version
        // number included.
        EXPECT_EQ(host.CoCreateGroupAddress(1, 1, 2, 5, "taken", false, false), -1);
        EXPECT_THROW(ImportGroupAddressCsv(host, 1, "address;name\n1/2/5;Bath again\n"), THostError);
        EXPECT_EQ(ProjectSchemaVersion(host.Database()), 1);
    }
    EXPECT_EQ(ReadWholeFile(strDbPath), strOriginalBytes);
}

TEST_F(SchemaUpgrade, TheFirstWriteUpgradesInPlaceKeepingEveryRow)
{
    std::map<std::string, std::vector<std::string>> oldColumns;
    std::string strOldRows;
    {
        TSqliteHost host(strDbPath, TSqliteHost::TOpenMode::ReadOnly);
        // Taken before the upgrade, because the same map has to select the same columns again
        // afterwards.
        oldColumns = TableColumns(host.Database());
        strOldRows = DumpColumns(host.Database(), oldColumns);
    }
    // These two known rows show that the dump really has content; two empty dumps would also
    // compare equal at the end.
    ASSERT_NE(strOldRows.find("sub_groups|3008|302|1|Blinds all"), std::string::npos) << strOldRows;
    ASSERT_NE(strOldRows.find("profile|Window|Width|640"), std::string::npos) << strOldRows;
    {
        TSqliteHost host(strDbPath);
        // 1/2/6: one new row, in the existing middle group 1/2.
        ASSERT_GT(host.CoCreateGroupAddress(1, 1, 2, 6, "New", false, false), 0) << host.LastError();
        EXPECT_EQ(ProjectSchemaVersion(host.Database()), EtsProjectSchemaVersion);
    }
    TSqliteHost upgraded(strDbPath, TSqliteHost::TOpenMode::ReadOnly);
    EXPECT_EQ(ProjectSchemaVersion(upgraded.Database()), EtsProjectSchemaVersion);
    std::string strNewRows = DumpColumns(upgraded.Database(), oldColumns);
    // The new row is found by its end: middle group id 120, number 6, name "New". Its own id
    // stands before that and need not be known here.
    const size_t nNew = strNewRows.find("|120|6|New\n");
    ASSERT_NE(nNew, std::string::npos) << strNewRows;
    // Finds the start of the line by going back to the previous line break. If the new row were
    // the first line, rfind would give npos, and npos + 1 wraps to 0, the start of the dump.
    const size_t nLineStart = strNewRows.rfind('\n', nNew) + 1;
    // Removes the line with its line break. With "a\nsub_groups|3009|120|6|New\n", nNew is 17 and
    // nLineStart 2, so 17 + 11 - 2 = 26 characters go and "a\n" stays.
    strNewRows.erase(nLineStart, nNew + std::string("|120|6|New\n").size() - nLineStart);
    EXPECT_EQ(strNewRows, strOldRows);
}

TEST_F(SchemaUpgrade, AnUpgradedFileHasTheSchemaOfANewOne)
{
    {
        TSqliteHost host(strDbPath);
        // Any successful write would do here; the import stands for the first one and brings the
        // upgrade with it.
        ImportGroupAddressCsv(host, 1, "address;name\n5/0/1;New\n");
    }
    TSqliteHost upgraded(strDbPath, TSqliteHost::TOpenMode::ReadOnly);
    TTempDir newDir;
    TSqliteHost made(newDir.File("new.db"), TSqliteHost::TOpenMode::Create);
    EXPECT_EQ(SchemaText(upgraded.Database()), SchemaText(made.Database()));
    EXPECT_EQ(ProjectSchemaVersion(made.Database()), EtsProjectSchemaVersion);
    const auto columns = TableColumns(upgraded.Database());
    const std::vector<std::string>& subColumns = columns.at("sub_groups");
    EXPECT_NE(std::find(subColumns.begin(), subColumns.end(), "description"), subColumns.end());
    // Address 1205 was there before the upgrade, so its row shows what the added columns hold for
    // old data. IS NULL turns a missing value type into "1", which tells it apart from an empty
    // text. Joined, "|0|0||1" means empty description, 0, 0, empty security, NULL.
    TSqliteStatement defaults(upgraded.Database(),
                              "SELECT description, central, unfiltered, security, value_type_main IS NULL "
                              "FROM sub_groups WHERE id = 1205");
    ASSERT_TRUE(defaults.Step());
    EXPECT_EQ(defaults.Text(0) + "|" + defaults.Text(1) + "|" + defaults.Text(2) + "|" + defaults.Text(3) + "|" +
                  defaults.Text(4),
              "|0|0||1")
        << "the new fields of an old address are empty";
}

TEST_F(SchemaUpgrade, AVersionOneFileExportsWithEmptyDetailsAndImportsDetailsAfterTheUpgrade)
{
    std::string strExported;
    {
        TSqliteHost host(strDbPath, TSqliteHost::TOpenMode::ReadOnly);
        strExported = ExportProjectJson(host, 1);
    }
    // The raw strings contain line breaks and indentation, so these checks also depend on the
    // field order and layout of the export.
    EXPECT_NE(strExported.find(R"("name": "Bath",
              "id": 1205,
              "description": "",
              "central": false)"),
              std::string::npos)
        << strExported;
    EXPECT_NE(strExported.find(R"("valueType": "",
      "sizeBits": 0)"),
              std::string::npos)
        << strExported;
    EXPECT_EQ(ReadWholeFile(strDbPath), strOriginalBytes);

    TSqliteHost host(strDbPath);
    // The imported details need columns that version 1 lacks, so this write must upgrade first.
    // The value type comes back in another notation: "DPST-1-1" is exported as "1.001", the second
    // number filled up to three digits.
    ImportProjectJson(host, R"({"format": "varnok-project", "version": 2, "project": {"id": 1, "name": "Test House"},
        "groupAddresses": [{"address": "6/0/1", "description": "Terrace", "valueType": "DPST-1-1"}]})");
    EXPECT_EQ(ProjectSchemaVersion(host.Database()), EtsProjectSchemaVersion);
    EXPECT_NE(ExportProjectJson(host, 1).find(R"("description": "Terrace",
              "central": false,
              "unfiltered": false,
              "security": "",
              "valueType": "1.001")"),
              std::string::npos);
}
