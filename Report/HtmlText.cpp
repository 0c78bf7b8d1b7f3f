#include "HtmlText.h"

namespace {

const char* HtmlReference(char c)
{
    switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    case '\'': return "&#39;";
    default: return nullptr;
    }
}

void AppendUnicodeEscape(std::string& strOut, unsigned uCode)
{
    static const char szHex[] = "0123456789abcdef";
    strOut += "\\u";
    for (int iShift = 12; iShift >= 0; iShift -= 4)
        strOut += szHex[(uCode >> iShift) & 0xF];
}

// The escape of one ASCII byte in a JSON string for a script element; null
// when it stands for itself.
const char* JsonEscape(unsigned char c)
{
    switch (c) {
    case '"': return "\\\"";
    case '\\': return "\\\\";
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    default: return nullptr;
    }
}

bool NeedsUnicodeEscape(unsigned char c)
{
    return c < 0x20 || c == 0x7F || c == '<' || c == '>' || c == '&';
}

} // namespace

void THtmlText::AppendHtml(std::string& strOut, const std::string& strText)
{
    for (char c : strText) {
        if (const char* szReference = HtmlReference(c))
            strOut += szReference;
        else
            strOut += c;
    }
}

std::string THtmlText::Html(const std::string& strText)
{
    std::string strOut;
    strOut.reserve(strText.size());
    AppendHtml(strOut, strText);
    return strOut;
}

void THtmlText::AppendJsonString(std::string& strOut, const std::string& strText)
{
    strOut += '"';
    for (size_t i = 0; i < strText.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(strText[i]);
        if (const char* szEscape = JsonEscape(c)) {
            strOut += szEscape;
        } else if (NeedsUnicodeEscape(c)) {
            AppendUnicodeEscape(strOut, c);
        } else if (c == 0xE2 && i + 2 < strText.size() && static_cast<unsigned char>(strText[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(strText[i + 2]) == 0xA8 ||
                    static_cast<unsigned char>(strText[i + 2]) == 0xA9)) {
            // U+2028 LINE SEPARATOR, U+2029 PARAGRAPH SEPARATOR
            AppendUnicodeEscape(strOut, 0x2000u | (static_cast<unsigned char>(strText[i + 2]) - 0x80u));
            i += 2;
        } else {
            strOut += static_cast<char>(c);
        }
    }
    strOut += '"';
}
