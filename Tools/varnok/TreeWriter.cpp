#include "TreeWriter.h"

#include <nlohmann/json.hpp>

#include "GroupAddressLayout.h"
#include "JsonText.h"

namespace {

const char* const szBranch = "\u251c\u2500\u2500 "; // ├──
const char* const szLastBranch = "\u2514\u2500\u2500 "; // └──
const char* const szStem = "\u2502   "; // │
const char* const szNoStem = "    ";

// Writes one node line under the given indent and returns the indent for
// its children.
std::string WriteNode(std::ostream& out, const std::string& strIndent, bool bLast, const std::string& strText)
{
    out << strIndent << (bLast ? szLastBranch : szBranch) << strText << "\n";
    return strIndent + (bLast ? szNoStem : szStem);
}

std::string Labelled(const std::string& strKey, const std::string& strName)
{
    return strName.empty() ? strKey : strKey + " " + strName;
}

} // namespace

TTreeWriter::TTreeWriter(const TGroupTreeSnapshot& tree, const TProjectSummary& project, bool bThreeLevelView)
    : Tree(tree), Project(project), bThreeLevelView(bThreeLevelView)
{
}

void TTreeWriter::WriteText(std::ostream& out) const
{
    out << Project.strName << " (project " << Project.lProjectId << ", " << Tree.SubGroupCount()
        << " group addresses)\n";
    for (size_t m = 0; m < Tree.MainGroups.size(); ++m) {
        const TMainGroupEntry& main = Tree.MainGroups[m];
        const std::string strMainIndent =
            WriteNode(out, "", m + 1 == Tree.MainGroups.size(), Labelled(std::to_string(main.lNumber), main.strName));
        std::vector<const TSubGroupEntry*> flat; // the two-level view lists a main group's addresses directly
        for (size_t i = 0; i < main.MiddleGroups.size(); ++i) {
            const TMiddleGroupEntry& middle = main.MiddleGroups[i];
            if (!bThreeLevelView) {
                for (const TSubGroupEntry& sub : middle.SubGroups)
                    flat.push_back(&sub);
                continue;
            }
            const std::string strMiddleIndent =
                WriteNode(out, strMainIndent, i + 1 == main.MiddleGroups.size(),
                          Labelled(std::to_string(main.lNumber) + "/" + std::to_string(middle.lNumber), middle.strName));
            for (size_t s = 0; s < middle.SubGroups.size(); ++s) {
                const TSubGroupEntry& sub = middle.SubGroups[s];
                WriteNode(out, strMiddleIndent, s + 1 == middle.SubGroups.size(),
                          Labelled(GrpAddrText(sub.wGrpAddr, TGrpAddrForm::ThreeLevel), sub.strName));
            }
        }
        for (size_t s = 0; s < flat.size(); ++s)
            WriteNode(out, strMainIndent, s + 1 == flat.size(),
                      Labelled(GrpAddrText(flat[s]->wGrpAddr, TGrpAddrForm::TwoLevel), flat[s]->strName));
    }
}

void TTreeWriter::WriteJson(std::ostream& out) const
{
    nlohmann::ordered_json groups = nlohmann::ordered_json::array();
    for (const TMainGroupEntry& main : Tree.MainGroups) {
        nlohmann::ordered_json middles = nlohmann::ordered_json::array();
        for (const TMiddleGroupEntry& middle : main.MiddleGroups) {
            nlohmann::ordered_json subs = nlohmann::ordered_json::array();
            for (const TSubGroupEntry& sub : middle.SubGroups)
                subs.push_back({{"number", sub.lNumber}, {"name", sub.strName}, {"id", sub.lId},
                                {"address", GrpAddrText(sub.wGrpAddr, bThreeLevelView ? TGrpAddrForm::ThreeLevel : TGrpAddrForm::TwoLevel)}});
            middles.push_back({{"number", middle.lNumber}, {"name", middle.strName}, {"id", middle.lId},
                               {"subs", std::move(subs)}});
        }
        groups.push_back({{"number", main.lNumber}, {"name", main.strName}, {"id", main.lId},
                          {"middles", std::move(middles)}});
    }
    nlohmann::ordered_json document = {
        {"project", {{"id", Project.lProjectId}, {"name", Project.strName}}},
        {"view", bThreeLevelView ? "three-level" : "two-level"},
        {"groups", std::move(groups)}};
    out << JsonText(document) << "\n";
}
