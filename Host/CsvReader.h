// TCsvReader: splits CSV text into records of fields.
//
// Fields are separated by the separator given; a field in double quotes may
// hold separators, line breaks and "" for a quote. Line ends are LF or CRLF.
// Each record remembers the line it starts on. Reads the caller's text, which
// must outlive the reader.
#ifndef VARNOKEXT_HOST_CSVREADER_H
#define VARNOKEXT_HOST_CSVREADER_H

#include <cstddef>
#include <string>
#include <vector>

struct TCsvRecord {
    size_t dwLine = 0;
    std::vector<std::string> Fields;
};

class TCsvReader {
public:
    TCsvReader(const std::string& strText, char cSeparator);

    // The next record into record; false at the end of the text. THostError
    // "line N: unterminated quote" for a quote that is never closed.
    bool Next(TCsvRecord& record);

    // ';' or ',': whichever the first non-blank line holds more often outside
    // quotes; on a tie the one that comes first (';' when there is neither).
    static char DetectSeparator(const std::string& strText);

private:
    const std::string& strText;
    char cSeparator;
    size_t dwPos = 0;
    size_t dwLine = 1;
};

#endif
