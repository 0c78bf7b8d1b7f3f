// Waiting and delay: length on the tick counter (also across its wrap), the
// position as the elapsed share, abort, and the meter texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EtsDelay.h"
#include "EtsWait.h"
#include "MeterWindow.h"
#include "ScriptedHost.h"
#include "TickScript.h"

namespace {

// The same table drives the wait and the delay tests: Ticks turns a case into counter values, and
// the test loops compare the messages the meter window recorded with PollPositions. The first tick
// read is the start; each later read leads to another poll or ends the wait. A case therefore has
// as many polls as offsets, and its last offset, at or past the end, has no position. One second
// with offsets 100 to 1000 polls at 0, 100, 500, 900 and 999 ms.
struct TWaitCase {
    const char* szName;
    uint32_t dwSeconds;
    uint32_t dwStart;
    std::vector<uint64_t> TickOffsets;   // ticks read after the start, as offsets from it
    std::vector<WPARAM> PollPositions;   // the position sent at each poll
};

// start + offset on the wrapping 32-bit counter
std::vector<uint32_t> Ticks(const TWaitCase& c)
{
    std::vector<uint32_t> ticks = {c.dwStart};
    // The sum is formed in 64 bits and then cut to 32, so 0xFFFFFF00 + 0x100 gives the counter
    // value 0.
    for (uint64_t qwOffset : c.TickOffsets)
        ticks.push_back(static_cast<uint32_t>(c.dwStart + qwOffset));
    return ticks;
}

// Positions round down: 256 of 1000 ms is 25. 4294968 seconds are 4294968000 ms, 704 more than
// 2^32, so a length computed in 32 bits would end after 704 ms. Consecutive ticks stay less than
// 2^32 apart, since a difference of two reads cannot show a full turn. The abort test picks its
// case by index, so "one second" has to stay second.
const std::vector<TWaitCase> WaitCases = {
    {"zero seconds", 0, 77, {}, {}},
    {"one second", 1, 5000, {100, 500, 900, 999, 1000}, {0, 10, 50, 90, 99}},
    {"across the wrap", 1, 0xFFFFFF00u, {0x80, 0x100, 0x101, 1000}, {0, 12, 25, 25}},
    {"end on the wrap", 1, 0xFFFFFC18u, {500, 1000}, {0, 50}},
    {"wrapped product of seconds", 4294968, 0, {0x7FFFFFFF, 0xFFFFFFFF, 4294968000u}, {0, 49, 99}},
    {"longer than the counter", 5000000, 0, {2000000000, 4000000000u, 6000000000u}, {0, 40, 80}},
    {"tick jumps past the end", 2, 0, {3000}, {0}},
};

class WaitDelayTest : public ::testing::Test {
protected:
    // Declared before Dialog, whose initializer reads hWnd: members are built in declaration
    // order.
    TMeterWindow Meter;
    TScriptedHost Host;
    TEtsProgressDialog Dialog{&Host, Meter.hWnd};
};

} // namespace

TEST_F(WaitDelayTest, WaitLastsItsLengthAndSendsTheElapsedShare)
{
    for (const TWaitCase& c : WaitCases) {
        SCOPED_TRACE(c.szName);
        Meter.Messages.clear();
        TTickScript ticks(Ticks(c));
        TEtsWait wait(&Host, &Dialog, "", "", "");
        EXPECT_TRUE(wait.Wait(c.dwSeconds));

        // One 0 is sent before the first poll, which sends its own 0: one second gives 0, 0, 10,
        // 50, 90, 99, and zero seconds just the single 0.
        std::vector<WPARAM> positions = {0};
        positions.insert(positions.end(), c.PollPositions.begin(), c.PollPositions.end());
        EXPECT_EQ(Meter.WParams("WM_METERSETPOSITION"), positions);
        EXPECT_EQ(Meter.Count("WM_GETABORTFLAG"), c.PollPositions.size());
        EXPECT_EQ(Meter.WParams("WM_SHOWMETER"), std::vector<WPARAM>{5});
        // Equal counts mean the wait neither stopped early nor read the counter again after its
        // end.
        EXPECT_EQ(ticks.dwReads, ticks.Ticks.size());
    }
}

