/*
 * Checks text columns on their way out of the database. Valid text passes unchanged; for the rest,
 * the caller's choice to pass a list decides between an exception and a marked copy, which is both
 * recorded and returned.
 */
#include "ExportedText.h"

#include "HostError.h"
#include "SqliteStatement.h"
#include "Utf8Text.h"

std::string ExportedText(const TSqliteStatement& row, int lColumn, const char* szRecord, const char* szField,
                         TInvalidTexts* pInvalid)
{
    std::string strText = row.Text(lColumn);
    if (TUtf8Text::IsValid(strText))
        return strText;
    if (!pInvalid)
        throw THostError(std::string(szRecord) + " " + std::to_string(row.Int(0)) + ": the " + szField +
                         " is not UTF-8");
    pInvalid->push_back({szRecord, row.Int(0), szField, MarkedText(strText)});
    return pInvalid->back().strShown;
}

std::string MarkedText(const std::string& strText)
{
    static const char szHex[] = "0123456789ABCDEF";
    std::string strMarked;
    std::string strRest = strText;
    // Each pass copies up to the bad byte, marks it and searches the remainder, so a, 0xFF, b
    // becomes a\xFFb.
    for (size_t nBad; (nBad = TUtf8Text::FirstInvalid(strRest)) != std::string::npos;) {
        const unsigned char byte = static_cast<unsigned char>(strRest[nBad]);
        strMarked += strRest.substr(0, nBad) + "\\x" + szHex[byte >> 4] + szHex[byte & 0xF];
        strRest.erase(0, nBad + 1);
    }
    return strMarked + strRest;
}
