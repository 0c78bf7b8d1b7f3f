// TSqliteHostTables: the sets a read-only TSqliteHost serves, each table
// read whole by its own b-tree, never through an index.
//
// A connection that has not checked the whole file cannot trust an index
// (one whose entries point at other rows, or miss some, passes SQLite's page
// checks). RowsOf() therefore reads the whole table in id order (its scan
// statement says NOT INDEXED), checks every row it keeps (TRowOf, ids
// rising), groups the rows by parent id in memory and answers one parent's
// run. Within one read snapshot (a transaction that has read) the rows are
// kept and serve every later set of the table; outside one, or once the file
// has changed, the table is read again. Damage of the table's own pages is
// what SQLite reports while scanning (THostError, Damaged).
#ifndef VARNOKEXT_HOST_SQLITEHOSTTABLES_H
#define VARNOKEXT_HOST_SQLITEHOSTTABLES_H

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "RecordCursor.h"
#include "SqliteDatabase.h"

class TSqliteStatement;

class TSqliteHostTables {
public:
    // One row of the scan (columns: id, parent id, then what the row needs)
    // kept as dwWords words at pRow: its checked values, its text appended
    // to strText. THostError (Damaged) for a value out of range.
    using TRowOf = void (*)(const TSqliteStatement& row, std::string& strText, int32_t* pRow);
    struct TRowLayout {
        TRowOf rowOf;
        size_t dwWords;
    };

    // A parent's rows: Rows->Rows[dwBegin..dwEnd), in id order.
    struct TSet {
        std::shared_ptr<const THostRows> Rows;
        size_t dwBegin;
        size_t dwEnd;
    };

    // The statements that read one table whole, by its own b-tree: how many
    // rows it has (to make room for them at once) and its rows in id order.
    // String literals: a table's rows are kept by szRows' address.
    struct TScan {
        const char* szCount;
        const char* szRows;
    };

    explicit TSqliteHostTables(TSqliteDatabase& db) : Db(db) {}

    // The rows of scan.szRows whose parent column holds lParentId. A row
    // whose parent is no 32-bit integer belongs to no set, as no lookup by
    // parent would find it. THostError on a database failure or damage.
    TSet RowsOf(const TScan& scan, const TRowLayout& layout, int64_t lParentId);

private:
    // A table's rows grouped by parent: the first row of each parent, in
    // parent order, and the end of the last.
    struct TImage {
        std::shared_ptr<const THostRows> Rows;
        std::vector<std::pair<int32_t, uint32_t>> Parents;
        unsigned int dwDataVersion = 0;
    };
    TImage Scan(const TScan& scan, const TRowLayout& layout);
    bool InSnapshot() const;
    unsigned int DataVersion() const;

    TSqliteDatabase& Db;
    std::unordered_map<const char*, TImage> Images;
};

#endif
