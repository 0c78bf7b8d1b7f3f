#include "GroupAddressCsv.h"

#include <cctype>
#include <cstdint>
#include <optional>
#include <vector>

#include "AddressForm.h"
#include "AddressListCsv.h"
#include "CsvReader.h"
#include "ListText.h"
#include "SqliteStatement.h"
#include "GroupRowWriter.h"
#include "HostError.h"
#include "Utf8Text.h"

namespace {

[[noreturn]] void FailAtLine(size_t dwLine, const std::string& strWhat)
{
    throw THostError("line " + std::to_string(dwLine) + ": " + strWhat);
}

std::string Trimmed(const std::string& strText)
{
    const size_t dwFirst = strText.find_first_not_of(" \t");
    return dwFirst == std::string::npos ? std::string()
                                        : strText.substr(dwFirst, strText.find_last_not_of(" \t") - dwFirst + 1);
}

// The name of a row whose address is field dwAddress: the last non-empty
// field before it, else the first one after it.
std::string RowName(const TCsvRecord& record, size_t dwAddress)
{
    std::string strName;
    for (size_t j = 0; j < dwAddress; ++j) {
        if (!Trimmed(record.Fields[j]).empty())
            strName = Trimmed(record.Fields[j]);
    }
    for (size_t j = dwAddress + 1; j < record.Fields.size() && strName.empty(); ++j)
        strName = Trimmed(record.Fields[j]);
    return strName;
}

void ExpectUtf8(const std::string& strText)
{
    const size_t dwRefused = TUtf8Text::FirstRefused(strText);
    if (dwRefused == std::string::npos)
        return;
    const bool bNul = strText[dwRefused] == '\0';
    FailAtLine(TListText::LineOf(strText, dwRefused), "the text " + TUtf8Text::Refusal(strText) +
                                               (bNul ? std::string() : " (save the list as UTF-8)"));
}

// The group row of one record; nullopt for a record without an address. An
// address in a form with slashes comes before a plain number, which may as
// well be another column's value.
std::optional<TGroupListRow> GroupRow(const TCsvRecord& record)
{
    for (bool bSlashes : {true, false}) {
        for (size_t i = 0; i < record.Fields.size(); ++i) {
            if ((record.Fields[i].find('/') != std::string::npos) != bSlashes)
                continue;
            const std::optional<TGroupAddressText> address = TGroupAddressText::Parse(record.Fields[i], true);
            if (!address)
                continue;
            // Member by member: gcc 12 at -O3 takes the aggregate's empty
            // details for uninitialised strings (-Wmaybe-uninitialized).
            TGroupListRow row;
            row.dwLine = record.dwLine;
            row.Address = *address;
            row.strName = RowName(record, i);
            row.TextForm = TAddressForm::OfText(TGroupAddressText::Trimmed(record.Fields[i]));
            return row;
        }
    }
    return std::nullopt;
}

// The first character of a valid UTF-8 text (0 for an empty one).
uint32_t FirstCharacter(const std::string& strText)
{
    if (strText.empty())
        return 0;
    const unsigned char lead = static_cast<unsigned char>(strText[0]);
    const size_t dwLength = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (dwLength == 1 || strText.size() < dwLength)
        return lead;
    uint32_t dwCode = lead & (0x7F >> dwLength);
    for (size_t i = 1; i < dwLength; ++i)
        dwCode = (dwCode << 6) | (static_cast<unsigned char>(strText[i]) & 0x3F);
    return dwCode;
}

// A decimal digit of any script (Unicode's Nd characters come in runs of
// ten from a zero).
bool IsDigit(uint32_t dwCode)
{
    static const uint32_t zeros[] = {
    0x0030, 0x0660, 0x06F0, 0x07C0, 0x0966, 0x09E6, 0x0A66, 0x0AE6, 0x0B66, 0x0BE6,
    0x0C66, 0x0CE6, 0x0D66, 0x0DE6, 0x0E50, 0x0ED0, 0x0F20, 0x1040, 0x1090, 0x17E0,
    0x1810, 0x1946, 0x19D0, 0x1A80, 0x1A90, 0x1B50, 0x1BB0, 0x1C40, 0x1C50, 0xA620,
    0xA8D0, 0xA900, 0xA9D0, 0xA9F0, 0xAA50, 0xABF0, 0xFF10, 0x104A0, 0x10D30, 0x11066,
    0x110F0, 0x11136, 0x111D0, 0x112F0, 0x11450, 0x114D0, 0x11650, 0x116C0, 0x11730, 0x118E0,
    0x11950, 0x11C50, 0x11D50, 0x11DA0, 0x11F50, 0x16A60, 0x16AC0, 0x16B50, 0x1D7CE, 0x1D7D8,
    0x1D7E2, 0x1D7EC, 0x1D7F6, 0x1E140, 0x1E2F0, 0x1E4F0, 0x1E950, 0x1FBF0,
    };
    for (uint32_t dwZero : zeros)
        if (dwCode >= dwZero && dwCode < dwZero + 10)
            return true;
    return false;
}

bool StartsWithDigit(const std::string& strText)
{
    return IsDigit(FirstCharacter(Trimmed(strText)));
}

// A header names its columns in words of any script (which may hold digits
// and slashes: "Address (1/2/3)"). A field that starts with a digit is an
// address or a number, never a header word: a first row with one is a row
// whose address is wrong (written with other digits, out of range, ...).
bool IsHeader(const TCsvRecord& record)
{
    bool bWords = false;
    for (const std::string& strField : record.Fields) {
        if (StartsWithDigit(strField))
            return false;
        for (char c : strField)
            bWords = bWords || std::isalpha(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80;
    }
    return bWords;
}

// Why a record without an address is refused: the field that was meant as
// one (it starts with a digit), else the forms accepted.
std::string NoAddress(const TCsvRecord& record)
{
    for (const std::string& strField : record.Fields) {
        const std::string strTrimmed = Trimmed(strField);
        if (!strTrimmed.empty() && std::isdigit(static_cast<unsigned char>(strTrimmed[0])))
            return TGroupAddressText::Refusal(strTrimmed);
        if (StartsWithDigit(strTrimmed))
            return TGroupAddressText::Refusal(strTrimmed) + "; write its digits as 0-9";
    }
    return "no group address (main/middle/sub, main/sub or a number 0.." +
           std::to_string(TGroupAddressText::lFreeMax) + ")";
}

std::vector<TGroupListRow> ReadRows(const std::string& strText)
{
    std::vector<TGroupListRow> rows;
    TCsvReader reader(strText, TCsvReader::DetectSeparator(strText));
    TCsvRecord record;
    bool bFirst = true;
    while (reader.Next(record)) {
        if (record.IsBlank())
            continue;
        const std::optional<TGroupListRow> row = GroupRow(record);
        if (row)
            rows.push_back(*row);
        else if (!bFirst || !IsHeader(record))
            FailAtLine(record.dwLine, NoAddress(record));
        bFirst = false;
    }
    return rows;
}

// The first non-blank record of the text; none when there is none or its
// quote is never closed (the simple list's reader then names that).
TCsvRecord FirstRecord(const std::string& strText, char cSeparator)
{
    TCsvReader reader(strText, cSeparator);
    TCsvRecord record;
    try {
        while (reader.Next(record))
            if (!record.IsBlank())
                return record;
    } catch (const THostError&) {
    }
    return TCsvRecord{};
}

// The rows of an exchanged list in one of the layouts, or of a simple list.
std::vector<TGroupListRow> ReadList(const std::string& strText, TCsvImport& result)
{
    TListText::ExpectBytes(strText);
    const char cSeparator = TCsvReader::DetectSeparator(strText);
    result.Layout = TAddressListLayout::OfHeader(FirstRecord(strText, cSeparator));
    if (!result.Layout) {
        ExpectUtf8(strText);
        return ReadRows(strText);
    }
    const TListText text = TListText::Decode(strText);
    result.bWindows1252 = text.bWindows1252;
    return TAddressListCsv::Read(text.strUtf8, cSeparator, *result.Layout);
}

} // namespace

TCsvImport ImportCsvAddressList(TSqliteHost& host, int32_t lProjectId, const std::string& strCsvText)
{
    static const std::string strByteOrderMark = "\xEF\xBB\xBF";
    size_t dwStart = 0;
    while (strCsvText.compare(dwStart, strByteOrderMark.size(), strByteOrderMark) == 0)
        dwStart += strByteOrderMark.size();
    const std::string strText = strCsvText.substr(dwStart);
    TCsvImport result;
    const std::vector<TGroupListRow> rows = ReadList(strText, result);
    result.dwImported = TGroupRowWriter::Write(host, lProjectId, rows);
    return result;
}

size_t ImportGroupAddressCsv(TSqliteHost& host, int32_t lProjectId, const std::string& strCsvText)
{
    return ImportCsvAddressList(host, lProjectId, strCsvText).dwImported;
}

std::string ExportCsvAddressList(TSqliteHost& host, int32_t lProjectId, const TAddressListLayout& layout,
                                 char cSeparator, TGrpAddrForm form)
{
    TSqliteDatabase& db = host.Database();
    TSqliteStatement project(db, "SELECT 1 FROM projects WHERE id = ?1");
    if (!project.Bind(1, lProjectId).Step())
        throw THostError("no project " + std::to_string(lProjectId));
    try {
        return TAddressListCsv::Write(db, lProjectId, layout, cSeparator, form);
    } catch (const THostError& error) {
        throw THostError("cannot export project " + std::to_string(lProjectId) + ": " + error.what());
    }
}
