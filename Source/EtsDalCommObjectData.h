// TEtsDalCommObjectData: a plain copy of the communication objects of the
// selected device objects of a device-object snapshot.
//
// Einlesen walks a filled TEtsDalDeviceObjectData and, for every device object
// whose ObjectFlag is nonzero, reads the one DAL_COMM_OBJECT it instantiates
// and appends a whole copy to vDalCommObject. The object owns the copies; it
// neither owns the host interface nor keeps a pointer to the snapshot it read.
// Failures raise Exception with a location message; records appended before
// the failure stay.
#ifndef VARNOKEXT_SOURCE_ETSDALCOMMOBJECTDATA_H
#define VARNOKEXT_SOURCE_ETSDALCOMMOBJECTDATA_H

#include <cstdint>
#include <vector>

#include "DalRecords.h"
#include "Ets2Cdi.h"
#include "EtsDalDeviceObjectData.h"
#include "VarnokExtExport.h"

class VARNOKEXT_API TEtsDalCommObjectData {
public:
    // Stores the host interface (not owned, must not be null when Einlesen
    // reads); the sequence starts empty. Calls no host operation.
    explicit TEtsDalCommObjectData(TEts2Cdi* pEts2Cdi);

    // lDeviceId is not used. For each device object that pDeviceObjectData
    // (not null) holds when the call starts, in order: skipped when its
    // ObjectFlag is 0, else its communication object is read by id
    // (CommObjectId) and appended. Never clears first.
    // Success: the number of records held now, earlier ones included.
    // Failure: a read by id answering anything but 0 (also 4): Exception with
    // the location message on "TEtsDalCommObjectData::Einlesen()"; the
    // records read before stay, the later device objects are not read.
    uint32_t Einlesen(int32_t lDeviceId, TEtsDalDeviceObjectData* pDeviceObjectData);

    TEts2Cdi* pEts2Cdi;
    std::vector<DAL_COMM_OBJECT> vDalCommObject;
};

#endif
