// TParamsCommand: "varnok params" lists, reads and writes a device's
// parameters.
//
//   params --device ID                      every parameter with its value and
//                                           the objects that apply for it
//   params --device ID get NUMBER|NAME      one parameter
//   params --device ID set NUMBER|NAME VALUE [--text]
//                                           writes a number (or with --text a
//                                           text) and shows the objects that
//                                           apply for the new value
//
// A key made of digits is a parameter number, anything else a name (--name
// forces a name). Unknown parameters and values the host refuses end with
// exit code 1 and leave the database unchanged.
#ifndef VARNOK_TOOL_PARAMSCOMMAND_H
#define VARNOK_TOOL_PARAMSCOMMAND_H

#include "Command.h"

class TEtsDeviceParam;
class TProjectSession;
struct TDeviceSummary;
struct tagETS_DEVICE_PARAMETER_INFO;

class TParamsCommand : public TCommand {
public:
    TParamsCommand(CLI::App& parent, std::string& strDbPath);

protected:
    int Run() override;

private:
    tagETS_DEVICE_PARAMETER_INFO* FindParameter(TEtsDeviceParam& param) const;
    void SetParameter(TEtsDeviceParam& param, tagETS_DEVICE_PARAMETER_INFO* pEntry,
                      const TProjectSession& session) const;

    CLI::App* pGet = nullptr;
    CLI::App* pSet = nullptr;
    bool bJson = false;
    std::string strKey;
    bool bKeyIsName = false;
    std::string strValue;
    bool bText = false;
};

#endif
