// TTreeWriter: prints a group address tree snapshot, drawn as a tree or as
// JSON, its addresses in one text form (GrpAddrText).
//
// Text: the project name (with a part, the part and its share of the
// project's addresses: "House (project 1): main group 1/-/- 'Lighting', 120
// of 342 group addresses"), then main groups ("1 Lighting"), middle groups
// ("1/0 Ground floor") and group addresses ("1/0/1 Hall on/off") joined by
// tree lines. In the two-level form the middle level is left out and the
// addresses read "1/1"; in the free form the addresses stand directly under
// the project, as plain numbers ("2049 Hall on/off"), in value order. JSON:
// the nested form of the project files (groups -> middles -> subs with
// number, name and id), each sub with its "address" text, plus "project" and
// "view" ("three-level", "two-level" or "free").
#ifndef VARNOK_TOOL_TREEWRITER_H
#define VARNOK_TOOL_TREEWRITER_H

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>

#include "AddressRange.h"
#include "GroupAddressLayout.h"
#include "GroupTreeSnapshot.h"
#include "SqliteHost.h"

class TTreeWriter {
public:
    TTreeWriter(const TGroupTreeSnapshot& tree, const TProjectSummary& project, TGrpAddrForm form);

    // The tree is one part of the project: the text's first line names it
    // and counts its addresses against nWholeCount, the project's.
    void ShowPart(const TAddressRange& range, size_t nWholeCount);

    void WriteText(std::ostream& out) const;
    void WriteJson(std::ostream& out) const;

private:
    std::string PartName() const;
    void WriteMainGroup(std::ostream& out, const TMainGroupEntry& main, bool bLast) const;
    void WriteAddresses(std::ostream& out, const std::string& strIndent,
                        const std::vector<const TSubGroupEntry*>& subs) const;

    const TGroupTreeSnapshot& Tree;
    TProjectSummary Project;
    TGrpAddrForm Form;
    std::optional<TAddressRange> Part;
    size_t nWholeCount = 0;
};

#endif
