/*
 * Checks the form of a number first and its range second, so Refusal can tell the two reasons
 * apart by repeating the same steps.
 */
#include "NumberText.h"

namespace {

// Enough for the 32-bit ranges, and it keeps the sum in Parse at 9999999999 or less, far from
// overflowing long long. Leading zeros count as digits.
constexpr size_t dwMaxDigits = 10;

// The digits after an optional minus sign; "" when there are none or
// something else is there.
std::string Digits(const std::string& strText)
{
    // A lone "-" leaves an empty rest and is refused like an empty text.
    const std::string strDigits = !strText.empty() && strText[0] == '-' ? strText.substr(1) : strText;
    return strDigits.find_first_not_of("0123456789") == std::string::npos ? strDigits : std::string();
}

} // namespace

std::optional<long long> TNumberText::Parse(const std::string& strText, long long llMin, long long llMax)
{
    const std::string strDigits = Digits(strText);
    if (strDigits.empty() || strDigits.size() > dwMaxDigits)
        return std::nullopt;
    long long llValue = 0;
    for (char c : strDigits)
        llValue = llValue * 10 + (c - '0');
    // strText is not empty here, since it held digits: "-12" gives 12, then -12.
    if (strText[0] == '-')
        llValue = -llValue;
    if (llValue < llMin || llValue > llMax)
        return std::nullopt;
    return llValue;
}

std::string TNumberText::Refusal(const std::string& strText, long long llMin, long long llMax)
{
    // Tests whether there is a value, not the value itself, so an accepted 0 is no refusal.
    if (Parse(strText, llMin, llMax))
        return std::string();
    if (Digits(strText).empty())
        return "'" + strText + "' is not a decimal number";
    return strText + " is out of range " + std::to_string(llMin) + ".." + std::to_string(llMax);
}
