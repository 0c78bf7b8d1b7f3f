/*
 * Answers the progress messages sent to a message window by drawing a text bar, and reports Ctrl-C
 * as an abort. Messages arrive at the static WindowProc, which passes them through pActiveMeter to
 * Handle; that updates the state and draws. The signal handler only sets a flag, which Aborted and
 * the abort message read.
 */
#include "TerminalMeter.h"

#include <csignal>
#include <unistd.h>

#include "MeterMessages.h"
#include "ToolError.h"

namespace {

// This type is what a signal handler may portably write; anything more, such as printing, doesn't
// belong in the handler.
volatile std::sig_atomic_t bInterrupted = 0;
TTerminalMeter* pActiveMeter = nullptr;

extern "C" void OnInterrupt(int)
{
    bInterrupted = 1;
}

UINT RegisterMeterMessage(const char* szName)
{
    const UINT uId = RegisterWindowMessageA(szName);
    if (uId < FIRST_REGISTERED_MESSAGE)
        throw TToolError(std::string("the window message ") + szName + " could not be registered");
    return uId;
}

constexpr unsigned uBarWidth = 40;

} // namespace

TTerminalMeter::TTerminalMeter(std::FILE* pOut)
    : pOut(pOut),
      bTerminal(::isatty(::fileno(pOut)) != 0),
      uMsgGetAbortFlag(RegisterMeterMessage(METER_MSG_GET_ABORT_FLAG)),
      uMsgShowMeter(RegisterMeterMessage(METER_MSG_SHOW)),
      uMsgMeterSetPosition(RegisterMeterMessage(METER_MSG_SET_POSITION))
{
    // All that can throw comes before the signal handler and pActiveMeter are set, because a
    // constructor that throws gets no destructor call to undo them.
    if (pActiveMeter != nullptr)
        throw TToolError("only one progress meter at a time");
    hWnd = CreateMessageWindow(&TTerminalMeter::WindowProc);
    if (hWnd == nullptr)
        throw TToolError("the progress window could not be created");
    pActiveMeter = this;
    // Forgets a Ctrl-C caught by an earlier meter, which would otherwise abort this one at once.
    bInterrupted = 0;
    pPreviousInterrupt = std::signal(SIGINT, OnInterrupt);
}

TTerminalMeter::~TTerminalMeter()
{
    // SIG_ERR means that installing the handler failed and is no handler to put back, so the
    // default is used.
    std::signal(SIGINT, pPreviousInterrupt == SIG_ERR ? SIG_DFL : pPreviousInterrupt);
    DestroyMessageWindow(hWnd);
    pActiveMeter = nullptr;
}

bool TTerminalMeter::Aborted() const
{
    return bInterrupted != 0;
}

LRESULT CALLBACK TTerminalMeter::WindowProc(HWND, UINT uMsg, WPARAM wParam, LPARAM)
{
    return pActiveMeter ? pActiveMeter->Handle(uMsg, wParam) : 0;
}

LRESULT TTerminalMeter::Handle(UINT uMsg, WPARAM wParam)
{
    // The ids are known only at run time, so they can't be case labels.
    if (uMsg == uMsgGetAbortFlag)
        return Aborted() ? 1 : 0;
    if (uMsg == uMsgShowMeter) {
        bVisible = wParam != 0;
        if (bVisible)
            DrawBar();
        else
            Finish();
        return 1;
    }
    if (uMsg == uMsgMeterSetPosition) {
        // Limited before the cast, since WPARAM can be wider than unsigned and a large value could
        // be cut to a small one.
        const unsigned uNew = wParam > 100 ? 100u : static_cast<unsigned>(wParam);
        if (uNew != uPercent || !bBarDrawn) {
            uPercent = uNew;
            if (bVisible)
                DrawBar();
        }
        return 1;
    }
    return 0;
}

void TTerminalMeter::SetText(int iLine, const std::string& strText)
{
    if (iLine < 0 || iLine >= static_cast<int>(Texts.size()) || Texts[iLine] == strText)
        return;
    Texts[iLine] = strText;
    // The bar is wiped first, so that the text takes its line and the bar is redrawn below.
    ClearBar();
    std::fprintf(pOut, "%s\n", strText.c_str());
    if (bVisible)
        DrawBar();
    std::fflush(pOut);
}

std::string TTerminalMeter::BarText() const
{
    // Rounds down: 37 percent gives 37 * 40 / 100 = 14 filled and 26 empty places, and only 100
    // fills the bar.
    const unsigned uFilled = uPercent * uBarWidth / 100;
    return "[" + std::string(uFilled, '#') + std::string(uBarWidth - uFilled, '.') + "] " +
           std::to_string(uPercent) + "%";
}

void TTerminalMeter::DrawBar()
{
    if (bTerminal) {
        // Goes back to the line's start and erases it, with no line break, so the next bar lands
        // on the same line.
        std::fprintf(pOut, "\r\033[K%s", BarText().c_str());
    } else if (iPrintedPercent < 0) {
        // A file or a pipe gets the first and the last state, not a line per percent.
        std::fprintf(pOut, "%s\n", BarText().c_str());
        iPrintedPercent = static_cast<int>(uPercent);
    }
    bBarDrawn = true;
    std::fflush(pOut);
}

void TTerminalMeter::ClearBar()
{
    if (bTerminal && bBarDrawn)
        std::fprintf(pOut, "\r\033[K");
    bBarDrawn = false;
}

void TTerminalMeter::Finish()
{
    if (bTerminal && bBarDrawn)
        std::fprintf(pOut, "\n");
    // Shown at 0 and ended at 100, the meter prints a second line; ended at the percentage already
    // printed, it doesn't.
    if (!bTerminal && bBarDrawn && iPrintedPercent != static_cast<int>(uPercent))
        std::fprintf(pOut, "%s\n", BarText().c_str());
    // Lets a meter that is shown again print its first state anew.
    iPrintedPercent = -1;
    bBarDrawn = false;
    std::fflush(pOut);
}
