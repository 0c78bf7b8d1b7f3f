/*
 * Offers numeric get and set of a device's parameters by number or by name and passes each call to
 * the base class. The forms with an Objects list do the value step first and collect the matching
 * objects only when it returned ETS_DB_OK.
 */
#include "EtsDeviceParam.h"

#include <utility>

TEtsDeviceParam::TEtsDeviceParam(TEts2Cdi* pEts2Cdi, int32_t lDeviceId) : TEtsDeviceParamBasis(pEts2Cdi, lDeviceId)
{
}

uint8_t TEtsDeviceParam::SetDeviceParamData(int16_t wParameterNumber, int32_t lValue)
{
    return Set(wParameterNumber, lValue);
}

uint8_t TEtsDeviceParam::SetDeviceParamData(std::string strName, int32_t lValue)
{
    return Set(std::move(strName), lValue);
}

uint8_t TEtsDeviceParam::SetDeviceParamData(int16_t wParameterNumber, int32_t lValue,
                                            std::list<tagDAL_OBJECT_INFO>& Objects)
{
    // Set has to run first: GetObjects compares against the entry's ValueLong, which Set has just
    // updated. In the other order the list would hold the objects of the old value.
    const uint8_t bResult = Set(wParameterNumber, lValue);
    return bResult != ETS_DB_OK ? bResult : GetObjects(wParameterNumber, Objects);
}

uint8_t TEtsDeviceParam::SetDeviceParamData(std::string strName, int32_t lValue, std::list<tagDAL_OBJECT_INFO>& Objects)
{
    // The name is copied here, not moved, because GetObjects needs it again below.
    const uint8_t bResult = Set(strName, lValue);
    return bResult != ETS_DB_OK ? bResult : GetObjects(std::move(strName), Objects);
}

uint8_t TEtsDeviceParam::GetDeviceParamData(int16_t wParameterNumber, int32_t& lValue)
{
    return Get(wParameterNumber, lValue);
}

uint8_t TEtsDeviceParam::GetDeviceParamData(std::string strName, int32_t& lValue)
{
    return Get(std::move(strName), lValue);
}

uint8_t TEtsDeviceParam::GetDeviceParamData(int16_t wParameterNumber, int32_t& lValue,
                                            std::list<tagDAL_OBJECT_INFO>& Objects)
{
    const uint8_t bResult = Get(wParameterNumber, lValue);
    return bResult != ETS_DB_OK ? bResult : GetObjects(wParameterNumber, Objects);
}

uint8_t TEtsDeviceParam::GetDeviceParamData(std::string strName, int32_t& lValue,
                                            std::list<tagDAL_OBJECT_INFO>& Objects)
{
    const uint8_t bResult = Get(strName, lValue);
    return bResult != ETS_DB_OK ? bResult : GetObjects(std::move(strName), Objects);
}

int16_t TEtsDeviceParam::GetMaxObjectNumber()
{
    // The class name is needed: this method hides the base's one, so an unqualified call would
    // recurse without end.
    return TEtsDeviceParamBasis::GetMaxObjectNumber();
}

DAL_DEVICE_OBJECT* TEtsDeviceParam::GetDalDeviceObject(int16_t wObjectNumber)
{
    return TEtsDeviceParamBasis::GetDalDeviceObject(wObjectNumber);
}
