// The platform's own modal message box without owner window, shared by the
// application object and the system message box of the log functions.
// Windows: MessageBoxA. Elsewhere: caption and text on standard error, IDOK.
// Private to the library; callers use the hooks of Vcl.h and Win32.h.
#ifndef VARNOKEXT_PLATFORM_PLATFORMBOX_H
#define VARNOKEXT_PLATFORM_PLATFORMBOX_H

int PlatformDefaultMessageBox(const char* Text, const char* Caption, int Flags);

#endif
