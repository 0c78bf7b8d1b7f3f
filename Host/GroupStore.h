// TGroupStore: finds and makes main, middle and sub groups in a project
// database, for CoCreateGroupAddress and the JSON and CSV imports.
//
// Works on the caller's open database and inside the caller's transaction;
// it begins none itself. Every failure is a THostError whose message the
// caller may prefix with where the request came from.
#ifndef VARNOKEXT_HOST_GROUPSTORE_H
#define VARNOKEXT_HOST_GROUPSTORE_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "GroupAddressDetails.h"
#include "GroupAddressText.h"

class TSqliteDatabase;
class TSqliteStatement;

// Ids made for groups without one start above these (an import keeps the ids
// its file names free for their own elements).
struct TGroupIdFloors {
    int64_t lMain = 0;
    int64_t lMiddle = 0;
    int64_t lSub = 0;
};

class TGroupStore {
public:
    explicit TGroupStore(TSqliteDatabase& db, TGroupIdFloors floors = {});

    // The id of the group with that number under its parent; nullopt if none.
    std::optional<int32_t> FindMainGroup(int32_t lProjectId, int lNumber);
    std::optional<int32_t> FindMiddleGroup(int32_t lMainGroupId, int lNumber);
    std::optional<int32_t> FindSubGroup(int32_t lMiddleGroupId, int lNumber);
    // The sub group id of a full address in the project; nullopt if none.
    std::optional<int32_t> FindAddress(int32_t lProjectId, const TGroupAddressText& address);

    // Make one group. Without an id the next free one is taken. THostError
    // "duplicate ... id N", "... N already exists" or a database failure.
    int32_t AddMainGroup(int32_t lProjectId, int lNumber, const std::string& strName, std::optional<int32_t> id,
                         const std::string& strDescription = "");
    int32_t AddMiddleGroup(int32_t lMainGroupId, int lNumber, const std::string& strName,
                           std::optional<int32_t> id, const std::string& strDescription = "");
    // A sub group without details (null) has empty ones.
    int32_t AddSubGroup(int32_t lMiddleGroupId, int lNumber, const std::string& strName, std::optional<int32_t> id,
                        const TGroupAddressDetails* pDetails = nullptr);

    // The group with that number, made with an empty name (and a new id) when
    // missing.
    int32_t EnsureMainGroup(int32_t lProjectId, int lNumber);
    int32_t EnsureMiddleGroup(int32_t lMainGroupId, int lNumber);

    // The highest id in the table (0 when empty) plus one, at least
    // lFloor + 1; THostError when that leaves the 32-bit id range. szTable is
    // one of the schema's table names, never outside text.
    static int32_t NextFreeId(TSqliteDatabase& db, const char* szTable, int64_t lFloor = 0);
    // True when szTable (a schema table name) has a row with that id.
    static bool HasRow(TSqliteDatabase& db, const char* szTable, int64_t lId);

    // Makes the sub group of a full address with its missing main and middle
    // group; returns its id. THostError "group address 1/2/3 already exists".
    int32_t AddGroupAddress(int32_t lProjectId, const TGroupAddressText& address, const std::string& strName,
                            std::optional<int32_t> id, const TGroupAddressDetails* pDetails = nullptr);

private:
    // One level of the tree: its table and the SQL to find (?1 parent,
    // ?2 number) and insert (?1 id, ?2 parent, ?3 number, ?4 name) a group.
    struct TGroupLevel {
        const char* szTable;
        const char* szKind;
        const char* szFindSql;
        const char* szInsertSql;
    };
    static const TGroupLevel MainLevel, MiddleLevel, SubLevel;
    // Binds what an insert stores beyond ?1..?4 (null: the defaults).
    using TBindDetails = std::function<void(TSqliteStatement&)>;

    int32_t AddGroup(const TGroupLevel& level, int32_t lParentId, int lNumber, const std::string& strName,
                     std::optional<int32_t> id, int64_t lFloor, const TBindDetails& bindDetails);
    // Binds a main or middle group's description as ?5 (none: the default).
    static TBindDetails DescriptionBinder(const std::string& strDescription);
    // THostError when the number is taken under the parent, or the id in the
    // level's table.
    void ExpectFree(const TGroupLevel& level, int32_t lParentId, int lNumber, std::optional<int32_t> id);

    TSqliteDatabase& Db;
    TGroupIdFloors Floors;
};

#endif
