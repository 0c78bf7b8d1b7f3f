#include "ChangeSetWriter.h"

#include <algorithm>
#include <map>
#include <type_traits>
#include <vector>

#include "ChangeSetFields.h"
#include "CountedText.h"

namespace {

// How one table is shown: its section, the noun of its elements, and
// whether its elements are groups (named by their address, placed by it).
struct TKindText {
    const char* szSection;
    const char* szOne;
    const char* szMany;
    bool bGroup;
};

const TKindText MainGroupText{"Main groups", "main group", "main groups", true};
const TKindText MiddleGroupText{"Middle groups", "middle group", "middle groups", true};
const TKindText SubGroupText{"Group addresses", "address", "addresses", true};
const TKindText DeviceText{"Devices", "device", "devices", false};
const TKindText DeviceParameterText{"Parameter values", "parameter value", "parameter values", false};
const TKindText DeviceObjectText{"Device objects", "device object", "device objects", false};
const TKindText LinkText{"Links", "link", "links", false};
const TKindText ParameterText{"Parameter definitions", "parameter definition", "parameter definitions", false};
const TKindText CommObjectText{"Communication objects", "communication object", "communication objects", false};

// A group's place is its address, shown by the change's names.
bool IsPlaceField(const std::string& strField)
{
    return strField == "number" || strField == "main group" || strField == "middle group";
}

template <class TKey, class TRow>
std::vector<std::pair<std::string, std::pair<std::string, std::string>>>
ChangedFields(const TRowChange<TKey, TRow>& change, const TKindText& kind)
{
    const TFieldTexts before = RowFields(*change.Before);
    const TFieldTexts after = RowFields(*change.After);
    std::vector<std::pair<std::string, std::pair<std::string, std::string>>> fields;
    for (size_t i = 0; i < before.size(); ++i)
        if (before[i].second != after[i].second && !(kind.bGroup && IsPlaceField(before[i].first)))
            fields.push_back({before[i].first, {before[i].second, after[i].second}});
    return fields;
}

// The words one change counts under: "added", "removed", and for a change
// "moved", "renamed" and "changed" (any other field), as many as apply.
template <class TKey, class TRow>
std::vector<const char*> Verbs(const TRowChange<TKey, TRow>& change, const TKindText& kind)
{
    if (change.Added())
        return {"added"};
    if (change.Removed())
        return {"removed"};
    std::vector<const char*> verbs;
    if (kind.bGroup && !change.strWhatAfter.empty())
        verbs.push_back("moved");
    bool bRenamed = false, bOther = false;
    for (const auto& field : ChangedFields(change, kind))
        (field.first == "name" ? bRenamed : bOther) = true;
    if (bRenamed)
        verbs.push_back("renamed");
    if (bOther)
        verbs.push_back("changed");
    if (verbs.empty()) // only the name of the element for a reader changed
        verbs.push_back("changed");
    return verbs;
}

// The id of a group (a reviewer finds it in the tree and the export; other
// elements are named by their id already).
template <class TRow>
std::string IdText(const TRowChange<int32_t, TRow>& change)
{
    return std::is_same<TRow, TMainGroupRow>::value || std::is_same<TRow, TMiddleGroupRow>::value ||
                   std::is_same<TRow, TSubGroupRow>::value
               ? " [id " + std::to_string(change.Key) + "]"
               : "";
}
std::string IdText(const TRowChange<TLinkKey, TLinkRow>&)
{
    return "";
}

// An added or removed row: its name, then its other fields in parentheses
// (a group: only those it has besides its place).
template <class TRow>
std::string RowText(const TRow& row, const TKindText& kind)
{
    std::string strName, strFields;
    for (const auto& field : RowFields(row)) {
        if (field.first == "name")
            strName = " " + field.second;
        else if (!kind.bGroup || !(IsPlaceField(field.first) || field.second == "''" || field.second == "no" ||
                                   field.second == "none"))
            strFields += (strFields.empty() ? "" : ", ") + field.first + " " + field.second;
    }
    return strName + (strFields.empty() ? "" : " (" + strFields + ")");
}

template <class TKey, class TRow>
std::string ChangeLine(const TRowChange<TKey, TRow>& change, const TKindText& kind)
{
    if (change.Added())
        return "+ " + change.strWhat + RowText(*change.After, kind) + IdText(change);
    if (change.Removed())
        return "- " + change.strWhat + RowText(*change.Before, kind) + IdText(change);
    const bool bMoved = kind.bGroup && !change.strWhatAfter.empty();
    std::string strLine = (bMoved ? "> " : "~ ") + change.strWhat;
    if (bMoved)
        strLine += " moved to " + change.strWhatAfter;
    else if (!change.strWhatAfter.empty())
        strLine += " (now " + change.strWhatAfter + ")";
    bool bFirst = true;
    for (const auto& field : ChangedFields(change, kind)) {
        strLine += bFirst ? (bMoved ? ", " : ": ") : ", ";
        bFirst = false;
        strLine += (field.first == "name" ? std::string("renamed") : field.first) + " " + field.second.first +
                   " -> " + field.second.second;
    }
    return strLine;
}

// Groups by their address (as they were, else as they become), the rest as
// the change set keeps them (by id).
template <class TChange>
std::vector<const TChange*> InShownOrder(const std::vector<TChange>& table, const TKindText& kind)
{
    std::vector<const TChange*> shown;
    for (const TChange& change : table)
        shown.push_back(&change);
    if (!kind.bGroup)
        return shown;
    const auto place = [](const TChange* pChange) {
        const std::optional<TGroupAddressText> address = TGroupAddressText::Parse(pChange->strWhat, true);
        return address ? address->Value() : 0x10000;
    };
    std::stable_sort(shown.begin(), shown.end(),
                     [&place](const TChange* pLeft, const TChange* pRight) { return place(pLeft) < place(pRight); });
    return shown;
}

// The tables with their texts, in the order of the sections.
template <class TVisit>
void ForEachShownTable(const TChangeSet& changes, TVisit visit)
{
    visit(changes.MainGroups, MainGroupText);
    visit(changes.MiddleGroups, MiddleGroupText);
    visit(changes.SubGroups, SubGroupText);
    visit(changes.Devices, DeviceText);
    visit(changes.DeviceParameters, DeviceParameterText);
    visit(changes.DeviceObjects, DeviceObjectText);
    visit(changes.Links, LinkText);
    visit(changes.Parameters, ParameterText);
    visit(changes.CommObjects, CommObjectText);
}

} // namespace

