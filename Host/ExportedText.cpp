#include "ExportedText.h"

#include "HostError.h"
#include "SqliteStatement.h"
#include "Utf8Text.h"

std::string ExportedText(const TSqliteStatement& row, int lColumn, const char* szRecord, const char* szField)
{
    std::string strText = row.Text(lColumn);
    if (!TUtf8Text::IsValid(strText))
        throw THostError(std::string(szRecord) + " " + std::to_string(row.Int(0)) + ": the " + szField +
                         " is not UTF-8");
    return strText;
}
