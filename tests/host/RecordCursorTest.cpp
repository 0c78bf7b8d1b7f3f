// The enumeration state of one host read operation (modes 1 and 2).
#include <gtest/gtest.h>

#include <vector>

#include "HostError.h"
#include "RecordCursor.h"

namespace {

// Drives a cursor through Start, Next and Stop with a one-field record. Start stores a set under a
// parent number; each Next with that number fills in one row and answers 0, then 4 once the rows
// are used up. A Next outside the started set throws THostError instead.
struct TRow {
    int lValue;
};

} // namespace

TEST(RecordCursor, HandsOutTheSetOnceThenAnswersTheEnd)
{
    TRecordCursor<TRow> cursor;
    cursor.Start(7, {{1}, {2}});
    TRow row{0};
    EXPECT_EQ(cursor.Next(7, &row), 0);
    EXPECT_EQ(row.lValue, 1);
    EXPECT_EQ(cursor.Next(7, &row), 0);
    EXPECT_EQ(row.lValue, 2);
    // No row holds 99, so a write made together with the end answer would show.
    row.lValue = 99;
    EXPECT_EQ(cursor.Next(7, &row), 4);
    EXPECT_EQ(cursor.Next(7, &row), 4);
    EXPECT_EQ(row.lValue, 99) << "the end leaves the record untouched";

    cursor.Start(8, {});
    EXPECT_EQ(cursor.Next(8, &row), 4) << "an empty set";
    cursor.Start(7, {{3}});
    EXPECT_EQ(cursor.Next(7, &row), 0);
    EXPECT_EQ(row.lValue, 3) << "a new start drops the rest of the old set";
}

TEST(RecordCursor, ModeTwoOutsideItsSetIsRefused)
{
    TRecordCursor<TRow> cursor;
    TRow row{5};
    EXPECT_THROW(cursor.Next(7, &row), THostError) << "never started";
    cursor.Start(7, {{1}});
    EXPECT_THROW(cursor.Next(8, &row), THostError) << "another parent";
    EXPECT_EQ(row.lValue, 5);
    EXPECT_EQ(cursor.Next(7, &row), 0) << "the set is still there";
    cursor.Start(9, {{2}});
    cursor.Stop();
    EXPECT_THROW(cursor.Next(9, &row), THostError) << "stopped";
    // The 1 comes from the last good Next(7); the refused call after Stop did not fill in the
    // waiting 2.
    EXPECT_EQ(row.lValue, 1);
}
