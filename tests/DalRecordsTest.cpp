// Record texts are read within their field, terminated or not.
#include <gtest/gtest.h>

#include <cstring>

#include "DalRecords.h"

TEST(DalRecords, RecordTextStopsAtTheTerminator)
{
    DAL_MAINGROUP record;
    std::memset(&record, 0, sizeof(record));
    std::strcpy(record.Name, "Lights");
    EXPECT_EQ(EtsRecordText(record.Name), "Lights");
}

TEST(DalRecords, RecordTextWithoutTerminatorStaysInsideItsField)
{
    DAL_MAINGROUP record;
    // Fills the record's other bytes as well, so that the size of the field is the one thing that
    // can end the text.
    std::memset(&record, 'x', sizeof(record));
    EXPECT_EQ(EtsRecordText(record.Name), std::string(sizeof(record.Name), 'x'));
}

TEST(DalRecords, SetRecordTextCutsAndTerminates)
{
    DAL_PARAMETER record;
    std::memset(&record, 'y', sizeof(record));
    // 500 characters exceed the field: all but its last byte are kept, which goes to the
    // terminator. The shorter text afterwards must show nothing of the long one.
    EtsSetRecordText(record.ParameterName, std::string(500, 'a'));
    EXPECT_EQ(EtsRecordText(record.ParameterName), std::string(sizeof(record.ParameterName) - 1, 'a'));
    EtsSetRecordText(record.ParameterName, "ab");
    EXPECT_EQ(EtsRecordText(record.ParameterName), "ab");
    EXPECT_EQ(record.ParameterName[sizeof(record.ParameterName) - 1], '\0');
}
