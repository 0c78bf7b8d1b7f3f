#include "GroupRangeStore.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>

#include "SqliteDatabase.h"
#include "SqliteStatement.h"

namespace {

// The place filter of the range reads: ?1 project, ?2 main, ?3 middle and
// ?4 sub number, each -1 for any.
#define ETS_PLACE_JOIN                                                                                          \
    " FROM main_groups m JOIN middle_groups mi ON mi.main_group_id = m.id"                                       \
    " JOIN sub_groups s ON s.middle_group_id = mi.id"
// Each place number appears twice in its term, so a single bind serves both the test for -1 and
// the comparison. For 1/2/- the values are ?2 = 1, ?3 = 2 and ?4 = -1, and the last term then
// holds for whatever sub number a row has.
#define ETS_PLACE_WHERE                                                                                          \
    " WHERE m.project_id = ?1 AND (?2 < 0 OR m.number = ?2) AND (?3 < 0 OR mi.number = ?3)"                     \
    " AND (?4 < 0 OR s.number = ?4)"

// A null pPlace binds -1 three times and leaves only the project filter. Numbers below the place's
// own level are replaced by -1 rather than passed on, because their default 0 is a valid group
// number: 1/-/- binds 1, -1, -1, whereas 1, 0, 0 would read the single address 1/0/0.
void BindPlace(TSqliteStatement& statement, int32_t lProjectId, const TGroupAddressText* pPlace)
{
    const bool bMiddle = pPlace && pPlace->Level != TGroupLevel::Main;
    const bool bSub = pPlace && pPlace->Level == TGroupLevel::Sub;
    statement.Bind(1, lProjectId)
        .Bind(2, pPlace ? pPlace->lMain : -1)
        .Bind(3, bMiddle ? pPlace->lMiddle : -1)
        .Bind(4, bSub ? pPlace->lSub : -1);
}

// Expects main, middle and sub number in three adjacent columns, in that order. Level keeps its
// default Sub, which fits because the callers select rows of sub_groups.
TGroupAddressText AddressOf(const TSqliteStatement& statement, int lFirstColumn)
{
    TGroupAddressText address;
    address.lMain = static_cast<int>(statement.Int(lFirstColumn));
    address.lMiddle = static_cast<int>(statement.Int(lFirstColumn + 1));
    address.lSub = static_cast<int>(statement.Int(lFirstColumn + 2));
    return address;
}

// The narrowing relies on stored ids fitting 32 bits; TGroupStore::NextFreeId refuses to pick a
// larger one.
int32_t Id(const TSqliteStatement& statement, int lColumn)
{
    return static_cast<int32_t>(statement.Int(lColumn));
}

void RunWithId(TSqliteDatabase& db, const char* szSql, int64_t lId)
{
    TSqliteStatement statement(db, szSql);
    statement.Bind(1, lId).Run();
}

// lFirst becomes ?1 and lSecond ?2; Merge passes the group that goes first and the one that stays
// second.
void RunWithIds(TSqliteDatabase& db, const char* szSql, int64_t lFirst, int64_t lSecond)
{
    TSqliteStatement statement(db, szSql);
    statement.Bind(1, lFirst).Bind(2, lSecond).Run();
}

// The statements of one level, ?1 the group's id.
struct TLevelSql {
    const char* szRename; // ?2 name
    const char* szMove;   // ?2 parent, ?3 number
    const char* szMake;   // ?1 id, ?2 parent, ?3 number, ?4 name
    // Deletes rows of sub_group_links only; the groups themselves stay.
    const char* szUnlink;
    const char* szDeleteSubGroups; // null for a sub group (it is deleted by szDelete)
    // Null below the main level, where there are no middle groups to remove.
    const char* szDeleteMiddleGroups;
    // Runs last, once the rows that refer to the group are gone.
    const char* szDelete;
};

// The entries are filled by position, so their order has to match the fields of TLevelSql; two
// swapped strings would still compile. The tables are static, which keeps the returned reference
// valid after the call.
const TLevelSql& SqlOf(TGroupLevel level)
{
    // A main group reaches its addresses only through middle_groups, so szUnlink and
    // szDeleteSubGroups find their rows only while the middle group rows still exist.
    static const TLevelSql main = {
        "UPDATE main_groups SET name = ?2 WHERE id = ?1",
        "UPDATE main_groups SET project_id = ?2, number = ?3 WHERE id = ?1",
        "INSERT INTO main_groups (id, project_id, number, name) VALUES (?1, ?2, ?3, ?4)",
        "DELETE FROM sub_group_links WHERE sub_group_id IN (SELECT s.id FROM sub_groups s JOIN middle_groups mi"
        " ON mi.id = s.middle_group_id WHERE mi.main_group_id = ?1)",
        "DELETE FROM sub_groups WHERE middle_group_id IN (SELECT id FROM middle_groups WHERE main_group_id = ?1)",
        "DELETE FROM middle_groups WHERE main_group_id = ?1",
        "DELETE FROM main_groups WHERE id = ?1"};
    static const TLevelSql middle = {
        "UPDATE middle_groups SET name = ?2 WHERE id = ?1",
        "UPDATE middle_groups SET main_group_id = ?2, number = ?3 WHERE id = ?1",
        "INSERT INTO middle_groups (id, main_group_id, number, name) VALUES (?1, ?2, ?3, ?4)",
        "DELETE FROM sub_group_links WHERE sub_group_id IN (SELECT id FROM sub_groups WHERE middle_group_id = ?1)",
        "DELETE FROM sub_groups WHERE middle_group_id = ?1",
        nullptr,
        "DELETE FROM middle_groups WHERE id = ?1"};
    // The two null entries send Delete straight to szDelete, as an address holds no further
    // groups.
    static const TLevelSql sub = {
        "UPDATE sub_groups SET name = ?2 WHERE id = ?1",
        "UPDATE sub_groups SET middle_group_id = ?2, number = ?3 WHERE id = ?1",
        "INSERT INTO sub_groups (id, middle_group_id, number, name) VALUES (?1, ?2, ?3, ?4)",
        "DELETE FROM sub_group_links WHERE sub_group_id = ?1",
        nullptr,
        nullptr,
        "DELETE FROM sub_groups WHERE id = ?1"};
    return level == TGroupLevel::Main ? main : level == TGroupLevel::Middle ? middle : sub;
}

} // namespace

