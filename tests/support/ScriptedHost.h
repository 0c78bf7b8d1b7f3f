// TScriptedHost: a TEts2Cdi that plays the host from tables, for tests.
//
// Fill the tables with the Add... builders (each returns the stored record
// for further tweaking; the reference stays valid, the tables are deques),
// hand the host to the library, then check what the library asked:
//
//   TScriptedHost host;
//   host.AddDevice(7, 1);                    // device 7 in project 1
//   host.AddMainGroup(1, 100, 3, "Lights");  // project 1, id 100, number 3
//   host.InjectResult("DalGetMaingroupData", 2, 9);  // 2nd call answers 9
//   ... run the library ...
//   EXPECT_EQ(host.Trace(), (std::vector<std::string>{
//       "DalGetDeviceData(3, 7, -1, -1, -1, -1) -> 0", ...}));
//
// Reads follow the host scheme: mode 1 starts the operation's own cursor at
// the first row whose parent id matches, mode 2 goes on from there, mode 3
// finds a row by its own id; 0 record filled, 4 no (more) records. A record is
// written only with result 0. Every call is logged in order with its
// arguments (record pointers left out) and the answer it got.
//
// Injection: InjectResult(operation, n, result) makes the n-th call (1-based)
// of that operation answer result; InjectAtCall(n, result) does the same for
// the n-th call of any operation; OnCall sees every call first and can answer
// it itself. An injected answer fills no record and moves no cursor.
//
// The changes act like a host: CoCreateGroupAddress adds the main, middle and
// sub group rows it needs and answers the new sub group's id (-1 when the
// address exists); CoSet... update the device parameter row (0 for an unknown
// id); the profile lives in a map (a missing key reads as false).
#ifndef VARNOKEXT_TESTS_SUPPORT_SCRIPTEDHOST_H
#define VARNOKEXT_TESTS_SUPPORT_SCRIPTEDHOST_H

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Ets2Cdi.h"

struct THostCall {
    std::string strOperation;
    std::vector<int64_t> Args;      // numbers and flags in argument order; meter window as its address
    std::vector<std::string> Texts; // text arguments in argument order
    int64_t lResult = 0;            // the answer (bools as 0/1; 0 for void operations)

    // "DalGetSubgroupData(3, 17, 4) -> 0"; texts stand quoted where they were.
    std::string ToString() const;
};

// One row of a host table: the record with the ids the host keeps beside it.
template <class TRecord>
struct THostRow {
    int32_t lParentId; // id of the set it belongs to (project, group, device, key, device object)
    int32_t lId;       // its own id, for mode 3
    TRecord Record;
};

class TScriptedHost : public TEts2Cdi {
public:
    TScriptedHost();

    // ---- tables --------------------------------------------------------
    std::deque<THostRow<DAL_DEVICE>> Devices;
    std::deque<THostRow<DAL_MAINGROUP>> MainGroups;
    std::deque<THostRow<DAL_MIDDLEGROUP>> MiddleGroups;
    std::deque<THostRow<DAL_SUBGROUP>> SubGroups;
    std::deque<THostRow<DAL_DEVICE_PARAM>> DeviceParams;
    std::deque<THostRow<DAL_PARAMETER>> Parameters;
    std::deque<THostRow<DAL_COMM_OBJECT>> CommObjects;
    std::deque<THostRow<DAL_DEVICE_OBJECT>> DeviceObjects;
    std::deque<THostRow<DAL_SUB_TO_OBJECT>> Links;

    DAL_DEVICE& AddDevice(int32_t lDeviceId, int32_t lProjectId, const std::string& strName = "");
    DAL_MAINGROUP& AddMainGroup(int32_t lProjectId, int32_t lMainGroupId, int32_t lNumber,
                                const std::string& strName = "");
    DAL_MIDDLEGROUP& AddMiddleGroup(int32_t lMainGroupId, int32_t lMiddleGroupId, int32_t lNumber,
                                    const std::string& strName = "");
    DAL_SUBGROUP& AddSubGroup(int32_t lMiddleGroupId, int32_t lSubGroupId, int32_t lNumber,
                              const std::string& strName = "");
    DAL_DEVICE_PARAM& AddDeviceParam(int32_t lDeviceId, int32_t lDeviceParameterId, int32_t lParameterId,
                                     int32_t lValueLong, const std::string& strValueString = "");
    DAL_PARAMETER& AddParameter(int32_t lParameterId, int16_t wNumber, const std::string& strName,
                                int32_t lCommObjectKey);
    DAL_COMM_OBJECT& AddCommObject(int32_t lCommObjectKey, int32_t lCommObjectId, int32_t lParameterValue,
                                   uint8_t bObjectNumber, const std::string& strName = "");
    DAL_DEVICE_OBJECT& AddDeviceObject(int32_t lDeviceId, int32_t lDeviceObjectId, int32_t lCommObjectId,
                                       int16_t wObjectNumber, uint16_t wObjectFlag = 0);
    DAL_SUB_TO_OBJECT& AddLink(int32_t lDeviceObjectId, int32_t lSubGroupId, uint16_t wLinkFlag);

