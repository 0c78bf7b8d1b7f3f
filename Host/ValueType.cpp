/*
 * Turns the text forms of a value type into its main and sub number and back, and derives the bit
 * size from the main number. Parse picks the form by its prefix, NumbersOf splits the rest at the
 * separator and NumberOf checks each part, so one bad part refuses the whole text. No state is
 * kept between calls.
 */
#include "ValueType.h"

#include <cstring>

namespace {

// A plain decimal number 0..TValueType::lNumberMax filling [pBegin, pEnd).
std::optional<int> NumberOf(const char* pBegin, const char* pEnd)
{
    // Five digits are enough for 65535 and keep lValue at 99999 or less, so it cannot overflow.
    // Leading zeros count: "00009" passes, "000009" does not.
    if (pBegin == pEnd || pEnd - pBegin > 5)
        return std::nullopt;
    int lValue = 0;
    for (const char* p = pBegin; p != pEnd; ++p) {
        if (*p < '0' || *p > '9')
            return std::nullopt;
        lValue = lValue * 10 + (*p - '0');
    }
    if (lValue > TValueType::lNumberMax)
        return std::nullopt;
    return lValue;
}

// "main<separator>sub" or "main" (bSubRequired: the sub number must be there).
std::optional<TValueType> NumbersOf(const char* pBegin, const char* pEnd, char chSeparator, bool bSubRequired)
{
    const char* pSeparator = static_cast<const char*>(std::memchr(pBegin, chSeparator, pEnd - pBegin));
    if (bSubRequired && !pSeparator)
        return std::nullopt;
    const std::optional<int> main = NumberOf(pBegin, pSeparator ? pSeparator : pEnd);
    if (!main || *main == 0)
        return std::nullopt;
    TValueType type;
    type.lMain = *main;
    if (pSeparator) {
        // A second separator ends up in this part and fails the digit check: "9.001.2" leaves
        // "001.2". An empty part, as in "9.", is refused too.
        type.Sub = NumberOf(pSeparator + 1, pEnd);
        if (!type.Sub)
            return std::nullopt;
    }
    return type;
}

bool StartsWith(const std::string& strText, const char* szPrefix)
{
    return strText.compare(0, std::strlen(szPrefix), szPrefix) == 0;
}

} // namespace

std::optional<TValueType> TValueType::Parse(const std::string& strText)
{
    const char* pBegin = strText.data();
    const char* pEnd = pBegin + strText.size();
    if (StartsWith(strText, "DPST-"))
        return NumbersOf(pBegin + 5, pEnd, '-', true);
    if (StartsWith(strText, "DPT-")) {
        const std::optional<TValueType> type = NumbersOf(pBegin + 4, pEnd, '-', false);
        // This form has a main number alone, so "DPT-9-1" parses and is then refused for its sub
        // number.
        return type && !type->Sub ? type : std::nullopt;
    }
    return NumbersOf(pBegin, pEnd, '.', false);
}

std::string TValueType::Refusal(const std::string& strText)
{
    return "\"" + strText + "\" is not a value type (DPST-9-1, DPT-9, 9.001 or 9, numbers up to " +
           std::to_string(lNumberMax) + ")";
}

std::string TValueType::ToString() const
{
    if (!Sub)
        return std::to_string(lMain);
    std::string strSub = std::to_string(*Sub);
    // Pads 1 to "001"; the test also keeps 3 - size() from wrapping round for longer numbers such
    // as 1234.
    if (strSub.size() < 3)
        strSub.insert(0, 3 - strSub.size(), '0');
    return std::to_string(lMain) + "." + strSub;
}

std::string TValueType::ToListText() const
{
    return Sub ? "DPST-" + std::to_string(lMain) + "-" + std::to_string(*Sub) : "DPT-" + std::to_string(lMain);
}

std::optional<int> TValueType::SizeBits() const
{
    struct TRange {
        int lFirst, lLast, lBits;
    };
    static const TRange sizes[] = {
        {1, 1, 1},   {2, 2, 2},   {3, 3, 4},   {4, 6, 8},   {7, 9, 16},  {10, 11, 24},    {12, 15, 32},    {16, 16, 112},
        {17, 18, 8}, {19, 19, 64}, {20, 21, 8}, {22, 22, 16}, {23, 23, 2}, {232, 232, 24}, {251, 251, 48},
    };
    // Both ends of a range belong to it: main 5 lies in 4..6 and gives 8, while 24 lies in none
    // and gives nullopt.
    for (const TRange& range : sizes)
        if (lMain >= range.lFirst && lMain <= range.lLast)
            return range.lBits;
    return std::nullopt;
}
