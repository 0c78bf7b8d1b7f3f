/*
 * Answers the TEts2Cdi calls from tables in memory and keeps a log of them. The builders append
 * rows, Serve answers reads from those rows, and the changes edit the same rows, so a later read
 * sees what an earlier change wrote. Each call goes through BeginCall, which counts it, logs it
 * and looks for a scripted answer, and then through Finish, which writes the answer into the log.
 * The two must stay paired with no other host call between them, because Finish fills in whichever
 * entry is last.
 */
#include "ScriptedHost.h"

#include <cstring>
#include <sstream>

#include "DalProtocol.h"

namespace {

// The ids used for lookup stand beside the record, not in it. Changing an id field through the
// returned reference therefore changes what a read delivers, but not which reads find the row.
template <class TRecord>
TRecord& AddRow(std::deque<THostRow<TRecord>>& table, int32_t lParentId, int32_t lId, const TRecord& record)
{
    table.push_back(THostRow<TRecord>{lParentId, lId, record});
    return table.back().Record;
}

} // namespace

// Numbers come first and texts after them, whatever their places in the call. bFirst spans both
// loops, so a call with texts only gets no leading comma: ProfileWrite("a", "b", "c") -> 1.
std::string THostCall::ToString() const
{
    std::ostringstream out;
    out << strOperation << "(";
    bool bFirst = true;
    for (int64_t lArg : Args) {
        out << (bFirst ? "" : ", ") << lArg;
        bFirst = false;
    }
    for (const std::string& strText : Texts) {
        out << (bFirst ? "" : ", ") << '"' << strText << '"';
        bFirst = false;
    }
    out << ") -> " << lResult;
    return out.str();
}

TScriptedHost::TScriptedHost() = default;

// ---- builders --------------------------------------------------------------

DAL_DEVICE& TScriptedHost::AddDevice(int32_t lDeviceId, int32_t lProjectId, const std::string& strName)
{
    DAL_DEVICE record = DalZeroRecord<DAL_DEVICE>();
    record.DeviceId = lDeviceId;
    record.ProjectId = lProjectId;
    EtsSetRecordText(record.Name, strName);
    // The parent is -1, not the project, because DalGetDeviceData takes no project to select by
    // and searches with DAL_NO_ID.
    return AddRow(Devices, -1, lDeviceId, record);
}

DAL_MAINGROUP& TScriptedHost::AddMainGroup(int32_t lProjectId, int32_t lMainGroupId, int32_t lNumber,
                                           const std::string& strName)
{
    DAL_MAINGROUP record = DalZeroRecord<DAL_MAINGROUP>();
    record.MaingroupId = lMainGroupId;
    record.MaingroupNumber = lNumber;
    EtsSetRecordText(record.Name, strName);
    // The project id is kept only as the row's parent; the record itself gets no project here.
    return AddRow(MainGroups, lProjectId, lMainGroupId, record);
}

DAL_MIDDLEGROUP& TScriptedHost::AddMiddleGroup(int32_t lMainGroupId, int32_t lMiddleGroupId, int32_t lNumber,
                                               const std::string& strName)
{
    DAL_MIDDLEGROUP record = DalZeroRecord<DAL_MIDDLEGROUP>();
    record.MiddlegroupId = lMiddleGroupId;
    record.MaingroupId = lMainGroupId;
    record.MiddlegroupNumber = lNumber;
    EtsSetRecordText(record.Name, strName);
    return AddRow(MiddleGroups, lMainGroupId, lMiddleGroupId, record);
}

DAL_SUBGROUP& TScriptedHost::AddSubGroup(int32_t lMiddleGroupId, int32_t lSubGroupId, int32_t lNumber,
                                         const std::string& strName)
{
    DAL_SUBGROUP record = DalZeroRecord<DAL_SUBGROUP>();
    record.MiddlegroupId = lMiddleGroupId;
    record.SubgroupId = lSubGroupId;
    record.SubgroupNumber = lNumber;
    EtsSetRecordText(record.Name, strName);
    return AddRow(SubGroups, lMiddleGroupId, lSubGroupId, record);
}