TGroupRangeStore::TGroupRangeStore(TSqliteDatabase& db) : Db(db)
{
}

std::vector<TStoredAddress> TGroupRangeStore::Addresses(int32_t lProjectId, const TGroupAddressText* pPlace)
{
    std::vector<TStoredAddress> addresses;
    EachSubGroupWithin(lProjectId, pPlace, true, [&](const TStoredAddress& address) { addresses.push_back(address); });
    // Ids are mostly given in address order already.
    const auto byAddress = [](const TStoredAddress& a, const TStoredAddress& b) {
        return a.Address.Value() < b.Address.Value();
    };
    if (!std::is_sorted(addresses.begin(), addresses.end(), byAddress))
        std::stable_sort(addresses.begin(), addresses.end(), byAddress);
    return addresses;
}

std::vector<uint16_t> TGroupRangeStore::AddressValues(int32_t lProjectId, const TGroupAddressText* pPlace)
{
    std::vector<uint16_t> values;
    EachSubGroupWithin(lProjectId, pPlace, false,
                       [&](const TStoredAddress& address) { values.push_back(address.Address.Value()); });
    return values;
}

// The project's middle groups inside pPlace by id, then every sub group in
// id order, each with its middle group looked up here: no index is read (a
// read-only connection then checks no table first), and no row is sought.
void TGroupRangeStore::EachSubGroupWithin(int32_t lProjectId, const TGroupAddressText* pPlace, bool bNames,
                                          const std::function<void(const TStoredAddress&)>& take)
{
    struct TMiddle {
        int32_t lMainGroupId;
        int lMain;
        int lMiddle;
    };
    std::unordered_map<int32_t, TMiddle> middles;
    {
        TSqliteStatement statement(Db,
                                   "SELECT mi.id, m.id, m.number, mi.number FROM middle_groups mi NOT INDEXED"
                                   " CROSS JOIN main_groups m NOT INDEXED ON m.id = mi.main_group_id"
                                   " WHERE m.project_id = ?1 AND (?2 < 0 OR m.number = ?2) AND (?3 < 0 OR mi.number = ?3)",
                                   TSqliteDatabase::TIndexUse::None);
        const bool bMiddle = pPlace && pPlace->Level != TGroupLevel::Main;
        statement.Bind(1, lProjectId).Bind(2, pPlace ? pPlace->lMain : -1).Bind(3, bMiddle ? pPlace->lMiddle : -1);
        while (statement.Step())
            middles.emplace(Id(statement, 0), TMiddle{Id(statement, 1), static_cast<int>(statement.Int(2)),
                                                      static_cast<int>(statement.Int(3))});
    }
    if (middles.empty())
        return;
    const int lSub = pPlace && pPlace->Level == TGroupLevel::Sub ? pPlace->lSub : -1;
    TSqliteStatement statement(Db,
                               bNames ? "SELECT id, middle_group_id, number, name FROM sub_groups NOT INDEXED"
                                      : "SELECT id, middle_group_id, number FROM sub_groups NOT INDEXED",
                               TSqliteDatabase::TIndexUse::None);
    TStoredAddress address;
    while (statement.Step()) {
        const auto middle = middles.find(Id(statement, 1));
        if (middle == middles.end() || (lSub >= 0 && statement.Int(2) != lSub))
            continue;
        address.lId = Id(statement, 0);
        address.lMiddleGroupId = middle->first;
        address.lMainGroupId = middle->second.lMainGroupId;
        address.Address.lMain = middle->second.lMain;
        address.Address.lMiddle = middle->second.lMiddle;
        address.Address.lSub = static_cast<int>(statement.Int(2));
        if (bNames)
            address.strName = statement.Text(3);
        take(address);
    }
}

