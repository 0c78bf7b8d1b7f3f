/*
 * Reports one plan edit, either as a headline with tables or as a single JSON object. Both forms
 * read the same lists of the edit and change nothing in it. The steps are searched for made groups
 * and for a merge, while moved, deleted and unlinked entries come from lists of their own. The
 * text form prints whichever lists have entries; the JSON form chooses its members by the kind of
 * edit.
 */
#include "PlanEditWriter.h"

#include <nlohmann/json.hpp>

#include "CountedText.h"
#include "JsonText.h"
#include "TextTable.h"

namespace {

// Any level other than main and middle counts as an address. The words are values in the JSON
// output, so changing one changes what its readers get.
const char* LevelName(TGroupLevel level)
{
    return level == TGroupLevel::Main ? "main" : level == TGroupLevel::Middle ? "middle" : "address";
}

// Used for the "edit" member of the JSON; the headline has its own wording.
const char* KindName(TPlanEdit::TKind kind)
{
    return kind == TPlanEdit::TKind::Rename ? "rename" : kind == TPlanEdit::TKind::Move ? "move" : "delete";
}

// A single merge step is enough. The answer picks "into" or "to" in the headline and fills
// "merged" in the JSON.
bool Merges(const TPlanEdit& edit)
{
    for (const TPlanStep& step : edit.Steps)
        if (step.Op == TPlanStep::TOp::Merge)
            return true;
    return false;
}

// The place of a group made above the target of a move.
TAddressRange MadePlace(const TPlanEdit& edit, const TStoredGroup& made)
{
    // Copies the target's place and changes only the level to that of the made group. The
    // dereference needs a target that has a place, so this is called just for Make steps, which
    // belong to a move.
    TGroupAddressText place = *edit.Target.Place();
    place.Level = made.Level;
    return TAddressRange(place);
}

// The quotes keep an empty name visible, as ''.
std::string Quoted(const std::string& strName)
{
    return "'" + strName + "'";
}

} // namespace

// The edit is kept by reference and must outlive the writer; the path is taken over. In the
// initialisers the name in parentheses is the parameter, not the member of the same name.
TPlanEditWriter::TPlanEditWriter(const TPlanEdit& edit, TGrpAddrForm form, bool bDryRun, std::string strDbPath)
    : Edit(edit), Form(form), bDryRun(bDryRun), strDbPath(std::move(strDbPath))
{
}

std::string TPlanEditWriter::Headline() const
{
    const std::string strSource = Edit.Source.Describe(Form) + " " + Quoted(Edit.strOldName);
    // Begins with a blank because each case puts its own "in" or "from" in front.
    const std::string strWhere = " project " + std::to_string(Edit.lProjectId) + " of " + Quoted(strDbPath);
    switch (Edit.Kind) {
    case TPlanEdit::TKind::Rename:
        // The id comes from the first step, so a rename must carry at least one.
        return "Renamed " + strSource + " to " + Quoted(Edit.strNewName) + " (id " +
               std::to_string(Edit.Steps.front().Group.lId) + ") in" + strWhere + ".";
    case TPlanEdit::TKind::Move:
        // A merge names the target in full, as in "into main group 5/-/-", because that group
        // exists already and takes the addresses in. Otherwise the target is just the new place:
        // "to 5/-/-".
        return "Moved " + strSource + (Merges(Edit) ? " into " + Edit.Target.Describe(Form) : " to " + Edit.Target.Text(Form)) +
               " in" + strWhere + ": " + CountedText(Edit.Moved.size(), "group address", "group addresses") +
               ", ids kept.";
    // Stands for a deletion; being the default, it also gives every path a return value.
    default:
        return "Deleted " + strSource + " from" + strWhere + ": " +
               CountedText(Edit.Deleted.size(), "group address", "group addresses") +
               ", " + CountedText(Edit.Unlinked.size(), "link") + ".";
    }
}

