/*
 * Puts a count before its noun; the shorter overload only builds the plural and delegates.
 */
#include "CountedText.h"

std::string CountedText(size_t nCount, const std::string& strOne)
{
    return CountedText(nCount, strOne, strOne + "s");
}

std::string CountedText(size_t nCount, const std::string& strOne, const std::string& strMany)
{
    return std::to_string(nCount) + " " + (nCount == 1 ? strOne : strMany);
}
