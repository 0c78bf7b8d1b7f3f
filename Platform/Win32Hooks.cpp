// The seams in front of RegisterWindowMessageA, GetTickCount and the log
// functions' MessageBoxA; the same on every platform.
#include "Win32.h"

#include <utility>

namespace {

// Being local to the function, the hook is constructed on first use, so a setter can already run
// during another file's static initialisation. The reference gives setter and caller the same
// object.
RegisterWindowMessageHook& RegisterHook()
{
    static RegisterWindowMessageHook hook;
    return hook;
}

TickSource& Ticks()
{
    static TickSource source;
    return source;
}

MessageBoxHook& SystemBoxHook()
{
    static MessageBoxHook hook;
    return hook;
}

} // namespace

RegisterWindowMessageHook SetRegisterWindowMessageHook(RegisterWindowMessageHook hook)
{
    // The new hook is moved in and the old one moved out, so a caller can keep the result and set
    // it again afterwards.
    return std::exchange(RegisterHook(), std::move(hook));
}

TickSource SetTickSource(TickSource source)
{
    return std::exchange(Ticks(), std::move(source));
}

MessageBoxHook SetSystemMessageBoxHook(MessageBoxHook hook)
{
    return std::exchange(SystemBoxHook(), std::move(hook));
}

UINT EtsRegisterWindowMessage(const char* szName)
{
    const RegisterWindowMessageHook& hook = RegisterHook();
    // An empty std::function tests false and would throw std::bad_function_call if it were called,
    // hence the test before each use.
    return hook ? hook(szName) : RegisterWindowMessageA(szName);
}

uint32_t EtsGetTickCount()
{
    const TickSource& source = Ticks();
    return source ? source() : static_cast<uint32_t>(GetTickCount());
}

int EtsSystemMessageBox(const char* szText, const char* szCaption, UINT uFlags)
{
    const MessageBoxHook& hook = SystemBoxHook();
    return hook ? hook(szText, szCaption, static_cast<int>(uFlags)) : MessageBoxA(nullptr, szText, szCaption, uFlags);
}
