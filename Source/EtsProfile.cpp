/*
 * Translates between typed values and the text the host stores under a section and a key. A
 * numeric read formats its default, asks the host, and parses the answer into one 32-bit pattern
 * that the calling overload reinterprets as signed, unsigned or bool. Writes format the value and
 * end in the string overload, which makes the ProfileWrite call. The caller's numeric variable is
 * assigned last, after every step that can throw.
 */
#include "EtsProfile.h"

#include <cstdint>
#include <optional>

namespace {

// Both limits are 64 bits wide, so that a value just past 32 bits can still be held and compared
// with them.
constexpr uint64_t MAX_UNSIGNED_32 = 0xFFFFFFFFu;
constexpr uint64_t MAX_SIGNED_32 = 0x7FFFFFFFu;

[[noreturn]] void RaiseNotAnInteger(const std::string& strText)
{
    throw EConvertError("'" + strText + "' is not a valid integer value");
}

bool IsDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Returns -1 for a character that is no hexadecimal digit; ParseDigits relies on that being
// negative.
int HexDigitValue(char c)
{
    if (IsDecimalDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsX(char c)
{
    return c == 'x' || c == 'X';
}

// Digits from dwPos to the end in base 10 or 16, at least one, the value at
// most 0xFFFFFFFF; nothing when the digits do not satisfy that.
std::optional<uint64_t> ParseDigits(const std::string& strText, size_t dwPos, int lBase)
{
    // Catches a prefix or sign with nothing behind it: for "$", "0x" or "-" the caller passes a
    // position equal to the size.
    if (dwPos >= strText.size())
        return std::nullopt;
    uint64_t qwValue = 0;
    for (; dwPos < strText.size(); ++dwPos) {
        const int lDigit = lBase == 16 ? HexDigitValue(strText[dwPos])
                                       : (IsDecimalDigit(strText[dwPos]) ? strText[dwPos] - '0' : -1);
        if (lDigit < 0)
            return std::nullopt;
        qwValue = qwValue * static_cast<uint64_t>(lBase) + static_cast<uint64_t>(lDigit);
        // Checked after each digit, so qwValue is at most 0xFFFFFFFF before the next
        // multiplication and 64 bits cannot overflow, however long the text is. "4294967296" is
        // refused at its last digit, while leading zeros never trip the test.
        if (qwValue > MAX_UNSIGNED_32)
            return std::nullopt;
    }
    return qwValue;
}

// The 32-bit pattern of a profile number text (the rules in the header);
// EConvertError when the text is not one.
uint32_t TextToNumber(const std::string& strText, bool bUnsignedRange)
{
    // Only the blank is skipped: a leading tab stays in place and fails later as a non-digit.
    // Empty and all-blank texts both give npos.
    size_t dwPos = strText.find_first_not_of(' ');
    if (dwPos == std::string::npos)
        RaiseNotAnInteger(strText);
    const char c = strText[dwPos];
    const bool bHexPrefix = c == '$' || IsX(c);
    // A lone "0" has no second character to look at and goes on as decimal. A sign also leads to
    // the decimal branch, so "-$1" fails there on the '$'.
    if (bHexPrefix || (c == '0' && dwPos + 1 < strText.size() && IsX(strText[dwPos + 1]))) {
        // Skips one character for "$" or "x", two for "0x". No sign limit follows, because
        // ParseDigits already keeps the value within 32 bits.
        const std::optional<uint64_t> hex = ParseDigits(strText, dwPos + (bHexPrefix ? 1 : 2), 16);
        if (!hex)
            RaiseNotAnInteger(strText);
        return static_cast<uint32_t>(*hex);
    }
    const bool bNegative = c == '-';
    if (bNegative || c == '+')
        ++dwPos;
    const std::optional<uint64_t> magnitude = ParseDigits(strText, dwPos, 10);
    // The negative side reaches one further than the positive one: "-2147483648" passes with
    // magnitude 2147483648, "-2147483649" raises. A minus sign sets this limit in the unsigned
    // form too.
    const uint64_t qwLimit = bNegative ? MAX_SIGNED_32 + 1 : (bUnsignedRange ? MAX_UNSIGNED_32 : MAX_SIGNED_32);
    if (!magnitude || *magnitude > qwLimit)
        RaiseNotAnInteger(strText);
    // The subtraction wraps in unsigned 64-bit arithmetic and the cast keeps the low 32 bits:
    // magnitude 1 becomes 0xFFFFFFFF, and "-0" becomes 0.
    return static_cast<uint32_t>(bNegative ? 0 - *magnitude : *magnitude);
}

// A long-sized value in the store's 32-bit forms; EConvertError outside them.
std::string SignedText(int64_t qwValue)
{
    // The casts keep the comparison signed; against the unsigned constant a negative qwValue would
    // convert to a huge number and be refused. The 64-bit parameter lets a wider long arrive here
    // uncut.
    if (qwValue < -static_cast<int64_t>(MAX_SIGNED_32) - 1 || qwValue > static_cast<int64_t>(MAX_SIGNED_32))
        throw EConvertError(std::to_string(qwValue) + " is outside the 32-bit range");
    return std::to_string(qwValue);
}

std::string UnsignedText(uint64_t qwValue)
{
    if (qwValue > MAX_UNSIGNED_32)
        throw EConvertError(std::to_string(qwValue) + " is outside the 32-bit range");
    return std::to_string(qwValue);
}

std::string BoolText(bool bValue)
{
    return bValue ? "1" : "0";
}

bool ReadText(TEts2Cdi* pEts2Cdi, const std::string& strSection, const std::string& strKey,
              const std::string& strDefault, std::string& strValue)
{
    // A null host ends the expression before the call and leaves strValue alone. Otherwise the
    // host writes straight into the caller's string.
    return pEts2Cdi && pEts2Cdi->ProfileRead(strSection, strKey, strDefault, strValue);
}

// The host's text converted to its 32-bit pattern; nothing when the host
// delivered none.
std::optional<uint32_t> ReadNumber(TEts2Cdi* pEts2Cdi, const std::string& strSection, const std::string& strKey,
                                   const std::string& strDefault, bool bUnsignedRange)
{
    std::string strWork;
    // The host fills a local text, which is parsed only after it has answered true; whatever it
    // left there with a false answer is ignored.
    if (!ReadText(pEts2Cdi, strSection, strKey, strDefault, strWork))
        return std::nullopt;
    return TextToNumber(strWork, bUnsignedRange);
}

// The int and long reads: the same 32-bit signed form.
template <class TSigned>
bool ReadSigned(TEts2Cdi* pEts2Cdi, const std::string& strSection, const std::string& strKey, TSigned lDefault,
                TSigned& lValue)
{
    // SignedText is evaluated as an argument, so a default out of range throws before ReadNumber
    // can reach the host.
    const std::optional<uint32_t> number = ReadNumber(pEts2Cdi, strSection, strKey, SignedText(lDefault), false);
    // The step through int32_t restores the sign before widening: pattern 0xFFFFFFFF becomes -1 in
    // a 64-bit long, where a direct conversion would give 4294967295.
    if (number)
        lValue = static_cast<int32_t>(*number);
    return number.has_value();
}

} // namespace

TEtsProfile::TEtsProfile(TEts2Cdi* pEts2Cdi) : pEts2Cdi(pEts2Cdi)
{
}

TEtsProfile::~TEtsProfile() = default;

bool TEtsProfile::Read(const std::string& strSection, const std::string& strKey, const std::string& strDefault,
                       std::string& strValue)
{
    return ReadText(pEts2Cdi, strSection, strKey, strDefault, strValue);
}

bool TEtsProfile::Read(const std::string& strSection, const std::string& strKey, int lDefault, int& lValue)
{
    return ReadSigned(pEts2Cdi, strSection, strKey, lDefault, lValue);
}

bool TEtsProfile::Read(const std::string& strSection, const std::string& strKey, long lDefault, long& lValue)
{
    return ReadSigned(pEts2Cdi, strSection, strKey, lDefault, lValue);
}

bool TEtsProfile::Read(const std::string& strSection, const std::string& strKey, unsigned long dwDefault,
                       unsigned long& dwValue)
{
    // The final true raises the decimal limit to 4294967295; with false, a stored "3000000000"
    // would raise.
    const std::optional<uint32_t> number = ReadNumber(pEts2Cdi, strSection, strKey, UnsignedText(dwDefault), true);
    if (number)
        dwValue = *number;
    return number.has_value();
}

bool TEtsProfile::Read(const std::string& strSection, const std::string& strKey, bool bDefault, bool& bValue)
{
    // Parsed by the signed rules, so "2" and "-1" read as true, but decimal "4294967295" raises.
    const std::optional<uint32_t> number = ReadNumber(pEts2Cdi, strSection, strKey, BoolText(bDefault), false);
    if (number)
        bValue = *number != 0;
    return number.has_value();
}

bool TEtsProfile::Write(const std::string& strSection, const std::string& strKey, const std::string& strValue)
{
    return pEts2Cdi && pEts2Cdi->ProfileWrite(strSection, strKey, strValue);
}

bool TEtsProfile::Write(const std::string& strSection, const std::string& strKey, const char* szValue)
{
    // The explicit std::string selects the text overload; passing the bare pointer on would call
    // this same function without end. A null pointer is written as an empty text.
    return Write(strSection, strKey, std::string(szValue ? szValue : ""));
}

bool TEtsProfile::Write(const std::string& strSection, const std::string& strKey, int lValue)
{
    // SignedText returns a std::string, so this call resolves to the text overload and not back to
    // a numeric one.
    return Write(strSection, strKey, SignedText(lValue));
}

bool TEtsProfile::Write(const std::string& strSection, const std::string& strKey, long lValue)
{
    return Write(strSection, strKey, SignedText(lValue));
}

bool TEtsProfile::Write(const std::string& strSection, const std::string& strKey, unsigned long dwValue)
{
    return Write(strSection, strKey, UnsignedText(dwValue));
}

bool TEtsProfile::Write(const std::string& strSection, const std::string& strKey, bool bValue)
{
    return Write(strSection, strKey, BoolText(bValue));
}
