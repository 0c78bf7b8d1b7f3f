/*
 * Checks a change set against a project database and writes it there. The entry points at the end
 * hand the database and the changes to a TChangeSetWriter, whose Apply runs check, park, remove,
 * insert, update, verify and rename in that order, while Check does the first step alone and
 * writes nothing. The SQL of the row tables and its binding come from the TRowTable of the row
 * kind, so one set of templates serves the different tables. Problems leave as exceptions, and
 * undoing what was written until then is left to the surrounding transaction.
 */
#include "ChangeSetApply.h"

#include "ChangeSetTables.h"
#include "HostError.h"
#include "ProjectError.h"
#include "SqliteDatabase.h"
#include "SqliteTransaction.h"

namespace {

// "name is 'Hall', expected 'Entrance hall'" for every field that differs.
std::string Differences(const TFieldTexts& now, const TFieldTexts& expected)
{
    std::string strText;
    // Fields are paired by position, so both lists must come from the RowFields of the same row
    // kind.
    for (size_t i = 0; i < now.size() && i < expected.size(); ++i) {
        if (now[i].second == expected[i].second)
            continue;
        strText += (strText.empty() ? "" : "; ") + now[i].first + " is " + now[i].second + ", expected " +
                   expected[i].second;
    }
    return strText;
}

// Writes one change set into the database of the caller's transaction.
class TChangeSetWriter {
public:
    // Both arguments are kept as references and must outlive the writer; the functions below use
    // it as a temporary within one expression.
    TChangeSetWriter(TSqliteDatabase& db, const TChangeSet& changes) : Db(db), Changes(changes) {}

    void Check()
    {
        // The project goes first: with a wrong project id, the tables would otherwise report their
        // rows as missing one by one.
        CheckProject();
        Changes.ForEachTable([this](const auto& table) { CheckTable(table); });
    }

    void Apply()
    {
        Check();
        // Parking and removing free the places that the inserts and updates then take.
        ParkMoved(Changes.MainGroups);
        ParkMoved(Changes.MiddleGroups);
        ParkMoved(Changes.SubGroups);
        RemoveChildrenFirst();
        // The inserts of all tables run before the first update, so a changed row can refer to a
        // parent that the same change set adds.
        Changes.ForEachTable([this](const auto& table) { Write(table, true); });
        Changes.ForEachTable([this](const auto& table) { Write(table, false); });
        // Verifying waits for both passes, because a row that refers to a removed one may be moved
        // elsewhere by the updates.
        Changes.ForEachTable([this](const auto& table) { Verify(table); });
        RenameProject();
    }

private:
    // Puts the reader's name before the row's own, as in "1/0/1 (sub group 1101)". When both are
    // the same text, as for "device 5", it is given once. bAfter selects the name after the
    // change, if that differs.
    template <class TKey, class TRow>
    static std::string Named(const TRowChange<TKey, TRow>& change, bool bAfter = false)
    {
        const std::string& strWhat = bAfter && !change.strWhatAfter.empty() ? change.strWhatAfter : change.strWhat;
        const std::string strRow = std::string(TRowTable<TRow>::szKind) + " " + TRowTable<TRow>::KeyText(change.Key);
        return strWhat.empty() || strWhat == strRow ? strRow : strWhat + " (" + strRow + ")";
    }

    // The project id binds right after the key: as ?2 for a row with a single id, as ?3 for a link
    // with its two. A row that belongs to another project gives nullopt, just as a missing one
    // does.
    template <class TKey, class TRow>
    std::optional<TRow> InProject(const TKey& key)
    {
        using TTable = TRowTable<TRow>;
        TSqliteStatement read(Db, TTable::szInProject);
        TTable::BindKey(read, key);
        read.Bind(TTable::lKeyParams + 1, Changes.lProjectId);
        if (!read.Step())
            return std::nullopt;
        return TTable::Read(read);
    }

    // Looks without regard to the project, since an id used in another project is just as
    // unavailable to an insert.
    template <class TKey, class TRow>
    bool Anywhere(const TKey& key)
    {
        TSqliteStatement read(Db, TRowTable<TRow>::szAnywhere);
        TRowTable<TRow>::BindKey(read, key);
        return read.Step();
    }

    void CheckProject()
    {
        TSqliteStatement project(Db, "SELECT name FROM projects WHERE id = ?1");
        if (!project.Bind(1, Changes.lProjectId).Step())
            throw TProjectError("no project " + std::to_string(Changes.lProjectId));
        // The current name matters only to a change set that renames the project; others apply
        // whatever it is.
        if (Changes.ProjectName && project.Text(0) != Changes.ProjectName->first)
            throw TProjectError("project " + std::to_string(Changes.lProjectId) + " has changed since: its name is '" +
                                project.Text(0) + "', expected '" + Changes.ProjectName->first + "'");
    }

    void RenameProject()
    {
        if (!Changes.ProjectName)
            return;
        TSqliteStatement rename(Db, "UPDATE projects SET name = ?2 WHERE id = ?1");
        rename.Bind(1, Changes.lProjectId).Bind(2, Changes.ProjectName->second).Run();
    }

    // The project still is as each change expects it.
    template <class TKey, class TRow>
    void CheckTable(const std::vector<TRowChange<TKey, TRow>>& table)
    {
        for (const auto& change : table) {
            // An added row has no Before to compare with, so the check is that its key is free.
            if (change.Added()) {
                if (Anywhere<TKey, TRow>(change.Key))
                    throw TProjectError(Named(change, true) + " exists already");
                continue;
            }
            const std::optional<TRow> now = InProject<TKey, TRow>(change.Key);
            if (!now)
                throw TProjectError(Named(change) + " is no longer in project " + std::to_string(Changes.lProjectId));
            if (!(*now == *change.Before))
                throw TProjectError(Named(change) + " has changed since: " +
                                    Differences(RowFields(*now), RowFields(*change.Before)));
        }
    }

