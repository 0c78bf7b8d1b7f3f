// TFuzzedHost: a TEts2Cdi whose every answer comes from the fuzzer's bytes.
//
// Each read takes one byte that picks its answer: 4 (no more records), 5
// (silent failure), 1 (a failure), an arbitrary 32-bit result, or most often
// 0 with the record filled from the bytes that follow (TFuzzInput::Fill; the
// record's other bytes zero). Once the bytes run out every read answers 4,
// so every enumeration ends. CoCreateGroupAddress answers a fuzzed id or -1,
// the two CoSet... 0 or 1; the services keep the base class's answers.
#ifndef VARNOKEXT_FUZZ_FUZZEDHOST_H
#define VARNOKEXT_FUZZ_FUZZEDHOST_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "Ets2Cdi.h"
#include "FuzzInput.h"

class TFuzzedHost : public TEts2Cdi {
public:
    explicit TFuzzedHost(TFuzzInput& Input);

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

private:
    // The answer of one read, filling pRecord (dwSize bytes) when it is 0.
    int32_t Answer(void* pRecord, size_t dwSize);

    TFuzzInput& Input;
};

#endif
