// TUsesCommand: "varnok uses ADDRESS" lists every device object linked to a
// group address.
//
// One pass over the project's devices (TProjectTables, group address tables
// only): for each link of a device object to the address's sub group, the
// device (id, name), the object (number and name of its communication
// object, the device object's id), the link's flag and the group number the
// address has in that device's group address table, the number the
// association table of "varnok tables" shows for it. A device with more than
// 255 group addresses has no group numbers (shown as "-", null in JSON) and
// is named in a warning. Text or (--json) JSON. An address the project does
// not have is exit code 1. Only reads the database.
//
// A range (1/2/-, 1/-/-, 1/-) lists the uses of every address in it: one
// table with the address and its name in front, or in JSON every address of
// the range with its uses, written address by address and use by use (the
// uses are kept, the document is not). A two-part text that could name a
// middle group ("1/0") is refused unless --form two-level makes it the
// address.

#include <cctype>
#include <iostream>
#include <memory>

#include <nlohmann/json.hpp>

#include "AddressUses.h"
#include "Command.h"
#include "CountedText.h"
#include "GroupAddressLayout.h"
#include "JsonText.h"
#include "ProjectSession.h"
#include "ProjectTables.h"
#include "RangeArgument.h"
#include "SnapshotRange.h"
#include "Subcommand.h"
#include "TextTable.h"
#include "ToolError.h"

namespace {

class TUsesCommand : public TCommand {
public:
    void Declare(TSubcommand& sub) override;
    int Run(TSubcommand& sub) override;

private:
    int RunRange(TSubcommand& sub, const TProjectTables& project, const TAddressRange& range,
                 const std::vector<TAddressUses>& found);

