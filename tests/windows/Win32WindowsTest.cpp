// The message window on Windows: a real message-only window whose procedure
// sees the messages sent to it while it lives, and DestroyMessageWindow
// touching no window it did not make.
#include <gtest/gtest.h>

#include <vector>

#include "Win32.h"

namespace {

// Creates real message-only windows, sends them messages and checks which procedure answers.
// RecordingWndProc collects the message numbers in this shared list, which SetUp empties before
// each test.
std::vector<UINT> ReceivedMessages;

// The answer 1 differs from the 0 that SendMessageA gives for a window that is gone.
LRESULT CALLBACK RecordingWndProc(HWND, UINT Msg, WPARAM, LPARAM)
{
    ReceivedMessages.push_back(Msg);
    return 1;
}

class Win32Windows : public ::testing::Test {
protected:
    void SetUp() override { ReceivedMessages.clear(); }
};

} // namespace

TEST_F(Win32Windows, MessageWindowIsMessageOnly)
{
    HWND hWnd = CreateMessageWindow(RecordingWndProc);
    ASSERT_NE(hWnd, nullptr);
    // With HWND_MESSAGE as parent the search covers message-only windows alone, so finding the
    // window proves its kind.
    EXPECT_EQ(FindWindowExA(HWND_MESSAGE, nullptr, "VarnokExtMessageWindow", nullptr), hWnd);
    EXPECT_FALSE(IsWindowVisible(hWnd));
    DestroyMessageWindow(hWnd);
    EXPECT_FALSE(IsWindow(hWnd));
}

TEST_F(Win32Windows, ProcedureSeesOnlyTheMessagesSentWhileTheWindowLives)
{
    const UINT id = RegisterWindowMessageA("VARNOK_TEST_WINDOWS");
    HWND hWnd = CreateMessageWindow(RecordingWndProc);
    ASSERT_NE(hWnd, nullptr);
    EXPECT_EQ(SendMessageA(hWnd, id, 5, 0), 1);
    DestroyMessageWindow(hWnd);
    // Exactly one entry: messages the system sends while creating or destroying the window must
    // not reach the procedure.
    EXPECT_EQ(ReceivedMessages, std::vector<UINT>{id});
    EXPECT_EQ(SendMessageA(hWnd, id, 5, 0), 0); // gone: the system answers 0
}

TEST_F(Win32Windows, TwoWindowsKeepTheirOwnProcedures)
{
    HWND hFirst = CreateMessageWindow(RecordingWndProc);
    // Both windows live at once, so a single procedure kept for all of them would give the same
    // answer twice.
    HWND hSecond = CreateMessageWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 2; });
    ASSERT_NE(hFirst, nullptr);
    ASSERT_NE(hSecond, nullptr);
    EXPECT_EQ(SendMessageA(hFirst, WM_USER, 0, 0), 1);
    EXPECT_EQ(SendMessageA(hSecond, WM_USER, 0, 0), 2);
    DestroyMessageWindow(hFirst);
    DestroyMessageWindow(hSecond);
}

TEST_F(Win32Windows, DestroyLeavesOtherWindowsAlone)
{
    // A window of the system's STATIC class stands for one that CreateMessageWindow did not make.
    HWND hOther = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(hOther, nullptr);
    DestroyMessageWindow(hOther);
    EXPECT_TRUE(IsWindow(hOther));
    DestroyWindow(hOther);
    DestroyMessageWindow(nullptr);
}