DAL_DEVICE_PARAM& TScriptedHost::AddDeviceParam(int32_t lDeviceId, int32_t lDeviceParameterId,
                                                int32_t lParameterId, int32_t lValueLong,
                                                const std::string& strValueString)
{
    DAL_DEVICE_PARAM record = DalZeroRecord<DAL_DEVICE_PARAM>();
    record.DeviceParameterId = lDeviceParameterId;
    record.ParameterId = lParameterId;
    record.ValueLong = lValueLong;
    EtsSetRecordText(record.ValueString, strValueString);
    return AddRow(DeviceParams, lDeviceId, lDeviceParameterId, record);
}

DAL_PARAMETER& TScriptedHost::AddParameter(int32_t lParameterId, int16_t wNumber, const std::string& strName,
                                           int32_t lCommObjectKey)
{
    DAL_PARAMETER record = DalZeroRecord<DAL_PARAMETER>();
    EtsSetRecordText(record.ParameterName, strName);
    record.ParameterNumber = wNumber;
    record.CommObjectKey = lCommObjectKey;
    // The parameter id is kept only as the row's id, so a read by id is what links a device
    // parameter's ParameterId to this definition. The parent is -1, as for devices.
    return AddRow(Parameters, -1, lParameterId, record);
}

DAL_COMM_OBJECT& TScriptedHost::AddCommObject(int32_t lCommObjectKey, int32_t lCommObjectId,
                                              int32_t lParameterValue, uint8_t bObjectNumber,
                                              const std::string& strName)
{
    DAL_COMM_OBJECT record = DalZeroRecord<DAL_COMM_OBJECT>();
    EtsSetRecordText(record.Name, strName);
    record.ParameterValue = lParameterValue;
    record.CommObjectId = lCommObjectId;
    record.ObjectNumber = bObjectNumber;
    // The key is the parent, so one enumeration delivers all objects sharing a key, in the order
    // they were added.
    return AddRow(CommObjects, lCommObjectKey, lCommObjectId, record);
}

DAL_DEVICE_OBJECT& TScriptedHost::AddDeviceObject(int32_t lDeviceId, int32_t lDeviceObjectId, int32_t lCommObjectId,
                                                  int16_t wObjectNumber, uint16_t wObjectFlag)
{
    DAL_DEVICE_OBJECT record = DalZeroRecord<DAL_DEVICE_OBJECT>();
    record.DeviceObjectId = lDeviceObjectId;
    record.CommObjectId = lCommObjectId;
    record.ObjectNumber = wObjectNumber;
    record.ObjectFlag = wObjectFlag;
    return AddRow(DeviceObjects, lDeviceId, lDeviceObjectId, record);
}

DAL_SUB_TO_OBJECT& TScriptedHost::AddLink(int32_t lDeviceObjectId, int32_t lSubGroupId, uint16_t wLinkFlag)
{
    DAL_SUB_TO_OBJECT record = DalZeroRecord<DAL_SUB_TO_OBJECT>();
    record.SubgroupId = lSubGroupId;
    record.LinkFlag = wLinkFlag;
    // Links have no id of their own in the arguments, so they are numbered by position over all
    // device objects: the first is 1, the second 2. Removing rows from Links could make a later
    // number repeat.
    return AddRow(Links, lDeviceObjectId, static_cast<int32_t>(Links.size() + 1), record);
}

DAL_SUBGROUP& TScriptedHost::AddGroupAddress(int32_t lProjectId, int32_t lMain, int32_t lMiddle, int32_t lSub,
                                             int32_t lSubGroupId, const std::string& strName)
{
    const int32_t lMiddleGroupId = FindOrAddGroupId(lProjectId, lMain, lMiddle);
    return AddSubGroup(lMiddleGroupId, lSubGroupId, lSub, strName);
}

