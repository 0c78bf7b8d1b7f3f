// A small device for the device-parameter tests, served by the scripted host.
//
//   device 42, parameter records (host order):
//     501 -> definition 11: number 7 "Mode",  object key 900, value 2, text "on"
//     502 -> definition 12: number 8 "Delay", object key 901, value -3
//   communication objects: key 900: 61 (applies at 1), 62 (at 2);
//                          key 901: 63 (at -3)
//   device objects of device 42: 801 for object 62 (number 3),
//                                802 for object 63 (number 5)
//
// Reading the parameter list whole asks the host in this order:
//   1-3 DalGetDeviceParamData (0, 0, 4)     4-5 DalGetParameterData
//   6-8 objects of key 900 (0, 0, 4)       9-10 objects of key 901 (0, 4)
// and the device-object list: 1-3 DalGetDeviceObjectData (0, 0, 4).
#ifndef VARNOKEXT_TESTS_SUPPORT_DEVICEPARAMFIXTURE_H
#define VARNOKEXT_TESTS_SUPPORT_DEVICEPARAMFIXTURE_H

#include <cstdint>
#include <string>
#include <vector>

#include "ScriptedHost.h"

constexpr int32_t FIXTURE_DEVICE_ID = 42;

inline void AddFixtureDevice(TScriptedHost& host)
{
    host.AddDeviceParam(FIXTURE_DEVICE_ID, 501, 11, 2, "on");
    host.AddDeviceParam(FIXTURE_DEVICE_ID, 502, 12, -3);
    host.AddParameter(11, 7, "Mode", 900);
    host.AddParameter(12, 8, "Delay", 901);
    host.AddCommObject(900, 61, 1, 1);
    host.AddCommObject(900, 62, 2, 2);
    host.AddCommObject(901, 63, -3, 3);
    host.AddDeviceObject(FIXTURE_DEVICE_ID, 801, 62, 3);
    host.AddDeviceObject(FIXTURE_DEVICE_ID, 802, 63, 5);
}

// The calls of an enumeration that delivers dwRecords records: mode 1, then
// mode 2, the last answering 4. strArgs are the arguments after the mode.
inline std::vector<std::string> EnumerationTrace(const std::string& strOperation, const std::string& strArgs,
                                                 size_t dwRecords)
{
    std::vector<std::string> lines;
    for (size_t dwCall = 0; dwCall <= dwRecords; ++dwCall)
        lines.push_back(strOperation + "(" + (dwCall == 0 ? "1" : "2") + ", " + strArgs + ") -> " +
                        (dwCall == dwRecords ? "4" : "0"));
    return lines;
}

// Joins traces in order.
inline std::vector<std::string> Then(std::vector<std::string> first, const std::vector<std::string>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Whether every byte of a record is zero.
template <class TRecord>
bool IsAllZero(const TRecord& record)
{
    const unsigned char* pByte = reinterpret_cast<const unsigned char*>(&record);
    for (size_t dwIndex = 0; dwIndex < sizeof(record); ++dwIndex)
        if (pByte[dwIndex] != 0)
            return false;
    return true;
}

#endif
