#include "GroupStore.h"

#include <algorithm>
#include <limits>

#include "HostError.h"
#include "SqliteDatabase.h"
#include "SqliteStatement.h"

namespace {

// szSql has to take the parent id as ?1 and the number as ?2 and return the id in its first
// column; the find statements of all three levels do.
std::optional<int32_t> FindChild(TSqliteDatabase& db, const char* szSql, int32_t lParentId, int lNumber)
{
    TSqliteStatement statement(db, szSql);
    statement.Bind(1, lParentId).Bind(2, lNumber);
    if (!statement.Step())
        return std::nullopt;
    return static_cast<int32_t>(statement.Int(0));
}

} // namespace

// The floors matter only for ids the store picks itself; an id passed by the caller is used as it
// is, even below them.
TGroupStore::TGroupStore(TSqliteDatabase& db, TGroupIdFloors floors) : Db(db), Floors(floors)
{
}

const TGroupStore::TGroupLevel TGroupStore::MainLevel = {
    "main_groups", "main group", "SELECT id FROM main_groups WHERE project_id = ?1 AND number = ?2",
    "INSERT INTO main_groups (id, project_id, number, name, description) VALUES (?1, ?2, ?3, ?4, coalesce(?5, ''))"};
const TGroupStore::TGroupLevel TGroupStore::MiddleLevel = {
    "middle_groups", "middle group", "SELECT id FROM middle_groups WHERE main_group_id = ?1 AND number = ?2",
    "INSERT INTO middle_groups (id, main_group_id, number, name, description) "
    "VALUES (?1, ?2, ?3, ?4, coalesce(?5, ''))"};
const TGroupStore::TGroupLevel TGroupStore::SubLevel = {
    "sub_groups", "sub group", "SELECT id FROM sub_groups WHERE middle_group_id = ?1 AND number = ?2",
    // The details ?5..?10 are always bound (AddSubGroup): a function call for
    // each default would cost more than the rest of the row.
    "INSERT INTO sub_groups (id, middle_group_id, number, name, description, central, unfiltered, security, "
    "value_type_main, value_type_sub) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"};

std::optional<int32_t> TGroupStore::FindMainGroup(int32_t lProjectId, int lNumber)
{
    return FindChild(Db, MainLevel.szFindSql, lProjectId, lNumber);
}

std::optional<int32_t> TGroupStore::FindMiddleGroup(int32_t lMainGroupId, int lNumber)
{
    return FindChild(Db, MiddleLevel.szFindSql, lMainGroupId, lNumber);
}

std::optional<int32_t> TGroupStore::FindSubGroup(int32_t lMiddleGroupId, int lNumber)
{
    return FindChild(Db, SubLevel.szFindSql, lMiddleGroupId, lNumber);
}

// Stops at the first level that is missing. Level is not looked at, so the caller has to pass a
// full address; a placeholder whose lSub is 0 would be searched as sub group 0.
std::optional<int32_t> TGroupStore::FindAddress(int32_t lProjectId, const TGroupAddressText& address)
{
    const std::optional<int32_t> main = FindMainGroup(lProjectId, address.lMain);
    const std::optional<int32_t> middle = main ? FindMiddleGroup(*main, address.lMiddle) : std::nullopt;
    return middle ? FindSubGroup(*middle, address.lSub) : std::nullopt;
}

// Gives one more than the larger of the highest id and the floor: highest 12 with floor 100 gives
// 101, highest 250 gives 251, an empty table with floor 0 gives 1. Gaps below the highest id are
// not filled.
int32_t TGroupStore::NextFreeId(TSqliteDatabase& db, const char* szTable, int64_t lFloor)
{
    const std::string strSql = std::string("SELECT coalesce(max(id), 0) FROM ") + szTable;
    TSqliteStatement statement(db, strSql.c_str());
    const int64_t lHighest = statement.Step() ? statement.Int(0) : 0;
    const int64_t lNext = std::max(lHighest, lFloor) + 1;
    // The sum is made in 64 bits, so a step past 2147483647 is seen here instead of wrapping in
    // the cast.
    if (lNext > std::numeric_limits<int32_t>::max())
        throw THostError(std::string("no free id left in ") + szTable);
    return static_cast<int32_t>(lNext);
}

// SQLite cannot bind a table name, so szTable goes into the statement text and has to be a fixed
// name from the code; the id is bound.
bool TGroupStore::HasRow(TSqliteDatabase& db, const char* szTable, int64_t lId)
{
    const std::string strSql = std::string("SELECT 1 FROM ") + szTable + " WHERE id = ?1";
    TSqliteStatement statement(db, strSql.c_str());
    return statement.Bind(1, lId).Step();
}

