// TBoxRecorder: records every message box while it lives, both the
// application object's (TApplication::MessageBox) and the system box of the
// log functions, and answers each with IDOK. Restores the previous hooks on
// destruction.
#ifndef VARNOKEXT_TESTS_SUPPORT_BOXRECORDER_H
#define VARNOKEXT_TESTS_SUPPORT_BOXRECORDER_H

#include <string>
#include <vector>

#include "Vcl.h"

struct TRecordedBox {
    std::string strText;
    std::string strCaption;
    int lFlags = 0;
    bool bSystem = false; // true: the log functions' MessageBoxA
};

class TBoxRecorder {
public:
    TBoxRecorder();
    ~TBoxRecorder();
    TBoxRecorder(const TBoxRecorder&) = delete;
    TBoxRecorder& operator=(const TBoxRecorder&) = delete;

    std::vector<TRecordedBox> Boxes;
    std::vector<std::string> Captions() const;

private:
    MessageBoxHook PreviousApplicationHook;
    MessageBoxHook PreviousSystemHook;
};

// The text of a location message without its "File:" and "Line:" lines, and
// the line number it names (-1 when it has none). For checks like
//   EXPECT_EQ(LocationText(box.strText), "no 'lDeviceId' defined");
std::string LocationText(const std::string& strMessage);
int LocationLine(const std::string& strMessage);
std::string LocationFile(const std::string& strMessage);

#endif
