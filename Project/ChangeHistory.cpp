#include "ChangeHistory.h"

#include <map>

#include "ChangeSetJson.h"
#include "HostError.h"
#include "ProjectSchema.h"
#include "SqliteDatabase.h"
#include "SqliteStatement.h"

TChangeHistory::TChangeHistory(TSqliteDatabase& db) : Db(db)
{
}

bool TChangeHistory::HasTable()
{
    // Asks the schema first, because preparing a statement on a missing table fails in SQLite.
    TSqliteStatement table(Db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'history'");
    return table.Step();
}

int64_t TChangeHistory::Record(const TChangeSet& changes, const std::string& strCommand, std::optional<int64_t> undoes)
{
    if (changes.Empty())
        return 0;
    std::string strJson;
    try {
        strJson = ChangeSetJsonText(changes);
    } catch (const nlohmann::json::exception&) { // a text in the database that is not UTF-8
        throw THostError("the change cannot be recorded in the history: a name or text in it is not UTF-8");
    }
    if (!HasTable())
        Db.Exec(szEtsProjectHistoryTable, "making the history table");
    TSqliteStatement insert(Db, "INSERT INTO history (project_id, time, command, change_set, undoes) "
                                "VALUES (?1, strftime('%Y-%m-%dT%H:%M:%SZ', 'now'), ?2, ?3, ?4)");
    insert.Bind(1, changes.lProjectId).Bind(2, strCommand).Bind(3, strJson);
    if (undoes)
        insert.Bind(4, *undoes);
    insert.Run();
    TSqliteStatement id(Db, "SELECT last_insert_rowid()");
    return id.Step() ? id.Int(0) : 0;
}

std::vector<THistoryEntry> TChangeHistory::Entries(int32_t lProjectId)
{
    std::vector<THistoryEntry> entries;
    if (!HasTable())
        return entries;
    std::map<int64_t, size_t> indexOfId;
    TSqliteStatement read(Db, "SELECT id, time, command, change_set, undoes FROM history WHERE project_id = ?1 "
                              "ORDER BY id");
    read.Bind(1, lProjectId);
    while (read.Step()) {
        THistoryEntry entry;
        entry.lId = read.Int(0);
        entry.strTime = read.Text(1);
        entry.strCommand = read.Text(2);
        try {
            entry.Changes = ChangeSetFromJson(read.Text(3));
        } catch (const THostError& error) {
            throw THostError("history entry " + std::to_string(entry.lId) + " does not read: " + error.what());
        }
        if (!read.IsNull(4)) {
            entry.Undoes = read.Int(4);
            // Rows come in id order, so the reverted entry has normally been read already: when
            // entry 3 undoes entry 2, entries[1].UndoneBy becomes 3. If that id is not in the
            // list, only Undoes is set.
            const auto undone = indexOfId.find(*entry.Undoes);
            if (undone != indexOfId.end())
                entries[undone->second].UndoneBy = entry.lId;
        }
        indexOfId[entry.lId] = entries.size();
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::optional<THistoryEntry> TChangeHistory::LastUndoable(int32_t lProjectId)
{
    // Needs the whole list, since a later row decides whether an entry was undone. With entries 1,
    // 2 and 3, where 3 undoes 2, the result is 1.
    std::vector<THistoryEntry> entries = Entries(lProjectId);
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
        if (!entry->Undoes && !entry->UndoneBy)
            return std::move(*entry);
    return std::nullopt;
}
