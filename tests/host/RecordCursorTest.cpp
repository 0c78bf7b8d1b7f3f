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

void RecordOf(const int32_t* pRow, const std::string&, TRow& record)
{
    record.lValue = *pRow;
}

// Starts the set of lParent as the rows with these values (after two rows of
// other sets, which the cursor must not hand out).
void Start(TRecordCursor<TRow>& cursor, int64_t lParent, const std::vector<int>& values)
{
    auto rows = std::make_shared<THostRows>();
    rows->Words = {-1, -2};
    rows->Words.insert(rows->Words.end(), values.begin(), values.end());
    rows->Words.push_back(-3);
    cursor.Start(lParent, rows, 2, 2 + values.size(), RecordOf);
}

} // namespace

TEST(RecordCursor, HandsOutTheSetOnceThenAnswersTheEnd)
{
    TRecordCursor<TRow> cursor;
    Start(cursor, 7, {1, 2});
    TRow row{0};
    EXPECT_EQ(cursor.Next(7, &row), 0);
    EXPECT_EQ(row.lValue, 1);
    EXPECT_EQ(cursor.Next(7, &row), 0);
    EXPECT_EQ(row.lValue, 2);
    row.lValue = 99;
    EXPECT_EQ(cursor.Next(7, &row), 4);
    EXPECT_EQ(cursor.Next(7, &row), 4);
    EXPECT_EQ(row.lValue, 99) << "the end leaves the record untouched";

    Start(cursor, 8, {});
    EXPECT_EQ(cursor.Next(8, &row), 4) << "an empty set";
    Start(cursor, 7, {3});
    EXPECT_EQ(cursor.Next(7, &row), 0);
    EXPECT_EQ(row.lValue, 3) << "a new start drops the rest of the old set";
}

TEST(RecordCursor, ModeTwoOutsideItsSetIsRefused)
{
    TRecordCursor<TRow> cursor;
    TRow row{5};
    EXPECT_THROW(cursor.Next(7, &row), THostError) << "never started";
    Start(cursor, 7, {1});
    EXPECT_THROW(cursor.Next(8, &row), THostError) << "another parent";
    EXPECT_EQ(row.lValue, 5);
    EXPECT_EQ(cursor.Next(7, &row), 0) << "the set is still there";
    Start(cursor, 9, {2});
    cursor.Stop();
    EXPECT_THROW(cursor.Next(9, &row), THostError) << "stopped";
    EXPECT_EQ(row.lValue, 1);
}
