// TSqliteHost: the host interface served from a project database (SQLite).
//
// Owns its database connection (TSqliteDatabase) for its whole life. The
// caller creates it, hands it to the library like any TEts2Cdi and destroys
// it after the library objects that use it.
//
// Damage: a connection that may write checks the whole file when it opens
// (SQLite's integrity_check, ExpectIntact). A read-only one reads no index
// it has not checked: it serves the sets from whole tables read by their own
// b-trees (TSqliteHostTables: within one read snapshot each table is read
// once), its other reads go by id, and any other statement on its connection
// has the tables it reads checked with their indexes before it first runs
// (TSqliteDatabase::CheckTablesRead). Damage found fails the read (result 1,
// DamageError()), so no index can hand out wrong rows or miss some.
//
// Reads: mode 1 reads the whole set of the parent id into the operation's own
// cursor and fills the first record, mode 2 the next one, mode 3 one record
// by its own id (when a parent id other than -1 is given, the record must
// belong to it). Records are zero-filled, then the fields the library reads
// and the names (cut to their field at a character boundary) are set. Results: 0 record filled, 4 no
// (more) records, 1 a failure (database error, unknown mode, mode 2 without
// its mode 1, null record): the record is then left untouched and
// LastError() tells why. No exception leaves a TEts2Cdi operation.
//
// Sets, in id order: main groups of a project, middle groups of a main
// group, sub groups of a middle group, parameter records of a device,
// communication objects of a key (3rd argument; mode 3 by CommObjectId, the
// 2nd), device objects of a device, links of a device object (4th argument;
// links in the order they were stored). Devices and parameter definitions are
// read by id only (mode 3).
//
// Project devices: every project also answers DalGetDeviceData(3) as a
// device of its own, ProjectDeviceId(project), whose record names the project
// (ProjectId, and the project's name as Name) and which has no parameters and
// no objects. The library reads a project's tree through a device, so a
// project without devices is read through this one. The ids are negative
// (-2 down to INT32_MIN, never 0 or -1), and real device ids are positive, so
// the two never meet.
//
// Changes: CoCreateGroupAddress makes missing main and middle groups (empty
// names) and the sub group in one transaction and answers its id; -1 for a
// number out of range (main 0..15, middle 0..7, sub 0..255), an unknown
// project, an address that exists, a name that is not UTF-8 or holds a NUL
// (TUtf8Text), or a database failure (nothing written).
// CoSetDeviceParameterValueLong/String answer 1 when the value was stored,
// 0 when refused (unknown id, a text as above, read-only database, failure);
// a text is stored whole, the record shows its first 1000 bytes.
//
// Services: the profile lives in the database (ProfileRead: false for a
// missing key, the value untouched; ProfileWrite: false for a section, key
// or value that is not UTF-8 or holds a NUL, TUtf8Text); the three meter texts go to MeterSink
// with line 0, 1 or 2 (answer 1; 0 without a sink). GetEtsInfo names the
// database's folder (with a trailing separator) as szPath and the selected
// project's name, made safe as a file name, as szName: the library puts its
// log there, so no name can point it elsewhere. The strings stay valid while
// the host lives; none is null (a database failure gives "project" in the
// current folder).
#ifndef VARNOKEXT_HOST_SQLITEHOST_H
#define VARNOKEXT_HOST_SQLITEHOST_H

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Ets2Cdi.h"
#include "RecordCursor.h"
#include "SqliteDatabase.h"
#include "SqliteHostTables.h"

struct TProjectSummary {
    int32_t lProjectId;
    std::string strName;
};

struct TDeviceSummary {
    int32_t lDeviceId;
    int32_t lProjectId;
    std::string strName;
};

class TSqliteStatement;

class TSqliteHost : public TEts2Cdi {
public:
    using TOpenMode = TSqliteDatabase::TOpenMode;

    // Opens (Create: makes when missing) the project database at strPath.
    // THostError when it cannot be opened or is not a project database.
    explicit TSqliteHost(const std::string& strPath, TOpenMode mode = TOpenMode::ReadWrite);
    ~TSqliteHost() override;

    // The projects, and one project's devices, in id order. THostError on a
    // database failure.
    std::vector<TProjectSummary> Projects();
    std::vector<TDeviceSummary> Devices(int32_t lProjectId);
    // The project GetEtsInfo names. THostError for an unknown id (the
    // selection stays).
    void SelectProject(int32_t lProjectId);
    // The selected project, else the first one; 0 when there is none.
    int32_t SelectedProjectId();
    // The project device of a project id 1..2147483647: -1 - lProjectId.
    static int32_t ProjectDeviceId(int32_t lProjectId) { return -1 - lProjectId; }

    // Receives the meter texts: line 0 (CoMeterSetText), 1, 2.
    std::function<void(int lLine, const std::string& strText)> MeterSink;

    // Why the last failing TEts2Cdi operation failed ("" before any failure).
    const std::string& LastError() const { return strLastError; }
    // Why the first TEts2Cdi operation that met damaged pages of the file
    // failed; "" while none did. A caller that goes on after a failed read
    // (a lazy load takes it as "nothing there") checks it before it trusts
    // what it read.
    const std::string& DamageError() const { return strDamageError; }
    // Checks the whole file as a connection that may write does when it
    // opens (ExpectIntact): THostError (Damaged) when it is damaged. For
    // callers that read everything anyway, or by their own statements.
    void CheckIntegrity();
    // The connection, for the import and export functions.
    TSqliteDatabase& Database() { return Db; }

