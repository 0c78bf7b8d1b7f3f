// TAddressRange: the part of a project's address plan a command names: the
// whole project, a main group, a middle group or one group address.
//
// Written as in exchanged address lists: "1/-/-" (or two-level "1/-") is
// main group 1, "1/2/-" middle group 1/2, and an address takes any of its
// three forms: "1/2/5", two-level "1/517", free-level "2565". A two-part
// text whose second number could also name a middle group ("1/0" .. "15/7")
// is refused as ambiguous unless the two-level form is asked for: it is
// never silently the address 1/0/0.
#ifndef VARNOKEXT_PROJECT_ADDRESSRANGE_H
#define VARNOKEXT_PROJECT_ADDRESSRANGE_H

#include <cstdint>
#include <optional>
#include <string>

#include "GroupAddressText.h"

class TAddressRange {
public:
    enum class TKind { Project, MainGroup, MiddleGroup, Address };

    // The whole project.
    TAddressRange() = default;
    // The main group, middle group or address of place (its Level).
    explicit TAddressRange(const TGroupAddressText& place);

    // The range of strText (blanks around it allowed); nullopt with the
    // reason in strWhy, a phrase for after the text ("main group 16 is out
    // of range 0..15", "it could be the middle group 1/0/- or ...",
    // "expected a group address or range: ...").
    static std::optional<TAddressRange> Parse(const std::string& strText, bool bTwoLevel, std::string& strWhy);

    TKind Kind() const;
    // The place (Level Main, Middle or Sub); null for the whole project.
    const TGroupAddressText* Place() const { return Where ? &*Where : nullptr; }
    bool Contains(const TGroupAddressText& address) const;
    // The lowest and highest 16-bit value inside the range.
    uint16_t FirstValue() const;
    uint16_t LastValue() const;

    // "1/-/-" ("1/-" two-level), "1/2/-", the address in that form;
    // "project" for the whole project.
    std::string Text(TGrpAddrForm form = TGrpAddrForm::ThreeLevel) const;
    // "main group", "middle group", "group address" or "project".
    std::string Noun() const;
    // "main group 1/-/-", "middle group 1/2/-", "group address 1/2/5", "the project".
    std::string Describe(TGrpAddrForm form = TGrpAddrForm::ThreeLevel) const;

    bool operator==(const TAddressRange& other) const;

private:
    std::optional<TGroupAddressText> Where;
};

#endif