// The middle group a/b of the project, made (with its main group) when missing.
int32_t TScriptedHost::FindOrAddGroupId(int32_t lProjectId, int32_t lMain, int32_t lMiddle)
{
    // 0 stands for "not found", so a main group added by hand needs an id other than 0 to be
    // reused here.
    int32_t lMainGroupId = 0;
    for (const auto& row : MainGroups)
        if (row.lParentId == lProjectId && row.Record.MaingroupNumber == lMain) {
            lMainGroupId = row.lId;
            break;
        }
    if (lMainGroupId == 0) {
        lMainGroupId = 1000 + lMain;
        AddMainGroup(lProjectId, lMainGroupId, lMain);
    }
    for (const auto& row : MiddleGroups)
        if (row.lParentId == lMainGroupId && row.Record.MiddlegroupNumber == lMiddle)
            return row.lId;
    // The factor 8 keeps the ids of different main groups apart while middle numbers stay within 0
    // to 7: 1/7 gives 2000 + 8 + 7 = 2015 and 2/0 gives 2016. Ids given to rows by hand should
    // keep clear of these ranges.
    const int32_t lMiddleGroupId = 2000 + 8 * lMain + lMiddle;
    AddMiddleGroup(lMainGroupId, lMiddleGroupId, lMiddle);
    return lMiddleGroupId;
}

// ---- scripting -------------------------------------------------------------

void TScriptedHost::InjectResult(const std::string& strOperation, size_t dwNthCall, int32_t lResult)
{
    // A second injection for the same operation and number replaces the first. Counting starts at
    // 1, so an entry for call 0 is never reached.
    InjectedByOperation[{strOperation, dwNthCall}] = lResult;
}

void TScriptedHost::InjectAtCall(size_t dwNthCall, int32_t lResult)
{
    InjectedByPosition[dwNthCall] = lResult;
}

std::vector<std::string> TScriptedHost::Trace() const
{
    std::vector<std::string> lines;
    for (const THostCall& call : Calls)
        lines.push_back(call.ToString());
    return lines;
}

std::vector<std::string> TScriptedHost::Trace(const std::string& strOperation) const
{
    std::vector<std::string> lines;
    for (const THostCall& call : Calls)
        if (call.strOperation == strOperation)
            lines.push_back(call.ToString());
    return lines;
}

size_t TScriptedHost::CountCalls(const std::string& strOperation) const
{
    size_t dwCount = 0;
    for (const THostCall& call : Calls)
        dwCount += call.strOperation == strOperation ? 1 : 0;
    return dwCount;
}

size_t TScriptedHost::CountReads() const
{
    size_t dwCount = 0;
    for (const THostCall& call : Calls)
        dwCount += call.strOperation.compare(0, 3, "Dal") == 0 ? 1 : 0;
    // Counts calls, not delivered records, so reads that ended with no record or an injected
    // answer are included.
    return dwCount;
}

void TScriptedHost::ClearCalls()
{
    // Empties only the log. CallCounts and Cursors run on, so after three calls and a ClearCalls
    // the next call is still number 4 for InjectAtCall.
    Calls.clear();
}

std::optional<int32_t> TScriptedHost::BeginCall(THostCall call)
{
    // Counted before anything can answer, so calls answered by OnCall or an injection also use up
    // a number.
    const size_t dwOfOperation = ++CallCounts[call.strOperation];
    // The total over all operations shares the map under the empty name, which no operation here
    // uses.
    const size_t dwPosition = ++CallCounts[std::string()];
    Calls.push_back(std::move(call));
    // The hook gets a reference into Calls, and the code below reads Calls.back() again. The hook
    // must therefore not call the host or clear the log, or the reference dangles and the answer
    // lands in another entry. Returning no value lets the call go on to the injections.
    if (OnCall) {
        std::optional<int32_t> answer = OnCall(Calls.back());
        if (answer)
            return answer;
    }
    // An injection for the operation wins over one for the overall position when both fit the same
    // call.
    auto byOperation = InjectedByOperation.find({Calls.back().strOperation, dwOfOperation});
    if (byOperation != InjectedByOperation.end())
        return byOperation->second;
    auto byPosition = InjectedByPosition.find(dwPosition);
    if (byPosition != InjectedByPosition.end())
        return byPosition->second;
    return std::nullopt;
}

