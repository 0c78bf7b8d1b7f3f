// TCsvReader: splits CSV text into records of fields.
//
// Fields are separated by the separator given. A field that starts with a
// double quote (after blanks, which are dropped) is quoted: it may hold
// separators, line breaks and "" for a quote, and what follows its closing
// quote up to the next separator is kept as text. A quote anywhere else is
// an ordinary character. Line ends are LF, CRLF or a lone CR. Each record
// remembers the line it starts on. Reads the caller's text, which must
// outlive the reader.
#ifndef VARNOKEXT_HOST_CSVREADER_H
#define VARNOKEXT_HOST_CSVREADER_H

#include <cstddef>
#include <string>
#include <vector>

struct TCsvRecord {
    size_t dwLine = 0;
    std::vector<std::string> Fields;

    // Whether every field is empty or blanks only.
    bool IsBlank() const;
};

class TCsvReader {
public:
    TCsvReader(const std::string& strText, char cSeparator);

    // The next record into record; false at the end of the text. THostError
    // "line N: unterminated quote" for a quote that is never closed.
    bool Next(TCsvRecord& record);

    // ';', ',' or a tab: whichever splits the first non-blank record into the
    // most fields; on a tie the one that comes first in that line (';' when
    // there is none).
    static char DetectSeparator(const std::string& strText);

private:
    // Consumes a line end at dwPos (LF, CRLF or CR); false when there is none.
    bool LineEnd();
    void ReadQuoted(std::string& strField, size_t dwStartLine);

    const std::string& strText;
    char cSeparator;
    size_t dwPos = 0;
    size_t dwLine = 1;
};

#endif
