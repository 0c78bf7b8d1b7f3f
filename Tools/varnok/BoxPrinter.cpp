/*
 * Points both message box hooks at Show, which counts a box and then drops it, holds its text or
 * prints it. Hold and Release switch between the last two. The hooks capture this object and the
 * destructor puts the saved ones back, so nested printers must end in reverse order of creation.
 */
#include "BoxPrinter.h"

#include <sstream>

#include "Win32.h"

TBoxPrinter::TBoxPrinter(std::FILE* pOut) : pOut(pOut)
{
    auto show = [this](const char* szText, const char* szCaption, int) { return Show(szText, szCaption); };
    PreviousApplicationHook = SetApplicationMessageBoxHook(show);
    PreviousSystemHook = SetSystemMessageBoxHook(show);
}

TBoxPrinter::~TBoxPrinter()
{
    SetSystemMessageBoxHook(PreviousSystemHook);
    SetApplicationMessageBoxHook(PreviousApplicationHook);
}

std::string TBoxPrinter::Format(const char* szText, const char* szCaption)
{
    std::ostringstream out;
    out << "varnok: message \"" << (szCaption ? szCaption : "") << "\":\n";
    std::istringstream lines(szText ? szText : "");
    for (std::string strLine; std::getline(lines, strLine);)
        out << "  " << strLine << "\n";
    return out.str();
}

void TBoxPrinter::Hold()
{
    bHolding = true;
}

void TBoxPrinter::Release(bool bShow)
{
    if (bShow && !strHeld.empty()) {
        std::fputs(strHeld.c_str(), pOut);
        std::fflush(pOut);
    }
    strHeld.clear();
    bHolding = false;
}

int TBoxPrinter::Show(const char* szText, const char* szCaption)
{
    // Counted before the tests below, so Count() includes quiet and held boxes.
    ++iCount;
    // Tested before bHolding, so a box met while quiet is not printed by a later Release.
    if (QuietWhen && QuietWhen())
        return IDOK;
    if (bHolding) {
        strHeld += Format(szText, szCaption);
        return IDOK;
    }
    std::fputs(Format(szText, szCaption).c_str(), pOut);
    std::fflush(pOut);
    return IDOK;
}
