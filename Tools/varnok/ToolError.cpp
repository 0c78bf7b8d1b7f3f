#include "ToolError.h"

#include "ControlEscape.h"

#include <cstdlib>
#include <cstring>
#include <iostream>

#include <unistd.h>

namespace {

// Colour only for a person at a terminal, and never when NO_COLOR is set
// (to anything but an empty text) or the terminal cannot show it.
bool Coloured()
{
    const char* szNoColor = std::getenv("NO_COLOR");
    const char* szTerm = std::getenv("TERM");
    if ((szNoColor && *szNoColor) || (szTerm && std::strcmp(szTerm, "dumb") == 0))
        return false;
    return ::isatty(STDERR_FILENO) != 0;
}

void Print(const std::string& strPrefix, const char* szColour, const std::string& strText)
{
    std::cout.flush();
    if (!strPrefix.empty() && Coloured()) {
        // The colour is the tool's own; the text may hold names from a file.
        std::ostream raw(TControlEscape::Raw(std::cerr.rdbuf()));
        raw << "varnok: " << szColour << strPrefix << "\033[0m" << std::flush;
        std::cerr << strText << "\n";
    } else
        std::cerr << "varnok: " << strPrefix << strText << "\n";
}

} // namespace

TToolError::TToolError(const std::string& strText, int iExitCode)
    : std::runtime_error(strText), iExitCode(iExitCode)
{
}

void TToolError::PrintError(const std::string& strText)
{
    Print("error: ", "\033[1;31m", strText);
}

void TToolError::PrintWarning(const std::string& strText)
{
    Print("warning: ", "\033[1;33m", strText);
}

void TToolError::PrintNote(const std::string& strText)
{
    Print("", "", strText);
}
