/*
 * Answers every database read through Answer, which ignores the call's mode and ids and draws both
 * result and record from the shared TFuzzInput. The input is held by reference, so it must outlive
 * the host, and whatever else its owner reads from it shifts the later answers.
 */
#include "FuzzedHost.h"

#include "DalProtocol.h"

TFuzzedHost::TFuzzedHost(TFuzzInput& Input) : Input(Input) {}

int32_t TFuzzedHost::Answer(void* pRecord, size_t dwSize)
{
    if (Input.Empty())
        return DAL_NO_MORE;
    // Remainders 4 to 7 all reach the default, so half of the byte values pick a record; 13, for
    // instance, leaves 5.
    switch (Input.Byte() % 8) {
    case 0:
        return DAL_NO_MORE;
    case 1:
        return DAL_SILENT_FAILURE;
    case 2:
        return DAL_FAILURE;
    case 3:
        // Can be any 32-bit value, the named codes included; the record is left as the caller
        // passed it.
        return Input.Int32();
    default:
        // Without a buffer the read answers "no more" before Fill could write through null.
        if (pRecord == nullptr)
            return DAL_NO_MORE;
        Input.Fill(pRecord, dwSize);
        return DAL_RECORD;
    }
}

int32_t TFuzzedHost::DalGetDeviceData(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, DAL_DEVICE* pRecord)
{
    return Answer(pRecord, sizeof(*pRecord));
}

int32_t TFuzzedHost::DalGetMaingroupData(int32_t, int32_t, int32_t, DAL_MAINGROUP* pRecord)
{
    return Answer(pRecord, sizeof(*pRecord));
}

int32_t TFuzzedHost::DalGetMiddlegroupData(int32_t, int32_t, int32_t, DAL_MIDDLEGROUP* pRecord)
{
    return Answer(pRecord, sizeof(*pRecord));
}

int32_t TFuzzedHost::DalGetSubgroupData(int32_t, int32_t, int32_t, DAL_SUBGROUP* pRecord)
{
    return Answer(pRecord, sizeof(*pRecord));
}

int32_t TFuzzedHost::DalGetDeviceParamData(int32_t, int32_t, int32_t, DAL_DEVICE_PARAM* pRecord)
{
    return Answer(pRecord, sizeof(*pRecord));
}

int32_t TFuzzedHost::DalGetParameterData(int32_t, int32_t, int32_t, int32_t, DAL_PARAMETER* pRecord)
{
    return Answer(pRecord, sizeof(*pRecord));
}

int32_t TFuzzedHost::DalGetCommunicationObjectData(int32_t, int32_t, int32_t, int32_t, DAL_COMM_OBJECT* pRecord)
{
    return Answer(pRecord, sizeof(*pRecord));
}

int32_t TFuzzedHost::DalGetDeviceObjectData(int32_t, int32_t, int32_t, DAL_DEVICE_OBJECT* pRecord)
{
    return Answer(pRecord, sizeof(*pRecord));
}

int32_t TFuzzedHost::DalGetSubgroupToObjectData(int32_t, int32_t, int32_t, int32_t, DAL_SUB_TO_OBJECT* pRecord)
{
    return Answer(pRecord, sizeof(*pRecord));
}

int32_t TFuzzedHost::CoCreateGroupAddress(int32_t, int16_t, int16_t, int16_t, const std::string&, bool, bool)
{
    // An odd byte draws an id; used-up input reads as 0 and so gives DAL_NO_ID.
    return Input.Byte() % 2 ? Input.Int32() : DAL_NO_ID;
}

int32_t TFuzzedHost::CoSetDeviceParameterValueLong(int32_t, int32_t, bool, bool)
{
    return Input.Byte() % 2;
}

int32_t TFuzzedHost::CoSetDeviceParameterValueString(int32_t, const std::string&, bool, bool)
{
    return Input.Byte() % 2;
}
