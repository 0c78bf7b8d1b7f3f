#include "EtsDalDeviceObjectData.h"

#include "EtsReport.h"

TEtsDalDeviceObjectData::TEtsDalDeviceObjectData(TEts2Cdi* pEts2Cdi, int32_t lDeviceId)
    : pEts2Cdi(pEts2Cdi), lDeviceId(lDeviceId)
{
}

uint32_t TEtsDalDeviceObjectData::Einlesen(int32_t lDeviceId)
{
    if (lDeviceId != 0)
        this->lDeviceId = lDeviceId;
    if (this->lDeviceId == 0)
        ETS_RAISE("TEtsDalDeviceObjectData::Einlesen(lDeviceId==NULL)");

    DAL_DEVICE_OBJECT DalDeviceObject{};
    int32_t lResult = pEts2Cdi->DalGetDeviceObjectData(1, -1, this->lDeviceId, &DalDeviceObject);
    for (; lResult == 0; lResult = pEts2Cdi->DalGetDeviceObjectData(2, -1, this->lDeviceId, &DalDeviceObject))
        vDalDeviceObject.push_back(DalDeviceObject);
    if (lResult != 4)
        ETS_RAISE("TEtsDalDeviceObjectData::Einlesen()");
    return static_cast<uint32_t>(vDalDeviceObject.size());
}
