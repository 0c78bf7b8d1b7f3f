#include "ToolError.h"

TToolError::TToolError(const std::string& strText, int iExitCode)
    : std::runtime_error(strText), iExitCode(iExitCode)
{
}
