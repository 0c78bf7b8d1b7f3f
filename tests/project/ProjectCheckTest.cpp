// TProjectCheck over the host tests' small project: findings by kind in
// their order, each naming its element, and the counts' text.
#include <string>

#include "BoxRecorder.h"
#include "BrokenProject.h"
#include "HostFixture.h"
#include "ProjectCheck.h"
#include "ProjectJson.h"

namespace {

using TProjectCheckTest = THostFixture;

// Puts each finding on a line of its own as kind | element | text, in the order Findings holds
// them, so one comparison covers wording, order and number together.
std::string Lines(const TProjectCheck& check)
{
    std::string strLines;
    for (const TFinding& finding : check.Findings)
        strLines += finding.strKind + " | " + finding.strElement + " | " + finding.strText + "\n";
    return strLines;
}

TEST_F(TProjectCheckTest, FindingsComeByKindInTreeOrder)
{
    const TProjectCheck check(*Host, Host->Projects().front(), nullptr);
    EXPECT_EQ(check.nDevices, 2u);
    EXPECT_EQ(check.nGroupAddresses, 6u);
    // The order is by kind first: within a kind the addresses ascend, and they start again with
    // the next kind, so 1/0/9 stands after 2/1/4.
    EXPECT_EQ(Lines(check),
              "unused-group-address | group address 1/0/0 'All off' (id 1000) | no device object links it\n"
              "unused-group-address | group address 1/2/1 'Hall' (id 1201) | no device object links it\n"
              "unused-group-address | group address 2/1/4 'Shutter up' (id 2104) | no device object links it\n"
              "no-sending-object | group address 1/0/9 'Corridor' (id 1009) | 1 object links it, all with link flag 0 "
              "(listening): no object sends to it\n"
              "no-sending-object | group address 3/0/7 'Setpoint' (id 3007) | 1 object links it, all with link flag 0 "
              "(listening): no object sends to it\n");
    EXPECT_EQ(check.CountsText(), "3 unused group addresses, 2 group addresses no object sends to");
}

TEST_F(TProjectCheckTest, ADeviceThatCannotBeReadIsAFindingNotAFailure)
{
    ImportProjectJson(*Host, szBrokenJson);
    TBoxRecorder boxes;
    // Takes back() as the project just imported; front() is the fixture's own.
    const TProjectCheck check(*Host, Host->Projects().back(), nullptr);
    EXPECT_EQ(check.nDevices, 2u);
    // Stops the test on an empty list, as front() below needs an element.
    ASSERT_FALSE(check.Findings.empty());
    EXPECT_EQ(check.Findings.front().strKind, "unreadable-device");
    EXPECT_EQ(check.Findings.front().strElement, "device 60 ''");
    EXPECT_NE(check.Findings.front().strText.find("the group address table of device 60 could not be computed"),
              std::string::npos);
    // rfind with position 0 matches only at the very start, so the unreadable device must be
    // counted first; the counts after it are left open.
    EXPECT_EQ(check.CountsText().rfind("1 unreadable device, ", 0), 0u) << check.CountsText();
}

} // namespace
