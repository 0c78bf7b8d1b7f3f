// TAddressText: the text forms of a 16-bit group address value.
//
// Value layout: main group in bits 14..11, middle group in bits 10..8, sub
// group in bits 7..0. Three-level text "main/middle/sub" (1/2/5), two-level
// text "main/sub" with an 11-bit sub group (1/517). The tool formats table
// values itself, since the library formats only by sub group id; reading
// goes through the host's TGroupAddressText.
#ifndef VARNOK_TOOL_ADDRESSTEXT_H
#define VARNOK_TOOL_ADDRESSTEXT_H

#include <cstdint>
#include <string>

class TAddressText {
public:
    struct TParts {
        int16_t wMain;
        int16_t wMiddle;
        int16_t wSub;
    };

    // "1/2/5" or "1/517"; bit 15 is dropped, as in the library's text form.
    static std::string Format(uint16_t wGrpAddr, bool bThreeLevelView = true);

    // Reads "1/2/5" (main 0..15, middle 0..7, sub 0..255) or "1/517" (main
    // 0..15, sub 0..2047) with the host's reader of those forms. Throws
    // TToolError (usage error) naming the text and the forms accepted.
    static TParts Parse(const std::string& strText);

    static uint16_t Value(const TParts& parts);
};

#endif
