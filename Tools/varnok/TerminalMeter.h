// TTerminalMeter: the tool playing the host's progress window on the
// terminal.
//
// The constructor registers the window messages "WM_GETABORTFLAG",
// "WM_SHOWMETER" and "WM_METERSETPOSITION" (the same ids the library's
// TEtsProgressDialog gets), creates a message window (CreateMessageWindow)
// whose procedure answers them, and catches Ctrl-C (SIGINT) as the abort
// button: the abort message answers 1 from then on. The destructor puts the
// previous Ctrl-C handling back and destroys the window. One meter at a time.
//
// Drawing: the three text lines are printed as they change; the position
// (taken as percent, values above 100 show as 100) is a bar redrawn in place
// on a terminal; elsewhere (a file, a pipe) printed once when the meter
// shows and once more at the end. A registration failure is a TToolError.
#ifndef VARNOK_TOOL_TERMINALMETER_H
#define VARNOK_TOOL_TERMINALMETER_H

#include <array>
#include <cstdio>
#include <string>

#include "Win32.h"

class TTerminalMeter {
public:
    explicit TTerminalMeter(std::FILE* pOut = stdout);
    ~TTerminalMeter();
    TTerminalMeter(const TTerminalMeter&) = delete;
    TTerminalMeter& operator=(const TTerminalMeter&) = delete;

    HWND Window() const { return hWnd; }
    bool Aborted() const;
    // Text line 0, 1 or 2 of the meter (other numbers are ignored).
    void SetText(int iLine, const std::string& strText);
    // Ends the bar's line, so later output starts on a fresh line.
    void Finish();

private:
    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT uMsg, WPARAM wParam);
    std::string BarText() const;
    void DrawBar();
    void ClearBar();

    std::FILE* pOut;
    bool bTerminal;
    UINT uMsgGetAbortFlag;
    UINT uMsgShowMeter;
    UINT uMsgMeterSetPosition;
    HWND hWnd = nullptr;
    bool bVisible = false;
    bool bBarDrawn = false;
    unsigned uPercent = 0;
    int iPrintedPercent = -1; // not on a terminal: the percentage last printed, -1 for none
    std::array<std::string, 3> Texts;
    void (*pPreviousInterrupt)(int) = nullptr;
};

#endif
