// The text forms of a group address: three-level "main/middle/sub" (1/2/5)
// and two-level "main/sub" with an 11-bit sub number (1/517), plus the
// placeholder forms that name a main group ("1/-/-", "1/-") or a middle
// group ("1/2/-") in exchanged address lists.
#ifndef VARNOKEXT_HOST_GROUPADDRESSTEXT_H
#define VARNOKEXT_HOST_GROUPADDRESSTEXT_H

#include <optional>
#include <string>

struct TGroupAddressText {
    enum class TLevel { Main, Middle, Sub };
    TLevel Level = TLevel::Sub;
    int lMain = 0;   // 0..15
    int lMiddle = 0; // 0..7 (Middle and Sub)
    int lSub = 0;    // 0..255 (Sub)

    // The address in one of the forms above, numbers in range and written in
    // plain decimal; nullopt for anything else (blanks around the text are
    // allowed). With bPlaceholders false only full addresses are accepted.
    static std::optional<TGroupAddressText> Parse(const std::string& strText, bool bPlaceholders);

    // "1/2/5", "1/2/-" or "1/-/-".
    std::string ToString() const;
};

#endif
