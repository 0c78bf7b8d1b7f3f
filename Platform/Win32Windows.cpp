// Windows: RegisterWindowMessageA, SendMessageA, GetTickCount and MessageBoxA
// are the system's own; only the message window and the default box are ours.
//
// A message window is a message-only window (parent HWND_MESSAGE) of the
// calling thread, of a window class that this DLL registers under its own
// module handle. Its procedure forwards to the caller's procedure, kept in
// the window's user data from just after creation until just before
// destruction: the caller's procedure sees the messages sent to the window
// while it lives, as with the stand-ins elsewhere, not the creation and
// destruction messages.
#include "Win32.h"

#include "PlatformBox.h"

extern "C" IMAGE_DOS_HEADER __ImageBase; // this DLL's own module, set by the linker

namespace {

const char* const MessageWindowClass = "VarnokExtMessageWindow";

HINSTANCE ThisModule()
{
    return reinterpret_cast<HINSTANCE>(&__ImageBase);
}

LRESULT CALLBACK ForwardingWndProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    WNDPROC pWndProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
    if (pWndProc)
        return pWndProc(hWnd, Msg, wParam, lParam);
    return DefWindowProcA(hWnd, Msg, wParam, lParam);
}

// True once the class exists; a failed registration is tried again next time.
bool RegisterMessageWindowClass()
{
    WNDCLASSA windowClass = {};
    if (GetClassInfoA(ThisModule(), MessageWindowClass, &windowClass))
        return true;
    windowClass.lpfnWndProc = ForwardingWndProc;
    windowClass.hInstance = ThisModule();
    windowClass.lpszClassName = MessageWindowClass;
    return RegisterClassA(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// Only windows of our class: any other handle is left alone.
bool IsMessageWindow(HWND hWnd)
{
    return hWnd != nullptr && IsWindow(hWnd) &&
           reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hWnd, GWLP_WNDPROC)) == ForwardingWndProc;
}

} // namespace

int PlatformDefaultMessageBox(const char* Text, const char* Caption, int Flags)
{
    return MessageBoxA(nullptr, Text, Caption, static_cast<UINT>(Flags));
}

HWND CreateMessageWindow(WNDPROC pWndProc)
{
    if (!RegisterMessageWindowClass())
        return nullptr;
    HWND hWnd = CreateWindowExA(0, MessageWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, ThisModule(),
                                nullptr);
    if (hWnd)
        SetWindowLongPtrA(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pWndProc));
    return hWnd;
}

void DestroyMessageWindow(HWND hWnd)
{
    if (!IsMessageWindow(hWnd))
        return;
    SetWindowLongPtrA(hWnd, GWLP_USERDATA, 0);
    DestroyWindow(hWnd);
}
