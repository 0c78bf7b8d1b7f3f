#include "NumberText.h"

std::optional<long long> TNumberText::Parse(const std::string& strText, long long llMin, long long llMax)
{
    const bool bNegative = !strText.empty() && strText[0] == '-';
    const size_t dwFirstDigit = bNegative ? 1 : 0;
    const size_t dwDigits = strText.size() - dwFirstDigit;
    if (dwDigits == 0 || dwDigits > 10)
        return std::nullopt;
    long long llValue = 0;
    for (size_t i = dwFirstDigit; i < strText.size(); ++i) {
        if (strText[i] < '0' || strText[i] > '9')
            return std::nullopt;
        llValue = llValue * 10 + (strText[i] - '0');
    }
    if (bNegative)
        llValue = -llValue;
    if (llValue < llMin || llValue > llMax)
        return std::nullopt;
    return llValue;
}
