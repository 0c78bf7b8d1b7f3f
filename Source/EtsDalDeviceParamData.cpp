/*
 * Collects one device's parameter records through EtsEnumerate; the device id goes straight into
 * the fetch callback.
 */
#include "EtsDalDeviceParamData.h"

#include "EtsDalEnumerate.h"
#include "EtsReport.h"

TEtsDalDeviceParamData::TEtsDalDeviceParamData(TEts2Cdi* pEts2Cdi) : pEts2Cdi(pEts2Cdi) {}

uint32_t TEtsDalDeviceParamData::Einlesen(int32_t lDeviceId)
{
    const int32_t lResult = EtsEnumerate<DAL_DEVICE_PARAM>(
        [this, lDeviceId](int32_t mode, DAL_DEVICE_PARAM* pRecord) {
            return pEts2Cdi->DalGetDeviceParamData(mode, DAL_NO_ID, lDeviceId, pRecord);
        },
        [this](const DAL_DEVICE_PARAM& record) {
            vDalDeviceParam.push_back(record);
            return true;
        });
    // Checked after the storing, so a failed enumeration can leave a partial list behind the
    // exception.
    if (lResult != DAL_NO_MORE)
        ETS_RAISE("DalDeviceParamDataEinlesen()");
    return static_cast<uint32_t>(vDalDeviceParam.size());
}
