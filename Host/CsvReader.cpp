/*
 * Scans the text once from front to back and cuts it into records. Next goes character by
 * character, leaves quoted stretches to ReadQuoted and stops once LineEnd has consumed a line end.
 * All three advance the same position and line counter, so a line break inside quotes still counts
 * as a line. DetectSeparator runs a fresh reader per candidate.
 */
#include "CsvReader.h"

#include "HostError.h"

namespace {

constexpr char szSeparators[] = {';', ',', '\t'};

// The first non-blank record split at cSeparator; none for a text without
// one or with a quote that is never closed.
TCsvRecord FirstRecord(const std::string& strText, char cSeparator)
{
    TCsvReader reader(strText, cSeparator);
    TCsvRecord record;
    // A quote may open a field under one separator and be plain text under another, as in a;"b,c.
    // A failure therefore only rules out this candidate: a record without fields cannot beat the
    // initial best of 1.
    try {
        while (reader.Next(record)) {
            if (!record.IsBlank())
                return record;
        }
    } catch (const THostError&) {
    }
    return TCsvRecord{};
}

} // namespace

bool TCsvRecord::IsBlank() const
{
    for (const std::string& strField : Fields) {
        if (strField.find_first_not_of(" \t") != std::string::npos)
            return false;
    }
    return true;
}

TCsvReader::TCsvReader(const std::string& strTextArg, char cSeparatorArg)
    : strText(strTextArg), cSeparator(cSeparatorArg)
{
}

bool TCsvReader::LineEnd()
{
    if (dwPos >= strText.size() || (strText[dwPos] != '\n' && strText[dwPos] != '\r'))
        return false;
    // CRLF must count as one line; compare stops at the end of the text, so a final lone CR works
    // too.
    dwPos += strText.compare(dwPos, 2, "\r\n") == 0 ? 2 : 1;
    ++dwLine;
    return true;
}

void TCsvReader::ReadQuoted(std::string& strField, size_t dwStartLine)
{
    ++dwPos; // the opening quote
    while (dwPos < strText.size()) {
        const size_t dwLineStart = dwPos;
        if (LineEnd()) {
            strField.append(strText, dwLineStart, dwPos - dwLineStart);
            continue;
        }
        const char c = strText[dwPos++];
        if (c != '"') {
            strField += c;
        } else if (dwPos < strText.size() && strText[dwPos] == '"') {
            strField += '"';
            ++dwPos;
        } else {
            return;
        }
    }
    throw THostError("line " + std::to_string(dwStartLine) + ": unterminated quote");
}

bool TCsvReader::Next(TCsvRecord& record)
{
    if (dwPos >= strText.size())
        return false;
    record.dwLine = dwLine;
    record.Fields.assign(1, std::string());
    while (dwPos < strText.size() && !LineEnd()) {
        // Taken afresh on each pass, since emplace_back may move the fields.
        std::string& strField = record.Fields.back();
        const char c = strText[dwPos];
        // Only spaces may precede an opening quote. Text after the closing one is appended: "a;b"c
        // gives a;bc.
        if (c == '"' && strField.find_first_not_of(' ') == std::string::npos) {
            strField.clear();
            ReadQuoted(strField, record.dwLine);
        } else if (c == cSeparator) {
            record.Fields.emplace_back();
            ++dwPos;
        } else {
            strField += c;
            ++dwPos;
        }
    }
    return true;
}

char TCsvReader::DetectSeparator(const std::string& strText)
{
    char cBest = ';';
    size_t dwBestFields = 1, dwBestPos = std::string::npos;
    for (char cSeparator : szSeparators) {
        const TCsvRecord record = FirstRecord(strText, cSeparator);
        const size_t dwPos = strText.find(cSeparator);
        const bool bMore = record.Fields.size() > dwBestFields;
        // In a,b;c both separators give two fields; the comma at 1 beats the semicolon at 3.
        if (bMore || (record.Fields.size() == dwBestFields && dwBestFields > 1 && dwPos < dwBestPos)) {
            cBest = cSeparator;
            dwBestFields = record.Fields.size();
            dwBestPos = dwPos;
        }
    }
    return cBest;
}
