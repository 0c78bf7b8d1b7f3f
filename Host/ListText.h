// TListText: the text of an exchanged address list as UTF-8.
//
// Address lists are UTF-8; older ones are Windows-1252. A text that is valid
// UTF-8 is taken as it is, any other is read as Windows-1252 and converted.
// Refused (THostError "line N: ..."): a NUL character, a byte Windows-1252
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) or a control character
// other than TAB, CR and LF in a text that is not UTF-8, and a text that
// starts with a UTF-16 or UTF-32 byte-order mark. Line numbers count LF,
// CRLF and a lone CR as one line end each, as TCsvReader does.
#ifndef VARNOKEXT_HOST_LISTTEXT_H
#define VARNOKEXT_HOST_LISTTEXT_H

#include <cstddef>
#include <string>

struct TListText {
    std::string strUtf8;
    bool bWindows1252 = false; // the text was read as Windows-1252

    static TListText Decode(const std::string& strBytes);
    // THostError when the text starts with a UTF-16 or UTF-32 byte-order
    // mark (Decode checks it too).
    static void ExpectBytes(const std::string& strBytes);

    // The line of byte dwPos of strText.
    static size_t LineOf(const std::string& strText, size_t dwPos);
};

#endif
