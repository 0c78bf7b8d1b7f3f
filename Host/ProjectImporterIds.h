// TProjectImporterIds: the ids one table got from an import so far, so the
// import can tell most new ids free and most references found without a
// query.
//
// Knows the highest id the table held when the import began: an id above it
// and above every id added since is free. The ids added are kept as runs of
// consecutive ids (a file numbers its elements mostly in order), so the
// memory stays small next to the document's.
#ifndef VARNOKEXT_HOST_PROJECTIMPORTERIDS_H
#define VARNOKEXT_HOST_PROJECTIMPORTERIDS_H

#include <cstdint>
#include <utility>
#include <vector>

class TProjectImporterIds {
public:
    explicit TProjectImporterIds(int64_t lHighestBefore = 0) : lHighest(lHighestBefore) {}

    // No row of the table has the id: it is above every id it holds.
    bool CertainlyFree(int64_t lId) const { return lId > lHighest; }
    // The import added a row with the id.
    bool Added(int64_t lId) const;
    void Add(int32_t lId);

private:
    int64_t lHighest;
    // [first, last] of each run, in the order added; sorted when looked up.
    mutable std::vector<std::pair<int32_t, int32_t>> Runs;
    mutable bool bSorted = true;
};

#endif
