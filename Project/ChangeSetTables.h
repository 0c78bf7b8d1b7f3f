// How each table of a change set is read and written: the statements of one
// row kind and how its fields bind, for ApplyChangeSet.
//
// Parameters: the key first (?1; a link's ?1 device object, ?2 sub group),
// then the project id, then the row's fields in their declared order (a
// statement may leave a number unused; binding it is still allowed). Every
// statement binds values only; no text of a change set reaches the SQL.
#ifndef VARNOKEXT_PROJECT_CHANGESETTABLES_H
#define VARNOKEXT_PROJECT_CHANGESETTABLES_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ChangeSetFields.h"
#include "ProjectModel.h"
#include "SqliteStatement.h"

// A statement that finds a row referring to the one of ?1, and the kind of
// that row, to name it.
struct TChildQuery {
    // The first column is the id that the error message shows, so it has to belong to the kind
    // named in szKind.
    const char* szSql;
    // Stands before the id in the message, as in "middle group 21 refers to it".
    const char* szKind;
};

// Only declared, so a row kind without a specialization of its own does not compile.
// TChangeSetWriter takes everything specific to a table from these specializations.
template <class TRow>
struct TRowTable;


// For tables whose key is a single id. Beside the groups it also serves the other tables except
// the links, through TPlainTableBase.
struct TGroupTableBase {
    // Fixes the numbering for the writer: the project id is parameter lKeyParams + 1 and the first
    // field lKeyParams + 2, here ?2 and ?3.
    static constexpr int lKeyParams = 1;
    static void BindKey(TSqliteStatement& statement, int32_t lId) { statement.Bind(1, lId); }
    static std::string KeyText(int32_t lId) { return std::to_string(lId); }
};

// The main group is the only group kind whose table holds the project id itself; the other two
// reach the project through their parents.
template <>
struct TRowTable<TMainGroupRow> : TGroupTableBase {
    static constexpr const char* szKind = "main group";
    // Read takes the columns by position, so this list and Read have to change together.
    static constexpr const char* szInProject = "SELECT number, name, description FROM main_groups WHERE id = ?1 AND project_id = ?2";
    static constexpr const char* szAnywhere = "SELECT 1 FROM main_groups WHERE id = ?1";
    static constexpr const char* szInsert =
        "INSERT INTO main_groups (id, project_id, number, name, description) VALUES (?1, ?2, ?3, ?4, ?5)";
    // Setting project_id again is what brings a parked group back into its project; without it the
    // group would keep the negative id.
    static constexpr const char* szUpdate = "UPDATE main_groups SET project_id = ?2, number = ?3, name = ?4, description = ?5 WHERE id = ?1";
    static constexpr const char* szDelete = "DELETE FROM main_groups WHERE id = ?1";
    // The negated id serves as a project of its own for the row: group 11 goes to project -11 and
    // group 12 to -12. Two parked groups with the same number therefore do not collide.
    static constexpr const char* szPark = "UPDATE main_groups SET project_id = -id WHERE id = ?1";
    // The two parameters are the halves of the pair that Place returns, in the same order.
    static constexpr const char* szTaken = "SELECT id FROM main_groups WHERE project_id = ?1 AND number = ?2";
    // Used after the writes to find a row that still refers to a removed one; the first hit is
    // enough for the message.
    static std::vector<TChildQuery> Children()
    {
        return {{"SELECT id FROM middle_groups WHERE main_group_id = ?1", "middle group"}};
    }
    static TMainGroupRow Read(const TSqliteStatement& row)
    {
        return {static_cast<int>(row.Int(0)), row.Text(1), row.Text(2)};
    }
    // With lFirst at 3, the number goes to ?3, the name to ?4 and the description to ?5, as both
    // szInsert and szUpdate expect.
    static void Bind(TSqliteStatement& statement, int lFirst, const TMainGroupRow& row)
    {
        statement.Bind(lFirst, row.lNumber).Bind(lFirst + 1, row.strName).Bind(lFirst + 2, row.strDescription);
    }
    // The place is what szTaken looks for: the project and the number within it. ParkMoved
    // compares the places before and after to tell a move from a mere change of name.
    static std::pair<int64_t, int> Place(const TMainGroupRow& row, int32_t lProjectId) { return {lProjectId, row.lNumber}; }
};

