#include "SqliteHostTables.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>

#include "HostError.h"
#include "ProjectSchema.h"
#include "SqliteStatement.h"

namespace {

bool IsParentId(const TSqliteStatement& row, int lColumn)
{
    const int64_t lValue = row.Int(lColumn);
    return row.IsInteger(lColumn) && lValue >= std::numeric_limits<int32_t>::min() &&
           lValue <= std::numeric_limits<int32_t>::max();
}

bool ByParent(const THostRow& a, const THostRow& b)
{
    return a.lParent < b.lParent;
}

} // namespace

std::shared_ptr<const THostRows> TSqliteHostTables::Scan(const TScan& tableScan, TRowOf rowOf)
{
    auto rows = std::make_shared<THostRows>();
    {
        TSqliteStatement count(Db, tableScan.szCount, TSqliteDatabase::TIndexUse::None);
        if (count.Step() && count.Int(0) > 0)
            rows->Rows.reserve(static_cast<size_t>(count.Int(0)));
    }
    TSqliteStatement scan(Db, tableScan.szRows, TSqliteDatabase::TIndexUse::None);
    int64_t lLastId = std::numeric_limits<int64_t>::min();
    while (scan.Step()) {
        // A table's b-tree hands its rows out by rising id; anything else
        // is a damaged tree that would show rows twice or out of order.
        const int64_t lId = scan.Int(0);
        if (lId <= lLastId)
            FailDamaged(Db, "row " + std::to_string(lId) + " out of order in " + scan.ColumnName(0) + " order");
        lLastId = lId;
        if (!IsParentId(scan, 1))
            continue;
        THostRow row = rowOf(scan, rows->strText);
        row.lParent = static_cast<int32_t>(scan.Int(1));
        rows->Rows.push_back(row);
    }
    // Ids were allocated parent by parent in most files: then the id order
    // is already grouped, and a stable sort keeps id order within a parent.
    if (!std::is_sorted(rows->Rows.begin(), rows->Rows.end(), ByParent))
        std::stable_sort(rows->Rows.begin(), rows->Rows.end(), ByParent);
    return rows;
}

bool TSqliteHostTables::InSnapshot() const
{
    return sqlite3_get_autocommit(Db.Handle()) == 0 && sqlite3_txn_state(Db.Handle(), "main") != SQLITE_TXN_NONE;
}

unsigned int TSqliteHostTables::DataVersion() const
{
    unsigned int dwVersion = 0;
    sqlite3_file_control(Db.Handle(), "main", SQLITE_FCNTL_DATA_VERSION, &dwVersion);
    return dwVersion;
}

TSqliteHostTables::TSet TSqliteHostTables::RowsOf(const TScan& scan, TRowOf rowOf, int64_t lParentId)
{
    std::shared_ptr<const THostRows> rows;
    const bool bSnapshot = InSnapshot();
    if (bSnapshot) {
        const auto found = Images.find(scan.szRows);
        if (found != Images.end() && found->second.dwDataVersion == DataVersion())
            rows = found->second.Rows;
    }
    if (!rows) {
        rows = Scan(scan, rowOf);
        if (InSnapshot()) // the scan began the snapshot's read when none had
            Images[scan.szRows] = {rows, DataVersion()};
        else
            Images.erase(scan.szRows);
    }
    THostRow key{};
    key.lParent = static_cast<int32_t>(std::clamp<int64_t>(lParentId, std::numeric_limits<int32_t>::min(),
                                                            std::numeric_limits<int32_t>::max()));
    if (key.lParent != lParentId)
        return {rows, 0, 0};
    const auto range = std::equal_range(rows->Rows.begin(), rows->Rows.end(), key, ByParent);
    return {rows, static_cast<size_t>(range.first - rows->Rows.begin()),
            static_cast<size_t>(range.second - rows->Rows.begin())};
}
