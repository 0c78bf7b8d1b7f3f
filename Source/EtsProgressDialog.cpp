/*
 * Controls a progress meter over two routes: registered window messages for visibility, position
 * and abort, and host interface calls for the texts. The constructor obtains the message ids that
 * the later sends through SendToMeter depend on. The text setters differ only in the member
 * pointer they give to SetMeterText.
 */
#include "EtsProgressDialog.h"

#include "EtsReport.h"
#include "MeterMessages.h"
#include "Win32.h"

namespace {

constexpr WPARAM METER_SHOW = 5; // SW_SHOW
constexpr WPARAM METER_HIDE = 0; // SW_HIDE

} // namespace

TEtsProgressDialog::TEtsProgressDialog(TEts2Cdi* pEts2Cdi, void* hMeterWnd)
    : pEts2Cdi(pEts2Cdi), dwMsgGetAbortFlag(0), dwMsgShowMeter(0), dwMsgMeterSetPosition(0), hMeterWnd(hMeterWnd)
{
    // Registered one after the other; when one raises, the remaining names are not tried.
    dwMsgGetAbortFlag = DoRegisterWindowMessage(METER_MSG_GET_ABORT_FLAG);
    dwMsgShowMeter = DoRegisterWindowMessage(METER_MSG_SHOW);
    dwMsgMeterSetPosition = DoRegisterWindowMessage(METER_MSG_SET_POSITION);
}

TEtsProgressDialog::~TEtsProgressDialog() = default;

uint32_t TEtsProgressDialog::DoRegisterWindowMessage(const std::string& strName)
{
    const uint32_t dwId = EtsRegisterWindowMessage(strName.c_str());
    // RegisterWindowMessage answers 0 on failure and 0xC000 to 0xFFFF on success, so one
    // comparison separates them. The macro does not return, so the id below is valid.
    if (dwId < FIRST_REGISTERED_MESSAGE)
        ETS_ERROR_BOX_THEN_RAISE("TEtsProgressDialog::DoRegisterWindowMessage()",
                                 "RegisterWindowMessage('" + strName + "')");
    return dwId;
}

intptr_t TEtsProgressDialog::SendToMeter(uint32_t dwMsg, uintptr_t wParam)
{
    // SendMessageA returns only after the window has processed the message, which is why the abort
    // answer is available as its result.
    return SendMessageA(static_cast<HWND>(hMeterWnd), dwMsg, wParam, 0);
}

bool TEtsProgressDialog::EtsGetAbortFlag()
{
    return SendToMeter(dwMsgGetAbortFlag, 0) != 0;
}

void TEtsProgressDialog::EtsShowMeter(bool bShow)
{
    SendToMeter(dwMsgShowMeter, bShow ? METER_SHOW : METER_HIDE);
}

void TEtsProgressDialog::EtsMeterSetPosition(uint16_t wPosition)
{
    SendToMeter(dwMsgMeterSetPosition, wPosition);
}

void TEtsProgressDialog::SetMeterText(TMeterTextCall pCall, const std::string& strText)
{
    // The member pointer is called on the host object, so a null host must be caught first. The
    // character pointer is good only while strText lives.
    if (pEts2Cdi)
        (pEts2Cdi->*pCall)(hMeterWnd, strText.c_str());
}

void TEtsProgressDialog::EtsMeterSetText(const std::string& strText)
{
    SetMeterText(&TEts2Cdi::CoMeterSetText, strText);
}

void TEtsProgressDialog::EtsMeterSetText1(const std::string& strText)
{
    SetMeterText(&TEts2Cdi::CoMeterSetText1, strText);
}

void TEtsProgressDialog::EtsMeterSetText2(const std::string& strText)
{
    SetMeterText(&TEts2Cdi::CoMeterSetText2, strText);
}
