#include "GroupRowWriter.h"

#include <map>
#include <optional>
#include <tuple>

#include "GroupStore.h"
#include "HostError.h"
#include "SqliteHost.h"
#include "SqliteTransaction.h"

namespace {

[[noreturn]] void FailAtLine(size_t dwLine, const std::string& strWhat)
{
    throw THostError("line " + std::to_string(dwLine) + ": " + strWhat);
}

// Main and middle groups named by placeholder rows, made first so that the
// rows of their addresses may come in any order.
void AddNamedGroups(TGroupStore& store, int32_t lProjectId, const std::vector<TGroupListRow>& rows)
{
    std::map<std::tuple<int, int, int>, size_t> named;
    for (TGroupAddressText::TLevel level : {TGroupAddressText::TLevel::Main, TGroupAddressText::TLevel::Middle}) {
        for (const TGroupListRow& row : rows) {
            if (row.Address.Level != level)
                continue;
            const bool bMain = level == TGroupAddressText::TLevel::Main;
            const auto key = std::make_tuple(static_cast<int>(level), row.Address.lMain, bMain ? 0 : row.Address.lMiddle);
            const auto [it, bNew] = named.emplace(key, row.dwLine);
            if (!bNew)
                FailAtLine(row.dwLine, "group " + row.Address.ToString() + " is named on line " +
                                           std::to_string(it->second) + " already");
            const std::optional<int32_t> mainId = store.FindMainGroup(lProjectId, row.Address.lMain);
            const std::string& strDescription = row.Details.strDescription;
            if (bMain) {
                if (!mainId)
                    store.AddMainGroup(lProjectId, row.Address.lMain, row.strName, std::nullopt, strDescription);
                continue;
            }
            const int32_t lMainId = mainId ? *mainId : store.EnsureMainGroup(lProjectId, row.Address.lMain);
            if (!store.FindMiddleGroup(lMainId, row.Address.lMiddle))
                store.AddMiddleGroup(lMainId, row.Address.lMiddle, row.strName, std::nullopt, strDescription);
        }
    }
}

} // namespace

size_t TGroupRowWriter::Write(TSqliteHost& host, int32_t lProjectId, const std::vector<TGroupListRow>& rows)
{
    TSqliteDatabase& db = host.Database();
    TSqliteTransaction transaction(db);
    if (!TGroupStore::HasRow(db, "projects", lProjectId))
        throw THostError("no project " + std::to_string(lProjectId));
    TGroupStore store(db);
    AddNamedGroups(store, lProjectId, rows);
    size_t dwImported = 0;
    for (const TGroupListRow& row : rows) {
        if (row.Address.Level != TGroupAddressText::TLevel::Sub)
            continue;
        try {
            store.AddGroupAddress(lProjectId, row.Address, row.strName, std::nullopt, &row.Details);
        } catch (const THostError& error) {
            FailAtLine(row.dwLine, error.what());
        }
        ++dwImported;
    }
    transaction.Commit();
    return dwImported;
}