int32_t TScriptedHost::Finish(int32_t lResult)
{
    // Needs the entry that BeginCall has just pushed; on an empty log there would be nothing to
    // write to.
    Calls.back().lResult = lResult;
    return lResult;
}

// Serves one read from a table, with a cursor of the operation's own.
template <class TRecord>
int32_t TScriptedHost::Serve(const char* szOperation, std::deque<THostRow<TRecord>>& table, int32_t mode,
                             int32_t lId, int32_t lParentId, TRecord* pRecord, std::vector<int64_t> args)
{
    // The call is logged before mode and record pointer are checked, so rejected calls show up in
    // the trace too. args serves the log alone; the search uses mode, lId and lParentId.
    THostCall call;
    call.strOperation = szOperation;
    call.Args = std::move(args);
    if (std::optional<int32_t> injected = BeginCall(std::move(call)))
        return Finish(*injected);
    // Comes before the cursor is touched, so a call without a record skips no row.
    if (pRecord == nullptr)
        return Finish(DAL_FAILURE);

    // A read by id ignores lParentId and leaves the cursor alone, so it can be mixed into a
    // running enumeration. If two rows share an id, the one added first is delivered.
    if (mode == DAL_MODE_BY_ID) {
        for (const auto& row : table)
            if (row.lId == lId) {
                *pRecord = row.Record;
                return Finish(DAL_RECORD);
            }
        return Finish(DAL_NO_MORE);
    }
    if (mode != DAL_MODE_FIRST && mode != DAL_MODE_NEXT)
        return Finish(DAL_FAILURE);

    // The cursor belongs to the operation, not to the parent id: starting a second enumeration of
    // the same operation resets the first one. A new entry starts at 0, so DAL_MODE_NEXT without a
    // preceding DAL_MODE_FIRST begins at the first row.
    TCursor& cursor = Cursors[szOperation];
    if (mode == DAL_MODE_FIRST)
        cursor.dwNext = 0;
    // dwNext is a table index and moves past each row examined, matching or not. With rows of
    // parents 1, 2, 1 and a search for 1, the first call delivers row 0 and leaves 1, the next
    // skips row 1, delivers row 2 and leaves 3, and the third answers DAL_NO_MORE. Rows appended
    // during an enumeration are still found, as the size is read anew each time.
    while (cursor.dwNext < table.size()) {
        const auto& row = table[cursor.dwNext++];
        if (row.lParentId == lParentId) {
            *pRecord = row.Record;
            return Finish(DAL_RECORD);
        }
    }
    return Finish(DAL_NO_MORE);
}

// ---- reads -------------------------------------------------------------------

int32_t TScriptedHost::DalGetDeviceData(int32_t mode, int32_t lDeviceId, int32_t a3, int32_t a4, int32_t a5,
                                        int32_t a6, DAL_DEVICE* pRecord)
{
    // DAL_NO_ID matches the parent that AddDevice stores, so an enumeration runs over all devices.
    // a3 to a6 are logged but select nothing.
    return Serve("DalGetDeviceData", Devices, mode, lDeviceId, DAL_NO_ID, pRecord, {mode, lDeviceId, a3, a4, a5, a6});
}

int32_t TScriptedHost::DalGetMaingroupData(int32_t mode, int32_t lId, int32_t lProjectId, DAL_MAINGROUP* pRecord)
{
    return Serve("DalGetMaingroupData", MainGroups, mode, lId, lProjectId, pRecord, {mode, lId, lProjectId});
}

int32_t TScriptedHost::DalGetMiddlegroupData(int32_t mode, int32_t lId, int32_t lMainGroupId,
                                             DAL_MIDDLEGROUP* pRecord)
{
    return Serve("DalGetMiddlegroupData", MiddleGroups, mode, lId, lMainGroupId, pRecord,
                 {mode, lId, lMainGroupId});
}

int32_t TScriptedHost::DalGetSubgroupData(int32_t mode, int32_t lId, int32_t lMiddleGroupId, DAL_SUBGROUP* pRecord)
{
    return Serve("DalGetSubgroupData", SubGroups, mode, lId, lMiddleGroupId, pRecord, {mode, lId, lMiddleGroupId});
}

