/*
 * Diverts both message box hooks into one shared list, so boxes stand in the order they were
 * raised, whichever hook they came through. The free functions cut a location message at its last
 * markers.
 */
#include "BoxRecorder.h"

#include "Win32.h"

TBoxRecorder::TBoxRecorder()
{
    // Both lambdas hold this, so recorders that overlap must be destroyed in reverse order of
    // creation, or a hook of a dead one is put back.
    PreviousApplicationHook = SetApplicationMessageBoxHook([this](const char* Text, const char* Caption, int Flags) {
        Boxes.push_back({Text ? Text : "", Caption ? Caption : "", Flags, false});
        return 1;
    });
    PreviousSystemHook = SetSystemMessageBoxHook([this](const char* Text, const char* Caption, int Flags) {
        Boxes.push_back({Text ? Text : "", Caption ? Caption : "", Flags, true});
        return 1;
    });
}

TBoxRecorder::~TBoxRecorder()
{
    SetApplicationMessageBoxHook(PreviousApplicationHook);
    SetSystemMessageBoxHook(PreviousSystemHook);
}

std::vector<std::string> TBoxRecorder::Captions() const
{
    std::vector<std::string> captions;
    for (const TRecordedBox& box : Boxes)
        captions.push_back(box.strCaption);
    return captions;
}

namespace {

const std::string FileMarker = "\nFile: ";
const std::string LineMarker = "\nLine: ";

} // namespace

std::string LocationText(const std::string& strMessage)
{
    const size_t dwFile = strMessage.rfind(FileMarker);
    return dwFile == std::string::npos ? strMessage : strMessage.substr(0, dwFile);
}

int LocationLine(const std::string& strMessage)
{
    const size_t dwLine = strMessage.rfind(LineMarker);
    if (dwLine == std::string::npos)
        return -1;
    // std::stoi stops at the first character after the digits and throws when no number follows
    // the marker.
    return std::stoi(strMessage.substr(dwLine + LineMarker.size()));
}

std::string LocationFile(const std::string& strMessage)
{
    const size_t dwFile = strMessage.rfind(FileMarker);
    const size_t dwLine = strMessage.rfind(LineMarker);
    if (dwFile == std::string::npos || dwLine == std::string::npos || dwLine < dwFile)
        return std::string();
    // For "x\nFile: a.cpp\nLine: 12" dwFile is 1 and dwLine 13, leaving 13 - 1 - 7 = 5 characters.
    return strMessage.substr(dwFile + FileMarker.size(), dwLine - dwFile - FileMarker.size());
}
