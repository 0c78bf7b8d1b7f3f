#include "AddressText.h"

#include <vector>

#include "ToolError.h"

namespace {

// Decimal digits only, at most five of them (no sign, no blanks).
bool ReadNumber(const std::string& strPart, long& lNumber)
{
    if (strPart.empty() || strPart.size() > 5)
        return false;
    lNumber = 0;
    for (char c : strPart) {
        if (c < '0' || c > '9')
            return false;
        lNumber = lNumber * 10 + (c - '0');
    }
    return true;
}

std::vector<std::string> SplitAtSlashes(const std::string& strText)
{
    std::vector<std::string> parts(1);
    for (char c : strText) {
        if (c == '/')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

[[noreturn]] void RaiseBadAddress(const std::string& strText, const std::string& strWhy)
{
    throw TToolError("bad group address '" + strText + "': " + strWhy, TToolError::UsageError);
}

long CheckedPart(const std::string& strText, const std::string& strPart, const char* szLevel, long lMax)
{
    long lNumber = 0;
    if (!ReadNumber(strPart, lNumber))
        RaiseBadAddress(strText, std::string(szLevel) + " group '" + strPart + "' is not a number");
    if (lNumber > lMax)
        RaiseBadAddress(strText, std::string(szLevel) + " group " + strPart + " is above " + std::to_string(lMax));
    return lNumber;
}

} // namespace

std::string TAddressText::Format(uint16_t wGrpAddr, bool bThreeLevelView)
{
    const unsigned uMain = (wGrpAddr >> 11) & 0xF;
    if (!bThreeLevelView)
        return std::to_string(uMain) + "/" + std::to_string(wGrpAddr & 0x7FF);
    return std::to_string(uMain) + "/" + std::to_string((wGrpAddr >> 8) & 7) + "/" + std::to_string(wGrpAddr & 0xFF);
}

TAddressText::TParts TAddressText::Parse(const std::string& strText)
{
    const std::vector<std::string> parts = SplitAtSlashes(strText);
    if (parts.size() == 3) {
        return {static_cast<int16_t>(CheckedPart(strText, parts[0], "main", 15)),
                static_cast<int16_t>(CheckedPart(strText, parts[1], "middle", 7)),
                static_cast<int16_t>(CheckedPart(strText, parts[2], "sub", 255))};
    }
    if (parts.size() == 2) {
        const long lSub = CheckedPart(strText, parts[1], "sub", 2047);
        return {static_cast<int16_t>(CheckedPart(strText, parts[0], "main", 15)),
                static_cast<int16_t>(lSub >> 8), static_cast<int16_t>(lSub & 0xFF)};
    }
    RaiseBadAddress(strText, "expected main/middle/sub (1/2/5) or main/sub (1/517)");
}

uint16_t TAddressText::Value(const TParts& parts)
{
    return static_cast<uint16_t>((parts.wMain << 11) | (parts.wMiddle << 8) | parts.wSub);
}
