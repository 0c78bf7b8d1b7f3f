#include "ToolError.h"

#include <iostream>

namespace {

void Print(const std::string& strPrefix, const std::string& strText)
{
    std::cout.flush();
    std::cerr << "varnok: " << strPrefix << strText << "\n";
}

} // namespace

TToolError::TToolError(const std::string& strText, int iExitCode)
    : std::runtime_error(strText), iExitCode(iExitCode)
{
}

void TToolError::PrintError(const std::string& strText)
{
    Print("error: ", strText);
}

void TToolError::PrintWarning(const std::string& strText)
{
    Print("warning: ", strText);
}

void TToolError::PrintNote(const std::string& strText)
{
    Print("", strText);
}