    // A group that changes its place leaves it first, so that groups may
    // swap places (the parent is checked again when it is placed).
    template <class TRow>
    void ParkMoved(const TChanges<TRow>& table)
    {
        using TTable = TRowTable<TRow>;
        for (const auto& change : table) {
            // Only a kept row whose place differs is parked. If 1/0/1 and 1/0/2 swapped numbers
            // without it, the first update would meet the number that the other group still holds.
            if (change.Changed() &&
                TTable::Place(*change.Before, Changes.lProjectId) != TTable::Place(*change.After, Changes.lProjectId)) {
                TSqliteStatement park(Db, TTable::szPark);
                TTable::BindKey(park, change.Key);
                park.Run();
            }
        }
    }

    void RemoveChildrenFirst()
    {
        // A row goes before the rows it refers to: links before device objects and sub groups,
        // device objects before devices and communication objects.
        Remove(Changes.Links);
        Remove(Changes.DeviceObjects);
        Remove(Changes.DeviceParameters);
        Remove(Changes.Devices);
        Remove(Changes.CommObjects);
        Remove(Changes.Parameters);
        Remove(Changes.SubGroups);
        Remove(Changes.MiddleGroups);
        Remove(Changes.MainGroups);
    }

    template <class TKey, class TRow>
    void Remove(const std::vector<TRowChange<TKey, TRow>>& table)
    {
        for (const auto& change : table) {
            if (!change.Removed())
                continue;
            TSqliteStatement remove(Db, TRowTable<TRow>::szDelete);
            TRowTable<TRow>::BindKey(remove, change.Key);
            remove.Run();
        }
    }

    // Inserts the added rows (bAdded) or updates the changed ones; a group
    // whose place another group holds is named with that group.
    template <class TKey, class TRow>
    void Write(const std::vector<TRowChange<TKey, TRow>>& table, bool bAdded)
    {
        using TTable = TRowTable<TRow>;
        for (const auto& change : table) {
            if (bAdded ? !change.Added() : !change.Changed())
                continue;
            try {
                // A new statement for each row also means that parameters which Bind leaves out
                // are NULL and not the previous row's values.
                TSqliteStatement write(Db, bAdded ? TTable::szInsert : TTable::szUpdate);
                TTable::BindKey(write, change.Key);
                write.Bind(TTable::lKeyParams + 1, Changes.lProjectId);
                TTable::Bind(write, TTable::lKeyParams + 2, *change.After);
                write.Run();
            } catch (const THostError&) {
                // If another group holds the place, this throws the clearer error; otherwise it
                // returns and the original one goes on.
                NameTakenPlace(change);
                throw;
            }
        }
    }

    template <class TKey, class TRow>
    void NameTakenPlace(const TRowChange<TKey, TRow>& change)
    {
        using TTable = TRowTable<TRow>;
        // Tables without places have no such query, so their errors pass unchanged.
        if (!TTable::szTaken)
            return;
        const std::pair<int64_t, int> place = TTable::Place(*change.After, Changes.lProjectId);
        TSqliteStatement taken(Db, TTable::szTaken);
        if (taken.Bind(1, place.first).Bind(2, place.second).Step())
            throw TProjectError(Named(change, true) + ": the place is taken by " + TTable::szKind + " " +
                                std::to_string(taken.Int(0)));
    }

    // Every row written reads back in the project as it should be (so its
    // parents are there and in the project), and nothing refers to a row
    // that is gone.
    template <class TKey, class TRow>
    void Verify(const std::vector<TRowChange<TKey, TRow>>& table)
    {
        using TTable = TRowTable<TRow>;
        for (const auto& change : table) {
            if (change.After) {
                // Only presence is tested, not the fields. The joins in szInProject do the work: a
                // sub group whose middle group does not exist is not found.
                if (!InProject<TKey, TRow>(change.Key))
                    throw TProjectError(Named(change, true) + " would refer to an element that is not in project " +
                                        std::to_string(Changes.lProjectId));
                continue;
            }
            // By now children removed or moved by this change set no longer count. Removing main
            // group 11 passes if its middle group 21 has gone to main group 12, and fails if 21 is
            // still under it.
            for (const TChildQuery& child : TTable::Children()) {
                TSqliteStatement uses(Db, child.szSql);
                TTable::BindKey(uses, change.Key);
                if (uses.Step())
                    throw TProjectError("cannot remove " + Named(change) + ": " + child.szKind + " " +
                                        std::to_string(uses.Int(0)) + " refers to it");
            }
        }
    }

    TSqliteDatabase& Db;
    const TChangeSet& Changes;
};

} // namespace

void ApplyChangeSetIn(TSqliteDatabase& db, const TChangeSet& changes)
{
    // Rows refer to each other only at the end of the change: a group that
    // is taken off its place refers to nothing for a moment.
    db.Exec("PRAGMA defer_foreign_keys = ON", "deferring the reference checks");
    // The deferral set above lasts until the transaction ends, so the foreign keys are checked at
    // the caller's commit.
    TChangeSetWriter(db, changes).Apply();
}

void CheckChangeSet(TSqliteDatabase& db, const TChangeSet& changes)
{
    TChangeSetWriter(db, changes).Check();
}

void ApplyChangeSet(TSqliteDatabase& db, const TChangeSet& changes)
{
    // An exception from the next call skips Commit, so a partly written change set is not
    // committed.
    TSqliteTransaction transaction(db);
    ApplyChangeSetIn(db, changes);
    transaction.Commit();
}
