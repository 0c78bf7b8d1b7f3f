// The Win32 calls VarnokExt uses, and the seams in front of them.
//
// On Windows this includes <windows.h> (lean, without min/max macros, and
// without the MessageBox macro, which would rename TApplication::MessageBox).
// Elsewhere it declares the few types and calls the library needs and
// implements them in-process: RegisterWindowMessageA gives one id per name
// from 0xC000 up, process-wide; SendMessageA calls the window procedure of a
// window made by CreateMessageWindow (0 for any other handle); GetTickCount is
// a monotonic millisecond counter that wraps at 32 bits; MessageBoxA writes
// caption and text to standard error and answers IDOK.
//
// Include it from .cpp files only: no public header of the library needs it.
#ifndef VARNOKEXT_PLATFORM_WIN32_H
#define VARNOKEXT_PLATFORM_WIN32_H

#include <cstdint>
#include <functional>

#include "Vcl.h"
#include "VarnokExtExport.h"

#if defined(_WIN32)
#  ifndef NOMINMAX
#    define NOMINMAX
#  endif
#  ifndef WIN32_LEAN_AND_MEAN
#    define WIN32_LEAN_AND_MEAN
#  endif
#  include <windows.h>
#  undef MessageBox
#else
using HWND = void*;
using UINT = unsigned int;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using DWORD = uint32_t;
#define CALLBACK
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

constexpr UINT MB_OK = 0x00000000u;
constexpr UINT MB_ICONERROR = 0x00000010u;
constexpr UINT MB_ICONHAND = MB_ICONERROR;
constexpr int IDOK = 1;
constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;

VARNOKEXT_API UINT RegisterWindowMessageA(const char* lpString);
VARNOKEXT_API LRESULT SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
VARNOKEXT_API DWORD GetTickCount();
VARNOKEXT_API int MessageBoxA(HWND hWnd, const char* lpText, const char* lpCaption, UINT uType);
#endif

// A window that only receives messages, for a test or the command-line tool
// playing the host's progress window: pWndProc gets the messages sent to it
// while it lives. Windows: a real message-only window (HWND_MESSAGE) of the
// calling thread; null when the system refuses one. Destroy it with
// DestroyMessageWindow (on the same thread), which ignores null and any
// handle that CreateMessageWindow did not return.
VARNOKEXT_API HWND CreateMessageWindow(WNDPROC pWndProc);
VARNOKEXT_API void DestroyMessageWindow(HWND hWnd);

// Seams in front of three of the calls. Each setter returns the previous
// function; an empty function restores the real call.
using RegisterWindowMessageHook = std::function<UINT(const char* name)>;
VARNOKEXT_API RegisterWindowMessageHook SetRegisterWindowMessageHook(RegisterWindowMessageHook hook);
using TickSource = std::function<uint32_t()>;
VARNOKEXT_API TickSource SetTickSource(TickSource source);
VARNOKEXT_API MessageBoxHook SetSystemMessageBoxHook(MessageBoxHook hook); // MessageBoxA of the log functions

// What the library calls: the hook when one is set, else the real call.
VARNOKEXT_API UINT EtsRegisterWindowMessage(const char* szName);
VARNOKEXT_API uint32_t EtsGetTickCount();
VARNOKEXT_API int EtsSystemMessageBox(const char* szText, const char* szCaption, UINT uFlags);

#endif
