#include "TreeWriter.h"

#include "ControlEscape.h"

#include <nlohmann/json.hpp>

#include "CountedText.h"
#include "AddressForm.h"
#include "JsonText.h"

namespace {

// The four pieces are each four characters wide, so nodes of one depth line up whichever pieces
// precede them.
const char* const szBranch = "\u251c\u2500\u2500 "; // ├──
const char* const szLastBranch = "\u2514\u2500\u2500 "; // └──
const char* const szStem = "\u2502   "; // │
const char* const szNoStem = "    ";

// Writes one node line under the given indent and returns the indent for
// its children.
std::string WriteNode(std::ostream& out, const std::string& strIndent, bool bLast, const std::string& strText)
{
    out << strIndent << (bLast ? szLastBranch : szBranch) << strText << "\n";
    // Below a last node no sibling follows, so its children get blanks; below any other the stem
    // runs on to the next sibling.
    return strIndent + (bLast ? szNoStem : szStem);
}

// Without a name the key stands alone, with no blank after it. Escaping keeps a name with a line
// break on its node's line.
std::string Labelled(const std::string& strKey, const std::string& strName)
{
    return strName.empty() ? strKey : strKey + " " + TControlEscape::Escaped(strName);
}

// Flattens the middle groups in their order. The pointers lead into main's own entries, so main
// must stay unchanged while they are used.
std::vector<const TSubGroupEntry*> SubsOf(const TMainGroupEntry& main)
{
    std::vector<const TSubGroupEntry*> subs;
    for (const TMiddleGroupEntry& middle : main.MiddleGroups)
        for (const TSubGroupEntry& sub : middle.SubGroups)
            subs.push_back(&sub);
    return subs;
}

} // namespace

TTreeWriter::TTreeWriter(const TGroupTreeSnapshot& tree, const TProjectSummary& project, TGrpAddrForm form)
    : Tree(tree), Project(project), Form(form)
{
}

void TTreeWriter::WriteAddresses(std::ostream& out, const std::string& strIndent,
                                 const std::vector<const TSubGroupEntry*>& subs) const
{
    // The leaves of the tree, as Labelled node lines but made in one buffer
    // (there are many of them).
    std::string strLine;
    for (size_t i = 0; i < subs.size(); ++i) {
        strLine.assign(strIndent).append(i + 1 == subs.size() ? szLastBranch : szBranch);
        strLine.append(GrpAddrText(subs[i]->wGrpAddr, Form));
        if (!subs[i]->strName.empty())
            TControlEscape::AppendEscaped(strLine.append(" "), subs[i]->strName);
        strLine += '\n';
        out.write(strLine.data(), static_cast<std::streamsize>(strLine.size()));
    }
}

void TTreeWriter::WriteMainGroup(std::ostream& out, const TMainGroupEntry& main, bool bLast) const
{
    const std::string strIndent = WriteNode(out, "", bLast, Labelled(std::to_string(main.lNumber), main.strName));
    // The addresses of all middle groups go into one list, so only the main group's very last one
    // gets the closing branch. Writing them per middle group would close the branch several times.
    if (Form == TGrpAddrForm::TwoLevel) {
        WriteAddresses(out, strIndent, SubsOf(main));
        return;
    }
    for (size_t i = 0; i < main.MiddleGroups.size(); ++i) {
        const TMiddleGroupEntry& middle = main.MiddleGroups[i];
        // The key joins both numbers, as in 1/2 for middle group 2 of main group 1.
        const std::string strMiddleIndent =
            WriteNode(out, strIndent, i + 1 == main.MiddleGroups.size(),
                      Labelled(std::to_string(main.lNumber) + "/" + std::to_string(middle.lNumber), middle.strName));
        std::vector<const TSubGroupEntry*> subs;
        for (const TSubGroupEntry& sub : middle.SubGroups)
            subs.push_back(&sub);
        WriteAddresses(out, strMiddleIndent, subs);
    }
}

