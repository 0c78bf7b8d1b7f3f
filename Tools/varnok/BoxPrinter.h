// TBoxPrinter: shows the library's message boxes as terminal messages.
//
// While an object lives, the application's message box (error boxes of the
// device classes, "Load MainGroups") and the system message box of the log
// functions print their caption and text on standard error and answer OK
// (IDOK, 1). The destructor puts the previous hooks back. Count() tells how
// many boxes were shown, so a command can tell the user that the library
// reported a problem even where it went on. Hold() keeps the boxes back
// until Release(), which prints them or drops them (a command that reports
// the cause itself).
#ifndef VARNOK_TOOL_BOXPRINTER_H
#define VARNOK_TOOL_BOXPRINTER_H

#include <cstdio>
#include <functional>
#include <string>

#include "BoxHolder.h"
#include "Vcl.h"

class TBoxPrinter : public TBoxHolder {
public:
    explicit TBoxPrinter(std::FILE* pOut = stderr);
    ~TBoxPrinter() override;
    TBoxPrinter(const TBoxPrinter&) = delete;
    TBoxPrinter& operator=(const TBoxPrinter&) = delete;

    int Count() const { return iCount; }

    // While set and answering true, boxes are counted but not shown: a
    // command that met a damaged database says so itself, and the boxes the
    // library raised over the failed reads would only hide that.
    void SetQuietWhen(std::function<bool()> quiet) { QuietWhen = std::move(quiet); }

    void Hold() override;
    // Ends a Hold(): the boxes held back are printed (bShow) or dropped.
    void Release(bool bShow) override;

    // The terminal form of one box: "varnok: message "CAPTION":" and the
    // text's lines, each indented by two blanks.
    static std::string Format(const char* szText, const char* szCaption);

private:
    int Show(const char* szText, const char* szCaption);

    std::FILE* pOut;
    std::function<bool()> QuietWhen;
    int iCount = 0;
    bool bHolding = false;
    std::string strHeld;
    MessageBoxHook PreviousApplicationHook;
    MessageBoxHook PreviousSystemHook;
};

#endif