std::string TChangeSetWriter::Summary(const TChangeSet& changes)
{
    if (changes.Empty())
        return "no changes";
    std::vector<std::string> parts;
    if (changes.ProjectName)
        parts.push_back("project renamed");
    ForEachShownTable(changes, [&parts](const auto& table, const TKindText& kind) {
        static const char* const verbs[] = {"added", "removed", "moved", "renamed", "changed"};
        std::map<std::string, size_t> counts;
        for (const auto& change : table)
            for (const char* szVerb : Verbs(change, kind))
                ++counts[szVerb];
        for (const char* szVerb : verbs)
            if (counts[szVerb] != 0)
                parts.push_back(CountedText(counts[szVerb], kind.szOne, kind.szMany) + " " + szVerb);
    });
    std::string strSummary = CountedText(changes.Size(), "change") + ":";
    for (size_t i = 0; i < parts.size(); ++i)
        strSummary += (i == 0 ? " " : ", ") + parts[i];
    return strSummary;
}

void TChangeSetWriter::Write(std::ostream& out, const TChangeSet& changes)
{
    out << Summary(changes) << "\n";
    if (changes.ProjectName)
        out << "Project\n  ~ project " << changes.lProjectId << ": renamed '" << changes.ProjectName->first
            << "' -> '" << changes.ProjectName->second << "'\n";
    ForEachShownTable(changes, [&out](const auto& table, const TKindText& kind) {
        if (table.empty())
            return;
        out << kind.szSection << "\n";
        for (const auto* pChange : InShownOrder(table, kind))
            out << "  " << ChangeLine(*pChange, kind) << "\n";
    });
}
