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

} // namespace

TSqliteHostTables::TImage TSqliteHostTables::Scan(const TScan& tableScan, const TRowLayout& layout)
{
    auto rows = std::make_shared<THostRows>();
    rows->dwWords = layout.dwWords;
    std::vector<int32_t> parents;
    {
        TSqliteStatement count(Db, tableScan.szCount, TSqliteDatabase::TIndexUse::None);
        if (count.Step() && count.Int(0) > 0) {
            rows->Words.reserve(static_cast<size_t>(count.Int(0)) * layout.dwWords);
            parents.reserve(static_cast<size_t>(count.Int(0)));
        }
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
        const size_t dwAt = rows->Words.size();
        rows->Words.resize(dwAt + layout.dwWords);
        layout.rowOf(scan, rows->strText, rows->Words.data() + dwAt);
        parents.push_back(static_cast<int32_t>(scan.Int(1)));
    }
    // Ids were allocated parent by parent in most files: then the id order
    // is already grouped. Otherwise the rows are put in parent order, in id
    // order within a parent.
    if (!std::is_sorted(parents.begin(), parents.end())) {
        std::vector<size_t> order(parents.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return parents[a] < parents[b]; });
        std::vector<int32_t> words;
        words.reserve(rows->Words.size());
        std::vector<int32_t> sortedParents;
        sortedParents.reserve(parents.size());
        for (size_t dwRow : order) {
            words.insert(words.end(), rows->Words.begin() + dwRow * layout.dwWords,
                         rows->Words.begin() + (dwRow + 1) * layout.dwWords);
            sortedParents.push_back(parents[dwRow]);
        }
        rows->Words.swap(words);
        parents.swap(sortedParents);
    }
    TImage image;
    for (size_t i = 0; i < parents.size(); ++i)
        if (i == 0 || parents[i] != parents[i - 1])
            image.Parents.emplace_back(parents[i], static_cast<uint32_t>(i));
    image.Parents.emplace_back(std::numeric_limits<int32_t>::max(), static_cast<uint32_t>(parents.size())); // the end
    image.Rows = std::move(rows);
    return image;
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

TSqliteHostTables::TSet TSqliteHostTables::RowsOf(const TScan& scan, const TRowLayout& layout, int64_t lParentId)
{
    const TImage* pImage = nullptr;
    TImage fresh;
    if (InSnapshot()) {
        const auto found = Images.find(scan.szRows);
        if (found != Images.end() && found->second.dwDataVersion == DataVersion())
            pImage = &found->second;
    }
    if (!pImage) {
        fresh = Scan(scan, layout);
        if (InSnapshot()) { // the scan began the snapshot's read when none had
            fresh.dwDataVersion = DataVersion();
            pImage = &(Images[scan.szRows] = std::move(fresh));
        } else {
            Images.erase(scan.szRows);
            pImage = &fresh;
        }
    }
    const auto& parents = pImage->Parents;
    // The last entry only marks the end: a parent of the largest id is
    // looked for before it.
    const auto found = std::lower_bound(parents.begin(), parents.end() - 1, lParentId,
                                        [](const std::pair<int32_t, uint32_t>& entry, int64_t lId) { return entry.first < lId; });
    if (found == parents.end() - 1 || found->first != lParentId)
        return {pImage->Rows, 0, 0};
    return {pImage->Rows, found->second, (found + 1)->second};
}
