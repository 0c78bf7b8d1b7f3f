// The progress meter: registration, the messages sent to the host's window,
// the abort answer, the texts through the host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoxRecorder.h"
#include "EtsProgressDialog.h"
#include "MeterWindow.h"
#include "ScriptedHost.h"
#include "Win32.h"

namespace {

// Answers every registration with the real id, except lFailedId for strFailing;
// records the names asked for. Restores the previous hook.
class TRegistrationHook {
public:
    TRegistrationHook(std::string strFailing, UINT lFailedId)
    {
        // The hook keeps a pointer to this object, so it must be removed before the object dies.
        // Names are logged before the answer is chosen, so the failing name is recorded too.
        Previous = SetRegisterWindowMessageHook([this, strFailing, lFailedId](const char* szName) {
            Names.push_back(szName);
            return strFailing == szName ? lFailedId : RegisterWindowMessageA(szName);
        });
    }
    // Runs during unwinding as well, so a dialog constructor that throws does not leave the hook
    // installed for later tests.
    ~TRegistrationHook() { SetRegisterWindowMessageHook(Previous); }

    std::vector<std::string> Names;

private:
    RegisterWindowMessageHook Previous;
};

} // namespace

TEST(ProgressDialog, RegistersTheThreeNamesInOrderWithSharedIds)
{
    TMeterWindow meter;
    TRegistrationHook hook("", 0);
    TEtsProgressDialog first(nullptr, meter.hWnd);
    TEtsProgressDialog second(nullptr, meter.hWnd);

    const std::vector<std::string> order = {"WM_GETABORTFLAG", "WM_SHOWMETER", "WM_METERSETPOSITION"};
    std::vector<std::string> twice = order;
    // Each dialog registers the three names itself, so two dialogs give six requests. The ids
    // still agree because the system returns the same id for the same name.
    twice.insert(twice.end(), order.begin(), order.end());
    EXPECT_EQ(hook.Names, twice);
    EXPECT_EQ(first.dwMsgGetAbortFlag, RegisterWindowMessageA("WM_GETABORTFLAG"));
    EXPECT_EQ(first.dwMsgShowMeter, RegisterWindowMessageA("WM_SHOWMETER"));
    EXPECT_EQ(first.dwMsgMeterSetPosition, RegisterWindowMessageA("WM_METERSETPOSITION"));
    // RegisterWindowMessage hands out ids from 0xC000 to 0xFFFF.
    for (uint32_t dwId : {first.dwMsgGetAbortFlag, first.dwMsgShowMeter, first.dwMsgMeterSetPosition})
        EXPECT_GE(dwId, 0xC000u);
    EXPECT_EQ(second.dwMsgGetAbortFlag, first.dwMsgGetAbortFlag);
    EXPECT_EQ(second.dwMsgShowMeter, first.dwMsgShowMeter);
    EXPECT_EQ(second.dwMsgMeterSetPosition, first.dwMsgMeterSetPosition);
}

TEST(ProgressDialog, AnIdBelowC000ShowsTheBoxThenRaises)
{
    // 0 is the function's own failure result; 0xBFFF is the highest value below the valid range
    // and pins the limit.
    for (UINT lFailedId : {0u, 0xBFFFu}) {
        SCOPED_TRACE(lFailedId);
        TBoxRecorder boxes;
        // The second of the three names fails, so the list of names shows both that the first was
        // asked for and that the third was not.
        TRegistrationHook hook("WM_SHOWMETER", lFailedId);
        try {
            TEtsProgressDialog dialog(nullptr, nullptr);
            // Reached only if the constructor returned normally; FAIL then leaves the test.
            FAIL() << "no exception";
        } catch (const Exception& e) {
            ASSERT_EQ(boxes.Boxes.size(), 1u);
            const TRecordedBox& box = boxes.Boxes[0];
            EXPECT_EQ(box.strCaption, "TEtsProgressDialog::DoRegisterWindowMessage()-Error");
            EXPECT_EQ(LocationText(box.strText), "RegisterWindowMessage('WM_SHOWMETER')");
            EXPECT_EQ(LocationFile(box.strText), "Source/EtsProgressDialog.cpp");
            EXPECT_EQ(box.lFlags, 16);
            EXPECT_FALSE(box.bSystem);
            // The box and the exception carry the same text, location included.
            EXPECT_EQ(e.Message, box.strText);
        }
        // Registration stopped at the failure.
        EXPECT_EQ(hook.Names, (std::vector<std::string>{"WM_GETABORTFLAG", "WM_SHOWMETER"}));
    }
}

