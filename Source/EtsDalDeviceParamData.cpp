#include "EtsDalDeviceParamData.h"

#include "EtsReport.h"

TEtsDalDeviceParamData::TEtsDalDeviceParamData(TEts2Cdi* pEts2Cdi) : pEts2Cdi(pEts2Cdi) {}

uint32_t TEtsDalDeviceParamData::Einlesen(int32_t lDeviceId)
{
    DAL_DEVICE_PARAM DalDeviceParam{};
    int32_t lResult = pEts2Cdi->DalGetDeviceParamData(1, -1, lDeviceId, &DalDeviceParam);
    for (; lResult == 0; lResult = pEts2Cdi->DalGetDeviceParamData(2, -1, lDeviceId, &DalDeviceParam))
        vDalDeviceParam.push_back(DalDeviceParam);
    if (lResult != 4)
        ETS_RAISE("DalDeviceParamDataEinlesen()");
    return static_cast<uint32_t>(vDalDeviceParam.size());
}
