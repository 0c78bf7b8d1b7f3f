/*
 * Walks the linked parameter records that a TEtsDeviceParam has read and copies each into a plain
 * TParameterLine that holds its own data. ReadAll drives the walk; Describe goes back to the same
 * TEtsDeviceParam for value, text and objects, so the parameter list must have been read first.
 * ObjectsText turns the objects of one line into display text.
 */
#include "DeviceParameters.h"

#include <list>

#include "DalRecords.h"
#include "EtsDeviceParam.h"
#include "ProjectError.h"

std::vector<TParameterLine> TDeviceParameters::ReadAll(TEts2Cdi& host, int32_t lDeviceId)
{
    TEtsDeviceParam param(&host, lDeviceId);
    if (param.ReadDeviceParameterInfo(0) != 0)
        throw TProjectError("the parameters of device " + std::to_string(lDeviceId) + " could not be read");
    std::vector<TParameterLine> lines;
    for (tagETS_DEVICE_PARAMETER_INFO* pEntry = param.pDeviceParameterInfo; pEntry; pEntry = pEntry->pNext)
        lines.push_back(Describe(param, pEntry));
    return lines;
}

TParameterLine TDeviceParameters::Describe(TEtsDeviceParam& param, tagETS_DEVICE_PARAMETER_INFO* pEntry)
{
    // The braced conversions compile only if the record's field fits the target type without
    // narrowing.
    TParameterLine line{int16_t{pEntry->DalParameter.ParameterNumber}, EtsRecordText(pEntry->DalParameter.ParameterName),
                        0, "", {}};
    // The type of the second argument picks the overload: a number here, text below. Both fields
    // start out as 0 and empty.
    param.Get(pEntry, line.lValue);
    param.Get(pEntry, line.strText);
    std::list<tagDAL_OBJECT_INFO> objects;
    if (param.GetObjects(pEntry, objects) != 0)
        throw TProjectError("the objects of parameter " + std::to_string(line.wNumber) + " could not be read");
    for (const tagDAL_OBJECT_INFO& object : objects)
        line.Objects.push_back({unsigned{object.DalCommObject.ObjectNumber}, EtsRecordText(object.DalCommObject.Name),
                                int32_t{object.DalDeviceObject.DeviceObjectId}});
    return line;
}

std::string TDeviceParameters::ObjectsText(const std::vector<TParameterObject>& objects)
{
    std::string strText;
    for (const TParameterObject& object : objects) {
        // Tests for text already written, so the comma goes only between entries: objects 0
        // "Switch" and 1 "Dim" give "0 Switch, 1 Dim".
        if (!strText.empty())
            strText += ", ";
        strText += std::to_string(object.uNumber) + " " + object.strName;
        if (object.lDeviceObjectId == 0)
            strText += " (not on the device)";
    }
    return strText.empty() ? "-" : strText;
}
