/*
 * Records the meter messages that reach a message window. Proc is static, so it finds its object
 * through pActive, and Receive logs a message before answering it.
 */
#include "MeterWindow.h"

#include "MeterMessages.h"

namespace {

TMeterWindow* pActive = nullptr;

const char* const AbortQuery = METER_MSG_GET_ABORT_FLAG;
const char* const MeterNames[] = {AbortQuery, METER_MSG_SHOW, METER_MSG_SET_POSITION};

} // namespace

TMeterWindow::TMeterWindow()
{
    // Set before the window exists, so messages sent during its creation already reach Receive.
    pActive = this;
    hWnd = CreateMessageWindow(Proc);
}

TMeterWindow::~TMeterWindow()
{
    DestroyMessageWindow(hWnd);
    pActive = nullptr;
}

LRESULT CALLBACK TMeterWindow::Proc(HWND, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    return pActive ? pActive->Receive(Msg, wParam, lParam) : 0;
}

LRESULT TMeterWindow::Receive(UINT Msg, WPARAM wParam, LPARAM lParam)
{
    for (const char* szName : MeterNames) {
        if (Msg != RegisterWindowMessageA(szName))
            continue;
        Messages.push_back({szName, wParam, lParam});
        // Compares pointers, not text, which works because MeterNames holds the AbortQuery pointer
        // itself.
        if (szName != AbortQuery || !AbortAnswer)
            return 0;
        // The query is already in Messages, so the first one passes 1.
        return AbortAnswer(Count(AbortQuery));
    }
    return 0;
}

std::vector<WPARAM> TMeterWindow::WParams(const std::string& strName) const
{
    std::vector<WPARAM> wParams;
    for (const TMeterMessage& message : Messages)
        if (message.strName == strName)
            wParams.push_back(message.wParam);
    return wParams;
}

size_t TMeterWindow::Count(const std::string& strName) const
{
    return WParams(strName).size();
}