TEST_F(WaitDelayTest, DelayLastsTheSameAndOnlyAsksForAbort)
{
    for (const TWaitCase& c : WaitCases) {
        SCOPED_TRACE(c.szName);
        Meter.Messages.clear();
        TTickScript ticks(Ticks(c));
        TEtsDelay delay(&Dialog);
        EXPECT_TRUE(delay.Wait(c.dwSeconds));
        EXPECT_EQ(Meter.Count("WM_GETABORTFLAG"), c.PollPositions.size());
        // With the count above, this leaves no room for a message other than the abort query.
        EXPECT_EQ(Meter.Messages.size(), c.PollPositions.size());
        EXPECT_EQ(ticks.dwReads, ticks.Ticks.size());
    }
    EXPECT_TRUE(Host.Calls.empty());
}

TEST_F(WaitDelayTest, AnAbortEndsBothWaitsAtThatQuery)
{
    const TWaitCase& oneSecond = WaitCases[1];
    struct TAbortCase {
        size_t dwAbortAt;
        std::vector<WPARAM> Positions; // of TEtsWait, the first 0 included
    };
    // Within a poll the query comes before the position. An abort at query 1 leaves only the first
    // 0; at query 3 the first two polls have sent 0 and 10, and 50 is not sent.
    for (const TAbortCase& c : {TAbortCase{1, {0}}, TAbortCase{3, {0, 0, 10}}}) {
        SCOPED_TRACE(c.dwAbortAt);
        // Queries count from 1 and have to start over when Messages is cleared, otherwise the
        // delay below would already end at its first query.
        Meter.AbortAnswer = [&c](size_t dwQuery) { return dwQuery >= c.dwAbortAt ? -1 : 0; };
        {
            Meter.Messages.clear();
            TTickScript ticks(Ticks(oneSecond));
            EXPECT_FALSE(TEtsWait(&Host, &Dialog, "", "", "").Wait(1));
            EXPECT_EQ(Meter.WParams("WM_METERSETPOSITION"), c.Positions);
            EXPECT_EQ(Meter.Count("WM_GETABORTFLAG"), c.dwAbortAt);
        }
        {
            Meter.Messages.clear();
            TTickScript ticks(Ticks(oneSecond));
            EXPECT_FALSE(TEtsDelay(&Dialog).Wait(1));
            EXPECT_EQ(Meter.Count("WM_GETABORTFLAG"), c.dwAbortAt);
        }
    }
}

TEST_F(WaitDelayTest, TextsGoInReverseOrderAndZeroOrEmptyLeaveALineAlone)
{
    // One start tick for each of the two waits of zero seconds.
    TTickScript ticks({0, 0});
    TEtsWait partial(&Host, &Dialog, "A", "0", "");
    EXPECT_EQ(partial.strMeterText2, "A");
    EXPECT_EQ(partial.strMeterText1, "0");
    EXPECT_EQ(partial.strMeterText, "");
    EXPECT_TRUE(partial.Wait(0));
    ASSERT_EQ(Host.Calls.size(), 1u);
    EXPECT_EQ(Host.Calls[0].strOperation, "CoMeterSetText2");
    EXPECT_EQ(Host.Calls[0].Texts, std::vector<std::string>{"A"});

    Host.ClearCalls();
    TEtsWait all(&Host, &Dialog, "C", "B", "A");
    EXPECT_TRUE(all.Wait(0));
    // The constructor takes the lines from last to first, while the host calls run from first to
    // last.
    const std::vector<std::string> operations = {"CoMeterSetText", "CoMeterSetText1", "CoMeterSetText2"};
    const std::vector<std::string> texts = {"A", "B", "C"};
    ASSERT_EQ(Host.Calls.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Host.Calls[i].strOperation, operations[i]);
        EXPECT_EQ(Host.Calls[i].Texts, std::vector<std::string>{texts[i]});
    }
}