// A middle group has no project column; its main group decides which project it is in.
template <>
struct TRowTable<TMiddleGroupRow> : TGroupTableBase {
    static constexpr const char* szKind = "middle group";
    // The join makes this query check the parent too: a middle group whose main group is missing
    // or in another project yields no row. For the same reason a parked group is not found until
    // it is placed again.
    static constexpr const char* szInProject =
        "SELECT m.main_group_id, m.number, m.name, m.description FROM middle_groups m JOIN main_groups g ON g.id = m.main_group_id "
        "WHERE m.id = ?1 AND g.project_id = ?2";
    static constexpr const char* szAnywhere = "SELECT 1 FROM middle_groups WHERE id = ?1";
    // The project id in ?2 has no column here. Binding it still works, because SQLite accepts each
    // number up to the highest one used in the statement, here ?6.
    static constexpr const char* szInsert =
        "INSERT INTO middle_groups (id, main_group_id, number, name, description) VALUES (?1, ?3, ?4, ?5, ?6)";
    static constexpr const char* szUpdate =
        "UPDATE middle_groups SET main_group_id = ?3, number = ?4, name = ?5, description = ?6 WHERE id = ?1";
    static constexpr const char* szDelete = "DELETE FROM middle_groups WHERE id = ?1";
    // No main group is expected under a negative id, so the row refers to nothing until its
    // update; the deferred foreign keys allow that within the transaction.
    static constexpr const char* szPark = "UPDATE middle_groups SET main_group_id = -id WHERE id = ?1";
    static constexpr const char* szTaken = "SELECT id FROM middle_groups WHERE main_group_id = ?1 AND number = ?2";
    static std::vector<TChildQuery> Children()
    {
        return {{"SELECT id FROM sub_groups WHERE middle_group_id = ?1", "sub group"}};
    }
    static TMiddleGroupRow Read(const TSqliteStatement& row)
    {
        return {static_cast<int32_t>(row.Int(0)), static_cast<int>(row.Int(1)), row.Text(2), row.Text(3)};
    }
    // The parent's id is the first field, so it lands on ?3, the number on ?4, the name on ?5 and
    // the description on ?6.
    static void Bind(TSqliteStatement& statement, int lFirst, const TMiddleGroupRow& row)
    {
        statement.Bind(lFirst, row.lMainGroupId).Bind(lFirst + 1, row.lNumber).Bind(lFirst + 2, row.strName);
        statement.Bind(lFirst + 3, row.strDescription);
    }
    // The project is not needed: the main group's id already stands for it. A middle group is thus
    // also moved when only its parent changes and its number stays.
    static std::pair<int64_t, int> Place(const TMiddleGroupRow& row, int32_t) { return {row.lMainGroupId, row.lNumber}; }
};

