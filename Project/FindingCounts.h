// TFindingCounts: the findings of each kind counted as they come, for a
// summary that follows the findings (check, report).
#ifndef VARNOK_PROJECT_FINDINGCOUNTS_H
#define VARNOK_PROJECT_FINDINGCOUNTS_H

#include <cstddef>
#include <map>
#include <string>

struct TFinding;

class TFindingCounts {
public:
    void Add(const TFinding& finding);
    size_t Total() const { return nTotal; }
    // "N kind-label" per kind present, in report order, joined by ", ".
    std::string Text() const;

private:
    std::map<std::string, size_t> ByKind;
    size_t nTotal = 0;
};

#endif
