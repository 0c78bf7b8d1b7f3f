// TValueType: the value type of a group address or a communication object,
// a main number with an optional sub number (9.001: main 9, sub 1).
//
// Text forms: "9.001" or "9" (JSON, messages; the sub number has at least
// three digits) and the address lists' "DPST-9-1" or "DPT-9". The size in
// bits follows from the main number alone.
#ifndef VARNOKEXT_HOST_VALUETYPE_H
#define VARNOKEXT_HOST_VALUETYPE_H

#include <optional>
#include <string>

struct TValueType {
    static constexpr int lNumberMax = 65535;

    int lMain = 0; // 1..65535
    std::optional<int> Sub; // 0..65535

    // Any of the forms above, numbers in plain ASCII decimal; nullopt for
    // anything else, the empty text too.
    static std::optional<TValueType> Parse(const std::string& strText);
    // Why Parse refuses strText, for a message.
    static std::string Refusal(const std::string& strText);

    // "9.001" or "9".
    std::string ToString() const;
    // "DPST-9-1" or "DPT-9".
    std::string ToListText() const;
    // The size in bits of values of this main number; nullopt when unknown.
    std::optional<int> SizeBits() const;

    bool operator==(const TValueType& other) const { return lMain == other.lMain && Sub == other.Sub; }
    bool operator!=(const TValueType& other) const { return !(*this == other); }
};

#endif