template <>
struct TRowTable<TSubGroupRow> : TGroupTableBase {
    static constexpr const char* szKind = "sub group";
    // Two joins lead to the project, so both the middle group and its main group must exist. The
    // columns from the description on are read by TGroupAddressDetails::FromRow, which starts at
    // index 3 and relies on their order.
    static constexpr const char* szInProject =
        "SELECT s.middle_group_id, s.number, s.name, s.description, s.central, s.unfiltered, s.security, "
        "s.value_type_main, s.value_type_sub FROM sub_groups s JOIN middle_groups m ON m.id = s.middle_group_id "
        "JOIN main_groups g ON g.id = m.main_group_id WHERE s.id = ?1 AND g.project_id = ?2";
    static constexpr const char* szAnywhere = "SELECT 1 FROM sub_groups WHERE id = ?1";
    static constexpr const char* szInsert =
        "INSERT INTO sub_groups (id, middle_group_id, number, name, description, central, unfiltered, security, "
        "value_type_main, value_type_sub) VALUES (?1, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)";
    // Rewrites each field and not only the changed ones; CheckTable has made sure before that the
    // row was as expected, so nothing newer is overwritten.
    static constexpr const char* szUpdate =
        "UPDATE sub_groups SET middle_group_id = ?3, number = ?4, name = ?5, description = ?6, central = ?7, "
        "unfiltered = ?8, security = ?9, value_type_main = ?10, value_type_sub = ?11 WHERE id = ?1";
    static constexpr const char* szDelete = "DELETE FROM sub_groups WHERE id = ?1";
    static constexpr const char* szPark = "UPDATE sub_groups SET middle_group_id = -id WHERE id = ?1";
    static constexpr const char* szTaken = "SELECT id FROM sub_groups WHERE middle_group_id = ?1 AND number = ?2";
    // The link table has no single key to show, so the message names the device object at the
    // other end of the link.
    static std::vector<TChildQuery> Children()
    {
        return {{"SELECT device_object_id FROM sub_group_links WHERE sub_group_id = ?1", "device object"}};
    }
    static TSubGroupRow Read(const TSqliteStatement& row)
    {
        return {static_cast<int32_t>(row.Int(0)), static_cast<int>(row.Int(1)), row.Text(2),
                TGroupAddressDetails::FromRow(row, 3)};
    }
    // The first three fields take ?3 to ?5; the details follow from ?6, six values up to ?11, in
    // the order of the columns in szInsert and szUpdate.
    static void Bind(TSqliteStatement& statement, int lFirst, const TSubGroupRow& row)
    {
        statement.Bind(lFirst, row.lMiddleGroupId).Bind(lFirst + 1, row.lNumber).Bind(lFirst + 2, row.strName);
        row.Details.Bind(statement, lFirst + 3);
    }
    // Group 1101 moving from number 1 to 2 under the same middle group changes the second half, a
    // move to another middle group the first; either one gets it parked.
    static std::pair<int64_t, int> Place(const TSubGroupRow& row, int32_t) { return {row.lMiddleGroupId, row.lNumber}; }
};

// Rows that no unique key places: changed in place.
struct TPlainTableBase : TGroupTableBase {
    // ParkMoved is called for the three group tables only, so this statement is not run.
    static constexpr const char* szPark = nullptr;
    // A null pointer makes NameTakenPlace return before it asks for a place.
    static constexpr const char* szTaken = nullptr;
};

// The writer tests szTaken at run time, so NameTakenPlace is compiled for these row kinds too and
// needs a Place to call. The constant pair gives it one, and would count as not moved in any
// comparison.
template <class TRow>
std::pair<int64_t, int> NoPlace(const TRow&, int32_t)
{
    return {0, 0};
}

// Parameters carry the project id in their own table, so szInProject needs no join and ?2 is
// written by both szInsert and szUpdate.
template <>
struct TRowTable<TParameterRow> : TPlainTableBase {
    static constexpr const char* szKind = "parameter";
    static constexpr const char* szInProject =
        "SELECT number, name, comm_object_key FROM parameters WHERE id = ?1 AND project_id = ?2";
    static constexpr const char* szAnywhere = "SELECT 1 FROM parameters WHERE id = ?1";
    static constexpr const char* szInsert =
        "INSERT INTO parameters (id, project_id, number, name, comm_object_key) VALUES (?1, ?2, ?3, ?4, ?5)";
    static constexpr const char* szUpdate =
        "UPDATE parameters SET project_id = ?2, number = ?3, name = ?4, comm_object_key = ?5 WHERE id = ?1";
    static constexpr const char* szDelete = "DELETE FROM parameters WHERE id = ?1";
    // The query selects the device and not the id of the device parameter, so the message points
    // to the device on which the parameter is still set.
    static std::vector<TChildQuery> Children()
    {
        return {{"SELECT device_id FROM device_parameters WHERE parameter_id = ?1", "device"}};
    }
    static TParameterRow Read(const TSqliteStatement& row)
    {
        return {static_cast<int>(row.Int(0)), row.Text(1), static_cast<int32_t>(row.Int(2))};
    }
    // The fields take ?3 to ?5 in the order number, name and communication object key.
    static void Bind(TSqliteStatement& statement, int lFirst, const TParameterRow& row)
    {
        statement.Bind(lFirst, row.lNumber).Bind(lFirst + 1, row.strName).Bind(lFirst + 2, row.lCommObjectKey);
    }
    static std::pair<int64_t, int> Place(const TParameterRow& row, int32_t lProjectId) { return NoPlace(row, lProjectId); }
};

