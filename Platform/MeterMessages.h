// The progress window's protocol: the three window messages a meter window
// answers, registered by name (RegisterWindowMessageA), and the floor of the
// ids the system hands out for registered names. An id below the floor (0)
// means the registration failed.
//   METER_MSG_GET_ABORT_FLAG  wParam 0; answers non-zero once the user cancelled
//   METER_MSG_SHOW            wParam 5 show (SW_SHOW), 0 hide (SW_HIDE)
//   METER_MSG_SET_POSITION    wParam the position, 0..65535
#ifndef VARNOKEXT_PLATFORM_METERMESSAGES_H
#define VARNOKEXT_PLATFORM_METERMESSAGES_H

#include <cstdint>

inline constexpr const char* METER_MSG_GET_ABORT_FLAG = "WM_GETABORTFLAG";
inline constexpr const char* METER_MSG_SHOW = "WM_SHOWMETER";
inline constexpr const char* METER_MSG_SET_POSITION = "WM_METERSETPOSITION";

// The first id of a registered window message; ids run up to 0xFFFF.
inline constexpr uint32_t FIRST_REGISTERED_MESSAGE = 0xC000;
inline constexpr uint32_t LAST_REGISTERED_MESSAGE = 0xFFFF;

#endif
