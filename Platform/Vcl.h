// The few parts of the class library that VarnokExt relies on.
//
// Exception carries a message text and is raised and caught by reference;
// EConvertError is the failure of a text-to-number conversion. The
// application object's MessageBox is modal and returns the button pressed.
//
// MessageBox goes through a replaceable hook so that tests and the
// command-line tool can see or answer every box. Without a hook: on Windows
// MessageBoxA without owner window; elsewhere caption and text on standard
// error, answering IDOK (1).
#ifndef VARNOKEXT_PLATFORM_VCL_H
#define VARNOKEXT_PLATFORM_VCL_H

#include <functional>
#include <string>

#include "VarnokExtExport.h"

class VARNOKEXT_API Exception {
public:
    explicit Exception(const std::string& Msg);
    virtual ~Exception();
    std::string Message;
};

class VARNOKEXT_API EConvertError : public Exception {
public:
    using Exception::Exception;
};

class VARNOKEXT_API TApplication {
public:
    // Flags: 0 one OK button; 16 stop icon and one OK button.
    int MessageBox(const char* Text, const char* Caption, int Flags);
};

extern VARNOKEXT_API TApplication* Application;

using MessageBoxHook = std::function<int(const char* Text, const char* Caption, int Flags)>;

// Replaces the application's message box; returns the previous hook. An empty
// hook restores the default box.
VARNOKEXT_API MessageBoxHook SetApplicationMessageBoxHook(MessageBoxHook hook);

#endif
