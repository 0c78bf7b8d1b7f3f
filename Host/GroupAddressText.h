// The text forms of a group address: three-level "main/middle/sub" (1/2/5),
// two-level "main/sub" with an 11-bit sub number (1/517) and free-level, the
// 16-bit value as one number (2565), plus the placeholder forms that name a
// main group ("1/-/-", "1/-") or a middle group ("1/2/-") in exchanged
// address lists.
//
// A free-level number is the value itself (GroupAddressLayout.h). Main groups
// go up to 15 and bit 15 belongs to no field, so the numbers a project can
// hold are 0..32767. Every text is written by GrpAddrText.
#ifndef VARNOKEXT_HOST_GROUPADDRESSTEXT_H
#define VARNOKEXT_HOST_GROUPADDRESSTEXT_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "GroupAddressLayout.h"

struct TGroupAddressText {
    enum class TLevel { Main, Middle, Sub };
    static constexpr int lFreeMax = GrpAddrCompose(GRPADDR_MAIN_MAX, GRPADDR_MIDDLE_MAX, GRPADDR_SUB_MAX);

    TLevel Level = TLevel::Sub;
    int lMain = 0;   // 0..15
    int lMiddle = 0; // 0..7 (Middle and Sub)
    int lSub = 0;    // 0..255 (Sub)

    // The address in one of the forms above, numbers in range and written in
    // plain decimal (a number alone without leading zeros: "00" and
    // "0032767" are refused); nullopt for anything else (blanks around the
    // text are allowed). With bPlaceholders false only full addresses are
    // accepted.
    static std::optional<TGroupAddressText> Parse(const std::string& strText, bool bPlaceholders);
    // Why Parse refuses strText, for a message: "40000 is out of range
    // 0..32767" for a number, "0032767 is written with leading zeros" for
    // one with them, else "\"1/8/0\" is not a group address (main/middle/sub,
    // main/sub or a number 0..32767)".
    static std::string Refusal(const std::string& strText);

    // The text without the blanks (spaces, tabs) around it, and that cut
    // at each '/' ("1/-/-": "1", "-", "-"), for the readers of address texts.
    static std::string Trimmed(const std::string& strText);
    static std::vector<std::string> Parts(const std::string& strTrimmed);
    // "00", "0032767": a number alone with leading zeros, which may be meant
    // as something else (octal, a padded field) and is never read as one.
    static bool HasLeadingZeros(const std::string& strTrimmed);

    // The full address of a 16-bit value (bit 15 is dropped).
    static TGroupAddressText OfValue(uint16_t wValue);
    // The 16-bit value of a full address.
    uint16_t Value() const;

    // "1/2/5", "1/2/-" or "1/-/-".
    std::string ToString() const;
    // A full address in the form given: "1/2/5", "1/517" or "2565".
    std::string ToString(TGrpAddrForm form) const;
};

#endif
