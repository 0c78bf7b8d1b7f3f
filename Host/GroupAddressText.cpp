/*
 * Turns written group addresses into main, middle and sub numbers and back. Parse trims the text,
 * splits it at the slashes and picks the form by the number of parts. Every form ends in the same
 * three fields, with Level telling whether a whole address or just a main or middle group was
 * named. Text that fails gives nullopt, and Refusal then words the reason from the same text.
 */
#include "GroupAddressText.h"

#include <vector>

namespace {

// More digits than the largest number has: never a number in range.
constexpr size_t dwMaxDigits = 5;

// Signs and blanks fail here, so "-1" and the parts of "1 / 2" are refused.
bool IsDigits(const std::string& strText)
{
    return !strText.empty() && strText.find_first_not_of("0123456789") == std::string::npos;
}

// A decimal number 0..lMax of at most five digits; -1 for anything else.
int NumberPart(const std::string& strPart, int lMax)
{
    // The length is checked before the conversion, since std::stoi throws on a number too large
    // for int. Leading zeros count as digits: 00005 is 5, but 000005 is refused.
    if (!IsDigits(strPart) || strPart.size() > dwMaxDigits)
        return -1;
    const int lValue = std::stoi(strPart);
    return lValue <= lMax ? lValue : -1;
}

TGroupAddressText OfParts(TGroupAddressText::TLevel level, int lMain, int lMiddle, int lSub)
{
    TGroupAddressText address;
    address.Level = level;
    address.lMain = lMain;
    address.lMiddle = lMiddle;
    address.lSub = lSub;
    return address;
}

std::optional<TGroupAddressText> ParseTwoLevel(int lMain, const std::string& strSub, bool bPlaceholders)
{
    if (bPlaceholders && strSub == "-")
        return OfParts(TGroupAddressText::TLevel::Main, lMain, 0, 0);
    const int lSub11 = NumberPart(strSub, GRPADDR_SUB11_MAX);
    if (lSub11 < 0)
        return std::nullopt;
    // Composing and splitting again yields the three-level parts: 1/517 becomes 1/2/5, as 517 is 2
    // * 256 + 5.
    return TGroupAddressText::OfValue(GrpAddrComposeTwoLevel(static_cast<uint16_t>(lMain), static_cast<uint16_t>(lSub11)));
}

std::optional<TGroupAddressText> ParseThreeLevel(int lMain, const std::string& strMiddle, const std::string& strSub,
                                                 bool bPlaceholders)
{
    if (bPlaceholders && strMiddle == "-" && strSub == "-")
        return OfParts(TGroupAddressText::TLevel::Main, lMain, 0, 0);
    // A "-" is not a number, so 1/-/5 fails here; a placeholder middle is accepted only together
    // with a placeholder sub.
    const int lMiddle = NumberPart(strMiddle, GRPADDR_MIDDLE_MAX);
    if (lMiddle < 0)
        return std::nullopt;
    if (bPlaceholders && strSub == "-")
        return OfParts(TGroupAddressText::TLevel::Middle, lMain, lMiddle, 0);
    const int lSub = NumberPart(strSub, GRPADDR_SUB_MAX);
    if (lSub < 0)
        return std::nullopt;
    return OfParts(TGroupAddressText::TLevel::Sub, lMain, lMiddle, lSub);
}

} // namespace

std::string TGroupAddressText::Trimmed(const std::string& strText)
{
    const size_t dwFirst = strText.find_first_not_of(" \t");
    if (dwFirst == std::string::npos)
        return std::string();
    const size_t dwLast = strText.find_last_not_of(" \t");
    return strText.substr(dwFirst, dwLast - dwFirst + 1);
}

bool TGroupAddressText::HasLeadingZeros(const std::string& strTrimmed)
{
    // A single 0 is an ordinary number, hence the test for more than one digit.
    return IsDigits(strTrimmed) && strTrimmed.size() > 1 && strTrimmed[0] == '0';
}

std::vector<std::string> TGroupAddressText::Parts(const std::string& strTrimmed)
{
    // Starting with one empty part means there is always a first part, and "1/" gives two, the
    // last empty and later refused as a number.
    std::vector<std::string> parts(1);
    for (char c : strTrimmed) {
        if (c == '/')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

std::optional<TGroupAddressText> TGroupAddressText::Parse(const std::string& strText, bool bPlaceholders)
{
    const std::string strTrimmed = Trimmed(strText);
    const std::vector<std::string> parts = Parts(strTrimmed);
    if (parts.size() == 1) {
        // Leading zeros are refused only in a number standing alone: 007 fails, while 01/02/005 is
        // read as 1/2/5.
        const int lValue = HasLeadingZeros(strTrimmed) ? -1 : NumberPart(strTrimmed, lFreeMax);
        return lValue < 0 ? std::nullopt : std::optional(OfValue(static_cast<uint16_t>(lValue)));
    }
    // Four or more parts take the same way out as a bad main number.
    const int lMain = parts.size() <= 3 ? NumberPart(parts[0], GRPADDR_MAIN_MAX) : -1;
    if (lMain < 0)
        return std::nullopt;
    return parts.size() == 2 ? ParseTwoLevel(lMain, parts[1], bPlaceholders)
                             : ParseThreeLevel(lMain, parts[1], parts[2], bPlaceholders);
}

std::string TGroupAddressText::Refusal(const std::string& strText)
{
    const std::string strTrimmed = Trimmed(strText);
    // Expects a text that Parse has refused. Zeros are tested first because such a text also
    // consists of digits and would otherwise be reported as out of range.
    if (HasLeadingZeros(strTrimmed))
        return strTrimmed + " is written with leading zeros; write the number without them";
    if (IsDigits(strTrimmed))
        return strTrimmed + " is out of range 0.." + std::to_string(lFreeMax);
    return "\"" + strText + "\" is not a group address (main/middle/sub, main/sub or a number 0.." +
           std::to_string(lFreeMax) + ")";
}

TGroupAddressText TGroupAddressText::OfValue(uint16_t wValue)
{
    return OfParts(TLevel::Sub, GrpAddrMain(wValue), GrpAddrMiddle(wValue), GrpAddrSub(wValue));
}

uint16_t TGroupAddressText::Value() const
{
    // For a main or middle group the unnamed parts are 0, so 1/-/- has the same value as 1/0/0;
    // look at Level to tell them apart.
    return GrpAddrCompose(static_cast<uint16_t>(lMain), static_cast<uint16_t>(lMiddle), static_cast<uint16_t>(lSub));
}

std::string TGroupAddressText::ToString() const
{
    const std::string strMain = std::to_string(lMain);
    if (Level == TLevel::Main)
        return strMain + "/-/-";
    if (Level == TLevel::Middle)
        return strMain + "/" + std::to_string(lMiddle) + "/-";
    return ToString(TGrpAddrForm::ThreeLevel);
}

std::string TGroupAddressText::ToString(TGrpAddrForm form) const
{
    // Level is not considered here, so a group's placeholders are lost; the overload without a
    // form keeps them.
    return GrpAddrText(Value(), form);
}
