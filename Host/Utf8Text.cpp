/*
 * Validates, counts and cuts texts by their UTF-8 bytes. Validation walks from one character to
 * the next, and the refusal functions add NUL to what it rejects. Counting and cutting only tell
 * continuation bytes from others, so they also accept invalid text. Positions are byte offsets,
 * with npos for nothing found.
 */
#include "Utf8Text.h"

#include "CountedText.h"
#include <algorithm>

namespace {

bool IsContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// The length of the valid character at strText[dwPos]; 0 when none starts
// there. The second byte's range excludes overlong forms, surrogates and
// code points above U+10FFFF.
size_t CharacterLength(const std::string& strText, size_t dwPos)
{
    const unsigned char lead = static_cast<unsigned char>(strText[dwPos]);
    if (lead < 0x80)
        return 1;
    size_t dwLength = 0;
    unsigned char secondMin = 0x80, secondMax = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        dwLength = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        dwLength = 3;
        secondMin = lead == 0xE0 ? 0xA0 : 0x80;
        secondMax = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        dwLength = 4;
        secondMin = lead == 0xF0 ? 0x90 : 0x80;
        secondMax = lead == 0xF4 ? 0x8F : 0xBF;
    }
    // A length still 0 means the byte cannot lead a character; the second test catches one cut off
    // by the end of the text.
    if (dwLength == 0 || strText.size() - dwPos < dwLength)
        return 0;
    const unsigned char second = static_cast<unsigned char>(strText[dwPos + 1]);
    if (second < secondMin || second > secondMax)
        return 0;
    for (size_t i = 2; i < dwLength; ++i) {
        if (!IsContinuation(static_cast<unsigned char>(strText[dwPos + i])))
            return 0;
    }
    return dwLength;
}

} // namespace

size_t TUtf8Text::FirstInvalid(const std::string& strText)
{
    for (size_t dwPos = 0; dwPos < strText.size();) {
        const size_t dwLength = CharacterLength(strText, dwPos);
        if (dwLength == 0)
            return dwPos;
        dwPos += dwLength;
    }
    return std::string::npos;
}

size_t TUtf8Text::Length(const std::string& strText)
{
    size_t dwCharacters = 0;
    for (char c : strText)
        dwCharacters += !IsContinuation(static_cast<unsigned char>(c));
    return dwCharacters;
}

std::string TUtf8Text::Prefix(const std::string& strText, size_t dwMaxBytes)
{
    // Past this return strText[dwMaxBytes] exists, which the loop below relies on.
    if (strText.size() <= dwMaxBytes)
        return strText;
    // A character has at most three continuation bytes; more belong to no
    // character and are cut like any byte.
    size_t dwEnd = dwMaxBytes;
    // Steps back to the start of the character the limit would split: bytes 61 E2 82 AC with a
    // limit of 3 go from AC over 82 to E2, so dwEnd is 1 and only 61 stays.
    while (dwEnd > 0 && dwMaxBytes - dwEnd < 3 && IsContinuation(static_cast<unsigned char>(strText[dwEnd])))
        --dwEnd;
    return strText.substr(0, IsContinuation(static_cast<unsigned char>(strText[dwEnd])) ? dwMaxBytes : dwEnd);
}

size_t TUtf8Text::FirstRefused(const std::string& strText)
{
    // npos is the largest size_t, so the minimum is the earlier hit, and npos only when both
    // searches find nothing.
    return std::min(FirstInvalid(strText), strText.find('\0'));
}

std::string TUtf8Text::Refusal(const std::string& strText)
{
    const size_t dwRefused = FirstRefused(strText);
    if (dwRefused == std::string::npos)
        return std::string();
    // NUL passes the UTF-8 check as a one-byte character, so the byte found tells which rule
    // refused the text.
    return strText[dwRefused] == '\0' ? "holds a NUL character" : "is not UTF-8";
}

std::string TUtf8Text::SizeText(const std::string& strText)
{
    const size_t dwCharacters = Length(strText);
    const std::string strCharacters = CountedText(dwCharacters, "character");
    // Equal numbers mean there are no continuation bytes, and the byte size would add nothing.
    return dwCharacters == strText.size() ? strCharacters
                                           : strCharacters + ", " + std::to_string(strText.size()) + " bytes";
}
