// TDeviceParameters: a device's parameters as the library reads them, each
// with its value, its text and the objects that apply for the value.
//
// ReadAll() creates the device's TEtsDeviceParam, reads its parameter list
// and describes every entry in list order. Failures: a parameter list that
// cannot be read, or the objects of one parameter, end in an error
// naming the device or the parameter (TProjectError); the library has shown
// its box before.
#ifndef VARNOK_PROJECT_DEVICEPARAMETERS_H
#define VARNOK_PROJECT_DEVICEPARAMETERS_H

#include <cstdint>
#include <string>
#include <vector>

class TEts2Cdi;
class TEtsDeviceParam;
struct tagETS_DEVICE_PARAMETER_INFO;

struct TParameterObject {
    unsigned uNumber;
    std::string strName;
    int32_t lDeviceObjectId; // 0: the device has no device object for it
};

struct TParameterLine {
    int16_t wNumber;
    std::string strName;
    int32_t lValue;
    std::string strText;
    std::vector<TParameterObject> Objects;
};

class TDeviceParameters {
public:
    static std::vector<TParameterLine> ReadAll(TEts2Cdi& host, int32_t lDeviceId);

    // One entry of a device whose parameter list was read.
    static TParameterLine Describe(TEtsDeviceParam& param, tagETS_DEVICE_PARAMETER_INFO* pEntry);

    // "0 Presence: switch, 1 Presence: brightness", each object without a
    // device object marked "(not on the device)"; "-" for none.
    static std::string ObjectsText(const std::vector<TParameterObject>& objects);
};

#endif