    // ---- TEts2Cdi --------------------------------------------------------
    int32_t DalGetDeviceData(int32_t mode, int32_t lDeviceId, int32_t, int32_t, int32_t, int32_t,
                             DAL_DEVICE* pRecord) override;
    int32_t DalGetMaingroupData(int32_t mode, int32_t lId, int32_t lProjectId, DAL_MAINGROUP* pRecord) override;
    int32_t DalGetMiddlegroupData(int32_t mode, int32_t lId, int32_t lMainGroupId,
                                  DAL_MIDDLEGROUP* pRecord) override;
    int32_t DalGetSubgroupData(int32_t mode, int32_t lId, int32_t lMiddleGroupId, DAL_SUBGROUP* pRecord) override;
    int32_t DalGetDeviceParamData(int32_t mode, int32_t lId, int32_t lDeviceId, DAL_DEVICE_PARAM* pRecord) override;
    int32_t DalGetParameterData(int32_t mode, int32_t lParameterId, int32_t, int32_t,
                                DAL_PARAMETER* pRecord) override;
    int32_t DalGetCommunicationObjectData(int32_t mode, int32_t lId, int32_t lCommObjectKey, int32_t,
                                          DAL_COMM_OBJECT* pRecord) override;
    int32_t DalGetDeviceObjectData(int32_t mode, int32_t lId, int32_t lDeviceId,
                                   DAL_DEVICE_OBJECT* pRecord) override;
    int32_t DalGetSubgroupToObjectData(int32_t mode, int32_t lId, int32_t, int32_t lDeviceObjectId,
                                       DAL_SUB_TO_OBJECT* pRecord) override;

    int32_t CoCreateGroupAddress(int32_t lProjectId, int16_t wMain, int16_t wMiddle, int16_t wSub,
                                 const std::string& strName, bool, bool) override;
    int32_t CoSetDeviceParameterValueLong(int32_t lDeviceParameterId, int32_t lValue, bool, bool) override;
    int32_t CoSetDeviceParameterValueString(int32_t lDeviceParameterId, const std::string& strValue, bool,
                                            bool) override;
    int32_t CoMeterSetText(void* hMeterWnd, const char* szText) override;
    int32_t CoMeterSetText1(void* hMeterWnd, const char* szText) override;
    int32_t CoMeterSetText2(void* hMeterWnd, const char* szText) override;
    void GetEtsInfo(tagETSINFO* pEtsInfo) override;
    bool ProfileRead(const std::string& strSection, const std::string& strKey, const std::string& strDefault,
                     std::string& strValue) override;
    bool ProfileWrite(const std::string& strSection, const std::string& strKey,
                      const std::string& strValue) override;

    // The project name as a log file name: a name that is safe already stays
    // as it is. Otherwise separators, control characters and the characters
    // Windows refuses become '_', ".." runs become '.', leading and trailing
    // dots and blanks go ("project" when nothing is left), and "-" with eight
    // hex digits of a hash of the name as given follows, so that distinct
    // names get distinct files; at most 100 characters in all.
    static std::string SafeFileName(const std::string& strName);

private:
    // The SQL of one read: the set of a parent (?1) through its index, the
    // whole table in id order without one (both null, and no cursor: mode 3
    // only), and one record by id (?1) within an optional parent (?2, -1 for
    // any).
    struct TReadSql {
        const char* szByParent;
        TSqliteHostTables::TScan Scan;
        const char* szById;
    };
    // A row of the SQL made a kept row (checked), and a kept row a record.
    template <class TRecord>
    struct TRowConversion {
        TSqliteHostTables::TRowLayout layout;
        typename TRecordCursor<TRecord>::TRecordOf recordOf;
    };

    template <class TRecord>
    int32_t Read(const char* szOperation, TRecordCursor<TRecord>* pCursor, const TReadSql& sql,
                 const TRowConversion<TRecord>& convert, int32_t mode, int32_t lOwnId, int32_t lParentId,
                 TRecord* pRecord);
    // The set of lParentId through its index (a connection that checked the
    // whole file).
    TSqliteHostTables::TSet ReadSet(const TReadSql& sql, const TSqliteHostTables::TRowLayout& layout,
                                    int32_t lParentId);
    template <class TResult, class TWork>
    TResult Guarded(const char* szOperation, TResult failure, TWork work);
    int32_t SetDeviceParameter(const char* szOperation, const char* szSql, int32_t lDeviceParameterId,
                               const std::function<void(TSqliteStatement&)>& bindValue);
    int32_t Meter(int lLine, const char* szText);
    // Runs ExpectIntact on strTable the first time a statement of this
    // connection may read it through an index: an index that disagrees with
    // its table fails the read instead of giving another parent's rows, or
    // none.
    void ExpectIntactTable(const std::string& strTable);
    const char* Kept(const std::string& strText);

    TSqliteDatabase Db;
    std::optional<int32_t> SelectedProject;
    std::string strLastError;
    std::string strDamageError;
    std::set<std::string> KeptTexts; // GetEtsInfo's strings, valid while the host lives
    std::set<std::string> IntactTables;
    bool bWholeFileIntact = false;
    std::unique_ptr<TSqliteHostTables> pTables; // a read-only connection's whole tables

    TRecordCursor<DAL_MAINGROUP> MainGroupCursor;
    TRecordCursor<DAL_MIDDLEGROUP> MiddleGroupCursor;
    TRecordCursor<DAL_SUBGROUP> SubGroupCursor;
    TRecordCursor<DAL_DEVICE_PARAM> DeviceParamCursor;
    TRecordCursor<DAL_COMM_OBJECT> CommObjectCursor;
    TRecordCursor<DAL_DEVICE_OBJECT> DeviceObjectCursor;
    TRecordCursor<DAL_SUB_TO_OBJECT> LinkCursor;
};

#endif