// Picks one of three statements by level. Each returns id, parent id, number and name in the same
// order, so a single return can build the result for whichever level was asked.
std::optional<TStoredGroup> TGroupRangeStore::Group(int32_t lProjectId, const TGroupAddressText& place)
{
    const char* szSql =
        place.Level == TGroupLevel::Main
            ? "SELECT id, project_id, number, name FROM main_groups WHERE project_id = ?1 AND number = ?2"
        : place.Level == TGroupLevel::Middle
            ? "SELECT mi.id, mi.main_group_id, mi.number, mi.name FROM main_groups m JOIN middle_groups mi"
              " ON mi.main_group_id = m.id WHERE m.project_id = ?1 AND m.number = ?2 AND mi.number = ?3"
            : "SELECT s.id, s.middle_group_id, s.number, s.name" ETS_PLACE_JOIN
              " WHERE m.project_id = ?1 AND m.number = ?2 AND mi.number = ?3 AND s.number = ?4";
    TSqliteStatement statement(Db, szSql);
    statement.Bind(1, lProjectId).Bind(2, place.lMain);
    // The shorter statements have no ?3 or ?4, and SQLite refuses a bind to a parameter the
    // statement does not have. 1/2/- therefore binds ?1 to ?3 and leaves out the sub number.
    if (place.Level != TGroupLevel::Main)
        statement.Bind(3, place.lMiddle);
    if (place.Level == TGroupLevel::Sub)
        statement.Bind(4, place.lSub);
    // The first row is taken as the answer, which rests on a number occurring once under its
    // parent.
    if (!statement.Step())
        return std::nullopt;
    return TStoredGroup{place.Level, Id(statement, 0), Id(statement, 1), static_cast<int>(statement.Int(2)),
                        statement.Text(3)};
}

