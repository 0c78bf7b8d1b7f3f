/*
 * Loads the details with one joined query, so a caller can look them up by sub group id instead of
 * querying per address. TGroupAddressDetails supplies both the column list and the row reader.
 */
#include "AddressDetails.h"

#include <string>

#include "SqliteStatement.h"

std::unordered_map<int32_t, TGroupAddressDetails> TAddressDetails::Read(TSqliteDatabase& db, int32_t lProjectId)
{
    const std::string strSql = "SELECT s.id, " + TGroupAddressDetails::SqlColumns(db, "s") +
                               " FROM sub_groups s "
                               "JOIN middle_groups m ON m.id = s.middle_group_id "
                               "JOIN main_groups g ON g.id = m.main_group_id WHERE g.project_id = ?1";
    TSqliteStatement statement(db, strSql.c_str());
    statement.Bind(1, lProjectId);
    std::unordered_map<int32_t, TGroupAddressDetails> details;
    // Column 0 is the sub group id, so the detail columns that FromRow reads start at 1.
    while (statement.Step())
        details.emplace(static_cast<int32_t>(statement.Int(0)), TGroupAddressDetails::FromRow(statement, 1));
    return details;
}
