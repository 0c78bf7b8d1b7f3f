/*
 * Collects one device's object records through EtsEnumerate, which gets one callback to fetch a
 * record and one to store it.
 */
#include "EtsDalDeviceObjectData.h"

#include "EtsDalEnumerate.h"
#include "EtsReport.h"

TEtsDalDeviceObjectData::TEtsDalDeviceObjectData(TEts2Cdi* pEts2Cdi, int32_t lDeviceId)
    : pEts2Cdi(pEts2Cdi), lDeviceId(lDeviceId)
{
}

uint32_t TEtsDalDeviceObjectData::Einlesen(int32_t lDeviceId)
{
    // The parameter hides the member of the same name, hence this->. The fetch callback reads the
    // member, so it must be set before the enumeration.
    if (lDeviceId != 0)
        this->lDeviceId = lDeviceId;
    if (this->lDeviceId == 0)
        ETS_RAISE("TEtsDalDeviceObjectData::Einlesen(lDeviceId==NULL)");

    const int32_t lResult = EtsEnumerate<DAL_DEVICE_OBJECT>(
        [this](int32_t mode, DAL_DEVICE_OBJECT* pRecord) {
            return pEts2Cdi->DalGetDeviceObjectData(mode, DAL_NO_ID, this->lDeviceId, pRecord);
        },
        [this](const DAL_DEVICE_OBJECT& record) {
            vDalDeviceObject.push_back(record);
            return true;
        });
    if (lResult != DAL_NO_MORE)
        ETS_RAISE("TEtsDalDeviceObjectData::Einlesen()");
    return static_cast<uint32_t>(vDalDeviceObject.size());
}
