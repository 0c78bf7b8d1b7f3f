// The database host when the database fails under it: a cursor whose next
// read fails, addresses out of range, damaged pages, a lock another
// connection holds.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EtsGruppenAdressen.h"
#include "EtsMainGroup.h"
#include "HostError.h"
#include "HostFixture.h"
#include "IndexDamage.h"
#include "ProjectJson.h"
#include "SqliteStatement.h"
#include "SqliteTransaction.h"

namespace {

constexpr int32_t lLinkedObject = 20001; // two links in the fixture's project

// The first page (1-based) of a table or index of the database.
int64_t RootPage(TSqliteHost& host, const std::string& strName)
{
    TSqliteStatement statement(host.Database(), "SELECT rootpage FROM sqlite_master WHERE name = ?1");
    return statement.Bind(1, strName).Step() ? statement.Int(0) : 0;
}

// Overwrites the cell pointers and the start of the content of one page.
void DamagePage(const std::string& strPath, int64_t lPage, int64_t lPageSize)
{
    std::fstream file(strPath, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp((lPage - 1) * lPageSize + 8);
    const std::string strGarbage(300, '\xFF');
    file.write(strGarbage.data(), static_cast<std::streamsize>(strGarbage.size()));
}

} // namespace

class SqliteHostFault : public THostFixture {};

// A set that failed to start must not leave the previous set running.
TEST_F(SqliteHostFault, AFailedModeOneStopsThePreviousSet)
{
    DAL_SUB_TO_OBJECT link;
    ASSERT_EQ(Host->DalGetSubgroupToObjectData(1, -1, -1, lLinkedObject, &link), 0);
    {
        TSqliteHost other(strDbPath);
        other.Database().Exec("DROP TABLE sub_group_links", "dropping the links");
    }
    EXPECT_EQ(Host->DalGetSubgroupToObjectData(1, -1, -1, lLinkedObject, &link), 1);
    EXPECT_NE(Host->LastError().find("sub_group_links"), std::string::npos) << Host->LastError();
    EXPECT_EQ(Host->DalGetSubgroupToObjectData(2, -1, -1, lLinkedObject, &link), 1) << "no stale record";
}

TEST_F(SqliteHostFault, AnAddressJustOutOfRangeIsRefusedWithItsReason)
{
    struct TCase {
        int16_t wMain, wMiddle, wSub;
    };
    const std::vector<TCase> cases = {{16, 0, 0}, {-1, 0, 0}, {0, 8, 0}, {0, -1, 0}, {0, 0, 256}, {0, 0, -1}};
    const std::string strBefore = DumpDatabase(*Host);
    for (const TCase& c : cases) {
        const std::string strAddress =
            std::to_string(c.wMain) + "/" + std::to_string(c.wMiddle) + "/" + std::to_string(c.wSub);
        EXPECT_EQ(Host->CoCreateGroupAddress(1, c.wMain, c.wMiddle, c.wSub, "x", false, false), -1) << strAddress;
        EXPECT_NE(Host->LastError().find("group address " + strAddress + " out of range"), std::string::npos)
            << Host->LastError();
    }
    EXPECT_EQ(DumpDatabase(*Host), strBefore);
}

// Damaged pages are found when they are read: a change is refused on open,
// a read of the damaged table answers a failure and marks the host, also
// where SQLite would take a damaged page for fewer rows. A damaged index is
// never read: the sets come from the table itself (as the sound file gives
// them), and a statement that would go through it fails.
TEST_F(SqliteHostFault, ADamagedDatabaseIsNeverReadAsFewerRows)
{
    const int64_t lPageSize = [&] {
        TSqliteStatement statement(Host->Database(), "PRAGMA page_size");
        return statement.Step() ? statement.Int(0) : 0;
    }();
    const int64_t lMainTable = RootPage(*Host, "main_groups");
    const int64_t lMainIndex = RootPage(*Host, "sqlite_autoindex_main_groups_1");
    ASSERT_GT(lMainTable, 1);
    ASSERT_GT(lMainIndex, 1);
    const std::string strSound = ReadWholeFile(strDbPath);
    Host.reset();
    const auto mainGroupNumbers = [](TEtsGruppenAdressen& tree) {
        std::vector<int32_t> numbers;
        for (TEtsMainGroup* pMain = tree.GetMainGroupFirst(); pMain; pMain = tree.GetMainGroupNext())
            numbers.push_back(int32_t{pMain->DalMainGroup.MaingroupNumber}); // a copy: the record is packed
        return numbers;
    };
    std::vector<int32_t> soundNumbers;
    {
        TSqliteHost reader(strDbPath, TSqliteHost::TOpenMode::ReadOnly);
        TEtsGruppenAdressen tree(&reader, 1);
        ASSERT_TRUE(tree.LoadAllMainGroups(1));
        soundNumbers = mainGroupNumbers(tree);
        ASSERT_FALSE(soundNumbers.empty());
    }
    for (const int64_t lPage : {lMainTable, lMainIndex}) {
        SCOPED_TRACE(lPage == lMainTable ? "the table" : "its index");
        WriteWholeFile(strDbPath, strSound);
        DamagePage(strDbPath, lPage, lPageSize);

        const std::string strOpenError =
            ErrorOf([&] { TSqliteHost host(strDbPath, TSqliteHost::TOpenMode::ReadWrite); });
        EXPECT_NE(strOpenError.find("is damaged"), std::string::npos) << strOpenError;

        TSqliteHost reader(strDbPath, TSqliteHost::TOpenMode::ReadOnly);
        EXPECT_EQ(reader.DamageError(), "");
        TEtsGruppenAdressen tree(&reader, 1);
        tree.LoadAllMainGroups(1);
        if (lPage == lMainTable) {
            EXPECT_EQ(tree.GetMainGroupFirst(), nullptr);
            EXPECT_NE(reader.DamageError().find("DalGetMaingroupData"), std::string::npos) << reader.DamageError();
            EXPECT_NE(reader.DamageError().find("is damaged"), std::string::npos) << reader.DamageError();
        } else {
            EXPECT_EQ(mainGroupNumbers(tree), soundNumbers);
            EXPECT_EQ(reader.DamageError(), "");
            const std::string strError = ErrorOf([&] {
                TSqliteStatement byNumber(reader.Database(),
                                          "SELECT id FROM main_groups WHERE project_id = 1 AND number = 1");
                byNumber.Step();
            });
            EXPECT_NE(strError.find("is damaged"), std::string::npos) << strError;
        }
    }
}

// An index whose pages are sound but whose entries point at another device's
// rows (what quick_check does not see): a read-only reader answers from the
// table itself, as the sound file does, a statement of its own through the
// index fails naming it, and nobody writes or exports.
TEST_F(SqliteHostFault, AnIndexThatDisagreesWithItsTableIsNeverRead)
{
    Host->Database().Exec("INSERT INTO devices (id, project_id) VALUES (3, 1), (4, 1);"
                          "INSERT INTO device_parameters (id, device_id, parameter_id) "
                          "VALUES (30001, 3, 1), (30002, 3, 2), (40001, 4, 1)",
                          "adding two devices");
    Host.reset();
    ASSERT_EQ(RekeyIndexEntries(strDbPath, "device_parameters_device", 3, 4), 2);

    TSqliteHost reader(strDbPath, TSqliteHost::TOpenMode::ReadOnly);
    // In one read snapshot (as the tool reads) and outside one.
    for (bool bSnapshot : {true, false}) {
        SCOPED_TRACE(bSnapshot ? "in a snapshot" : "outside one");
        std::optional<TSqliteTransaction> snapshot;
        if (bSnapshot)
            snapshot.emplace(reader.Database(), TSqliteTransaction::TKind::Read);
        DAL_MAINGROUP main;
        EXPECT_EQ(reader.DalGetMaingroupData(1, -1, 1, &main), 0) << reader.LastError();
        for (const auto& [lDeviceId, ids] : std::vector<std::pair<int32_t, std::vector<int32_t>>>{
                 {3, {30001, 30002}}, {4, {40001}}}) {
            std::vector<int32_t> read;
            DAL_DEVICE_PARAM parameter;
            for (int32_t mode = 1; reader.DalGetDeviceParamData(mode, -1, lDeviceId, &parameter) == 0; mode = 2)
                read.push_back(int32_t{parameter.DeviceParameterId});
            EXPECT_EQ(read, ids) << lDeviceId << ": " << reader.LastError();
        }
        EXPECT_EQ(reader.DamageError(), "");
        const std::string strError = ErrorOf([&] {
            TSqliteStatement byDevice(reader.Database(), "SELECT id FROM device_parameters WHERE device_id = 4");
            byDevice.Step();
        });
        EXPECT_NE(strError.find("device_parameters_device"), std::string::npos) << strError;
    }
    EXPECT_NE(ErrorOf([&] { ExportProjectJson(reader, 1); }).find("is damaged"), std::string::npos);

    const std::string strOpenError = ErrorOf([&] { TSqliteHost host(strDbPath, TSqliteHost::TOpenMode::ReadWrite); });
    EXPECT_NE(strOpenError.find("device_parameters_device"), std::string::npos) << strOpenError;
}

// A statement that says it reads no index skips the table checks of a
// read-only connection; one that would read an index after all (the planner
// chose one) is refused before it reads, and NOT INDEXED scans, rows by id
// and indexes SQLite builds from the scanned rows are let through.
TEST_F(SqliteHostFault, AStatementSaidToReadNoIndexMayNotReadOne)
{
    Host.reset();
    TSqliteHost reader(strDbPath, TSqliteHost::TOpenMode::ReadOnly);
    const auto none = TSqliteDatabase::TIndexUse::None;
    for (const char* szSql : {"SELECT id FROM device_parameters NOT INDEXED WHERE device_id = 4",
                              "SELECT id FROM devices WHERE id = 4",
                              "SELECT count(*) FROM device_objects o NOT INDEXED CROSS JOIN devices d NOT INDEXED"
                              " ON d.id = o.device_id",
                              "SELECT count(*) FROM devices d NOT INDEXED JOIN device_objects o NOT INDEXED"
                              " ON o.device_id = d.id"}) {
        SCOPED_TRACE(szSql);
        EXPECT_EQ(ErrorOf([&] { TSqliteStatement(reader.Database(), szSql, none).Step(); }), "");
    }
    for (const char* szSql : {"SELECT id FROM device_parameters WHERE device_id = 4",
                              "SELECT count(*) FROM device_objects o JOIN devices d ON d.id = o.device_id"
                              " WHERE o.device_id = 4"}) {
        SCOPED_TRACE(szSql);
        for (int iTry = 0; iTry < 2; ++iTry) // also once compiled
            EXPECT_NE(ErrorOf([&] { TSqliteStatement(reader.Database(), szSql, none).Step(); })
                          .find("would read one"),
                      std::string::npos);
    }
}

// Values another program wrote past the schema's checks are refused, never
// read cut to their record field: found by the check before a table is
// read, and by the read itself where a writer put them in afterwards.
TEST_F(SqliteHostFault, AValueOutOfItsRangeIsNeverReadCut)
{
    struct TCase {
        const char* szSql;
        std::function<int32_t(TSqliteHost&)> read;
    };
    DAL_SUBGROUP sub;
    DAL_DEVICE_OBJECT object;
    const std::vector<TCase> cases = {
        {"UPDATE sub_groups SET number = 300 WHERE id = 1205",
         [&](TSqliteHost& host) { return host.DalGetSubgroupData(1, -1, 120, &sub); }},
        {"UPDATE sub_groups SET number = 'x' WHERE id = 1205",
         [&](TSqliteHost& host) { return host.DalGetSubgroupData(3, 1205, -1, &sub); }},
        {"UPDATE device_objects SET flag = 65536 WHERE id = 20001",
         [&](TSqliteHost& host) { return host.DalGetDeviceObjectData(1, -1, 1, &object); }},
        {"UPDATE device_objects SET id = 4294967297 + 20000 WHERE id = 20002",
         [&](TSqliteHost& host) { return host.DalGetDeviceObjectData(1, -1, 1, &object); }},
    };
    const std::string strSample = ReadWholeFile(strDbPath);
    Host.reset();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.szSql);
        for (bool bWrittenBefore : {true, false}) {
            WriteWholeFile(strDbPath, strSample);
            std::unique_ptr<TSqliteHost> reader;
            if (!bWrittenBefore) // opened (and checked) before the other program writes
                reader = std::make_unique<TSqliteHost>(strDbPath, TSqliteHost::TOpenMode::ReadWrite);
            {
                TSqliteHost other(strDbPath);
                other.Database().Exec("PRAGMA ignore_check_constraints = ON; PRAGMA foreign_keys = OFF", "ignoring the checks");
                other.Database().Exec(c.szSql, "writing past the checks");
            }
            if (bWrittenBefore)
                reader = std::make_unique<TSqliteHost>(strDbPath, TSqliteHost::TOpenMode::ReadOnly);
            EXPECT_EQ(c.read(*reader), 1) << bWrittenBefore;
            EXPECT_NE(reader->DamageError().find("out of its range"), std::string::npos) << reader->DamageError();
        }
    }
}

TEST_F(SqliteHostFault, ALockHeldByAnotherProgramIsNamedAsSuch)
{
    TSqliteHost other(strDbPath);
    TSqliteTransaction holding(other.Database());
    Host->Database().Exec("PRAGMA busy_timeout = 50", "waiting less in the test");
    const std::string strBefore = DumpDatabase(other);
    EXPECT_EQ(Host->CoCreateGroupAddress(1, 9, 0, 0, "x", false, false), -1);
    EXPECT_NE(Host->LastError().find("another program is using the project database"), std::string::npos)
        << Host->LastError();
    EXPECT_EQ(Host->LastError().find("BEGIN"), std::string::npos) << "no SQL text: " << Host->LastError();
    EXPECT_FALSE(Host->ProfileWrite("s", "k", "v"));
    EXPECT_EQ(DumpDatabase(other), strBefore);
}