// The value type and the size are optional and stored as NULL when missing, which shapes both Read
// and Bind below.
template <>
struct TRowTable<TCommObjectRow> : TPlainTableBase {
    static constexpr const char* szKind = "communication object";
    static constexpr const char* szInProject =
        "SELECT object_key, parameter_value, number, name, value_type_main, value_type_sub, size_bits FROM comm_objects "
        "WHERE id = ?1 AND project_id = ?2";
    static constexpr const char* szAnywhere = "SELECT 1 FROM comm_objects WHERE id = ?1";
    static constexpr const char* szInsert = "INSERT INTO comm_objects (id, project_id, object_key, parameter_value, "
                                            "number, name, value_type_main, value_type_sub, size_bits) "
                                            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)";
    static constexpr const char* szUpdate = "UPDATE comm_objects SET project_id = ?2, object_key = ?3, "
                                            "parameter_value = ?4, number = ?5, name = ?6, value_type_main = ?7, "
                                            "value_type_sub = ?8, size_bits = ?9 WHERE id = ?1";
    static constexpr const char* szDelete = "DELETE FROM comm_objects WHERE id = ?1";
    static std::vector<TChildQuery> Children()
    {
        // Device objects are the rows that refer to a communication object by its id, so they must
        // be gone or changed before it can be removed.
        return {{"SELECT id FROM device_objects WHERE comm_object_id = ?1", "device object"}};
    }
    // The value type is spread over columns 4 and 5. The size in column 6 is tested for NULL
    // first, so that a missing size does not turn into a number.
    static TCommObjectRow Read(const TSqliteStatement& row)
    {
        return {static_cast<int32_t>(row.Int(0)), static_cast<int32_t>(row.Int(1)), static_cast<int>(row.Int(2)),
                row.Text(3), ValueTypeOfColumns(row, 4),
                row.IsNull(6) ? std::nullopt : std::optional<int>(static_cast<int>(row.Int(6)))};
    }
    // Parameters left unbound stay NULL.
    static void Bind(TSqliteStatement& statement, int lFirst, const TCommObjectRow& row)
    {
        // The key goes to ?3, the parameter value to ?4, the number to ?5 and the name to ?6;
        // value type and size follow as ?7 to ?9.
        statement.Bind(lFirst, row.lKey).Bind(lFirst + 1, row.lParameterValue).Bind(lFirst + 2, row.lNumber);
        statement.Bind(lFirst + 3, row.strName);
        // A type without a sub number binds ?7 alone, and a row without a type neither ?7 nor ?8.
        // In an update the NULL then clears what the column held before.
        if (row.ValueType) {
            statement.Bind(lFirst + 4, row.ValueType->lMain);
            if (row.ValueType->Sub)
                statement.Bind(lFirst + 5, *row.ValueType->Sub);
        }
        if (row.SizeBits)
            statement.Bind(lFirst + 6, *row.SizeBits);
    }
    static std::pair<int64_t, int> Place(const TCommObjectRow& row, int32_t lProjectId) { return NoPlace(row, lProjectId); }
};

// A device has its name as the only field, so an update of a device is a rename.
template <>
struct TRowTable<TDeviceRow> : TPlainTableBase {
    static constexpr const char* szKind = "device";
    static constexpr const char* szInProject = "SELECT name FROM devices WHERE id = ?1 AND project_id = ?2";
    static constexpr const char* szAnywhere = "SELECT 1 FROM devices WHERE id = ?1";
    static constexpr const char* szInsert = "INSERT INTO devices (id, project_id, name) VALUES (?1, ?2, ?3)";
    static constexpr const char* szUpdate = "UPDATE devices SET project_id = ?2, name = ?3 WHERE id = ?1";
    static constexpr const char* szDelete = "DELETE FROM devices WHERE id = ?1";
    static std::vector<TChildQuery> Children()
    {
        // Two kinds of rows refer to a device. They are asked for in this order, so a device with
        // both left is reported with a device parameter.
        return {{"SELECT id FROM device_parameters WHERE device_id = ?1", "device parameter"},
                {"SELECT id FROM device_objects WHERE device_id = ?1", "device object"}};
    }
    static TDeviceRow Read(const TSqliteStatement& row) { return {row.Text(0)}; }
    static void Bind(TSqliteStatement& statement, int lFirst, const TDeviceRow& row)
    {
        // The name is ?3, after the id and the project id.
        statement.Bind(lFirst, row.strName);
    }
    static std::pair<int64_t, int> Place(const TDeviceRow& row, int32_t lProjectId) { return NoPlace(row, lProjectId); }
};

