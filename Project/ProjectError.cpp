/*
 * Hands the text to std::runtime_error, which keeps it for what().
 */
#include "ProjectError.h"

TProjectError::TProjectError(const std::string& strText) : std::runtime_error(strText)
{
}
