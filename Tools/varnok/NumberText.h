// TNumberText: strict reading of decimal numbers given on the command line.
//
// Accepted: an optional minus sign and 1 to 10 decimal digits, nothing else
// (no blanks, no plus sign, no hexadecimal, not empty), within
// [llMin, llMax].
#ifndef VARNOK_TOOL_NUMBERTEXT_H
#define VARNOK_TOOL_NUMBERTEXT_H

#include <optional>
#include <string>

class TNumberText {
public:
    // The number, or nullopt for any other text or a value out of range.
    static std::optional<long long> Parse(const std::string& strText, long long llMin, long long llMax);

    // Why Parse refuses strText, for a message: "'0x1' is not a decimal
    // number" or "12345678901 is out of range 1..2147483647"; "" when it
    // accepts it.
    static std::string Refusal(const std::string& strText, long long llMin, long long llMax);
};

#endif