    // A whole group address a/b/c in one call, making missing main and middle
    // groups (ids: main 1000 + a, middle 2000 + 8a + b). Returns the sub group.
    DAL_SUBGROUP& AddGroupAddress(int32_t lProjectId, int32_t lMain, int32_t lMiddle, int32_t lSub,
                                  int32_t lSubGroupId, const std::string& strName = "");

    // ---- host information and profile ----------------------------------
    std::string strEtsVersion = "1.0";
    std::string strEtsName = "Project";
    std::string strEtsPath;
    std::map<std::pair<std::string, std::string>, std::string> Profile;

    // ---- scripting -------------------------------------------------------
    void InjectResult(const std::string& strOperation, size_t dwNthCall, int32_t lResult);
    void InjectAtCall(size_t dwNthCall, int32_t lResult);
    // Sees every call first (arguments filled, result not yet); an answer it
    // returns is taken as the result and nothing else happens.
    std::function<std::optional<int32_t>(const THostCall& call)> OnCall;
    // The id CoCreateGroupAddress gives to the next group it makes.
    int32_t lNextCreatedId = 10000;

    // ---- what was asked -----------------------------------------------
    std::vector<THostCall> Calls;
    std::vector<std::string> Trace() const;                      // every call as ToString()
    std::vector<std::string> Trace(const std::string& strOperation) const;
    size_t CountCalls(const std::string& strOperation) const;
    size_t CountReads() const;                                    // calls of Dal... operations
    void ClearCalls();

    // ---- TEts2Cdi ------------------------------------------------------
    int32_t DalGetDeviceData(int32_t mode, int32_t lDeviceId, int32_t a3, int32_t a4, int32_t a5, int32_t a6,
                             DAL_DEVICE* pRecord) override;
    int32_t DalGetMaingroupData(int32_t mode, int32_t lId, int32_t lProjectId, DAL_MAINGROUP* pRecord) override;
    int32_t DalGetMiddlegroupData(int32_t mode, int32_t lId, int32_t lMainGroupId,
                                  DAL_MIDDLEGROUP* pRecord) override;
    int32_t DalGetSubgroupData(int32_t mode, int32_t lId, int32_t lMiddleGroupId, DAL_SUBGROUP* pRecord) override;
    int32_t DalGetDeviceParamData(int32_t mode, int32_t lId, int32_t lDeviceId, DAL_DEVICE_PARAM* pRecord) override;
    int32_t DalGetParameterData(int32_t mode, int32_t lParameterId, int32_t a3, int32_t a4,
                                DAL_PARAMETER* pRecord) override;
    int32_t DalGetCommunicationObjectData(int32_t mode, int32_t lId, int32_t lCommObjectKey, int32_t a4,
                                          DAL_COMM_OBJECT* pRecord) override;
    int32_t DalGetDeviceObjectData(int32_t mode, int32_t lId, int32_t lDeviceId,
                                   DAL_DEVICE_OBJECT* pRecord) override;
    int32_t DalGetSubgroupToObjectData(int32_t mode, int32_t lId, int32_t a3, int32_t lDeviceObjectId,
                                       DAL_SUB_TO_OBJECT* pRecord) override;
    int32_t CoCreateGroupAddress(int32_t lProjectId, int16_t wMain, int16_t wMiddle, int16_t wSub,
                                 const std::string& strName, bool b1, bool b2) override;
    int32_t CoSetDeviceParameterValueLong(int32_t lDeviceParameterId, int32_t lValue, bool b1, bool b2) override;
    int32_t CoSetDeviceParameterValueString(int32_t lDeviceParameterId, const std::string& strValue, bool b1,
                                            bool b2) override;
    int32_t CoMeterSetText(void* hMeterWnd, const char* szText) override;
    int32_t CoMeterSetText1(void* hMeterWnd, const char* szText) override;
    int32_t CoMeterSetText2(void* hMeterWnd, const char* szText) override;
    void GetEtsInfo(tagETSINFO* pEtsInfo) override;
    bool ProfileRead(const std::string& strSection, const std::string& strKey, const std::string& strDefault,
                     std::string& strValue) override;
    bool ProfileWrite(const std::string& strSection, const std::string& strKey,
                      const std::string& strValue) override;

private:
    struct TCursor {
        size_t dwNext = 0;
    };

    // Logs the call and answers an injected result if there is one.
    std::optional<int32_t> BeginCall(THostCall call);
    int32_t Finish(int32_t lResult);
    template <class TRecord>
    int32_t Serve(const char* szOperation, std::deque<THostRow<TRecord>>& table, int32_t mode, int32_t lId,
                  int32_t lParentId, TRecord* pRecord, std::vector<int64_t> args);
    int32_t MeterText(const char* szOperation, void* hMeterWnd, const char* szText);
    int32_t FindOrAddGroupId(int32_t lProjectId, int32_t lMain, int32_t lMiddle);

    std::map<std::string, TCursor> Cursors;
    std::map<std::string, size_t> CallCounts;
    std::map<std::pair<std::string, size_t>, int32_t> InjectedByOperation;
    std::map<size_t, int32_t> InjectedByPosition;
};

#endif
