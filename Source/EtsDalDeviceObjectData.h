// TEtsDalDeviceObjectData: a plain copy of a device's device-object records.
//
// Einlesen enumerates the host's DAL_DEVICE_OBJECT records of the device and
// appends a whole copy of each to vDalDeviceObject, in host order, for the
// caller (and TEtsDalCommObjectData) to read directly. The object owns the
// copies; it never owns the host interface. Failures raise Exception with a
// location message; records appended before the failure stay.
#ifndef VARNOKEXT_SOURCE_ETSDALDEVICEOBJECTDATA_H
#define VARNOKEXT_SOURCE_ETSDALDEVICEOBJECTDATA_H

#include <cstdint>
#include <vector>

#include "DalRecords.h"
#include "Ets2Cdi.h"
#include "VarnokExtExport.h"

class VARNOKEXT_API TEtsDalDeviceObjectData {
public:
    // Stores the host interface (not owned, must not be null when Einlesen
    // runs) and the device id (0: none yet); the sequence starts empty. Calls
    // no host operation.
    TEtsDalDeviceObjectData(TEts2Cdi* pEts2Cdi, int32_t lDeviceId);

    // A nonzero lDeviceId is stored into the member first; 0 keeps the stored
    // one. Appends that device's device-object records; never clears first.
    // Success (the enumeration ends with 4): the number of records held now,
    // earlier ones included.
    // Failure: still no device id: Exception with the location message on
    // "TEtsDalDeviceObjectData::Einlesen(lDeviceId==NULL)", no host call;
    // any other final host result: Exception on
    // "TEtsDalDeviceObjectData::Einlesen()", the records read before stay.
    uint32_t Einlesen(int32_t lDeviceId);

    TEts2Cdi* pEts2Cdi;
    int32_t lDeviceId;
    std::vector<DAL_DEVICE_OBJECT> vDalDeviceObject;
};

#endif
