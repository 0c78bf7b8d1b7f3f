// TChangeSet: what turns one state of a project into another, row by row.
//
// Each change holds the row as it was (Before; none for an addition) and as
// it becomes (After; none for a removal), so applying it can check that the
// project still is as the change set expects, and its inverse undoes it.
// strWhat names the element for a reader ("1/0/1", "1/2/-", "device 5"),
// strWhatAfter where it is afterwards when that differs (a moved group).
// Changes are kept per table in key order.
#ifndef VARNOKEXT_PROJECT_CHANGESET_H
#define VARNOKEXT_PROJECT_CHANGESET_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ProjectModel.h"

template <class TKey, class TRow>
struct TRowChange {
    TKey Key{};
    std::optional<TRow> Before;
    std::optional<TRow> After;
    std::string strWhat;
    std::string strWhatAfter;

    bool Added() const { return !Before; }
    bool Removed() const { return !After; }
    bool Changed() const { return Before && After; }
    bool operator==(const TRowChange& other) const
    {
        return Key == other.Key && Before == other.Before && After == other.After && strWhat == other.strWhat &&
               strWhatAfter == other.strWhatAfter;
    }
};

template <class TRow>
using TChanges = std::vector<TRowChange<int32_t, TRow>>;

struct TChangeSet {
    int32_t lProjectId = 0;
    // The project's name before and after, when it changes.
    std::optional<std::pair<std::string, std::string>> ProjectName;

    TChanges<TMainGroupRow> MainGroups;
    TChanges<TMiddleGroupRow> MiddleGroups;
    TChanges<TSubGroupRow> SubGroups;
    TChanges<TParameterRow> Parameters;
    TChanges<TCommObjectRow> CommObjects;
    TChanges<TDeviceRow> Devices;
    TChanges<TDeviceParameterRow> DeviceParameters;
    TChanges<TDeviceObjectRow> DeviceObjects;
    std::vector<TRowChange<TLinkKey, TLinkRow>> Links;

    // The number of changes (the project's name counts as one).
    size_t Size() const;
    bool Empty() const { return Size() == 0; }
    // The change set that undoes this one: every Before and After swapped.
    TChangeSet Inverse() const;
    bool operator==(const TChangeSet& other) const;

    // Calls visit(changes) for every table, parents before children.
    template <class TVisit>
    void ForEachTable(TVisit visit) const
    {
        VisitTables(*this, visit);
    }
    template <class TVisit>
    void ForEachTable(TVisit visit)
    {
        VisitTables(*this, visit);
    }

private:
    template <class TSelf, class TVisit>
    static void VisitTables(TSelf& self, TVisit& visit)
    {
        visit(self.MainGroups);
        visit(self.MiddleGroups);
        visit(self.SubGroups);
        visit(self.Parameters);
        visit(self.CommObjects);
        visit(self.Devices);
        visit(self.DeviceParameters);
        visit(self.DeviceObjects);
        visit(self.Links);
    }
};

#endif
