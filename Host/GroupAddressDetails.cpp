/*
 * Moves the details of a sub group between database rows and memory. SqlColumns, FromRow and Bind
 * depend on one column order: description, central, unfiltered, security, main type, sub type. A
 * change to it must be made in all three, and in the SQL that uses the bound parameters. The
 * schema version is tested only while the SELECT text is built, so the reading code is the same
 * for old and new files.
 */
#include "GroupAddressDetails.h"

#include <initializer_list>

#include "ProjectSchema.h"
#include "SqliteStatement.h"

namespace {

std::string ColumnList(const char* szAlias, std::initializer_list<const char*> columns)
{
    std::string strColumns;
    for (const char* szColumn : columns)
        strColumns += (strColumns.empty() ? "" : ", ") + std::string(szAlias) + "." + szColumn;
    return strColumns;
}

} // namespace

std::string TGroupAddressDetails::SqlColumns(TSqliteDatabase& db, const char* szAlias)
{
    // The constants keep the count and order of the real columns, so FromRow needs no special
    // case: 0 reads as false and NULL as no value type.
    if (ProjectSchemaVersion(db) < 2)
        return "'', 0, 0, '', NULL, NULL";
    return ColumnList(szAlias,
                      {"description", "central", "unfiltered", "security", "value_type_main", "value_type_sub"});
}

std::string GroupDescriptionColumn(TSqliteDatabase& db, const char* szAlias)
{
    return ProjectSchemaVersion(db) < 2 ? "''" : ColumnList(szAlias, {"description"});
}

std::string CommObjectTypeColumns(TSqliteDatabase& db, const char* szAlias)
{
    if (ProjectSchemaVersion(db) < 2)
        return "NULL, NULL, NULL";
    return ColumnList(szAlias, {"value_type_main", "value_type_sub", "size_bits"});
}

TGroupAddressDetails TGroupAddressDetails::FromRow(const TSqliteStatement& row, int lFirstColumn)
{
    TGroupAddressDetails details;
    details.strDescription = row.Text(lFirstColumn);
    details.bCentral = row.Int(lFirstColumn + 1) != 0;
    details.bUnfiltered = row.Int(lFirstColumn + 2) != 0;
    details.strSecurity = row.Text(lFirstColumn + 3);
    details.ValueType = ValueTypeOfColumns(row, lFirstColumn + 4);
    return details;
}

void TGroupAddressDetails::Bind(TSqliteStatement& statement, int lFirstIndex) const
{
    statement.Bind(lFirstIndex, strDescription).Bind(lFirstIndex + 1, bCentral ? 1 : 0);
    statement.Bind(lFirstIndex + 2, bUnfiltered ? 1 : 0).Bind(lFirstIndex + 3, strSecurity);
    // Without a value type, or without its sub number, the parameters concerned are not bound;
    // SQLite takes a parameter that was never bound as NULL.
    if (ValueType) {
        statement.Bind(lFirstIndex + 4, ValueType->lMain);
        if (ValueType->Sub)
            statement.Bind(lFirstIndex + 5, *ValueType->Sub);
    }
}

bool TGroupAddressDetails::operator==(const TGroupAddressDetails& other) const
{
    return strDescription == other.strDescription && bCentral == other.bCentral &&
           bUnfiltered == other.bUnfiltered && strSecurity == other.strSecurity && ValueType == other.ValueType;
}

std::optional<TValueType> ValueTypeOfColumns(const TSqliteStatement& row, int lMainColumn)
{
    // The main number decides: if it is NULL there is no type, whatever the sub column holds. A
    // NULL sub alone still gives a type with only its main number.
    if (row.IsNull(lMainColumn))
        return std::nullopt;
    TValueType type;
    type.lMain = static_cast<int>(row.Int(lMainColumn));
    if (!row.IsNull(lMainColumn + 1))
        type.Sub = static_cast<int>(row.Int(lMainColumn + 1));
    return type;
}