int32_t TScriptedHost::DalGetDeviceParamData(int32_t mode, int32_t lId, int32_t lDeviceId,
                                             DAL_DEVICE_PARAM* pRecord)
{
    return Serve("DalGetDeviceParamData", DeviceParams, mode, lId, lDeviceId, pRecord, {mode, lId, lDeviceId});
}

int32_t TScriptedHost::DalGetParameterData(int32_t mode, int32_t lParameterId, int32_t a3, int32_t a4,
                                           DAL_PARAMETER* pRecord)
{
    // Works like the device read: AddParameter stores no real parent, so a3 and a4 only appear in
    // the log.
    return Serve("DalGetParameterData", Parameters, mode, lParameterId, DAL_NO_ID, pRecord,
                 {mode, lParameterId, a3, a4});
}

int32_t TScriptedHost::DalGetCommunicationObjectData(int32_t mode, int32_t lId, int32_t lCommObjectKey, int32_t a4,
                                                     DAL_COMM_OBJECT* pRecord)
{
    return Serve("DalGetCommunicationObjectData", CommObjects, mode, lId, lCommObjectKey, pRecord,
                 {mode, lId, lCommObjectKey, a4});
}

int32_t TScriptedHost::DalGetDeviceObjectData(int32_t mode, int32_t lId, int32_t lDeviceId,
                                              DAL_DEVICE_OBJECT* pRecord)
{
    return Serve("DalGetDeviceObjectData", DeviceObjects, mode, lId, lDeviceId, pRecord, {mode, lId, lDeviceId});
}

int32_t TScriptedHost::DalGetSubgroupToObjectData(int32_t mode, int32_t lId, int32_t a3, int32_t lDeviceObjectId,
                                                  DAL_SUB_TO_OBJECT* pRecord)
{
    // Here the parent is the last number, the device object; a3 is logged but does not narrow the
    // search.
    return Serve("DalGetSubgroupToObjectData", Links, mode, lId, lDeviceObjectId, pRecord,
                 {mode, lId, a3, lDeviceObjectId});
}

// ---- changes and services ----------------------------------------------------

int32_t TScriptedHost::CoCreateGroupAddress(int32_t lProjectId, int16_t wMain, int16_t wMiddle, int16_t wSub,
                                            const std::string& strName, bool b1, bool b2)
{
    // b1 and b2 have no effect on the tables; they are logged as 0 or 1 so that a test can check
    // them.
    THostCall call{"CoCreateGroupAddress", {lProjectId, wMain, wMiddle, wSub, b1, b2}, {strName}};
    if (std::optional<int32_t> injected = BeginCall(std::move(call)))
        return Finish(*injected);
    const int32_t lMiddleGroupId = FindOrAddGroupId(lProjectId, wMain, wMiddle);
    // The address counts as taken when the number exists in this middle group. The same number
    // under another middle group is no conflict.
    for (const auto& row : SubGroups)
        if (row.lParentId == lMiddleGroupId && row.Record.SubgroupNumber == wSub)
            return Finish(DAL_NO_ID);
    // The id is drawn only after the duplicate check, so a refused address uses none up: with the
    // default start, create, refuse, create gives 10000, -1, 10001.
    const int32_t lSubGroupId = lNextCreatedId++;
    AddSubGroup(lMiddleGroupId, lSubGroupId, wSub, strName);
    return Finish(lSubGroupId);
}

int32_t TScriptedHost::CoSetDeviceParameterValueLong(int32_t lDeviceParameterId, int32_t lValue, bool b1, bool b2)
{
    THostCall call{"CoSetDeviceParameterValueLong", {lDeviceParameterId, lValue, b1, b2}, {}};
    if (std::optional<int32_t> injected = BeginCall(std::move(call)))
        return Finish(*injected);
    for (auto& row : DeviceParams)
        if (row.lId == lDeviceParameterId) {
            // Changes the stored row itself, so the next DalGetDeviceParamData delivers the new
            // value. ValueString keeps its old content.
            row.Record.ValueLong = lValue;
            return Finish(1);
        }
    return Finish(0);
}