    std::string strAddress;
    bool bJson = false;
};

std::string GroupText(const TObjectLink& link)
{
    return link.uGroupNumber == 0 ? "-" : std::to_string(link.uGroupNumber);
}

void WriteText(std::ostream& out, const TSubGroupEntry& sub, const std::vector<TAddressUse>& uses, TGrpAddrForm form)
{
    out << "Group address " << GrpAddrText(sub.wGrpAddr, form) << " '" << sub.strName << "' (id " << sub.lId
        << "): " << CountedText(uses.size(), "use") << "\n";
    if (uses.empty())
        return;
    TTextTable table({{"device", true}, {"device name", false}, {"object", true}, {"object name", false},
                      {"flag", true}, {"group", true}});
    for (const TAddressUse& use : uses)
        table.AddRow({std::to_string(use.pDevice->lDeviceId), use.pDevice->strName,
                      std::to_string(use.Object.uObjectNumber), use.Object.strObjectName,
                      std::to_string(use.Link.wLinkFlag), GroupText(use.Link)});
    table.Write(out);
}

nlohmann::ordered_json UseJson(const TAddressUse& use)
{
    return {{"device", use.pDevice->lDeviceId},
            {"deviceName", use.pDevice->strName},
            {"deviceObject", use.Object.lDeviceObjectId},
            {"object", use.Object.uObjectNumber},
            {"objectName", use.Object.strObjectName},
            {"flag", use.Link.wLinkFlag},
            {"group", use.Link.uGroupNumber == 0 ? nlohmann::ordered_json()
                                                   : nlohmann::ordered_json(use.Link.uGroupNumber)}};
}

// A list iDepth levels deep in the document, as JsonText writes it, one
// element at a time: writeElement(element) writes each at iDepth + 1.
template <class TElement, class TWriteElement>
void WriteJsonList(std::ostream& out, const std::vector<TElement>& elements, int iDepth, TWriteElement writeElement)
{
    if (elements.empty()) {
        out << "[]";
        return;
    }
    const std::string strIndent = JsonIndent(iDepth + 1);
    bool bFirst = true;
    for (const TElement& element : elements) {
        out << (bFirst ? "[\n" : ",\n") << strIndent;
        writeElement(element);
        bFirst = false;
    }
    out << "\n" << JsonIndent(iDepth) << "]";
}

// {"address", "value", "id", "name", "uses"} iDepth levels deep in the
// document, as JsonText writes it, one use at a time.
void WriteAddressJson(std::ostream& out, const TSubGroupEntry& sub, const std::vector<TAddressUse>& uses,
                      TGrpAddrForm form, int iDepth)
{
    const std::string strIndent = JsonIndent(iDepth + 1);
    out << "{\n" << strIndent << "\"address\": " << JsonText(GrpAddrText(sub.wGrpAddr, form)) << ",\n"
        << strIndent << "\"value\": " << JsonText(sub.wGrpAddr) << ",\n"
        << strIndent << "\"id\": " << JsonText(sub.lId) << ",\n"
        << strIndent << "\"name\": " << JsonText(sub.strName) << ",\n"
        << strIndent << "\"uses\": ";
    WriteJsonList(out, uses, iDepth + 1, [&](const TAddressUse& use) { WriteJsonText(out, UseJson(use), iDepth + 2); });
    out << "\n" << JsonIndent(iDepth) << "}";
}

void WriteJson(std::ostream& out, const TSubGroupEntry& sub, const std::vector<TAddressUse>& uses, TGrpAddrForm form)
{
    WriteAddressJson(out, sub, uses, form, 0);
    out << "\n";
}

// The name of the main or middle group of a range, from the tree part that
// holds it.
std::string RangeName(const TGroupTreeSnapshot& part, const TAddressRange& range)
{
    const TMainGroupEntry& main = part.MainGroups.front();
    return range.Kind() == TAddressRange::TKind::MainGroup ? main.strName : main.MiddleGroups.front().strName;
}

void WriteRangeText(std::ostream& out, const TAddressRange& range, const std::string& strName,
                    const std::vector<TAddressUses>& found, TGrpAddrForm form)
{
    size_t nUses = 0;
    for (const TAddressUses& address : found)
        nUses += address.Uses.size();
    std::string strNoun = range.Describe(form);
    strNoun[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(strNoun[0])));
    out << strNoun << " '" << strName << "' ("
        << CountedText(found.size(), "group address", "group addresses") << "): " << CountedText(nUses, "use") << "\n";
    if (nUses == 0)
        return;
    TTextTable table({{"address", false}, {"name", false}, {"device", true}, {"device name", false},
                      {"object", true}, {"object name", false}, {"flag", true}, {"group", true}});
    // A range may have many uses: the table is measured, then written row by
    // row, and never held.
    const auto forEachRow = [&](auto take) {
        for (const TAddressUses& address : found)
            for (const TAddressUse& use : address.Uses)
                take({GrpAddrText(address.pSubGroup->wGrpAddr, form), address.pSubGroup->strName,
                      std::to_string(use.pDevice->lDeviceId), use.pDevice->strName,
                      std::to_string(use.Object.uObjectNumber), use.Object.strObjectName,
                      std::to_string(use.Link.wLinkFlag), GroupText(use.Link)});
    };
    forEachRow([&](std::vector<std::string> cells) { table.Measure(std::move(cells)); });
    table.WriteHeader(out);
    forEachRow([&](std::vector<std::string> cells) { table.WriteRow(out, std::move(cells)); });
}

// {"range", "name", "addresses"}: a range may have many uses, so the
// document is written address by address, use by use, never held whole.
void WriteRangeJson(std::ostream& out, const TAddressRange& range, const std::string& strName,
                    const std::vector<TAddressUses>& found, TGrpAddrForm form)
{
    out << "{\n  \"range\": " << JsonText(range.Text(form)) << ",\n  \"name\": " << JsonText(strName)
        << ",\n  \"addresses\": ";
    WriteJsonList(out, found, 1, [&](const TAddressUses& address) {
        WriteAddressJson(out, *address.pSubGroup, address.Uses, form, 2);
    });
    out << "\n}\n";
}

