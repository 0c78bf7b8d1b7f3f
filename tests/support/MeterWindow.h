// TMeterWindow: plays the host's progress window for tests.
//
// Makes a message window (CreateMessageWindow) whose procedure records every
// meter message by name ("WM_GETABORTFLAG", "WM_SHOWMETER",
// "WM_METERSETPOSITION"; ids looked up with RegisterWindowMessageA, not the
// hook) with its wParam and lParam, and answers the n-th abort query (1-based)
// with AbortAnswer(n), 0 when unset. Other messages are ignored and answer 0.
// One meter window at a time; the destructor destroys the window.
#ifndef VARNOKEXT_TESTS_SUPPORT_METERWINDOW_H
#define VARNOKEXT_TESTS_SUPPORT_METERWINDOW_H

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "Win32.h"

struct TMeterMessage {
    std::string strName;
    WPARAM wParam;
    LPARAM lParam;
};

class TMeterWindow {
public:
    TMeterWindow();
    ~TMeterWindow();
    TMeterWindow(const TMeterWindow&) = delete;
    TMeterWindow& operator=(const TMeterWindow&) = delete;

    HWND hWnd;
    std::function<LRESULT(size_t dwNthQuery)> AbortAnswer;
    std::vector<TMeterMessage> Messages;

    // The wParams of every message of that name, in order, and their count.
    std::vector<WPARAM> WParams(const std::string& strName) const;
    size_t Count(const std::string& strName) const;

private:
    static LRESULT CALLBACK Proc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
    LRESULT Receive(UINT Msg, WPARAM wParam, LPARAM lParam);
};

#endif