// Goes by which lists have entries, not by the kind of edit.
void TPlanEditWriter::WriteText(std::ostream& out) const
{
    out << Headline() << "\n";
    // Made groups have no list of their own and are picked out of the steps.
    for (const TPlanStep& step : Edit.Steps)
        if (step.Op == TPlanStep::TOp::Make)
            out << "  made " << MadePlace(Edit, step.Group).Describe(Form) << " (id " << step.Group.lId
                << ", no name)\n";
    for (const TRemovedGroup& removed : Edit.Removed)
        out << "  removed " << removed.Place.Describe(Form) << " " << Quoted(removed.Group.strName) << " (id "
            << removed.Group.lId << ", now empty)\n";
    // The check is needed because a table prints its titles even without rows. The same holds for
    // the two tables below.
    if (!Edit.Moved.empty()) {
        TTextTable table({{"id", true}, {"from", false}, {"to", false}, {"name", false}});
        for (const TMovedAddress& moved : Edit.Moved)
            table.AddRow({std::to_string(moved.lId), Address(moved.From), Address(moved.To), moved.strName});
        table.Write(out);
    }
    if (!Edit.Deleted.empty()) {
        TTextTable table({{"id", true}, {"address", false}, {"name", false}});
        for (const TStoredAddress& deleted : Edit.Deleted)
            table.AddRow({std::to_string(deleted.lId), Address(deleted.Address), deleted.strName});
        table.Write(out);
    }
    if (!Edit.Unlinked.empty()) {
        out << "  Links removed:\n";
        // Indented by four blanks to sit below its heading, which has two.
        TTextTable table({{"address", false}, {"device", true}, {"device name", false}, {"object", true},
                          {"object name", false}, {"flag", true}},
                         "    ");
        for (const TStoredUse& use : Edit.Unlinked)
            table.AddRow({Address(use.Address), std::to_string(use.lDeviceId), use.strDeviceName,
                          std::to_string(use.lObjectNumber), use.strObjectName, std::to_string(use.lFlag)});
        table.Write(out);
    }
    // The headline says "Moved" or "Deleted" for a dry run too, so this line has to correct it.
    if (bDryRun)
        out << "Dry run: nothing was changed.\n";
}

void TPlanEditWriter::WriteJson(std::ostream& out) const
{
    // Set up as an array explicitly: a default value is null and would print as null, not [], if
    // no group was made.
    nlohmann::ordered_json made = nlohmann::ordered_json::array();
    for (const TPlanStep& step : Edit.Steps)
        if (step.Op == TPlanStep::TOp::Make)
            made.push_back({{"level", LevelName(step.Group.Level)},
                            {"range", MadePlace(Edit, step.Group).Text(Form)},
                            {"id", step.Group.lId}});
    nlohmann::ordered_json removed = nlohmann::ordered_json::array();
    for (const TRemovedGroup& group : Edit.Removed)
        removed.push_back({{"level", LevelName(group.Group.Level)},
                           {"range", group.Place.Text(Form)},
                           {"id", group.Group.lId},
                           {"name", group.Group.strName}});
    nlohmann::ordered_json moved = nlohmann::ordered_json::array();
    for (const TMovedAddress& address : Edit.Moved)
        moved.push_back({{"id", address.lId}, {"from", Address(address.From)}, {"to", Address(address.To)},
                         {"name", address.strName}});
    nlohmann::ordered_json deleted = nlohmann::ordered_json::array();
    for (const TStoredAddress& address : Edit.Deleted)
        deleted.push_back({{"id", address.lId}, {"address", Address(address.Address)}, {"name", address.strName}});
    nlohmann::ordered_json unlinked = nlohmann::ordered_json::array();
    // Holds the ids of the link and of the device object too, which the text table leaves out.
    for (const TStoredUse& use : Edit.Unlinked)
        unlinked.push_back({{"link", use.lLinkId}, {"address", Address(use.Address)}, {"device", use.lDeviceId},
                            {"deviceName", use.strDeviceName}, {"deviceObject", use.lDeviceObjectId},
                            {"object", use.lObjectNumber}, {"objectName", use.strObjectName}, {"flag", use.lFlag}});
    // Members print in the order they are added here and below, so moving a line changes the
    // layout of the output.
    nlohmann::ordered_json document = {{"edit", KindName(Edit.Kind)},
                                       {"dryRun", bDryRun},
                                       {"project", Edit.lProjectId},
                                       {"summary", Edit.Summary(Form)},
                                       {"source", Edit.Source.Text(Form)},
                                       {"name", Edit.strOldName}};
    if (!bDryRun)
        document["database"] = strDbPath;
    if (Edit.Kind == TPlanEdit::TKind::Rename)
        document["newName"] = Edit.strNewName;
    // A move shows its three lists even when they are empty, so readers can count on the members.
    // A deletion does the same with its two.
    if (Edit.Kind == TPlanEdit::TKind::Move) {
        document["target"] = Edit.Target.Text(Form);
        document["merged"] = Merges(Edit);
        document["made"] = std::move(made);
        document["removed"] = std::move(removed);
        document["moved"] = std::move(moved);
    }
    if (Edit.Kind == TPlanEdit::TKind::Delete) {
        document["deleted"] = std::move(deleted);
        document["unlinked"] = std::move(unlinked);
    }
    out << JsonText(document) << "\n";
}
