#include "GroupAddressCsv.h"

#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "CsvReader.h"
#include "GroupStore.h"
#include "HostError.h"
#include "SqliteTransaction.h"

namespace {

struct TCsvGroupRow {
    size_t dwLine;
    TGroupAddressText Address;
    std::string strName;
};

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

// Length of the UTF-8 sequence at strText[dwPos], 0 when it is not one.
size_t Utf8SequenceLength(const std::string& strText, size_t dwPos)
{
    const unsigned char lead = static_cast<unsigned char>(strText[dwPos]);
    const size_t dwLength = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                            : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (dwLength == 0 || dwPos + dwLength > strText.size())
        return 0;
    for (size_t i = 1; i < dwLength; ++i) {
        if ((static_cast<unsigned char>(strText[dwPos + i]) & 0xC0) != 0x80)
            return 0;
    }
    return dwLength;
}

void ExpectUtf8(const std::string& strText)
{
    size_t dwLine = 1;
    for (size_t dwPos = 0; dwPos < strText.size();) {
        const size_t dwLength = Utf8SequenceLength(strText, dwPos);
        if (dwLength == 0)
            FailAtLine(dwLine, "the text is not UTF-8 (save the list as UTF-8)");
        dwLine += strText[dwPos] == '\n';
        dwPos += dwLength;
    }
}

// The group row of one record; nullopt for a record without an address.
std::optional<TCsvGroupRow> GroupRow(const TCsvRecord& record)
{
    for (size_t i = 0; i < record.Fields.size(); ++i) {
        const std::optional<TGroupAddressText> address = TGroupAddressText::Parse(record.Fields[i], true);
        if (!address)
            continue;
        std::string strName;
        for (size_t j = 0; j < i; ++j) {
            if (!Trimmed(record.Fields[j]).empty())
                strName = Trimmed(record.Fields[j]);
        }
        for (size_t j = i + 1; j < record.Fields.size() && strName.empty(); ++j)
            strName = Trimmed(record.Fields[j]);
        return TCsvGroupRow{record.dwLine, *address, strName};
    }
    return std::nullopt;
}

bool IsBlank(const TCsvRecord& record)
{
    for (const std::string& strField : record.Fields) {
        if (!Trimmed(strField).empty())
            return false;
    }
    return true;
}

std::vector<TCsvGroupRow> ReadRows(const std::string& strText)
{
    std::vector<TCsvGroupRow> rows;
    TCsvReader reader(strText, TCsvReader::DetectSeparator(strText));
    TCsvRecord record;
    bool bFirst = true;
    while (reader.Next(record)) {
        if (IsBlank(record))
            continue;
        const std::optional<TCsvGroupRow> row = GroupRow(record);
        if (row)
            rows.push_back(*row);
        else if (!bFirst)
            FailAtLine(record.dwLine, "no group address (main/middle/sub or main/sub)");
        bFirst = false;
    }
    return rows;
}

// Main and middle groups named by placeholder rows, made first so that the
// rows of their addresses may come in any order.
void AddNamedGroups(TGroupStore& store, int32_t lProjectId, const std::vector<TCsvGroupRow>& rows)
{
    std::map<std::tuple<int, int, int>, size_t> named;
    for (TGroupAddressText::TLevel level : {TGroupAddressText::TLevel::Main, TGroupAddressText::TLevel::Middle}) {
        for (const TCsvGroupRow& row : rows) {
            if (row.Address.Level != level)
                continue;
            const bool bMain = level == TGroupAddressText::TLevel::Main;
            const auto key = std::make_tuple(static_cast<int>(level), row.Address.lMain, bMain ? 0 : row.Address.lMiddle);
            const auto [it, bNew] = named.emplace(key, row.dwLine);
            if (!bNew)
                FailAtLine(row.dwLine, "group " + row.Address.ToString() + " is named on line " +
                                           std::to_string(it->second) + " already");
            const std::optional<int32_t> mainId = store.FindMainGroup(lProjectId, row.Address.lMain);
            if (bMain) {
                if (!mainId)
                    store.AddMainGroup(lProjectId, row.Address.lMain, row.strName, std::nullopt);
                continue;
            }
            const int32_t lMainId = mainId ? *mainId : store.EnsureMainGroup(lProjectId, row.Address.lMain);
            if (!store.FindMiddleGroup(lMainId, row.Address.lMiddle))
                store.AddMiddleGroup(lMainId, row.Address.lMiddle, row.strName, std::nullopt);
        }
    }
}

} // namespace

size_t ImportGroupAddressCsv(TSqliteHost& host, int32_t lProjectId, const std::string& strCsvText)
{
    static const std::string strByteOrderMark = "\xEF\xBB\xBF";
    const std::string strText =
        strCsvText.rfind(strByteOrderMark, 0) == 0 ? strCsvText.substr(strByteOrderMark.size()) : strCsvText;
    ExpectUtf8(strText);
    const std::vector<TCsvGroupRow> rows = ReadRows(strText);

    TSqliteDatabase& db = host.Database();
    TSqliteTransaction transaction(db);
    if (!db.HasRow("projects", lProjectId))
        throw THostError("no project " + std::to_string(lProjectId));
    TGroupStore store(db);
    AddNamedGroups(store, lProjectId, rows);
    size_t dwImported = 0;
    for (const TCsvGroupRow& row : rows) {
        if (row.Address.Level != TGroupAddressText::TLevel::Sub)
            continue;
        try {
            store.AddGroupAddress(lProjectId, row.Address, row.strName, std::nullopt);
        } catch (const THostError& error) {
            FailAtLine(row.dwLine, error.what());
        }
        ++dwImported;
    }
    transaction.Commit();
    return dwImported;
}
