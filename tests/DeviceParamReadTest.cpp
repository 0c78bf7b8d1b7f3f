// Reading a device's parameter and device-object lists from the host.
#include <gtest/gtest.h>

#include "BoxRecorder.h"
#include "EtsDeviceParam.h"
#include "ScriptedHost.h"

TEST(DeviceParamRead, ReadsParametersWithTheirDefinitionsAndObjects)
{
    TScriptedHost host;
    host.AddDeviceParam(42, 501, 11, 2);
    host.AddParameter(11, 7, "Mode", 900);
    host.AddCommObject(900, 61, 2, 3);
    TBoxRecorder boxes;
    TEtsDeviceParam device(&host, 42);
    ASSERT_EQ(device.ReadDeviceParameterInfo(0), 0);
    ASSERT_NE(device.pDeviceParameterInfo, nullptr);
    EXPECT_EQ(int16_t{device.pDeviceParameterInfo->DalParameter.ParameterNumber}, 7);
    EXPECT_EQ(device.countCommObject(device.pDeviceParameterInfo), 1u);
    EXPECT_TRUE(boxes.Boxes.empty());
}
