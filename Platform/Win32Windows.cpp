// The real Win32 calls; only the message window and the default box are ours.
#include "Win32.h"

#include "PlatformBox.h"

namespace {

const char* const MessageWindowClass = "VarnokExtMessageWindow";

LRESULT CALLBACK ForwardingWndProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    WNDPROC pWndProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
    if (pWndProc)
        return pWndProc(hWnd, Msg, wParam, lParam);
    return DefWindowProcA(hWnd, Msg, wParam, lParam);
}

void RegisterMessageWindowClass()
{
    static const bool bRegistered = [] {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = ForwardingWndProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = MessageWindowClass;
        return RegisterClassA(&windowClass) != 0;
    }();
    (void)bRegistered;
}

} // namespace

int PlatformDefaultMessageBox(const char* Text, const char* Caption, int Flags)
{
    return MessageBoxA(nullptr, Text, Caption, static_cast<UINT>(Flags));
}

HWND CreateMessageWindow(WNDPROC pWndProc)
{
    RegisterMessageWindowClass();
    HWND hWnd = CreateWindowExA(0, MessageWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    if (hWnd)
        SetWindowLongPtrA(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pWndProc));
    return hWnd;
}

void DestroyMessageWindow(HWND hWnd)
{
    if (hWnd)
        DestroyWindow(hWnd);
}
