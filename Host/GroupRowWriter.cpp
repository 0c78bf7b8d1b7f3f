#include "GroupRowWriter.h"

#include <limits>
#include <map>
#include <optional>
#include <tuple>

#include "GroupStore.h"
#include "HostError.h"
#include "ProjectAddressForm.h"
#include "SqliteHost.h"
#include "SqliteStatement.h"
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
    // Maps a group to the line that named it first, for the message. The level is part of the key
    // because 1/-/- and 1/0/- both carry middle number 0.
    std::map<std::tuple<int, int, int>, size_t> named;
    // All main groups are done before the first middle group. If 1/2/- came first, EnsureMainGroup
    // would make main group 1 with an empty name, and a later 1/-/- row would find it present and
    // lose its own name.
    for (TGroupAddressText::TLevel level : {TGroupAddressText::TLevel::Main, TGroupAddressText::TLevel::Middle}) {
        for (const TGroupListRow& row : rows) {
            if (row.Address.Level != level)
                continue;
            const bool bMain = level == TGroupAddressText::TLevel::Main;
            const auto key = std::make_tuple(static_cast<int>(level), row.Address.lMain, bMain ? 0 : row.Address.lMiddle);
            const auto [it, bNew] = named.emplace(key, row.dwLine);
            // Only a repeat within the list is refused; a group the project has already is no
            // error.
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

bool HasGroupAddresses(TSqliteDatabase& db, int32_t lProjectId)
{
    TSqliteStatement statement(db, "SELECT 1 FROM sub_groups s JOIN middle_groups m ON s.middle_group_id = m.id "
                                   "JOIN main_groups g ON m.main_group_id = g.id WHERE g.project_id = ?1 LIMIT 1");
    return statement.Bind(1, lProjectId).Step();
}

// The form every group address row was written in; none when a row does
// not tell or the rows mix forms.
std::optional<TGrpAddrForm> OneTextForm(const std::vector<TGroupListRow>& rows)
{
    // Stays empty when the list holds no address rows, so a list of groups alone leaves the
    // project's form as it is.
    std::optional<TGrpAddrForm> form;
    for (const TGroupListRow& row : rows) {
        if (row.Address.Level != TGroupAddressText::TLevel::Sub)
            continue;
        if (!row.TextForm || (form && *form != *row.TextForm))
            return std::nullopt;
        form = row.TextForm;
    }
    return form;
}

// Makes the group addresses of a list, one statement for each: the middle
// groups are looked up (or made) once, and the ids taken in turn from the
// next free one, as the store would take them (nothing else adds sub groups
// meanwhile). An address that exists is named as such when the insert failed.
class TAddressMaker {
public:
    TAddressMaker(TSqliteDatabase& db, TGroupStore& store, int32_t lProjectId)
        : Db(db), Store(store), lProjectId(lProjectId)
    {
    }

    void Add(const TGroupListRow& row)
    {
        const TGroupAddressText& address = row.Address;
        const int32_t lMiddleId = MiddleGroup(address.lMain, address.lMiddle);
        try {
            Store.AddSubGroup(lMiddleId, address.lSub, row.strName, NextId(), &row.Details);
        } catch (const THostError&) {
            if (Store.FindSubGroup(lMiddleId, address.lSub))
                throw THostError("group address " + address.ToString() + " already exists");
            throw;
        }
        ++lNextId;
    }

private:
    int32_t MiddleGroup(int lMain, int lMiddle)
    {
        const std::pair<int, int> key(lMain, lMiddle);
        const auto known = MiddleIds.find(key);
        if (known != MiddleIds.end())
            return known->second;
        const int32_t lId = Store.EnsureMiddleGroup(Store.EnsureMainGroup(lProjectId, lMain), lMiddle);
        MiddleIds.emplace(key, lId);
        return lId;
    }

    // The store's answer when first asked and past the id range (it names that).
    int32_t NextId()
    {
        if (lNextId == 0 || lNextId > std::numeric_limits<int32_t>::max())
            lNextId = TGroupStore::NextFreeId(Db, "sub_groups");
        return static_cast<int32_t>(lNextId);
    }

    TSqliteDatabase& Db;
    TGroupStore& Store;
    int32_t lProjectId;
    int64_t lNextId = 0; // 0: not asked yet
    std::map<std::pair<int, int>, int32_t> MiddleIds;
};

} // namespace

size_t TGroupRowWriter::Write(TSqliteHost& host, int32_t lProjectId, const std::vector<TGroupListRow>& rows)
{
    TSqliteDatabase& db = host.Database();
    TSqliteTransaction transaction(db);
    if (!TGroupStore::HasRow(db, "projects", lProjectId))
        throw THostError("no project " + std::to_string(lProjectId));
    const bool bFirstAddresses = !HasGroupAddresses(db, lProjectId);
    TGroupStore store(db);
    AddNamedGroups(store, lProjectId, rows);
    TAddressMaker maker(db, store, lProjectId);
    size_t dwImported = 0;
    for (const TGroupListRow& row : rows) {
        if (row.Address.Level != TGroupAddressText::TLevel::Sub)
            continue;
        try {
            maker.Add(row);
        } catch (const THostError& error) {
            FailAtLine(row.dwLine, error.what());
        }
        ++dwImported;
    }
    // A form chosen before (init --form) stays; the default gives way.
    const std::optional<TGrpAddrForm> form = bFirstAddresses ? OneTextForm(rows) : std::nullopt;
    if (form && StoredAddressForm(db, lProjectId) == TGrpAddrForm::ThreeLevel)
        WriteAddressForm(db, lProjectId, *form);
    transaction.Commit();
    return dwImported;
}
