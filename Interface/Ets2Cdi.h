// TEts2Cdi: the host interface, the library's only way into the host.
//
// The caller creates the instance and hands it to each library constructor;
// the library keeps the pointer and never owns it. Every operation is virtual
// so that a host (the real one, the project-database host, a test double)
// overrides what it serves. The base class fails every call:
//   reads           -> 1 (a failure)
//   CoCreateGroupAddress -> -1
//   CoSet...        -> 0 (refused)
//   CoMeterSetText* -> 0
//   Profile*        -> false
//   GetEtsInfo      -> a zeroed record (all three strings null)
//
// Read scheme: mode 1 first record of the set named by the parent id (own id
// -1), mode 2 next record with the same arguments, mode 3 one record by its
// own id. Results: 0 record filled, 4 no (more) records, 5 failure without a
// message in the device classes, anything else a failure. DalProtocol.h
// names these values.
#ifndef VARNOKEXT_INTERFACE_ETS2CDI_H
#define VARNOKEXT_INTERFACE_ETS2CDI_H

#include <cstdint>
#include <cstring>
#include <string>

#include "DalProtocol.h"
#include "DalRecords.h"

class TEts2Cdi {
public:
    virtual ~TEts2Cdi() = default;

    // reads: mode 1 first, 2 next, 3 by id; 0 record, 4 no more, 5 silent failure
    virtual int32_t DalGetDeviceData(int32_t /*mode*/, int32_t /*lDeviceId*/, int32_t, int32_t, int32_t, int32_t,
                                     DAL_DEVICE*) { return DAL_FAILURE; }
    virtual int32_t DalGetMaingroupData(int32_t /*mode*/, int32_t /*lId*/, int32_t /*lProjectId*/, DAL_MAINGROUP*)
    {
        return DAL_FAILURE;
    }
    virtual int32_t DalGetMiddlegroupData(int32_t /*mode*/, int32_t /*lId*/, int32_t /*lMainGroupId*/,
                                          DAL_MIDDLEGROUP*) { return DAL_FAILURE; }
    virtual int32_t DalGetSubgroupData(int32_t /*mode*/, int32_t /*lId*/, int32_t /*lMiddleGroupId*/, DAL_SUBGROUP*)
    {
        return DAL_FAILURE;
    }
    virtual int32_t DalGetDeviceParamData(int32_t /*mode*/, int32_t /*lId*/, int32_t /*lDeviceId*/,
                                          DAL_DEVICE_PARAM*) { return DAL_FAILURE; }
    virtual int32_t DalGetParameterData(int32_t /*mode*/, int32_t /*lParameterId*/, int32_t, int32_t,
                                        DAL_PARAMETER*) { return DAL_FAILURE; }
    virtual int32_t DalGetCommunicationObjectData(int32_t /*mode*/, int32_t /*lId*/, int32_t /*lCommObjectKey*/,
                                                  int32_t, DAL_COMM_OBJECT*) { return DAL_FAILURE; }
    virtual int32_t DalGetDeviceObjectData(int32_t /*mode*/, int32_t /*lId*/, int32_t /*lDeviceId*/,
                                           DAL_DEVICE_OBJECT*) { return DAL_FAILURE; }
    virtual int32_t DalGetSubgroupToObjectData(int32_t /*mode*/, int32_t /*lId*/, int32_t,
                                               int32_t /*lDeviceObjectId*/, DAL_SUB_TO_OBJECT*) { return DAL_FAILURE; }

    // changes and services
    virtual int32_t CoCreateGroupAddress(int32_t /*lProjectId*/, int16_t /*wMain*/, int16_t /*wMiddle*/,
                                         int16_t /*wSub*/, const std::string& /*strName*/, bool, bool)
    {
        return DAL_NO_ID;
    }
    virtual int32_t CoSetDeviceParameterValueLong(int32_t /*lDeviceParameterId*/, int32_t /*lValue*/, bool, bool)
    {
        return 0;
    }
    virtual int32_t CoSetDeviceParameterValueString(int32_t /*lDeviceParameterId*/,
                                                    const std::string& /*strValue*/, bool, bool) { return 0; }
    virtual int32_t CoMeterSetText(void* /*hMeterWnd*/, const char* /*szText*/) { return 0; }
    virtual int32_t CoMeterSetText1(void* /*hMeterWnd*/, const char* /*szText*/) { return 0; }
    virtual int32_t CoMeterSetText2(void* /*hMeterWnd*/, const char* /*szText*/) { return 0; }
    virtual void GetEtsInfo(tagETSINFO* pEtsInfo)
    {
        if (pEtsInfo)
            std::memset(pEtsInfo, 0, sizeof(*pEtsInfo));
    }
    virtual bool ProfileRead(const std::string& /*strSection*/, const std::string& /*strKey*/,
                             const std::string& /*strDefault*/, std::string& /*strValue*/) { return false; }
    virtual bool ProfileWrite(const std::string& /*strSection*/, const std::string& /*strKey*/,
                              const std::string& /*strValue*/) { return false; }
};

#endif
