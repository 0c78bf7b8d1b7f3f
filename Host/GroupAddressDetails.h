// TGroupAddressDetails: what a group address (sub group) carries besides its
// number and name: description, the central and unfiltered flags, the
// security setting as an address list wrote it and the value type. Stored
// since schema version 2; a version-1 file reads as empty details.
#ifndef VARNOKEXT_HOST_GROUPADDRESSDETAILS_H
#define VARNOKEXT_HOST_GROUPADDRESSDETAILS_H

#include <optional>
#include <string>

#include "ValueType.h"

class TSqliteDatabase;
class TSqliteStatement;

struct TGroupAddressDetails {
    std::string strDescription;
    bool bCentral = false;
    bool bUnfiltered = false;
    std::string strSecurity; // "" when not known
    std::optional<TValueType> ValueType;

    // The six result columns of the details of sub groups aliased szAlias,
    // for a SELECT list: the stored ones, or constants for a file without
    // them. Fixed SQL text only.
    static std::string SqlColumns(TSqliteDatabase& db, const char* szAlias);
    // The details in the columns SqlColumns gave, from lFirstColumn on.
    static TGroupAddressDetails FromRow(const TSqliteStatement& row, int lFirstColumn);
    // Binds them as parameters lFirstIndex.. lFirstIndex + 5.
    void Bind(TSqliteStatement& statement, int lFirstIndex) const;

    bool operator==(const TGroupAddressDetails& other) const;
};

// The description of main or middle groups aliased szAlias, one result
// column ('' in a file without it).
std::string GroupDescriptionColumn(TSqliteDatabase& db, const char* szAlias);

// The value type (main, sub) and size in bits of communication objects
// aliased szAlias, three result columns, NULL in a file without them.
std::string CommObjectTypeColumns(TSqliteDatabase& db, const char* szAlias);

// A value type read from two nullable columns.
std::optional<TValueType> ValueTypeOfColumns(const TSqliteStatement& row, int lMainColumn);

#endif
