// The text columns an export writes, checked: the database may hold texts
// written by other programs, and one that is not UTF-8 is named, since the
// exchange formats cannot carry it.
#ifndef VARNOKEXT_HOST_EXPORTEDTEXT_H
#define VARNOKEXT_HOST_EXPORTEDTEXT_H

#include <cstdint>
#include <string>
#include <vector>

class TSqliteStatement;

// A text that is not UTF-8, which an export that shows such texts instead of
// refusing them (the project check) wrote in its marked form.
struct TInvalidText {
    std::string strRecord; // "sub group", as in the refusal
    int64_t lId = 0;
    std::string strField;  // "name", "description", "text", ...
    std::string strShown;  // the marked form
};
using TInvalidTexts = std::vector<TInvalidText>;

// Text column lColumn of a row whose column 0 is the record's id; THostError
// "<szRecord> <id>: the <szField> is not UTF-8". With pInvalid such a text is
// given in its marked form (MarkedText) and added there instead.
std::string ExportedText(const TSqliteStatement& row, int lColumn, const char* szRecord, const char* szField = "name",
                         TInvalidTexts* pInvalid = nullptr);

// strText with each byte that starts no valid character written as "\xFF"
// (upper-case hex): valid UTF-8 that shows where the text is broken.
std::string MarkedText(const std::string& strText);

#endif
