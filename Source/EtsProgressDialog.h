// TEtsProgressDialog: drives the host's progress meter.
//
// Visibility, position and the abort flag travel as registered window
// messages sent (synchronously) to the host's progress window; the three text
// lines go through the host interface. The names "WM_GETABORTFLAG",
// "WM_SHOWMETER" and "WM_METERSETPOSITION" are registered at construction;
// the host registers the same names, so both sides share the ids.
//
// The caller owns the object; the host interface and the window stay the
// caller's and are never touched by the destructor. A window handle that
// names no window makes every message answer 0: no abort, no effect.
#ifndef VARNOKEXT_SOURCE_ETSPROGRESSDIALOG_H
#define VARNOKEXT_SOURCE_ETSPROGRESSDIALOG_H

#include <cstdint>
#include <string>

#include "Ets2Cdi.h"
#include "VarnokExtExport.h"
#include "Vcl.h" // the exceptions raised

class VARNOKEXT_API TEtsProgressDialog {
public:
    // Stores both pointers and registers the three message names in the order
    // above. A failed registration shows its error box and raises Exception
    // (see DoRegisterWindowMessage): the caller gets no object.
    TEtsProgressDialog(TEts2Cdi* pEts2Cdi, void* hMeterWnd);
    ~TEtsProgressDialog();

    // The system's id for strName, 0xC000 or above. An id below 0xC000 shows
    // the box "RegisterWindowMessage('<name>')" captioned
    // "TEtsProgressDialog::DoRegisterWindowMessage()-Error" (flags 16), then
    // raises Exception with the same location message.
    uint32_t DoRegisterWindowMessage(const std::string& strName);

    // True when the host answers the abort query with anything but 0.
    bool EtsGetAbortFlag();
    // Shows (wParam 5) or hides (wParam 0) the meter.
    void EtsShowMeter(bool bShow);
    // Sends the position as wParam, zero-extended.
    void EtsMeterSetPosition(uint16_t wPosition);
    // The three text lines, through CoMeterSetText, CoMeterSetText1 and
    // CoMeterSetText2; the host's answers are not looked at. Without a host
    // interface (null) they do nothing.
    void EtsMeterSetText(const std::string& strText);
    void EtsMeterSetText1(const std::string& strText);
    void EtsMeterSetText2(const std::string& strText);

    TEts2Cdi* pEts2Cdi;             // not owned
    uint32_t dwMsgGetAbortFlag;     // id of "WM_GETABORTFLAG"
    uint32_t dwMsgShowMeter;        // id of "WM_SHOWMETER"
    uint32_t dwMsgMeterSetPosition; // id of "WM_METERSETPOSITION"
    void* hMeterWnd;                // the host's progress window, not owned

private:
    using TMeterTextCall = int32_t (TEts2Cdi::*)(void* hMeterWnd, const char* szText);
    intptr_t SendToMeter(uint32_t dwMsg, uintptr_t wParam);
    void SetMeterText(TMeterTextCall pCall, const std::string& strText);
};

#endif