// A device parameter belongs to the project of its device; its table has no project column.
template <>
struct TRowTable<TDeviceParameterRow> : TPlainTableBase {
    static constexpr const char* szKind = "device parameter";
    // The join goes through the device, so a device parameter whose device is missing or in
    // another project is not found.
    static constexpr const char* szInProject =
        "SELECT p.device_id, p.parameter_id, p.value_long, p.value_string FROM device_parameters p "
        "JOIN devices d ON d.id = p.device_id WHERE p.id = ?1 AND d.project_id = ?2";
    static constexpr const char* szAnywhere = "SELECT 1 FROM device_parameters WHERE id = ?1";
    static constexpr const char* szInsert = "INSERT INTO device_parameters (id, device_id, parameter_id, value_long, "
                                            "value_string) VALUES (?1, ?3, ?4, ?5, ?6)";
    // The device is written as well, so a change can hand the row to another device while it keeps
    // its id.
    static constexpr const char* szUpdate = "UPDATE device_parameters SET device_id = ?3, parameter_id = ?4, "
                                            "value_long = ?5, value_string = ?6 WHERE id = ?1";
    static constexpr const char* szDelete = "DELETE FROM device_parameters WHERE id = ?1";
    // An empty list: Verify has nothing to look for when such a row is removed.
    static std::vector<TChildQuery> Children() { return {}; }
    static TDeviceParameterRow Read(const TSqliteStatement& row)
    {
        return {static_cast<int32_t>(row.Int(0)), static_cast<int32_t>(row.Int(1)), static_cast<int32_t>(row.Int(2)),
                row.Text(3)};
    }
    // The fields take ?3 to ?6: device, parameter, number and text.
    static void Bind(TSqliteStatement& statement, int lFirst, const TDeviceParameterRow& row)
    {
        statement.Bind(lFirst, row.lDeviceId).Bind(lFirst + 1, row.lParameterId).Bind(lFirst + 2, row.lValue);
        statement.Bind(lFirst + 3, row.strText);
    }
    static std::pair<int64_t, int> Place(const TDeviceParameterRow& row, int32_t lProjectId)
    {
        return NoPlace(row, lProjectId);
    }
};

// A device object ties a device to a communication object and is itself what the links refer to.
template <>
struct TRowTable<TDeviceObjectRow> : TPlainTableBase {
    static constexpr const char* szKind = "device object";
    // As with device parameters, the project is that of the device.
    static constexpr const char* szInProject =
        "SELECT o.device_id, o.comm_object_id, o.number, o.flag FROM device_objects o "
        "JOIN devices d ON d.id = o.device_id WHERE o.id = ?1 AND d.project_id = ?2";
    static constexpr const char* szAnywhere = "SELECT 1 FROM device_objects WHERE id = ?1";
    static constexpr const char* szInsert =
        "INSERT INTO device_objects (id, device_id, comm_object_id, number, flag) VALUES (?1, ?3, ?4, ?5, ?6)";
    static constexpr const char* szUpdate = "UPDATE device_objects SET device_id = ?3, comm_object_id = ?4, "
                                            "number = ?5, flag = ?6 WHERE id = ?1";
    static constexpr const char* szDelete = "DELETE FROM device_objects WHERE id = ?1";
    // A link has no id to show, so the sub group at its other end is named, as in "link to sub
    // group 1101 refers to it".
    static std::vector<TChildQuery> Children()
    {
        return {{"SELECT sub_group_id FROM sub_group_links WHERE device_object_id = ?1", "link to sub group"}};
    }
    static TDeviceObjectRow Read(const TSqliteStatement& row)
    {
        return {static_cast<int32_t>(row.Int(0)), static_cast<int32_t>(row.Int(1)), static_cast<int>(row.Int(2)),
                static_cast<int>(row.Int(3))};
    }
    // The fields take ?3 to ?6: device, communication object, number and flag.
    static void Bind(TSqliteStatement& statement, int lFirst, const TDeviceObjectRow& row)
    {
        statement.Bind(lFirst, row.lDeviceId).Bind(lFirst + 1, row.lCommObjectId).Bind(lFirst + 2, row.lNumber);
        statement.Bind(lFirst + 3, row.lFlag);
    }
    static std::pair<int64_t, int> Place(const TDeviceObjectRow& row, int32_t lProjectId)
    {
        return NoPlace(row, lProjectId);
    }
};

