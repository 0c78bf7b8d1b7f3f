// TTreeWriter: prints a group address tree snapshot, drawn as a tree or as
// JSON.
//
// Text: the project name, then main groups ("1 Lighting"), middle groups
// ("1/0 Ground floor") and group addresses ("1/0/1 Hall on/off") joined by
// tree lines. In the two-level view the middle level is left out and the
// addresses read "1/1". JSON: the nested form of the project files (groups ->
// middles -> subs with number, name and id), each sub with its "address"
// text, plus "project" and "view".
#ifndef VARNOK_TOOL_TREEWRITER_H
#define VARNOK_TOOL_TREEWRITER_H

#include <ostream>
#include <string>

#include "GroupTreeSnapshot.h"
#include "SqliteHost.h"

class TTreeWriter {
public:
    TTreeWriter(const TGroupTreeSnapshot& tree, const TProjectSummary& project, bool bThreeLevelView);

    void WriteText(std::ostream& out) const;
    void WriteJson(std::ostream& out) const;

private:
    const TGroupTreeSnapshot& Tree;
    TProjectSummary Project;
    bool bThreeLevelView;
};

#endif