// The number is tested first, so when both number and id are taken the message names the number.
void TGroupStore::ExpectFree(const TGroupLevel& level, int32_t lParentId, int lNumber, std::optional<int32_t> id)
{
    if (FindChild(Db, level.szFindSql, lParentId, lNumber))
        throw THostError(std::string(level.szKind) + " " + std::to_string(lNumber) + " already exists");
    if (id && HasRow(Db, level.szTable, *id))
        throw THostError(std::string("duplicate ") + level.szKind + " id " + std::to_string(*id));
}

// A group with its own id is inserted at once: the schema's keys refuse
// what ExpectFree names, which then runs only to name it, so a good row costs
// one statement (an import makes tens of thousands).
int32_t TGroupStore::AddGroup(const TGroupLevel& level, int32_t lParentId, int lNumber, const std::string& strName,
                              std::optional<int32_t> id, int64_t lFloor, const TBindDetails& bindDetails)
{
    // A picked id lies above those in the table, so only the number under its parent needs
    // testing.
    if (!id)
        ExpectFree(level, lParentId, lNumber, std::nullopt);
    const int32_t lId = id ? *id : NextFreeId(Db, level.szTable, lFloor);
    try {
        TSqliteStatement statement(Db, level.szInsertSql);
        statement.Bind(1, lId).Bind(2, lParentId).Bind(3, lNumber).Bind(4, strName);
        // An empty function leaves ?5 and up unbound, which selects the defaults in the insert.
        if (bindDetails)
            bindDetails(statement);
        statement.Run();
    } catch (const THostError&) {
        // Throws the clearer message if the number or id is taken. If it returns, the failure has
        // another cause and the first error is passed on.
        ExpectFree(level, lParentId, lNumber, id);
        throw;
    }
    return lId;
}

int32_t TGroupStore::AddMainGroup(int32_t lProjectId, int lNumber, const std::string& strName,
                                  std::optional<int32_t> id, const std::string& strDescription)
{
    return AddGroup(MainLevel, lProjectId, lNumber, strName, id, Floors.lMain, DescriptionBinder(strDescription));
}

int32_t TGroupStore::AddMiddleGroup(int32_t lMainGroupId, int lNumber, const std::string& strName,
                                    std::optional<int32_t> id, const std::string& strDescription)
{
    return AddGroup(MiddleLevel, lMainGroupId, lNumber, strName, id, Floors.lMiddle,
                    DescriptionBinder(strDescription));
}

// The lambda keeps a reference to strDescription, so it may be used only while that string lives;
// both callers hand it to AddGroup within the same expression.
TGroupStore::TBindDetails TGroupStore::DescriptionBinder(const std::string& strDescription)
{
    if (strDescription.empty())
        return nullptr;
    return [&strDescription](TSqliteStatement& statement) { statement.Bind(5, strDescription); };
}

int32_t TGroupStore::AddSubGroup(int32_t lMiddleGroupId, int lNumber, const std::string& strName,
                                 std::optional<int32_t> id, const TGroupAddressDetails* pDetails)
{
    static const TGroupAddressDetails none; // the schema's defaults
    const TGroupAddressDetails& details = pDetails ? *pDetails : none;
    return AddGroup(SubLevel, lMiddleGroupId, lNumber, strName, id, Floors.lSub,
                    [&details](TSqliteStatement& statement) { details.Bind(statement, 5); });
}

int32_t TGroupStore::EnsureMainGroup(int32_t lProjectId, int lNumber)
{
    const std::optional<int32_t> id = FindMainGroup(lProjectId, lNumber);
    return id ? *id : AddMainGroup(lProjectId, lNumber, "", std::nullopt);
}

int32_t TGroupStore::EnsureMiddleGroup(int32_t lMainGroupId, int lNumber)
{
    const std::optional<int32_t> id = FindMiddleGroup(lMainGroupId, lNumber);
    return id ? *id : AddMiddleGroup(lMainGroupId, lNumber, "", std::nullopt);
}

int32_t TGroupStore::AddGroupAddress(int32_t lProjectId, const TGroupAddressText& address,
                                     const std::string& strName, std::optional<int32_t> id,
                                     const TGroupAddressDetails* pDetails)
{
    // Checked before the parents are made, so the message gives the full address, such as 1/2/5,
    // where AddGroup would only say that sub group 5 exists.
    if (FindAddress(lProjectId, address))
        throw THostError("group address " + address.ToString() + " already exists");
    // The inner call runs first, as the middle group needs its main group's id.
    const int32_t lMiddleGroupId = EnsureMiddleGroup(EnsureMainGroup(lProjectId, address.lMain), address.lMiddle);
    return AddSubGroup(lMiddleGroupId, address.lSub, strName, id, pDetails);
}