std::vector<TStoredGroup> TGroupRangeStore::MiddleGroups(int32_t lMainGroupId)
{
    TSqliteStatement statement(
        Db, "SELECT id, number, name FROM middle_groups WHERE main_group_id = ?1 ORDER BY number");
    statement.Bind(1, lMainGroupId);
    std::vector<TStoredGroup> groups;
    while (statement.Step())
        groups.push_back({TGroupLevel::Middle, Id(statement, 0), lMainGroupId, static_cast<int>(statement.Int(1)),
                          statement.Text(2)});
    return groups;
}

std::vector<TStoredGroup> TGroupRangeStore::MainAndMiddleGroups(int32_t lProjectId)
{
    TSqliteStatement statement(
        Db, "SELECT 0, id, project_id, number, name FROM main_groups NOT INDEXED WHERE project_id = ?1"
            " UNION ALL SELECT 1, mi.id, mi.main_group_id, mi.number, mi.name FROM middle_groups mi NOT INDEXED"
            " CROSS JOIN main_groups m NOT INDEXED ON m.id = mi.main_group_id WHERE m.project_id = ?1 ORDER BY 1, 2",
        TSqliteDatabase::TIndexUse::None);
    statement.Bind(1, lProjectId);
    std::vector<TStoredGroup> groups;
    while (statement.Step())
        groups.push_back({statement.Int(0) == 0 ? TGroupLevel::Main : TGroupLevel::Middle, Id(statement, 1),
                          Id(statement, 2), static_cast<int>(statement.Int(3)), statement.Text(4)});
    return groups;
}

// Goes from the addresses over their links to the device objects, then to the device and to the
// communication object, which supplies number and name. An address without links gives no row, and
// one linked by three objects gives three. The extra joins have to stand between the two macros,
// since the second opens the WHERE clause.
std::vector<TStoredUse> TGroupRangeStore::Uses(int32_t lProjectId, const TGroupAddressText* pPlace)
{
    TSqliteStatement statement(
        Db, "SELECT l.id, s.id, m.number, mi.number, s.number, d.id, d.name, o.id, c.number, c.name, l.flag"
            ETS_PLACE_JOIN " JOIN sub_group_links l ON l.sub_group_id = s.id"
            " JOIN device_objects o ON o.id = l.device_object_id JOIN devices d ON d.id = o.device_id"
            " JOIN comm_objects c ON c.id = o.comm_object_id" ETS_PLACE_WHERE
            " ORDER BY m.number, mi.number, s.number, d.id, c.number, l.id");
    BindPlace(statement, lProjectId, pPlace);
    std::vector<TStoredUse> uses;
    while (statement.Step())
        uses.push_back({Id(statement, 0), Id(statement, 1), AddressOf(statement, 2), Id(statement, 5),
                        statement.Text(6), Id(statement, 7), static_cast<int>(statement.Int(8)), statement.Text(9),
                        static_cast<int>(statement.Int(10))});
    return uses;
}

std::vector<TStoredNamed> TGroupRangeStore::DevicesAndObjects(int32_t lProjectId,
                                                                const std::function<bool(const std::string&)>& bWanted)
{
    TSqliteStatement statement(
        Db, "SELECT d.id, 0, 0, d.name FROM devices d NOT INDEXED WHERE d.project_id = ?1"
            " UNION ALL SELECT d.id, o.id, c.number, c.name FROM device_objects o NOT INDEXED"
            " CROSS JOIN devices d NOT INDEXED ON d.id = o.device_id CROSS JOIN comm_objects c NOT INDEXED"
            " ON c.id = o.comm_object_id WHERE d.project_id = ?1",
        TSqliteDatabase::TIndexUse::None);
    statement.Bind(1, lProjectId);
    std::vector<TStoredNamed> named;
    while (statement.Step()) {
        std::string strName = statement.Text(3);
        if (bWanted(strName))
            named.push_back({Id(statement, 0), Id(statement, 1), static_cast<int>(statement.Int(2)), std::move(strName)});
    }
    // A device (object id 0, number 0) before its objects, they by number.
    std::stable_sort(named.begin(), named.end(), [](const TStoredNamed& a, const TStoredNamed& b) {
        return std::tie(a.lDeviceId, a.lObjectNumber, a.lDeviceObjectId) <
               std::tie(b.lDeviceId, b.lObjectNumber, b.lDeviceObjectId);
    });
    return named;
}

