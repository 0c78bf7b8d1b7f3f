// "varnok find TEXT" lists the main groups, middle groups, group addresses,
// devices and device objects whose name holds TEXT, case-insensitively in
// every script, and the group or address TEXT names when it is one (an
// address or a range, as the edit commands read them). A table or (--json)
// JSON; nothing found is exit code 1 (with --json after the empty list). Only reads the database.

#include <iostream>
#include <memory>

#include <nlohmann/json.hpp>

#include "Command.h"
#include "CountedText.h"
#include "JsonText.h"
#include "PlanSearch.h"
#include "ProjectSession.h"
#include "Subcommand.h"
#include "TextTable.h"
#include "ToolError.h"

namespace {

// Runs one search over the plan and renders the same matches either as a JSON document or as a
// table. Run takes the address form and the project from the subcommand and passes the text to
// FindInPlan. Each match then goes through MatchJson, or through KindText and Where, which both
// use IsPlace to decide which fields of the match to read. The form affects the search as well as
// the output, so one value serves both.
class TFindCommand : public TCommand {
public:
    void Declare(TSubcommand& sub) override;
    int Run(TSubcommand& sub) override;

private:
    std::string strText;
    bool bJson = false;
};

// Wording for the table; the default branch stands for device objects, so a kind added to the enum
// would be shown as "object" until it gets its own case.
const char* KindText(TPlanMatch::TKind kind)
{
    switch (kind) {
    case TPlanMatch::TKind::MainGroup:
        return "main group";
    case TPlanMatch::TKind::MiddleGroup:
        return "middle group";
    case TPlanMatch::TKind::Address:
        return "group address";
    case TPlanMatch::TKind::Device:
        return "device";
    default:
        return "object";
    }
}

// Spelling for JSON, kept apart from KindText so that the table's wording can change without
// breaking scripts that read the output.
const char* KindKey(TPlanMatch::TKind kind)
{
    switch (kind) {
    case TPlanMatch::TKind::MainGroup:
        return "mainGroup";
    case TPlanMatch::TKind::MiddleGroup:
        return "middleGroup";
    case TPlanMatch::TKind::Address:
        return "address";
    case TPlanMatch::TKind::Device:
        return "device";
    default:
        return "object";
    }
}

// True for the kinds located by Place; the others are located by lDeviceId, and objects by
// lObjectNumber too.
bool IsPlace(const TPlanMatch& match)
{
    return match.Kind == TPlanMatch::TKind::MainGroup || match.Kind == TPlanMatch::TKind::MiddleGroup ||
           match.Kind == TPlanMatch::TKind::Address;
}

// A place gives its address or range in the given form; object 3 of device 7 gives "device 7
// object 3", and the device itself "device 7".
std::string Where(const TPlanMatch& match, TGrpAddrForm form)
{
    if (IsPlace(match))
        return TAddressRange(match.Place).Text(form);
    const std::string strDevice = "device " + std::to_string(match.lDeviceId);
    return match.Kind == TPlanMatch::TKind::Device ? strDevice
                                                   : strDevice + " object " + std::to_string(match.lObjectNumber);
}

nlohmann::ordered_json MatchJson(const TPlanMatch& match, TGrpAddrForm form)
{
    nlohmann::ordered_json item = {{"kind", KindKey(match.Kind)}};
    if (IsPlace(match)) {
        item["address"] = TAddressRange(match.Place).Text(form);
        item["id"] = match.lId;
    } else {
        // A device carries its number here and gets no "id"; an object adds its own id as
        // "deviceObject" beside its number within the device.
        item["device"] = match.lDeviceId;
        if (match.Kind == TPlanMatch::TKind::Object) {
            item["deviceObject"] = match.lId;
            item["object"] = match.lObjectNumber;
        }
    }
    item["name"] = match.strName;
    item["byAddress"] = match.bByAddress;
    return item;
}

void TFindCommand::Declare(TSubcommand& sub)
{
    sub.App().add_option("TEXT", strText, "a part of a name (any case), or an address or range")->required();
    sub.App().add_flag("--json", bJson, "print JSON instead of a table");
    sub.AddFormOption();
}

int TFindCommand::Run(TSubcommand& sub)
{
    const TGrpAddrForm form = sub.Form();
    const TProjectSummary& project = sub.Project();
    const std::vector<TPlanMatch> matches =
        FindInPlan(sub.Session().Host().Database(), project.lProjectId, strText, form == TGrpAddrForm::TwoLevel);
    if (bJson) {
        // No match is the empty list, so a script tells it from a failure.
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const TPlanMatch& match : matches)
            list.push_back(MatchJson(match, form));
        std::cout << JsonText({{"project", project.lProjectId}, {"text", strText}, {"matches", std::move(list)}})
                  << "\n";
    }
    // Comes after the JSON output, so that an empty list is still printed before the error ends
    // the command, and before the table header, which is then never printed.
    if (matches.empty())
        throw TToolError("nothing in project " + std::to_string(project.lProjectId) + " '" + project.strName +
                         "' is named like '" + strText + "' or has that address");
    if (bJson)
        return 0;
    std::cout << CountedText(matches.size(), "match", "matches") << " for '" << strText << "' in project "
              << project.lProjectId << " '" << project.strName << "'\n";
    TTextTable table({{"kind", false}, {"where", false}, {"name", false}});
    for (const TPlanMatch& match : matches)
        table.AddRow({KindText(match.Kind), Where(match, form), match.strName});
    table.Write(std::cout);
    return 0;
}

} // namespace

std::unique_ptr<TCommand> MakeFindCommand()
{
    return std::make_unique<TFindCommand>();
}
