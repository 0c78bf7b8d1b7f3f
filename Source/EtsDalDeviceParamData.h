// TEtsDalDeviceParamData: a plain copy of a device's parameter records.
//
// Einlesen enumerates the host's DAL_DEVICE_PARAM records of one device and
// appends a whole copy of each to vDalDeviceParam, in host order, for the
// caller to read directly. The object owns the copies; it never owns the host
// interface. Failures raise Exception with a location message; records
// appended before the failure stay.
#ifndef VARNOKEXT_SOURCE_ETSDALDEVICEPARAMDATA_H
#define VARNOKEXT_SOURCE_ETSDALDEVICEPARAMDATA_H

#include <cstdint>
#include <vector>

#include "DalRecords.h"
#include "Ets2Cdi.h"
#include "VarnokExtExport.h"

class VARNOKEXT_API TEtsDalDeviceParamData {
public:
    // Stores the host interface (not owned, must not be null when Einlesen
    // runs); the sequence starts empty. Calls no host operation.
    explicit TEtsDalDeviceParamData(TEts2Cdi* pEts2Cdi);

    // Appends the parameter records of device lDeviceId (passed to the host as
    // given, also 0; not stored). Never clears the sequence first.
    // Success (the enumeration ends with 4): the number of records held now,
    // earlier ones included.
    // Failure (any other final result): Exception with the location message
    // on "DalDeviceParamDataEinlesen()"; the records read before stay.
    uint32_t Einlesen(int32_t lDeviceId);

    TEts2Cdi* pEts2Cdi;
    std::vector<DAL_DEVICE_PARAM> vDalDeviceParam;
};

#endif
