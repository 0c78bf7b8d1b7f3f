// TTreeWriter: prints a group address tree snapshot, drawn as a tree or as
// JSON, its addresses in one text form (GrpAddrText).
//
// Text: the project name, then main groups ("1 Lighting"), middle groups
// ("1/0 Ground floor") and group addresses ("1/0/1 Hall on/off") joined by
// tree lines. In the two-level form the middle level is left out and the
// addresses read "1/1"; in the free form the addresses stand directly under
// the project, as plain numbers ("2049 Hall on/off"), in value order. JSON:
// the nested form of the project files (groups -> middles -> subs with
// number, name and id), each sub with its "address" text, plus "project" and
// "view" ("three-level", "two-level" or "free").
#ifndef VARNOK_TOOL_TREEWRITER_H
#define VARNOK_TOOL_TREEWRITER_H

#include <ostream>
#include <string>

#include "GroupAddressLayout.h"
#include "GroupTreeSnapshot.h"
#include "SqliteHost.h"

class TTreeWriter {
public:
    TTreeWriter(const TGroupTreeSnapshot& tree, const TProjectSummary& project, TGrpAddrForm form);

    void WriteText(std::ostream& out) const;
    void WriteJson(std::ostream& out) const;

private:
    void WriteMainGroup(std::ostream& out, const TMainGroupEntry& main, bool bLast) const;
    void WriteAddresses(std::ostream& out, const std::string& strIndent,
                        const std::vector<const TSubGroupEntry*>& subs) const;

    const TGroupTreeSnapshot& Tree;
    TProjectSummary Project;
    TGrpAddrForm Form;
};

#endif