// The uses of every address found, in turn, as one list (a device warned of
// once per run of its uses), without copying them into one.
void WarnUnnumbered(const TProjectTables& project, const std::vector<TAddressUses>& found)
{
    const TDeviceSummary* pWarned = nullptr;
    for (const TAddressUses& address : found)
        for (const TAddressUse& use : address.Uses) {
            if (use.Link.uGroupNumber != 0 || use.pDevice == pWarned)
                continue;
            pWarned = use.pDevice;
            TToolError::PrintWarning("device " + std::to_string(use.pDevice->lDeviceId) +
                                     " links more group addresses than a group number counts (" +
                                     std::to_string(TDeviceTables::nMaxNumberedGroupAddresses) +
                                     "), so it has no group numbers (see varnok check)");
        }
    for (const TProjectTables::TDeviceEntry& entry : project.Devices)
        if (!entry.Tables)
            TToolError::PrintError(entry.strFailure);
}

void ExpectAllRead(const TProjectTables& project)
{
    if (project.FailedCount() > 0)
        throw TToolError("the links of " + CountedText(project.FailedCount(), "device") + " could not be read; " +
                         (project.FailedCount() == 1 ? "its" : "their") + " uses are not shown");
}

} // namespace

void TUsesCommand::Declare(TSubcommand& sub)
{
    CLI::App& app = sub.App();
    app.add_option("ADDRESS", strAddress,
                   "main/middle/sub (1/2/5), main/sub (1/517), free-level (2565) or a range (1/2/-, 1/-/-, 1/-)")
        ->required();
    app.add_flag("--json", bJson, "print JSON instead of a table");
    sub.AddFormOption();
}

int TUsesCommand::Run(TSubcommand& sub)
{
    const TAddressRange range = RangeArgument(strAddress, sub.Form());
    // Each device's tables are computed and left in turn: only the uses of
    // the range are kept.
    TProjectTables project(sub.Session().Host(), sub.TreeDeviceId());
    const std::vector<TDeviceSummary> devices = sub.Session().DevicesOf(sub.Project().lProjectId);
    const std::vector<TAddressUses> found =
        TAddressUses::WithinEach(project, devices, range, TDeviceTables::TScope::GroupAddressTable);
    sub.Session().ExpectSoundReads();
    if (range.Kind() != TAddressRange::TKind::Address)
        return RunRange(sub, project, range, found);
    if (found.empty())
        throw TToolError("project " + std::to_string(sub.Project().lProjectId) + " '" + sub.Project().strName +
                         "' has no group address " + GrpAddrText(range.FirstValue(), sub.Form()));
    WarnUnnumbered(project, found);
    if (bJson)
        WriteJson(std::cout, *found.front().pSubGroup, found.front().Uses, sub.Form());
    else
        WriteText(std::cout, *found.front().pSubGroup, found.front().Uses, sub.Form());
    ExpectAllRead(project);
    return 0;
}

int TUsesCommand::RunRange(TSubcommand& sub, const TProjectTables& project, const TAddressRange& range,
                           const std::vector<TAddressUses>& found)
{
    const TGrpAddrForm form = sub.Form();
    const std::optional<TGroupTreeSnapshot> part = SnapshotWithin(project.Tree, range);
    if (!part)
        throw TToolError("project " + std::to_string(sub.Project().lProjectId) + " '" + sub.Project().strName +
                         "' has no " + range.Describe(form));
    WarnUnnumbered(project, found);
    if (bJson)
        WriteRangeJson(std::cout, range, RangeName(*part, range), found, form);
    else
        WriteRangeText(std::cout, range, RangeName(*part, range), found, form);
    ExpectAllRead(project);
    return 0;
}

std::unique_ptr<TCommand> MakeUsesCommand()
{
    return std::make_unique<TUsesCommand>();
}
