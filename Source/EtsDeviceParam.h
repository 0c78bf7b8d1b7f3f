// TEtsDeviceParam: the device-parameter class other modules use.
//
// Derives publicly from TEtsDeviceParamBasis and adds no data: it owns what
// the base owns (both lists) and releases them in the base's destructor. Its
// operations forward to the base's, so results, boxes and pointer validity
// are the base's (EtsDeviceParamBasis.h). Values here are numbers; texts are
// reached through the base's Get and Set.
#ifndef VARNOKEXT_SOURCE_ETSDEVICEPARAM_H
#define VARNOKEXT_SOURCE_ETSDEVICEPARAM_H

#include <cstdint>
#include <list>
#include <string>

#include "EtsDeviceParamBasis.h"
#include "VarnokExtExport.h"

class VARNOKEXT_API TEtsDeviceParam : public TEtsDeviceParamBasis {
public:
    // Stores both arguments (the base's constructor); reads nothing.
    TEtsDeviceParam(TEts2Cdi* pEts2Cdi, int32_t lDeviceId);

    // Set(number or name, value): 0, 1 not found, 2 refused by the host.
    uint8_t SetDeviceParamData(int16_t wParameterNumber, int32_t lValue);
    uint8_t SetDeviceParamData(std::string strName, int32_t lValue);
    // Set, then on 0 the result of GetObjects (appending to Objects); any
    // other Set result is returned at once and Objects stays untouched.
    uint8_t SetDeviceParamData(int16_t wParameterNumber, int32_t lValue, std::list<tagDAL_OBJECT_INFO>& Objects);
    uint8_t SetDeviceParamData(std::string strName, int32_t lValue, std::list<tagDAL_OBJECT_INFO>& Objects);

    // Get(number or name, value): 0, or 1 not found (value untouched).
    uint8_t GetDeviceParamData(int16_t wParameterNumber, int32_t& lValue);
    uint8_t GetDeviceParamData(std::string strName, int32_t& lValue);
    // Get, then on 0 the result of GetObjects; a 1 from Get is returned at
    // once and Objects stays untouched.
    uint8_t GetDeviceParamData(int16_t wParameterNumber, int32_t& lValue, std::list<tagDAL_OBJECT_INFO>& Objects);
    uint8_t GetDeviceParamData(std::string strName, int32_t& lValue, std::list<tagDAL_OBJECT_INFO>& Objects);

    // The base's GetMaxObjectNumber and GetDalDeviceObject.
    int16_t GetMaxObjectNumber();
    DAL_DEVICE_OBJECT* GetDalDeviceObject(int16_t wObjectNumber);
};

#endif
