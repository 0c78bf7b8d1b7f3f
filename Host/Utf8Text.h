// TUtf8Text: the one check of UTF-8 for every text that enters a project
// database (imports, created group addresses, parameter texts), and the cuts
// of texts to the fields of host records.
//
// Valid is well-formed UTF-8 as Unicode defines it: no overlong forms, no
// surrogates (U+D800..U+DFFF), nothing above U+10FFFF, no lone continuation
// or truncated sequence. A NUL is a valid character here; callers that
// cannot carry one refuse it themselves.
#ifndef VARNOKEXT_HOST_UTF8TEXT_H
#define VARNOKEXT_HOST_UTF8TEXT_H

#include <cstddef>
#include <string>

class TUtf8Text {
public:
    // The byte offset of the first byte that does not start a valid
    // character; npos when the whole text is valid.
    static size_t FirstInvalid(const std::string& strText);
    static bool IsValid(const std::string& strText) { return FirstInvalid(strText) == std::string::npos; }

    // The number of characters of a valid text (of lead bytes otherwise).
    static size_t Length(const std::string& strText);

    // The longest prefix of at most dwMaxBytes bytes that does not end inside
    // a character.
    static std::string Prefix(const std::string& strText, size_t dwMaxBytes);
};

#endif
