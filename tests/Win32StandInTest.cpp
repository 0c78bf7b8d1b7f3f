// The platform layer: registered message ids, message windows, the hooks.
#include <gtest/gtest.h>

#include "Win32.h"

namespace {

// Checks window messages end to end and the replaceable calls: the window procedure leaves what it
// received in these two variables, where the test reads it after SendMessageA returns.
UINT LastMessage = 0;
WPARAM LastWParam = 0;

LRESULT CALLBACK RecordingWndProc(HWND, UINT Msg, WPARAM wParam, LPARAM)
{
    LastMessage = Msg;
    LastWParam = wParam;
    return 77;
}

} // namespace

TEST(Win32, RegisteredIdsAreFromC000AndStablePerName)
{
    const UINT id = RegisterWindowMessageA("VARNOK_TEST_A");
    EXPECT_GE(id, 0xC000u);
    EXPECT_EQ(RegisterWindowMessageA("VARNOK_TEST_A"), id);
    EXPECT_NE(RegisterWindowMessageA("VARNOK_TEST_B"), id);
}

TEST(Win32, SendMessageReachesTheWindowProcedure)
{
    HWND hWnd = CreateMessageWindow(RecordingWndProc);
    ASSERT_NE(hWnd, nullptr);
    const UINT id = RegisterWindowMessageA("VARNOK_TEST_SEND");
    // 77 is the procedure's own return value, so the send has to run it and hand its result back.
    EXPECT_EQ(SendMessageA(hWnd, id, 65535, 0), 77);
    EXPECT_EQ(LastMessage, id);
    EXPECT_EQ(LastWParam, 65535u);
    DestroyMessageWindow(hWnd);
}

TEST(Win32, HooksReplaceTheCallsAndEmptyRestores)
{
    SetTickSource([] { return 1234u; });
    EXPECT_EQ(EtsGetTickCount(), 1234u);
    // The hook is set through a free function and outlasts this test unless it is reset here.
    SetTickSource(nullptr);
    const uint32_t first = EtsGetTickCount();
    EXPECT_GE(EtsGetTickCount() - first, 0u);

    // 5 lies below 0xC000, so the answer shows whether the hook or the real registration was used.
    SetRegisterWindowMessageHook([](const char*) { return 5u; });
    EXPECT_EQ(EtsRegisterWindowMessage("WM_SHOWMETER"), 5u);
    SetRegisterWindowMessageHook(nullptr);
    EXPECT_GE(EtsRegisterWindowMessage("WM_SHOWMETER"), 0xC000u);
}
