#include "SqliteHost.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>

#include "DalProtocol.h"
#include "GroupAddressLayout.h"
#include "GroupStore.h"
#include "HostError.h"
#include "ProjectSchema.h"
#include "SqliteHostTables.h"
#include "SqliteStatement.h"
#include "SqliteTransaction.h"
#include "Utf8Text.h"

namespace {

constexpr const char* szEtsVersion = "VarnokExt project database 1";
constexpr const char* szFallbackName = "project";
constexpr size_t dwMaxFileNameLength = 100;

// THostError "<what> is not UTF-8" for a text the database may not hold.
void ExpectDatabaseText(const char* szWhat, const std::string& strText)
{
    // An empty refusal means that the text is accepted; otherwise it completes the sentence begun
    // by szWhat.
    const std::string strRefusal = TUtf8Text::Refusal(strText);
    if (!strRefusal.empty())
        throw THostError(std::string(szWhat) + " " + strRefusal);
}

// A column's value, which must be an integer lMin..lMax: THostError
// (Damaged) otherwise, never a value cut to its record field. The schema's
// checks keep such values out; another program may have ignored them.
int64_t Ranged(const TSqliteStatement& row, int lColumn, int64_t lMin, int64_t lMax)
{
    // The value counts only if IsInteger agrees, so a text or NULL in the column is refused even
    // if Int makes a number of it that lies in the range. The message takes the row's id from
    // column 0, which is why the statements read through here select the id first.
    const int64_t lValue = row.Int(lColumn);
    if (!row.IsInteger(lColumn) || lValue < lMin || lValue > lMax)
        throw THostError("the database holds a value out of its range (" + row.ColumnName(lColumn) + " = " +
                             row.Text(lColumn) + " in the row with id " + row.Text(0) + ", not " +
                             std::to_string(lMin) + ".." + std::to_string(lMax) + "); nothing is read from it",
                         THostError::TKind::Damaged);
    return lValue;
}

// Takes the limits from the record field's type. For int16_t they are -32768..32767, so a stored
// 40000 raises the error, where a plain cast would have given -25536.
template <class T>
T Narrow(const TSqliteStatement& row, int lColumn)
{
    return static_cast<T>(Ranged(row, lColumn, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

int32_t Int32(const TSqliteStatement& row, int lColumn)
{
    return Narrow<int32_t>(row, lColumn);
}

// ---- one row -> one kept row -> one record (columns as the matching SQL
// below selects them). A row keeps what its record holds, checked, in words
// of its own order (the comment above each pair); a text as its offset and
// size, cut to its record field.

// The text of a column that may not be NULL (NOT NULL in the schema; another
// program may have ignored it), cut to a record field of dwField bytes,
// appended to strText; its offset and size into pWords[0] and [1].
void KeepText(const TSqliteStatement& row, int lColumn, size_t dwField, std::string& strText, int32_t* pWords)
{
    if (row.IsNull(lColumn))
        throw THostError("the database holds a value out of its range (" + row.ColumnName(lColumn) +
                             " = NULL in the row with id " + row.Text(0) + "); nothing is read from it",
                         THostError::TKind::Damaged);
    const std::string_view text = row.TextView(lColumn);
    const size_t dwStart = strText.size();
    if (text.size() < dwField)
        strText.append(text);
    else
        strText += TUtf8Text::Prefix(std::string(text), dwField - 1);
    pWords[0] = static_cast<int32_t>(dwStart);
    pWords[1] = static_cast<int32_t>(strText.size() - dwStart);
}

// The kept text into a zero-filled field (which it fits, with its NUL).
template <size_t N>
void SetText(char (&field)[N], const int32_t* pWords, const std::string& strText)
{
    std::memcpy(field, strText.data() + static_cast<uint32_t>(pWords[0]), static_cast<uint32_t>(pWords[1]));
}

// id, project id, name (2 words)
constexpr size_t dwDeviceWords = 4;
void RowOfDevice(const TSqliteStatement& row, std::string& strText, int32_t* pRow)
{
    pRow[0] = Int32(row, 0);
    pRow[1] = Int32(row, 1);
    KeepText(row, 2, sizeof(DAL_DEVICE::Name), strText, pRow + 2);
}

void RecordOfDevice(const int32_t* pRow, const std::string& strText, DAL_DEVICE& record)
{
    record.DeviceId = pRow[0];
    record.ProjectId = pRow[1];
    SetText(record.Name, pRow + 2, strText);
}

// id, number, name (2 words)
constexpr size_t dwMainGroupWords = 4;
void RowOfMainGroup(const TSqliteStatement& row, std::string& strText, int32_t* pRow)
{
    pRow[0] = Int32(row, 0);
    KeepText(row, 2, sizeof(DAL_MAINGROUP::Name), strText, pRow + 2);
    pRow[1] = static_cast<int32_t>(Ranged(row, 3, 0, GRPADDR_MAIN_MAX));
}

void RecordOfMainGroup(const int32_t* pRow, const std::string& strText, DAL_MAINGROUP& record)
{
    record.MaingroupId = pRow[0];
    SetText(record.Name, pRow + 2, strText);
    record.MaingroupNumber = pRow[1];
}

// id, main group id, number, name (2 words)
constexpr size_t dwMiddleGroupWords = 5;
void RowOfMiddleGroup(const TSqliteStatement& row, std::string& strText, int32_t* pRow)
{
    pRow[0] = Int32(row, 0);
    pRow[1] = Int32(row, 1);
    KeepText(row, 2, sizeof(DAL_MIDDLEGROUP::Name), strText, pRow + 3);
    pRow[2] = static_cast<int32_t>(Ranged(row, 3, 0, GRPADDR_MIDDLE_MAX));
}

void RecordOfMiddleGroup(const int32_t* pRow, const std::string& strText, DAL_MIDDLEGROUP& record)
{
    record.MiddlegroupId = pRow[0];
    record.MaingroupId = pRow[1];
    SetText(record.Name, pRow + 3, strText);
    record.MiddlegroupNumber = pRow[2];
}

// id, middle group id, number, name (2 words)
constexpr size_t dwSubGroupWords = 5;
void RowOfSubGroup(const TSqliteStatement& row, std::string& strText, int32_t* pRow)
{
    pRow[0] = Int32(row, 0);
    pRow[1] = Int32(row, 1);
    KeepText(row, 2, sizeof(DAL_SUBGROUP::Name), strText, pRow + 3);
    pRow[2] = static_cast<int32_t>(Ranged(row, 3, 0, GRPADDR_SUB_MAX));
}

void RecordOfSubGroup(const int32_t* pRow, const std::string& strText, DAL_SUBGROUP& record)
{
    record.SubgroupId = pRow[0];
    record.MiddlegroupId = pRow[1];
    SetText(record.Name, pRow + 3, strText);
    record.SubgroupNumber = pRow[2];
}

// id, parameter id, value, text (2 words)
constexpr size_t dwDeviceParamWords = 5;
void RowOfDeviceParam(const TSqliteStatement& row, std::string& strText, int32_t* pRow)
{
    pRow[0] = Int32(row, 0);
    pRow[1] = Int32(row, 2);
    pRow[2] = Int32(row, 3);
    KeepText(row, 4, sizeof(DAL_DEVICE_PARAM::ValueString), strText, pRow + 3);
}

void RecordOfDeviceParam(const int32_t* pRow, const std::string& strText, DAL_DEVICE_PARAM& record)
{
    record.DeviceParameterId = pRow[0];
    record.ParameterId = pRow[1];
    record.ValueLong = pRow[2];
    SetText(record.ValueString, pRow + 3, strText);
}

// number, key, name (2 words)
constexpr size_t dwParameterWords = 4;
void RowOfParameter(const TSqliteStatement& row, std::string& strText, int32_t* pRow)
{
    KeepText(row, 2, sizeof(DAL_PARAMETER::ParameterName), strText, pRow + 2);
    pRow[0] = Narrow<int16_t>(row, 3);
    pRow[1] = Int32(row, 4);
}

void RecordOfParameter(const int32_t* pRow, const std::string& strText, DAL_PARAMETER& record)
{
    SetText(record.ParameterName, pRow + 2, strText);
    record.ParameterNumber = static_cast<int16_t>(pRow[0]);
    record.CommObjectKey = pRow[1];
}

// id, parameter value, number, name (2 words)
constexpr size_t dwCommObjectWords = 5;
void RowOfCommObject(const TSqliteStatement& row, std::string& strText, int32_t* pRow)
{
    pRow[0] = Int32(row, 0);
    KeepText(row, 2, sizeof(DAL_COMM_OBJECT::Name), strText, pRow + 3);
    pRow[1] = Int32(row, 3);
    pRow[2] = Narrow<uint8_t>(row, 4);
}

void RecordOfCommObject(const int32_t* pRow, const std::string& strText, DAL_COMM_OBJECT& record)
{
    record.CommObjectId = pRow[0];
    SetText(record.Name, pRow + 3, strText);
    record.ParameterValue = pRow[1];
    record.ObjectNumber = static_cast<uint8_t>(pRow[2]);
}

// id, communication object id, number, flag
constexpr size_t dwDeviceObjectWords = 4;
void RowOfDeviceObject(const TSqliteStatement& row, std::string&, int32_t* pRow)
{
    pRow[0] = Int32(row, 0);
    pRow[1] = Int32(row, 2);
    pRow[2] = Narrow<int16_t>(row, 3);
    pRow[3] = Narrow<uint16_t>(row, 4);
}

void RecordOfDeviceObject(const int32_t* pRow, const std::string&, DAL_DEVICE_OBJECT& record)
{
    record.DeviceObjectId = pRow[0];
    record.CommObjectId = pRow[1];
    record.ObjectNumber = static_cast<int16_t>(pRow[2]);
    record.ObjectFlag = static_cast<uint16_t>(pRow[3]);
}

// sub group id, flag (a link's record holds no id)
constexpr size_t dwLinkWords = 2;

// The most words a row above keeps (room for one row read by id).
constexpr size_t dwMostRowWords = 5;
static_assert(dwDeviceWords <= dwMostRowWords && dwMainGroupWords <= dwMostRowWords &&
                  dwMiddleGroupWords <= dwMostRowWords && dwSubGroupWords <= dwMostRowWords &&
                  dwDeviceParamWords <= dwMostRowWords && dwParameterWords <= dwMostRowWords &&
                  dwCommObjectWords <= dwMostRowWords && dwDeviceObjectWords <= dwMostRowWords &&
                  dwLinkWords <= dwMostRowWords,
              "a row read by id fits its buffer");
void RowOfLink(const TSqliteStatement& row, std::string&, int32_t* pRow)
{
    pRow[0] = Int32(row, 2);
    pRow[1] = Narrow<uint16_t>(row, 3);
}

void RecordOfLink(const int32_t* pRow, const std::string&, DAL_SUB_TO_OBJECT& record)
{
    record.SubgroupId = pRow[0];
    record.LinkFlag = static_cast<uint16_t>(pRow[1]);
}

// The name with separators, control characters and the characters Windows
// refuses as '_', ".." runs as '.', without leading and trailing dots and
// blanks, at most dwMaxFileNameLength characters; "" when nothing is left.
std::string CleanedFileName(const std::string& strName)
{
    static const char* const szRefused = "/\\:*?\"<>|";
    std::string strSafe;
    for (char c : strName) {
        // Unsigned, so that the bytes of a UTF-8 character, 0x80 and above, are not taken for
        // control characters and pass unchanged.
        const unsigned char u = static_cast<unsigned char>(c);
        const bool bRefused = u < 0x20 || u == 0x7F || std::strchr(szRefused, c) != nullptr;
        // Skips a dot that follows a dot already written, so "../a/b" becomes "._a_b" here and
        // "_a_b" after the trimming below.
        if (c == '.' && !strSafe.empty() && strSafe.back() == '.')
            continue;
        strSafe += bRefused ? '_' : c;
    }
    const size_t dwFirst = strSafe.find_first_not_of(". ");
    if (dwFirst == std::string::npos)
        return std::string();
    strSafe = strSafe.substr(dwFirst, strSafe.find_last_not_of(". ") - dwFirst + 1);
    // Cutting can bring a dot or blank to the end, so the search starts at the last byte that may
    // stay (index 99) and goes back to one that is neither. It finds one, because the first byte
    // is neither after the trimming above.
    if (strSafe.size() > dwMaxFileNameLength)
        strSafe.resize(strSafe.find_last_not_of(". ", dwMaxFileNameLength - 1) + 1);
    return strSafe;
}

// Eight hex digits of the 32-bit FNV-1a hash of the bytes: the same on every
// platform, so a project keeps its log file.
std::string NameHash(const std::string& strName)
{
    uint32_t dwHash = 2166136261u;
    for (char c : strName)
        dwHash = (dwHash ^ static_cast<unsigned char>(c)) * 16777619u;
    char szHex[9];
    std::snprintf(szHex, sizeof(szHex), "%08x", static_cast<unsigned>(dwHash));
    return szHex;
}

// The statements of one read, composed as string literals at compile time:
// the set of a parent through its index, the whole table by its own b-tree
// in id order (for a read-only connection, TSqliteHostTables), one row by
// its id. Column 0 is the own id, column 1 the parent id; the rest as kept
// above.
#define ETS_READ_SQL(columns, table, parent)                                                                    \
    {"SELECT " columns " FROM " table " WHERE " parent " = ?1 ORDER BY id",                                    \
     {"SELECT count(*) FROM " table " NOT INDEXED", "SELECT " columns " FROM " table " NOT INDEXED ORDER BY id"}, \
     "SELECT " columns " FROM " table " NOT INDEXED WHERE id = ?1 AND (?2 = -1 OR " parent " = ?2)"}

} // namespace

TSqliteHost::TSqliteHost(const std::string& strPath, TOpenMode mode) : Db(strPath, mode)
{
    PrepareProjectSchema(Db);
    bWholeFileIntact = !Db.ReadOnly(); // checked (or made) just now
    if (bWholeFileIntact)
        return;
    // Unchecked: the sets are read by whole tables, and every other statement
    // first has the tables it reads checked.
    pTables = std::make_unique<TSqliteHostTables>(Db);
    Db.CheckTablesRead([this](const std::string& strTable) { ExpectIntactTable(strTable); });
}

TSqliteHost::~TSqliteHost() = default;

void TSqliteHost::CheckIntegrity()
{
    if (bWholeFileIntact)
        return;
    // A failure throws before the flag is set, so the next call checks again.
    ExpectIntact(Db);
    bWholeFileIntact = true;
}

void TSqliteHost::ExpectIntactTable(const std::string& strTable)
{
    if (bWholeFileIntact || IntactTables.count(strTable) != 0)
        return;
    ExpectIntact(Db, strTable);
    IntactTables.insert(strTable);
}

// ---- own operations ---------------------------------------------------------

std::vector<TProjectSummary> TSqliteHost::Projects()
{
    std::vector<TProjectSummary> projects;
    TSqliteStatement statement(Db, "SELECT id, name FROM projects NOT INDEXED ORDER BY id",
                               TSqliteDatabase::TIndexUse::None);
    while (statement.Step())
        projects.push_back({Int32(statement, 0), statement.Text(1)});
    return projects;
}

std::vector<TDeviceSummary> TSqliteHost::Devices(int32_t lProjectId)
{
    std::vector<TDeviceSummary> devices;
    TSqliteStatement statement(Db,
                               "SELECT id, project_id, name FROM devices NOT INDEXED WHERE project_id = ?1 ORDER BY id",
                               TSqliteDatabase::TIndexUse::None);
    statement.Bind(1, lProjectId);
    while (statement.Step())
        devices.push_back({Int32(statement, 0), Int32(statement, 1), statement.Text(2)});
    return devices;
}

void TSqliteHost::SelectProject(int32_t lProjectId)
{
    if (!TGroupStore::HasRow(Db, "projects", lProjectId))
        throw THostError("no project " + std::to_string(lProjectId));
    SelectedProject = lProjectId;
}

int32_t TSqliteHost::SelectedProjectId()
{
    if (SelectedProject && TGroupStore::HasRow(Db, "projects", *SelectedProject))
        return *SelectedProject;
    TSqliteStatement statement(Db, "SELECT min(id) FROM projects NOT INDEXED", TSqliteDatabase::TIndexUse::None);
    return statement.Step() ? Int32(statement, 0) : 0;
}

// ---- reads -------------------------------------------------------------------

template <class TResult, class TWork>
TResult TSqliteHost::Guarded(const char* szOperation, TResult failure, TWork work)
{
    // No exception leaves this block, so callers that know only result codes see the failure value
    // alone. The reason is kept in strLastError, led by the operation's name; a success does not
    // clear it, so it is meaningful only after a failure value.
    try {
        return work();
    } catch (const THostError& error) {
        strLastError = std::string(szOperation) + ": " + error.what();
        // Only the first damage is kept. Later failures overwrite strLastError, but not the text
        // that tells where the damage was first met.
        if (error.Damaged() && strDamageError.empty())
            strDamageError = strLastError;
    } catch (const std::exception& error) {
        strLastError = std::string(szOperation) + ": " + error.what();
    } catch (...) {
        strLastError = std::string(szOperation) + ": unknown failure";
    }
    return failure;
}

template <class TRecord>
int32_t TSqliteHost::Read(const char* szOperation, TRecordCursor<TRecord>* pCursor, const TReadSql& sql,
                          const TRowConversion<TRecord>& convert, int32_t mode, int32_t lOwnId, int32_t lParentId,
                          TRecord* pRecord)
{
    return Guarded(szOperation, DAL_FAILURE, [&]() -> int32_t {
        if (!pRecord)
            throw THostError("no record to fill");
        if (mode == DAL_MODE_BY_ID) {
            TSqliteStatement statement(Db, sql.szById, TSqliteDatabase::TIndexUse::None);
            statement.Bind(1, lOwnId).Bind(2, lParentId);
            if (!statement.Step())
                return DAL_NO_MORE;
            std::string strText;
            int32_t row[dwMostRowWords];
            convert.layout.rowOf(statement, strText, row);
            TRecord record = DalZeroRecord<TRecord>();
            convert.recordOf(row, strText, record);
            std::memcpy(static_cast<void*>(pRecord), &record, sizeof(record));
            return DAL_RECORD;
        }
        if (!pCursor || (mode != DAL_MODE_FIRST && mode != DAL_MODE_NEXT))
            throw THostError("mode " + std::to_string(mode) + " is not served");
        if (mode == DAL_MODE_FIRST) {
            pCursor->Stop();
            TSqliteHostTables::TSet set =
                pTables ? pTables->RowsOf(sql.Scan, convert.layout, lParentId) : ReadSet(sql, convert.layout, lParentId);
            pCursor->Start(lParentId, std::move(set.Rows), set.dwBegin, set.dwEnd, convert.recordOf);
        }
        return pCursor->Next(lParentId, pRecord);
    });
}

TSqliteHostTables::TSet TSqliteHost::ReadSet(const TReadSql& sql, const TSqliteHostTables::TRowLayout& layout,
                                             int32_t lParentId)
{
    auto rows = std::make_shared<THostRows>();
    rows->dwWords = layout.dwWords;
    TSqliteStatement statement(Db, sql.szByParent);
    statement.Bind(1, lParentId);
    while (statement.Step()) {
        const size_t dwAt = rows->Words.size();
        rows->Words.resize(dwAt + layout.dwWords);
        layout.rowOf(statement, rows->strText, rows->Words.data() + dwAt);
    }
    const size_t dwEnd = rows->Count();
    return {std::move(rows), 0, dwEnd};
}

int32_t TSqliteHost::DalGetDeviceData(int32_t mode, int32_t lDeviceId, int32_t, int32_t, int32_t, int32_t,
                                      DAL_DEVICE* pRecord)
{
    static const TReadSql sql = ETS_READ_SQL("id, project_id, name", "devices", "project_id");
    // A project device (id -2 and below) reads as its project: its own id, the
    // project's id and name.
    static const TReadSql projectDeviceSql = {nullptr, {nullptr, nullptr},
                                              "SELECT -1 - id, id, name FROM projects NOT INDEXED "
                                              "WHERE id = -1 - ?1 AND ?2 = -1"};
    return Read<DAL_DEVICE>("DalGetDeviceData", nullptr, lDeviceId < -1 ? projectDeviceSql : sql,
                            {{RowOfDevice, dwDeviceWords}, RecordOfDevice}, mode, lDeviceId, DAL_NO_ID, pRecord);
}

int32_t TSqliteHost::DalGetMaingroupData(int32_t mode, int32_t lId, int32_t lProjectId, DAL_MAINGROUP* pRecord)
{
    static const TReadSql sql = ETS_READ_SQL("id, project_id, name, number", "main_groups", "project_id");
    return Read("DalGetMaingroupData", &MainGroupCursor, sql, {{RowOfMainGroup, dwMainGroupWords}, RecordOfMainGroup}, mode, lId, lProjectId, pRecord);
}

int32_t TSqliteHost::DalGetMiddlegroupData(int32_t mode, int32_t lId, int32_t lMainGroupId,
                                           DAL_MIDDLEGROUP* pRecord)
{
    static const TReadSql sql = ETS_READ_SQL("id, main_group_id, name, number", "middle_groups", "main_group_id");
    return Read("DalGetMiddlegroupData", &MiddleGroupCursor, sql, {{RowOfMiddleGroup, dwMiddleGroupWords}, RecordOfMiddleGroup}, mode, lId, lMainGroupId,
                pRecord);
}

int32_t TSqliteHost::DalGetSubgroupData(int32_t mode, int32_t lId, int32_t lMiddleGroupId, DAL_SUBGROUP* pRecord)
{
    static const TReadSql sql = ETS_READ_SQL("id, middle_group_id, name, number", "sub_groups", "middle_group_id");
    return Read("DalGetSubgroupData", &SubGroupCursor, sql, {{RowOfSubGroup, dwSubGroupWords}, RecordOfSubGroup}, mode, lId, lMiddleGroupId, pRecord);
}

int32_t TSqliteHost::DalGetDeviceParamData(int32_t mode, int32_t lId, int32_t lDeviceId, DAL_DEVICE_PARAM* pRecord)
{
    static const TReadSql sql = ETS_READ_SQL("id, device_id, parameter_id, value_long, value_string",
                                             "device_parameters", "device_id");
    return Read("DalGetDeviceParamData", &DeviceParamCursor, sql, {{RowOfDeviceParam, dwDeviceParamWords}, RecordOfDeviceParam}, mode, lId, lDeviceId, pRecord);
}

int32_t TSqliteHost::DalGetParameterData(int32_t mode, int32_t lParameterId, int32_t, int32_t,
                                         DAL_PARAMETER* pRecord)
{
    static const TReadSql sql = ETS_READ_SQL("id, project_id, name, number, comm_object_key", "parameters",
                                             "project_id");
    return Read<DAL_PARAMETER>("DalGetParameterData", nullptr, sql, {{RowOfParameter, dwParameterWords}, RecordOfParameter}, mode, lParameterId,
                               DAL_NO_ID, pRecord);
}

int32_t TSqliteHost::DalGetCommunicationObjectData(int32_t mode, int32_t lId, int32_t lCommObjectKey, int32_t,
                                                   DAL_COMM_OBJECT* pRecord)
{
    static const TReadSql sql = ETS_READ_SQL("id, object_key, name, parameter_value, number", "comm_objects",
                                             "object_key");
    return Read("DalGetCommunicationObjectData", &CommObjectCursor, sql, {{RowOfCommObject, dwCommObjectWords}, RecordOfCommObject}, mode, lId, lCommObjectKey,
                pRecord);
}

int32_t TSqliteHost::DalGetDeviceObjectData(int32_t mode, int32_t lId, int32_t lDeviceId,
                                            DAL_DEVICE_OBJECT* pRecord)
{
    static const TReadSql sql = ETS_READ_SQL("id, device_id, comm_object_id, number, flag", "device_objects",
                                             "device_id");
    return Read("DalGetDeviceObjectData", &DeviceObjectCursor, sql, {{RowOfDeviceObject, dwDeviceObjectWords}, RecordOfDeviceObject}, mode, lId, lDeviceId,
                pRecord);
}

int32_t TSqliteHost::DalGetSubgroupToObjectData(int32_t mode, int32_t lId, int32_t, int32_t lDeviceObjectId,
                                                DAL_SUB_TO_OBJECT* pRecord)
{
    static const TReadSql sql = ETS_READ_SQL("id, device_object_id, sub_group_id, flag", "sub_group_links",
                                             "device_object_id");
    return Read("DalGetSubgroupToObjectData", &LinkCursor, sql, {{RowOfLink, dwLinkWords}, RecordOfLink}, mode, lId, lDeviceObjectId, pRecord);
}

#undef ETS_READ_SQL

// ---- changes -------------------------------------------------------------------

int32_t TSqliteHost::CoCreateGroupAddress(int32_t lProjectId, int16_t wMain, int16_t wMiddle, int16_t wSub,
                                          const std::string& strName, bool, bool)
{
    // The range and the text are checked before the transaction begins, so a call that cannot
    // succeed does not wait for the write lock. DAL_NO_ID is the answer to every failure, with the
    // reason in strLastError.
    return Guarded("CoCreateGroupAddress", DAL_NO_ID, [&]() -> int32_t {
        const int lMain = wMain, lMiddle = wMiddle, lSub = wSub;
        if (!GrpAddrInRange(lMain, lMiddle, lSub))
            throw THostError("group address " + std::to_string(lMain) + "/" + std::to_string(lMiddle) + "/" +
                             std::to_string(lSub) + " out of range (0.." + std::to_string(GRPADDR_MAIN_MAX) + "/0.." +
                             std::to_string(GRPADDR_MIDDLE_MAX) + "/0.." + std::to_string(GRPADDR_SUB_MAX) + ")");
        ExpectDatabaseText("the name", strName);
        TSqliteTransaction transaction(Db);
        // Looked up inside the transaction, where the write lock keeps another program from
        // deleting the project before the address is added.
        if (!TGroupStore::HasRow(Db, "projects", lProjectId))
            throw THostError("no project " + std::to_string(lProjectId));
        TGroupAddressText address;
        address.lMain = lMain;
        address.lMiddle = lMiddle;
        address.lSub = lSub;
        const int32_t lSubGroupId = TGroupStore(Db).AddGroupAddress(lProjectId, address, strName, std::nullopt);
        // Reached only after AddGroupAddress returned; the new id is given out once the commit has
        // succeeded.
        transaction.Commit();
        return lSubGroupId;
    });
}

// Shared by the two setters: it binds the id as ?1 and leaves ?2 to bindValue, so szSql must use
// the parameters in this way.
int32_t TSqliteHost::SetDeviceParameter(const char* szOperation, const char* szSql, int32_t lDeviceParameterId,
                                        const std::function<void(TSqliteStatement&)>& bindValue)
{
    return Guarded(szOperation, int32_t{0}, [&]() -> int32_t {
        TSqliteStatement statement(Db, szSql);
        statement.Bind(1, lDeviceParameterId);
        bindValue(statement);
        statement.Run();
        // SQLite counts the rows that the WHERE matched, even if the new value equals the old one.
        // Writing the same value again therefore succeeds, and 0 means that the id does not exist.
        if (Db.Changes() != 1)
            throw THostError("no device parameter " + std::to_string(lDeviceParameterId));
        return 1;
    });
}

int32_t TSqliteHost::CoSetDeviceParameterValueLong(int32_t lDeviceParameterId, int32_t lValue, bool, bool)
{
    return SetDeviceParameter("CoSetDeviceParameterValueLong",
                              "UPDATE device_parameters SET value_long = ?2 WHERE id = ?1", lDeviceParameterId,
                              [lValue](TSqliteStatement& statement) { statement.Bind(2, lValue); });
}

int32_t TSqliteHost::CoSetDeviceParameterValueString(int32_t lDeviceParameterId, const std::string& strValue,
                                                     bool, bool)
{
    return SetDeviceParameter("CoSetDeviceParameterValueString",
                              "UPDATE device_parameters SET value_string = ?2 WHERE id = ?1", lDeviceParameterId,
                              [&strValue](TSqliteStatement& statement) {
                                  // Checked in the callback and not before the call, so that a
                                  // refusal is raised inside Guarded and becomes the result 0 with
                                  // an error text.
                                  ExpectDatabaseText("the text", strValue);
                                  statement.Bind(2, strValue);
                              });
}

// ---- services ------------------------------------------------------------------

int32_t TSqliteHost::Meter(int lLine, const char* szText)
{
    // Without a sink the answer is 0, but no error is recorded: nothing has failed.
    if (!MeterSink)
        return 0;
    return Guarded("CoMeterSetText", int32_t{0}, [&]() -> int32_t {
        // The sink gets an empty text for a null one. What it throws stops at Guarded, under the
        // same operation name for all three lines.
        MeterSink(lLine, szText ? szText : "");
        return 1;
    });
}

int32_t TSqliteHost::CoMeterSetText(void*, const char* szText)
{
    return Meter(0, szText);
}

int32_t TSqliteHost::CoMeterSetText1(void*, const char* szText)
{
    return Meter(1, szText);
}

int32_t TSqliteHost::CoMeterSetText2(void*, const char* szText)
{
    return Meter(2, szText);
}

const char* TSqliteHost::Kept(const std::string& strText)
{
    // The caller gets a bare pointer, so the text has to outlive the call and is stored in the
    // host. A text that is already there yields the stored copy, so repeated calls with the same
    // text add nothing.
    return KeptTexts.insert(strText).first->c_str();
}

std::string TSqliteHost::SafeFileName(const std::string& strName)
{
    std::string strSafe = CleanedFileName(strName);
    // Only a name that cleaning leaves as it is goes without a hash. "a_b" stays "a_b", while
    // "a/b" is cleaned to the same text and becomes "a_b-" with eight digits.
    if (strSafe == strName && !strSafe.empty())
        return strSafe;
    // Cleaning maps many names to one ("a/b", "a\\b"): the hash of the name
    // as given keeps their logs apart.
    const std::string strSuffix = "-" + NameHash(strName);
    // The suffix takes 9 bytes, so at most 91 are left for the name and the whole stays within
    // 100. The second cleaning removes a dot or blank that the cut has brought to the end. An
    // empty name gives "project-811c9dc5".
    strSafe = CleanedFileName(strSafe.substr(0, dwMaxFileNameLength - strSuffix.size()));
    return (strSafe.empty() ? std::string(szFallbackName) : strSafe) + strSuffix;
}

void TSqliteHost::GetEtsInfo(tagETSINFO* pEtsInfo)
{
    if (!pEtsInfo)
        return;
    std::memset(static_cast<void*>(pEtsInfo), 0, sizeof(*pEtsInfo));
    pEtsInfo->dwSize = sizeof(*pEtsInfo);
    // Should the database fail, the strings still point somewhere harmless.
    pEtsInfo->szVersion = Kept(szEtsVersion);
    pEtsInfo->szName = Kept(szFallbackName);
    pEtsInfo->szPath = Kept("");
    Guarded("GetEtsInfo", 0, [&]() -> int {
        namespace fs = std::filesystem;
        std::string strFolder = fs::absolute(fs::path(Db.Path())).parent_path().string();
        if (strFolder.empty() || strFolder.back() != fs::path::preferred_separator)
            strFolder += static_cast<char>(fs::path::preferred_separator);
        std::string strName;
        const int32_t lProjectId = SelectedProjectId();
        if (lProjectId != 0) {
            TSqliteStatement statement(Db, "SELECT name FROM projects NOT INDEXED WHERE id = ?1",
                                       TSqliteDatabase::TIndexUse::None);
            if (statement.Bind(1, lProjectId).Step())
                strName = statement.Text(0);
        }
        pEtsInfo->szPath = Kept(strFolder);
        pEtsInfo->szName = Kept(SafeFileName(strName));
        return 0;
    });
}

bool TSqliteHost::ProfileRead(const std::string& strSection, const std::string& strKey, const std::string&,
                              std::string& strValue)
{
    return Guarded("ProfileRead", false, [&]() -> bool {
        TSqliteStatement statement(Db, "SELECT value FROM profile NOT INDEXED WHERE section = ?1 AND key = ?2",
                                   TSqliteDatabase::TIndexUse::None);
        if (!statement.Bind(1, strSection).Bind(2, strKey).Step())
            return false;
        strValue = statement.Text(0);
        return true;
    });
}

bool TSqliteHost::ProfileWrite(const std::string& strSection, const std::string& strKey,
                               const std::string& strValue)
{
    return Guarded("ProfileWrite", false, [&]() -> bool {
        // All three texts are checked before the statement runs, so a refused one leaves the
        // stored entry as it was.
        ExpectDatabaseText("the section", strSection);
        ExpectDatabaseText("the key", strKey);
        ExpectDatabaseText("the value", strValue);
        // One statement inserts or replaces, so no other program can add the same key between a
        // lookup and an insert. Writing "1" and then "2" under one section and key leaves a single
        // row with "2".
        TSqliteStatement statement(Db,
                                   "INSERT INTO profile (section, key, value) VALUES (?1, ?2, ?3) "
                                   "ON CONFLICT (section, key) DO UPDATE SET value = excluded.value");
        statement.Bind(1, strSection).Bind(2, strKey).Bind(3, strValue).Run();
        return true;
    });
}
