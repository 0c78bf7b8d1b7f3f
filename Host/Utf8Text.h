// TUtf8Text: the one check of UTF-8 for every text that enters a project
// database (imports, created group addresses, parameter texts), and the cuts
// of texts to the fields of host records.
//
// Valid is well-formed UTF-8 as Unicode defines it: no overlong forms, no
// surrogates (U+D800..U+DFFF), nothing above U+10FFFF, no lone continuation
// or truncated sequence. Texts for the database must also hold no NUL,
// which would cut them in records and messages.
#ifndef VARNOKEXT_HOST_UTF8TEXT_H
#define VARNOKEXT_HOST_UTF8TEXT_H

#include <cstddef>
#include <string>

#include "DalRecords.h"

class TUtf8Text {
public:
    // The byte offset of the first byte that does not start a valid
    // character; npos when the whole text is valid.
    static size_t FirstInvalid(const std::string& strText);
    static bool IsValid(const std::string& strText) { return FirstInvalid(strText) == std::string::npos; }

    // The offset of the first byte a database text may not hold (as above,
    // or a NUL); npos when there is none.
    static size_t FirstRefused(const std::string& strText);
    // Why strText may not enter a database: "is not UTF-8" or "holds a NUL
    // character"; "" when it may.
    static std::string Refusal(const std::string& strText);

    // "60 characters", or "60 characters, 120 bytes" when the two differ.
    static std::string SizeText(const std::string& strText);

    // The number of characters of a valid text (of lead bytes otherwise).
    static size_t Length(const std::string& strText);

    // The longest prefix of at most dwMaxBytes bytes that does not end inside
    // a character.
    static std::string Prefix(const std::string& strText, size_t dwMaxBytes);
};

// Sets a record's text field to the longest prefix of strText that fits and
// ends at a character boundary.
template <size_t N>
void EtsSetRecordUtf8(char (&field)[N], const std::string& strText)
{
    EtsSetRecordText(field, TUtf8Text::Prefix(strText, N - 1));
}

#endif
