#include "CsvReader.h"

#include "HostError.h"

TCsvReader::TCsvReader(const std::string& strTextArg, char cSeparatorArg)
    : strText(strTextArg), cSeparator(cSeparatorArg)
{
}

bool TCsvReader::Next(TCsvRecord& record)
{
    if (dwPos >= strText.size())
        return false;
    record.dwLine = dwLine;
    record.Fields.assign(1, std::string());
    bool bQuoted = false;
    while (dwPos < strText.size()) {
        const char c = strText[dwPos++];
        if (bQuoted) {
            if (c == '"' && dwPos < strText.size() && strText[dwPos] == '"') {
                record.Fields.back() += '"';
                ++dwPos;
            } else if (c == '"') {
                bQuoted = false;
            } else {
                dwLine += c == '\n';
                record.Fields.back() += c;
            }
        } else if (c == '"') {
            bQuoted = true;
        } else if (c == cSeparator) {
            record.Fields.emplace_back();
        } else if (c == '\n') {
            ++dwLine;
            break;
        } else if (c != '\r' || (dwPos < strText.size() && strText[dwPos] != '\n')) {
            record.Fields.back() += c;
        }
    }
    if (bQuoted)
        throw THostError("line " + std::to_string(record.dwLine) + ": unterminated quote");
    return true;
}

char TCsvReader::DetectSeparator(const std::string& strText)
{
    size_t dwSemicolons = 0, dwCommas = 0;
    char cFirst = ';';
    bool bQuoted = false, bContent = false;
    for (char c : strText) {
        if (!bQuoted && (c == '\n' || c == '\r')) {
            if (bContent)
                break; // blank lines before the first one do not count
            continue;
        }
        bContent = true;
        if (c == '"')
            bQuoted = !bQuoted;
        else if (!bQuoted && (c == ';' || c == ',')) {
            if (dwSemicolons + dwCommas == 0)
                cFirst = c;
            ++(c == ';' ? dwSemicolons : dwCommas);
        }
    }
    return dwCommas == dwSemicolons ? cFirst : dwCommas > dwSemicolons ? ',' : ';';
}
