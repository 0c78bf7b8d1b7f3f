/*
 * Escapes texts for HTML and for JSON inside a script element. Both appenders copy unescaped runs
 * whole and put a replacement only where a byte needs one. They add to the caller's string, so a
 * page is built without temporary strings; Html wraps AppendHtml for callers that want a string.
 */
#include "HtmlText.h"

namespace {

// The cases must match the character list in AppendHtml, which appends the result without a null
// test.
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
    // Most names hold nothing to escape: copy the runs between such characters whole.
    size_t dwFrom = 0;
    for (size_t dwAt = strText.find_first_of("&<>\"'"); dwAt != std::string::npos;
         dwAt = strText.find_first_of("&<>\"'", dwFrom)) {
        strOut.append(strText, dwFrom, dwAt - dwFrom);
        strOut += HtmlReference(strText[dwAt]);
        dwFrom = dwAt + 1;
    }
    strOut.append(strText, dwFrom, std::string::npos);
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
    size_t dwPlain = 0; // strText[dwPlain, i) stands for itself and is not copied yet
    for (size_t i = 0; i < strText.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(strText[i]);
        // 0xE2 opens the three UTF-8 bytes of U+2028 (E2 80 A8), but also of other characters such
        // as the euro sign (E2 82 AC), which the last branch passes on.
        if (!JsonEscape(c) && !NeedsUnicodeEscape(c) && c != 0xE2)
            continue;
        strOut.append(strText, dwPlain, i - dwPlain);
        dwPlain = i + 1;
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
            dwPlain = i + 1;
        } else {
            strOut += static_cast<char>(c);
        }
    }
    strOut.append(strText, dwPlain, std::string::npos);
    strOut += '"';
}
