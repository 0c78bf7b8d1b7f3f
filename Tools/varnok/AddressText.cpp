/*
 * Converts between the 16-bit value and its text: Format and Value shift and mask the bits, while
 * Parse leaves the reading to TGroupAddressText and turns an empty result into a usage error.
 */
#include "AddressText.h"

#include <optional>

#include "GroupAddressText.h"
#include "ToolError.h"

// 2565 is 0x0A05: main 1, then either 517 from the low 11 bits or middle 2 and sub 5.
std::string TAddressText::Format(uint16_t wGrpAddr, bool bThreeLevelView)
{
    const unsigned uMain = (wGrpAddr >> 11) & 0xF;
    if (!bThreeLevelView)
        return std::to_string(uMain) + "/" + std::to_string(wGrpAddr & 0x7FF);
    return std::to_string(uMain) + "/" + std::to_string((wGrpAddr >> 8) & 7) + "/" + std::to_string(wGrpAddr & 0xFF);
}

TAddressText::TParts TAddressText::Parse(const std::string& strText)
{
    const std::optional<TGroupAddressText> address = TGroupAddressText::Parse(strText, false);
    if (!address)
        throw TToolError("bad group address '" + strText +
                             "': expected main/middle/sub (main 0..15, middle 0..7, sub 0..255, as in 1/2/5) "
                             "or main/sub (sub 0..2047, as in 1/517)",
                         TToolError::iUsageError);
    return {static_cast<int16_t>(address->lMain), static_cast<int16_t>(address->lMiddle),
            static_cast<int16_t>(address->lSub)};
}

uint16_t TAddressText::Value(const TParts& parts)
{
    // Nothing is masked, so the parts must be in range: a middle of 8 would change the main
    // group's bits.
    return static_cast<uint16_t>((parts.wMain << 11) | (parts.wMiddle << 8) | parts.wSub);
}