int32_t TScriptedHost::CoSetDeviceParameterValueString(int32_t lDeviceParameterId, const std::string& strValue,
                                                       bool b1, bool b2)
{
    // The value is a text and so is logged after the flags, although it is the second argument:
    // (501, 1, 0, "on").
    THostCall call{"CoSetDeviceParameterValueString", {lDeviceParameterId, b1, b2}, {strValue}};
    if (std::optional<int32_t> injected = BeginCall(std::move(call)))
        return Finish(*injected);
    // An injected answer has returned by now, so a scripted failure leaves the stored text as it
    // was.
    for (auto& row : DeviceParams)
        if (row.lId == lDeviceParameterId) {
            EtsSetRecordText(row.Record.ValueString, strValue);
            return Finish(1);
        }
    return Finish(0);
}

int32_t TScriptedHost::CoMeterSetText(void* hMeterWnd, const char* szText)
{
    return MeterText("CoMeterSetText", hMeterWnd, szText);
}

int32_t TScriptedHost::CoMeterSetText1(void* hMeterWnd, const char* szText)
{
    return MeterText("CoMeterSetText1", hMeterWnd, szText);
}

int32_t TScriptedHost::CoMeterSetText2(void* hMeterWnd, const char* szText)
{
    return MeterText("CoMeterSetText2", hMeterWnd, szText);
}

// One meter line: logged with the window as its address; answers 1.
int32_t TScriptedHost::MeterText(const char* szOperation, void* hMeterWnd, const char* szText)
{
    // A null text is logged as "", since a std::string must not be built from a null pointer. The
    // window handle is never used as a window, so any pointer value will do.
    THostCall call{szOperation, {static_cast<int64_t>(reinterpret_cast<intptr_t>(hMeterWnd))}, {szText ? szText : ""}};
    if (std::optional<int32_t> injected = BeginCall(std::move(call)))
        return Finish(*injected);
    return Finish(1);
}

void TScriptedHost::GetEtsInfo(tagETSINFO* pEtsInfo)
{
    // The operation returns nothing, so a scripted answer is dropped and the log shows 0. The call
    // still counts towards the injection positions, and it is logged even when pEtsInfo is null.
    BeginCall(THostCall{"GetEtsInfo", {}, {}});
    Finish(0);
    if (pEtsInfo == nullptr)
        return;
    std::memset(pEtsInfo, 0, sizeof(*pEtsInfo));
    pEtsInfo->dwSize = sizeof(*pEtsInfo);
    // The three pointers lead into this host's own strings: they hold only while the host lives
    // and the strings are not changed.
    pEtsInfo->szVersion = strEtsVersion.c_str();
    pEtsInfo->szName = strEtsName.c_str();
    pEtsInfo->szPath = strEtsPath.c_str();
}

bool TScriptedHost::ProfileRead(const std::string& strSection, const std::string& strKey,
                                const std::string& strDefault, std::string& strValue)
{
    // The default is only logged. An injected answer leaves strValue untouched, even when it makes
    // the call return true.
    if (std::optional<int32_t> injected = BeginCall(THostCall{"ProfileRead", {}, {strSection, strKey, strDefault}}))
        return Finish(*injected) != 0;
    auto found = Profile.find({strSection, strKey});
    // For a missing key strValue keeps what the caller had in it; strDefault is not copied there.
    if (found == Profile.end())
        return Finish(0) != 0;
    strValue = found->second;
    return Finish(1) != 0;
}

bool TScriptedHost::ProfileWrite(const std::string& strSection, const std::string& strKey,
                                 const std::string& strValue)
{
    if (std::optional<int32_t> injected = BeginCall(THostCall{"ProfileWrite", {}, {strSection, strKey, strValue}}))
        return Finish(*injected) != 0;
    // Overwrites an existing value, and a later ProfileRead of the same section and key finds it.
    // An injected answer returns earlier and stores nothing.
    Profile[{strSection, strKey}] = strValue;
    return Finish(1) != 0;
}