// Id and number are used as given, with no lookup first, so a key already taken ends in the
// database's refusal. Columns the insert does not name get the table's defaults.
void TGroupRangeStore::Make(const TStoredGroup& group)
{
    TSqliteStatement statement(Db, SqlOf(group.Level).szMake);
    statement.Bind(1, group.lId).Bind(2, group.lParentId).Bind(3, group.lNumber).Bind(4, group.strName).Run();
}

void TGroupRangeStore::Rename(TGroupLevel level, int32_t lId, const std::string& strName)
{
    TSqliteStatement statement(Db, SqlOf(level).szRename);
    statement.Bind(1, lId).Bind(2, strName).Run();
}

// Only the group's own row changes, because the rows below refer to it by id. Moving middle group
// 1/2 to main group 3 as number 4 is one update, after which 1/2/5 reads as 3/4/5.
void TGroupRangeStore::Move(TGroupLevel level, int32_t lId, int32_t lParentId, int lNumber)
{
    TSqliteStatement statement(Db, SqlOf(level).szMove);
    statement.Bind(1, lId).Bind(2, lParentId).Bind(3, lNumber).Run();
}

// The two ids must differ, since the last step deletes lId. A level other than Middle takes the
// main group path.
void TGroupRangeStore::Merge(TGroupLevel level, int32_t lId, int32_t lIntoId)
{
    if (level == TGroupLevel::Middle) {
        // The addresses change parent before the row is deleted, as they refer to it by id.
        RunWithIds(Db, "UPDATE sub_groups SET middle_group_id = ?2 WHERE middle_group_id = ?1", lId, lIntoId);
        RunWithId(Db, "DELETE FROM middle_groups WHERE id = ?1", lId);
        return;
    }
    // The middle groups both main groups have: their addresses go to the
    // target's middle group of the same number; the emptied ones go, the
    // others move over whole.
    RunWithIds(Db,
               "UPDATE sub_groups SET middle_group_id = (SELECT t.id FROM middle_groups f JOIN middle_groups t"
               " ON t.number = f.number WHERE f.id = sub_groups.middle_group_id AND t.main_group_id = ?2)"
               " WHERE middle_group_id IN (SELECT f.id FROM middle_groups f JOIN middle_groups t"
               " ON t.number = f.number WHERE f.main_group_id = ?1 AND t.main_group_id = ?2)",
               lId, lIntoId);
    // The middle groups matched here were emptied by the update above. They have to go before the
    // next statement, which would otherwise bring a second middle group of the same number under
    // the target.
    RunWithIds(Db,
               "DELETE FROM middle_groups WHERE main_group_id = ?1"
               " AND number IN (SELECT number FROM middle_groups WHERE main_group_id = ?2)",
               lId, lIntoId);
    // What is left has numbers the target lacks. Merging main group 1 (middle groups 0 and 2) into
    // 3 (2 and 5): the addresses of 1/2 join 3/2, the row of 1/2 goes with its name, and 1/0
    // becomes 3/0.
    RunWithIds(Db, "UPDATE middle_groups SET main_group_id = ?2 WHERE main_group_id = ?1", lId, lIntoId);
    RunWithId(Db, "DELETE FROM main_groups WHERE id = ?1", lId);
}

void TGroupRangeStore::Unlink(TGroupLevel level, int32_t lId)
{
    RunWithId(Db, SqlOf(level).szUnlink, lId);
}

// Works from the bottom up: three deletes for a main group, two for a middle group, one for an
// address. The sub groups of a main group are found through its middle groups, so those cannot go
// first.
void TGroupRangeStore::Delete(TGroupLevel level, int32_t lId)
{
    const TLevelSql& sql = SqlOf(level);
    if (sql.szDeleteSubGroups)
        RunWithId(Db, sql.szDeleteSubGroups, lId);
    if (sql.szDeleteMiddleGroups)
        RunWithId(Db, sql.szDeleteMiddleGroups, lId);
    RunWithId(Db, sql.szDelete, lId);
}
