// Compiled, not run: every header of the library, included the way a caller
// includes it, must leave <windows.h> out. It would turn MessageBox into
// MessageBoxA under the caller's feet and rename TApplication::MessageBox.
#include "AllPublicHeaders.h"

#if defined(_WINDOWS_) || defined(_WINUSER_) || defined(MessageBox) || defined(WINAPI)
#error "a header of the library includes <windows.h> (directly or through Platform/Win32.h)"
#endif