void TTreeWriter::ShowPart(const TAddressRange& range, size_t nWhole)
{
    // The tree is not cut here: it must already hold just the part. nWhole is the count it is
    // compared with in the headline.
    Part = range;
    nWholeCount = nWhole;
}

// The name of the one group or address a part of the tree is drawn for.
std::string TTreeWriter::PartName() const
{
    // Follows the first entry at each level, which is right because the tree holds only the path
    // to this part. The tree must reach down to the part's level: a middle group needs one below
    // the main group, an address one more below that.
    const TMainGroupEntry& main = Tree.MainGroups.front();
    if (Part->Kind() == TAddressRange::TKind::MainGroup)
        return main.strName;
    const TMiddleGroupEntry& middle = main.MiddleGroups.front();
    return Part->Kind() == TAddressRange::TKind::MiddleGroup ? middle.strName : middle.SubGroups.front().strName;
}

void TTreeWriter::WriteText(std::ostream& out) const
{
    // Gives, for example, "House (project 1): main group 1/-/- 'Lighting', 3 of 40 group
    // addresses". An empty tree has no entry to take the name from, so it gets the general
    // headline even if a part is set.
    if (Part && !Tree.MainGroups.empty()) {
        const std::string strName = PartName();
        out << Project.strName << " (project " << Project.lProjectId << "): " << Part->Describe(Form)
            << (strName.empty() ? "" : " '" + TControlEscape::Escaped(strName) + "'") << ", "
            << Tree.SubGroupCount() << " of " << CountedText(nWholeCount, "group address", "group addresses")
            << "\n";
    } else
        out << Project.strName << " (project " << Project.lProjectId << ", "
            << CountedText(Tree.SubGroupCount(), "group address", "group addresses") << ")\n";
    // Free addresses have no levels to show. They are gathered across all main groups first, so
    // that one list has one closing branch.
    if (Form == TGrpAddrForm::Free) {
        // The tree's order is the order of the values.
        std::vector<const TSubGroupEntry*> subs;
        for (const TMainGroupEntry& main : Tree.MainGroups)
            for (const TSubGroupEntry* pSub : SubsOf(main))
                subs.push_back(pSub);
        WriteAddresses(out, "", subs);
        return;
    }
    for (size_t m = 0; m < Tree.MainGroups.size(); ++m)
        WriteMainGroup(out, Tree.MainGroups[m], m + 1 == Tree.MainGroups.size());
}

// Keeps the three nested levels in every form; the form affects only the "address" texts and the
// "view" member. The part set by ShowPart() is not mentioned.
void TTreeWriter::WriteJson(std::ostream& out) const
{
    nlohmann::ordered_json groups = nlohmann::ordered_json::array();
    for (const TMainGroupEntry& main : Tree.MainGroups) {
        nlohmann::ordered_json middles = nlohmann::ordered_json::array();
        for (const TMiddleGroupEntry& middle : main.MiddleGroups) {
            nlohmann::ordered_json subs = nlohmann::ordered_json::array();
            for (const TSubGroupEntry& sub : middle.SubGroups)
                subs.push_back({{"number", sub.lNumber}, {"name", sub.strName}, {"id", sub.lId},
                                {"address", GrpAddrText(sub.wGrpAddr, Form)}});
            middles.push_back({{"number", middle.lNumber}, {"name", middle.strName}, {"id", middle.lId},
                               {"subs", std::move(subs)}});
        }
        groups.push_back({{"number", main.lNumber}, {"name", main.strName}, {"id", main.lId},
                          {"middles", std::move(middles)}});
    }
    nlohmann::ordered_json document = {{"project", {{"id", Project.lProjectId}, {"name", Project.strName}}},
                                       {"view", TAddressForm::Name(Form)},
                                       {"groups", std::move(groups)}};
    out << JsonText(document) << "\n";
}
