/*
 * Follows each selected device object to its communication object and stores a copy. Skipped
 * objects leave no gap, so positions in the two vectors differ: flags 1, 0, 3 on a first call give
 * two records, the second belonging to the third device object.
 */
#include "EtsDalCommObjectData.h"

#include "DalProtocol.h"
#include "EtsReport.h"

TEtsDalCommObjectData::TEtsDalCommObjectData(TEts2Cdi* pEts2Cdi) : pEts2Cdi(pEts2Cdi) {}

uint32_t TEtsDalCommObjectData::Einlesen(int32_t /*lDeviceId*/, TEtsDalDeviceObjectData* pDeviceObjectData)
{
    const std::vector<DAL_DEVICE_OBJECT>& vDeviceObject = pDeviceObjectData->vDalDeviceObject;
    const size_t dwDeviceObjectAnzahl = vDeviceObject.size();
    // One buffer serves all reads; push_back copies it before the next read overwrites it.
    DAL_COMM_OBJECT DalCommObject = DalZeroRecord<DAL_COMM_OBJECT>();
    for (size_t i = 0; i < dwDeviceObjectAnzahl; ++i) {
        const uint16_t wObjectFlag = vDeviceObject[i].ObjectFlag;
        if (wObjectFlag == 0)
            continue;
        const int32_t lCommObjectId = vDeviceObject[i].CommObjectId;
        if (pEts2Cdi->DalGetCommunicationObjectData(DAL_MODE_BY_ID, lCommObjectId, DAL_NO_ID, DAL_NO_ID,
                                                &DalCommObject) != DAL_RECORD)
            ETS_RAISE("TEtsDalCommObjectData::Einlesen()");
        vDalCommObject.push_back(DalCommObject);
    }
    return static_cast<uint32_t>(vDalCommObject.size());
}
