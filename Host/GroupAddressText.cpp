#include "GroupAddressText.h"

#include <vector>

namespace {

std::string Trimmed(const std::string& strText)
{
    const size_t dwFirst = strText.find_first_not_of(" \t");
    if (dwFirst == std::string::npos)
        return std::string();
    const size_t dwLast = strText.find_last_not_of(" \t");
    return strText.substr(dwFirst, dwLast - dwFirst + 1);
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

// A decimal number 0..lMax of at most five digits; -1 for anything else.
int NumberPart(const std::string& strPart, int lMax)
{
    if (strPart.empty() || strPart.size() > 5)
        return -1;
    int lValue = 0;
    for (char c : strPart) {
        if (c < '0' || c > '9')
            return -1;
        lValue = lValue * 10 + (c - '0');
    }
    return lValue <= lMax ? lValue : -1;
}

} // namespace

std::optional<TGroupAddressText> TGroupAddressText::Parse(const std::string& strText, bool bPlaceholders)
{
    const std::vector<std::string> parts = SplitAtSlashes(Trimmed(strText));
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;
    TGroupAddressText address;
    address.lMain = NumberPart(parts[0], 15);
    if (address.lMain < 0)
        return std::nullopt;
    const bool bThreeLevel = parts.size() == 3;
    if (bPlaceholders && parts[1] == "-" && (!bThreeLevel || parts[2] == "-")) {
        address.Level = TLevel::Main;
        return address;
    }
    if (!bThreeLevel) {
        const int lSub11 = NumberPart(parts[1], 2047);
        if (lSub11 < 0)
            return std::nullopt;
        address.lMiddle = lSub11 >> 8;
        address.lSub = lSub11 & 0xFF;
        return address;
    }
    address.lMiddle = NumberPart(parts[1], 7);
    if (address.lMiddle < 0)
        return std::nullopt;
    if (bPlaceholders && parts[2] == "-") {
        address.Level = TLevel::Middle;
        return address;
    }
    address.lSub = NumberPart(parts[2], 255);
    if (address.lSub < 0)
        return std::nullopt;
    return address;
}

std::string TGroupAddressText::ToString() const
{
    const std::string strMain = std::to_string(lMain);
    if (Level == TLevel::Main)
        return strMain + "/-/-";
    const std::string strMiddle = strMain + "/" + std::to_string(lMiddle);
    return Level == TLevel::Middle ? strMiddle + "/-" : strMiddle + "/" + std::to_string(lSub);
}