TEST(ProgressDialog, ShowAndPositionSendTheirWParamWithLParamZero)
{
    TMeterWindow meter;
    TEtsProgressDialog dialog(nullptr, meter.hWnd);
    dialog.EtsShowMeter(true);
    dialog.EtsShowMeter(false);
    dialog.EtsMeterSetPosition(0);
    dialog.EtsMeterSetPosition(65535);
    dialog.EtsMeterSetPosition(32768);

    // Showing sends 5 and hiding sends 0.
    EXPECT_EQ(meter.WParams("WM_SHOWMETER"), (std::vector<WPARAM>{5, 0}));
    // Positions arrive unchanged across the 16-bit range; 32768 must not turn negative on the way.
    EXPECT_EQ(meter.WParams("WM_METERSETPOSITION"), (std::vector<WPARAM>{0, 65535, 32768}));
    for (const TMeterMessage& message : meter.Messages)
        EXPECT_EQ(message.lParam, 0);
}

TEST(ProgressDialog, AnyNonZeroAbortAnswerMeansAbort)
{
    TMeterWindow meter;
    TEtsProgressDialog dialog(nullptr, meter.hWnd);
    // The values catch narrower checks: -1 and 2 fail a comparison with 1, and 0x100000 has its
    // low 16 bits clear, so cutting the answer to 16 bits would lose it.
    for (LRESULT lAnswer : {LRESULT{0}, LRESULT{1}, LRESULT{-1}, LRESULT{2}, LRESULT{0x100000}}) {
        meter.AbortAnswer = [lAnswer](size_t) { return lAnswer; };
        EXPECT_EQ(dialog.EtsGetAbortFlag(), lAnswer != 0) << lAnswer;
    }
    // One query per answer above, each with wParam 0.
    EXPECT_EQ(meter.WParams("WM_GETABORTFLAG"), std::vector<WPARAM>(5, 0));
}

TEST(ProgressDialog, AHandleNamingNoWindowGivesNoAbortAndNoFailure)
{
    TBoxRecorder boxes;
    // Registration needs no window, so construction succeeds with both pointers null, and the
    // calls below must simply have no effect.
    TEtsProgressDialog dialog(nullptr, nullptr);
    EXPECT_FALSE(dialog.EtsGetAbortFlag());
    dialog.EtsShowMeter(true);
    dialog.EtsMeterSetPosition(7);
    dialog.EtsMeterSetText("no host");
    EXPECT_TRUE(boxes.Boxes.empty());
}

TEST(ProgressDialog, TextsGoToTheirHostLineWithTheWindowHandle)
{
    TMeterWindow meter;
    TScriptedHost host;
    TEtsProgressDialog dialog(&host, meter.hWnd);
    dialog.EtsMeterSetText("zero");
    dialog.EtsMeterSetText1("one");
    dialog.EtsMeterSetText2("two");

    ASSERT_EQ(host.Calls.size(), 3u);
    const std::vector<std::string> operations = {"CoMeterSetText", "CoMeterSetText1", "CoMeterSetText2"};
    const std::vector<std::string> texts = {"zero", "one", "two"};
    // The host log holds numeric arguments as int64_t, so the handle is converted through intptr_t
    // for the comparison.
    const std::vector<int64_t> window = {static_cast<int64_t>(reinterpret_cast<intptr_t>(meter.hWnd))};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(host.Calls[i].strOperation, operations[i]);
        EXPECT_EQ(host.Calls[i].Texts, std::vector<std::string>{texts[i]});
        EXPECT_EQ(host.Calls[i].Args, window);
    }
    // Texts travel through the host alone; the window receives no message for them.
    EXPECT_TRUE(meter.Messages.empty());
}
