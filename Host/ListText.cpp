/*
 * Turns the bytes of a list into UTF-8 by one of two paths. Bytes that are valid UTF-8 throughout
 * are copied as they stand; otherwise the whole text is mapped byte by byte through the table of
 * Windows-1252 characters, never a part of it. Byte-order marks are looked for before either path,
 * and errors name a line counted in the bytes as they came in.
 */
#include "ListText.h"

#include <cstdint>

#include "HostError.h"
#include "Utf8Text.h"

namespace {

// The characters of the bytes 0x80..0x9F; 0 where Windows-1252 defines none.
// 0xA0..0xFF are the code points of the same number (as in Latin-1).
constexpr uint16_t Windows1252High[32] = {
    0x20AC, 0x0000, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x0000, 0x017D, 0x0000,
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x0000, 0x017E, 0x0178,
};

// Three bytes are the longest form needed, as the codes come from single bytes or the 16-bit
// table. Byte 0x80 maps to 0x20AC and is written as E2 82 AC.
void AppendUtf8(std::string& strOut, uint32_t dwCode)
{
    if (dwCode < 0x80) {
        strOut += static_cast<char>(dwCode);
    } else if (dwCode < 0x800) {
        strOut += static_cast<char>(0xC0 | (dwCode >> 6));
        strOut += static_cast<char>(0x80 | (dwCode & 0x3F));
    } else {
        strOut += static_cast<char>(0xE0 | (dwCode >> 12));
        strOut += static_cast<char>(0x80 | ((dwCode >> 6) & 0x3F));
        strOut += static_cast<char>(0x80 | (dwCode & 0x3F));
    }
}

[[noreturn]] void Refuse(const std::string& strBytes, size_t dwPos, const std::string& strWhat)
{
    throw THostError("line " + std::to_string(TListText::LineOf(strBytes, dwPos)) + ": " + strWhat);
}

std::string ByteText(unsigned char byte)
{
    static const char szHex[] = "0123456789ABCDEF";
    return std::string("byte 0x") + szHex[byte >> 4] + szHex[byte & 0xF];
}

bool StartsWith(const std::string& strText, const char* szPrefix, size_t dwSize)
{
    // The size is passed along because a prefix may hold NUL bytes, at which a plain C string
    // would end. A text shorter than the prefix compares unequal.
    return strText.compare(0, dwSize, szPrefix, dwSize) == 0;
}

std::string FromWindows1252(const std::string& strBytes)
{
    std::string strOut;
    strOut.reserve(strBytes.size() + strBytes.size() / 8);
    for (size_t i = 0; i < strBytes.size(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(strBytes[i]);
        if (byte == 0)
            Refuse(strBytes, i, "the text holds a NUL character");
        if (byte < 0x20 && byte != '\t' && byte != '\r' && byte != '\n')
            Refuse(strBytes, i, ByteText(byte) + " is a control character: the list is neither UTF-8 nor "
                                "Windows-1252 text");
        const uint32_t dwCode = byte >= 0x80 && byte < 0xA0 ? Windows1252High[byte - 0x80] : byte;
        // NUL bytes were refused above, so a 0 here can only be a gap in the table.
        if (dwCode == 0)
            Refuse(strBytes, i, ByteText(byte) + " is neither UTF-8 nor Windows-1252 text");
        AppendUtf8(strOut, dwCode);
    }
    return strOut;
}

} // namespace

void TListText::ExpectBytes(const std::string& strBytes)
{
    // The UTF-32 mark FF FE 00 00 needs no test of its own, since it begins with the UTF-16 mark
    // FF FE.
    if (StartsWith(strBytes, "\xFF\xFE", 2) || StartsWith(strBytes, "\xFE\xFF", 2) ||
        StartsWith(strBytes, "\x00\x00\xFE\xFF", 4))
        throw THostError("line 1: the list is UTF-16 or UTF-32 text; save it as UTF-8");
}

TListText TListText::Decode(const std::string& strBytes)
{
    ExpectBytes(strBytes);
    TListText text;
    const size_t dwInvalid = TUtf8Text::FirstInvalid(strBytes);
    if (dwInvalid == std::string::npos) {
        const size_t dwNul = strBytes.find('\0');
        if (dwNul != std::string::npos)
            Refuse(strBytes, dwNul, "the text holds a NUL character");
        text.strUtf8 = strBytes;
        return text;
    }
    text.strUtf8 = FromWindows1252(strBytes);
    text.bWindows1252 = true;
    return text;
}

size_t TListText::LineOf(const std::string& strText, size_t dwPos)
{
    size_t dwLine = 1;
    for (size_t i = 0; i < dwPos && i < strText.size(); ++i)
        dwLine += strText[i] == '\n' || (strText[i] == '\r' && strText.compare(i, 2, "\r\n") != 0);
    return dwLine;
}
