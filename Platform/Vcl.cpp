/*
 * Sends each message box of the application object to the installed hook, or to the platform's
 * default box when there is none.
 */
#include "Vcl.h"

#include <utility>

#include "PlatformBox.h"

Exception::Exception(const std::string& Msg) : Message(Msg) {}

Exception::~Exception() = default;

namespace {

MessageBoxHook& ApplicationMessageBoxHook()
{
    // Built on first use, so a hook can be set even during another file's static initialisation.
    static MessageBoxHook hook;
    return hook;
}

TApplication TheApplication;

} // namespace

TApplication* Application = &TheApplication;

int TApplication::MessageBox(const char* Text, const char* Caption, int Flags)
{
    const MessageBoxHook& hook = ApplicationMessageBoxHook();
    if (hook)
        return hook(Text, Caption, Flags);
    return PlatformDefaultMessageBox(Text, Caption, Flags);
}

MessageBoxHook SetApplicationMessageBoxHook(MessageBoxHook hook)
{
    return std::exchange(ApplicationMessageBoxHook(), std::move(hook));
}
