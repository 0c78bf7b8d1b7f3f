// In-process stand-ins for the Win32 calls on platforms without them.
#include "Win32.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "MeterMessages.h"
#include "PlatformBox.h"

namespace {

// A message window: just the procedure that SendMessageA calls.
struct TMessageWindow {
    // May be null: SendMessageA then answers 0 for this window.
    WNDPROC pWndProc;
};

// One lock guards both the ids and the set of live windows.
struct TWindowRegistry {
    std::mutex Lock;
    std::map<std::string, UINT> MessageIds;
    // A handle is the address of its TMessageWindow. It is looked up here before it is followed,
    // so a foreign or destroyed handle is not dereferenced.
    std::set<TMessageWindow*> Windows;
};

TWindowRegistry& Registry()
{
    static TWindowRegistry registry;
    return registry;
}


} // namespace

UINT RegisterWindowMessageA(const char* lpString)
{
    if (lpString == nullptr || *lpString == '\0')
        return 0;
    TWindowRegistry& registry = Registry();
    // Held across lookup and insertion, so two threads registering the same new name get the same
    // id.
    std::lock_guard<std::mutex> guard(registry.Lock);
    auto found = registry.MessageIds.find(lpString);
    if (found != registry.MessageIds.end())
        return found->second;
    // Names are not removed, so the map's size is the next free offset: with two names stored, the
    // third gets the first id plus 2.
    const UINT id = FIRST_REGISTERED_MESSAGE + static_cast<UINT>(registry.MessageIds.size());
    if (id > LAST_REGISTERED_MESSAGE)
        return 0; // the range is used up, as the system would answer
    registry.MessageIds.emplace(lpString, id);
    return id;
}

LRESULT SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    TMessageWindow* pWindow = static_cast<TMessageWindow*>(hWnd);
    WNDPROC pWndProc = nullptr;
    {
        // The lock covers only the lookup. The procedure runs after its release, because it may
        // send, register or destroy in turn, and std::mutex must not be locked twice by one
        // thread.
        TWindowRegistry& registry = Registry();
        std::lock_guard<std::mutex> guard(registry.Lock);
        if (registry.Windows.count(pWindow) == 0)
            return 0; // no such window
        pWndProc = pWindow->pWndProc;
    }
    return pWndProc ? pWndProc(hWnd, Msg, wParam, lParam) : 0;
}

DWORD GetTickCount()
{
    const auto elapsed = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps the low 32 bits, so the count restarts at 0 after 2^32 ms, about 49.7 days.
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

int MessageBoxA(HWND, const char* lpText, const char* lpCaption, UINT uType)
{
    return PlatformDefaultMessageBox(lpText, lpCaption, static_cast<int>(uType));
}

int PlatformDefaultMessageBox(const char* Text, const char* Caption, int)
{
    std::fprintf(stderr, "%s\n%s\n", Caption ? Caption : "", Text ? Text : "");
    std::fflush(stderr);
    return IDOK;
}

HWND CreateMessageWindow(WNDPROC pWndProc)
{
    TMessageWindow* pWindow = new TMessageWindow{pWndProc};
    TWindowRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.Lock);
    registry.Windows.insert(pWindow);
    return pWindow;
}

void DestroyMessageWindow(HWND hWnd)
{
    TMessageWindow* pWindow = static_cast<TMessageWindow*>(hWnd);
    TWindowRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.Lock);
    // Only a handle that was still in the set is deleted, so destroying a window twice does
    // nothing the second time.
    if (registry.Windows.erase(pWindow) != 0)
        delete pWindow;
}