// The one table with a key of two ids, so it stands apart from TGroupTableBase and brings its own
// key functions. ?1 and ?2 are the key, ?3 the project id, ?4 the flag and ?5 the row id.
template <>
struct TRowTable<TLinkRow> {
    static constexpr int lKeyParams = 2;
    static constexpr const char* szKind = "link";
    // The project is reached from the device object by way of its device, which takes two joins.
    static constexpr const char* szInProject =
        "SELECT l.flag FROM sub_group_links l JOIN device_objects o ON o.id = l.device_object_id "
        "JOIN devices d ON d.id = o.device_id WHERE l.device_object_id = ?1 AND l.sub_group_id = ?2 AND d.project_id = ?3";
    static constexpr const char* szAnywhere =
        "SELECT 1 FROM sub_group_links WHERE device_object_id = ?1 AND sub_group_id = ?2";
    // A link put back (an undo) gets its row id again while that is free, so
    // that its object's links are in their stored order; else a new one.
    static constexpr const char* szInsert =
        "INSERT INTO sub_group_links (id, device_object_id, sub_group_id, flag) VALUES ((SELECT ?5 WHERE ?5 > 0 AND "
        "NOT EXISTS (SELECT 1 FROM sub_group_links WHERE id = ?5)), ?1, ?2, ?4)";
    // The condition on ?5 holds for each link, as Bind gives it a number. It is there so that the
    // statement has a ?5 at all: SQLite refuses to bind a number above the highest one in the
    // statement.
    static constexpr const char* szUpdate = "UPDATE sub_group_links SET flag = ?4 WHERE device_object_id = ?1 AND "
                                            "sub_group_id = ?2 AND ?5 IS NOT NULL"; // ?5: the id, not changed
    static constexpr const char* szDelete = "DELETE FROM sub_group_links WHERE device_object_id = ?1 AND sub_group_id = ?2";
    static constexpr const char* szPark = nullptr;
    static constexpr const char* szTaken = nullptr;
    // A link is the last row of the chain and has no children to ask for.
    static std::vector<TChildQuery> Children() { return {}; }
    static void BindKey(TSqliteStatement& statement, const TLinkKey& key)
    {
        statement.Bind(1, key.first).Bind(2, key.second);
    }
    // Follows szKind in a message, which then reads "link of device object 20001 to sub group
    // 1101".
    static std::string KeyText(const TLinkKey& key)
    {
        return "of device object " + std::to_string(key.first) + " to sub group " + std::to_string(key.second);
    }
    // szInProject selects only the flag, so lId keeps its initial value in a row read here.
    static TLinkRow Read(const TSqliteStatement& row) { return {static_cast<int>(row.Int(0))}; }
    // An lId of 0 fails the test ?5 > 0 in szInsert; the inner SELECT then yields NULL as the id,
    // and the link gets a new one.
    static void Bind(TSqliteStatement& statement, int lFirst, const TLinkRow& row)
    {
        statement.Bind(lFirst, row.lFlag).Bind(lFirst + 1, row.lId);
    }
    // A link's flag is changed in place; another device object or sub group makes another key and
    // thus a removal and an addition.
    static std::pair<int64_t, int> Place(const TLinkRow& row, int32_t lProjectId) { return NoPlace(row, lProjectId); }
};

#endif
