// Covers: TProjectSession (a read-only session reads one snapshot).
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>

#include "HostFixture.h"
#include "ProjectJson.h"
#include "ProjectSession.h"
#include "TempDir.h"

// A writer that comes while a read-only command runs never shows up in what
// the command reads: the session's read transaction holds the snapshot (and
// so the writer cannot commit until the command is done).
TEST(ProjectSession, AReadOnlySessionSeesOneSnapshot)
{
    TTempDir dir;
    const std::string strDb = dir.File("p.db");
    {
        TSqliteHost host(strDb, TSqliteHost::TOpenMode::Create);
        ImportProjectJson(host, szTestProjectJson);
    }
    TProjectSession session(strDb, TSqliteHost::TOpenMode::ReadOnly);
    ASSERT_EQ(session.Host().Projects().size(), 1u);

    sqlite3* pWriter = nullptr;
    ASSERT_EQ(sqlite3_open(strDb.c_str(), &pWriter), SQLITE_OK);
    sqlite3_busy_timeout(pWriter, 200);
    const int lResult = sqlite3_exec(pWriter, "INSERT INTO projects (id, name) VALUES (2, 'Later')", nullptr,
                                     nullptr, nullptr);
    sqlite3_close(pWriter);
    EXPECT_EQ(lResult, SQLITE_BUSY) << "the writer committed while the session read";
    EXPECT_EQ(session.Host().Projects().size(), 1u);
    EXPECT_EQ(session.Host().Devices(1).size(), 2u);
}
