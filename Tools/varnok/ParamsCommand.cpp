/*
 * Reads a device's parameter list into a TEtsDeviceParam and turns the entries asked for into
 * TParameterLine records, which are then printed as a table or as JSON. Without a subcommand the
 * whole list is shown; get and set first find one entry by number or name. A set writes before the
 * entry is described, so the output reflects the new value. Output starts after the check for
 * damaged reads, so a list cut short by damage is not shown as complete.
 */
#include "ParamsCommand.h"

#include <iostream>
#include <limits>

#include <nlohmann/json.hpp>

#include "DalRecords.h"
#include "DeviceParameters.h"
#include "EtsDeviceParam.h"
#include "JsonText.h"
#include "NumberText.h"
#include "ProjectSession.h"
#include "TextTable.h"
#include "Utf8Text.h"
#include "ToolError.h"

namespace {

// The longest text a parameter record keeps.
constexpr size_t nMaxValueText = 1000;

void WriteText(std::ostream& out, const TDeviceSummary& device, const std::vector<TParameterLine>& lines)
{
    out << "Device " << device.lDeviceId << "  " << device.strName << "\n";
    TTextTable table({{"number", true}, {"name", false}, {"value", true}, {"text", false},
                      {"objects for the value", false}});
    for (const TParameterLine& line : lines)
        table.AddRow({std::to_string(line.wNumber), line.strName, std::to_string(line.lValue), line.strText,
                      TDeviceParameters::ObjectsText(line.Objects)});
    table.Write(out);
}

// strWrittenDb: the database a "set" wrote into, named in the output; empty
// for a read.
void WriteJson(std::ostream& out, const TDeviceSummary& device, const std::vector<TParameterLine>& lines,
               const std::string& strWrittenDb)
{
    // The ordered type keeps the keys in the order they are added; the plain json type would sort
    // them by name.
    nlohmann::ordered_json parameters = nlohmann::ordered_json::array();
    for (const TParameterLine& line : lines) {
        nlohmann::ordered_json objects = nlohmann::ordered_json::array();
        // A device object id of 0 becomes null in the JSON, so a reader can't mistake it for a
        // real id.
        for (const TParameterObject& object : line.Objects)
            objects.push_back({{"number", object.uNumber}, {"name", object.strName},
                               {"deviceObject", object.lDeviceObjectId == 0 ? nlohmann::ordered_json()
                                                                            : nlohmann::ordered_json(object.lDeviceObjectId)}});
        parameters.push_back({{"number", line.wNumber}, {"name", line.strName}, {"value", line.lValue},
                              {"text", line.strText}, {"objects", std::move(objects)}});
    }
    nlohmann::ordered_json document = {{"device", {{"id", device.lDeviceId}, {"name", device.strName}}},
                                       {"parameters", std::move(parameters)}};
    // The key is left out for a read, so its presence tells a script that a value was written.
    if (!strWrittenDb.empty())
        document["database"] = strWrittenDb;
    out << JsonText(document) << "\n";
}

} // namespace

TParamsCommand::TParamsCommand(CLI::App& parent, std::string& strDbPath)
    : TCommand(parent, "params", "List, read and write a device's parameters", strDbPath,
               {TCommandNeeds::TDatabase::WriteWithSet, TCommandNeeds::TProject::None,
                TCommandNeeds::TDevice::Required, "the device"})
{
    App().add_flag("--json", bJson, "print JSON instead of a table");
    // No subcommand is a valid call and lists the parameters; get and set can't be combined.
    App().require_subcommand(0, 1);

    pGet = App().add_subcommand("get", "Show one parameter: value, text and the objects that apply");
    pSet = App().add_subcommand("set", "Write a parameter's value (a number, or a text with --text)");
    // Both subcommands store their key in the same members, which works because at most one of
    // them is parsed.
    for (CLI::App* pSub : {pGet, pSet}) {
        // Lets options of params follow the subcommand's arguments, as in "params get 5 --json".
        pSub->fallthrough();
        pSub->add_option("NUMBER|NAME", strKey, "the parameter's number or name")->required();
        pSub->add_flag("--name", bKeyIsName, "take NUMBER|NAME as a name even when it is made of digits");
    }
    // Added after NUMBER|NAME, because positional arguments are filled in the order they are
    // declared.
    pSet->add_option("VALUE", strValue, "the new value")->required();
    pSet->add_flag("--text", bText, "write VALUE as the parameter's text instead of its number");
}

tagETS_DEVICE_PARAMETER_INFO* TParamsCommand::FindParameter(TEtsDeviceParam& param) const
{
    tagETS_DEVICE_PARAMETER_INFO* pEntry = nullptr;
    // The widest limits make this a test of form alone. "40000" counts as a number here and then
    // fails the 16-bit check below as a usage error, instead of being looked up as a name.
    if (!bKeyIsName && TNumberText::Parse(strKey, std::numeric_limits<long long>::min(),
                                          std::numeric_limits<long long>::max())) {
        const std::optional<long long> llNumber =
            TNumberText::Parse(strKey, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max());
        if (!llNumber)
            throw TToolError("parameter number " + strKey + " is out of range", TToolError::iUsageError);
        // The cast can't lose digits after the range check; its type also picks the lookup by
        // number over the one by name.
        pEntry = param.Find(static_cast<int16_t>(*llNumber));
    } else {
        pEntry = param.Find(strKey);
    }
    // Both lookups report an unknown key as null, so one check serves them, and callers can use
    // the returned entry without testing it.
    if (pEntry == nullptr)
        throw TToolError("device " + std::to_string(param.lDeviceId) + " has no parameter '" + strKey + "'");
    return pEntry;
}

void TParamsCommand::SetParameter(TEtsDeviceParam& param, tagETS_DEVICE_PARAMETER_INFO* pEntry,
                                  const TProjectSession& session) const
{
    // Set gives 0 on success; both branches leave their result here so that a refusal is reported
    // in one place.
    uint8_t bResult = 0;
    if (bText) {
        // size() counts bytes, not letters: 600 letters of two bytes each make 1200 and are
        // refused. The check runs before Set, so an overlong text never reaches the host.
        if (strValue.size() > nMaxValueText)
            throw TToolError("the text has " + TUtf8Text::SizeText(strValue) + "; a parameter keeps at most " +
                                 std::to_string(nMaxValueText) + " bytes",
                             TToolError::iUsageError);
        bResult = param.Set(pEntry, strValue);
    } else {
        // Parsed as long long and then checked, so 2147483648 is refused rather than wrapped to a
        // negative value by the cast.
        const std::optional<long long> llValue =
            TNumberText::Parse(strValue, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
        if (!llValue)
            throw TToolError("'" + strValue + "' is not a 32-bit number (use --text to write a text)",
                             TToolError::iUsageError);
        bResult = param.Set(pEntry, static_cast<int32_t>(*llValue));
    }
    if (bResult != 0)
        throw TToolError("the database refused the value for parameter '" + strKey + "'" + session.HostReason());
}

int TParamsCommand::Run()
{
    const bool bWrite = pSet->parsed();
    const TProjectSession& session = Session();
    const TDeviceSummary& device = *Device();
    TEtsDeviceParam param(&Session().Host(), device.lDeviceId);
    // Damage is checked first, because it names the cause; the general message is for a failed
    // read without damage.
    if (param.ReadDeviceParameterInfo(0) != 0) {
        session.ExpectSoundReads();
        throw TToolError("the parameters of device " + std::to_string(device.lDeviceId) + " could not be read");
    }

    std::vector<TParameterLine> lines;
    if (pGet->parsed() || bWrite) {
        tagETS_DEVICE_PARAMETER_INFO* pEntry = FindParameter(param);
        // Has to come before Describe, which otherwise would show the old value and the objects
        // that apply for it.
        if (bWrite)
            SetParameter(param, pEntry, session);
        lines.push_back(TDeviceParameters::Describe(param, pEntry));
    } else {
        // The entries form a linked list that ends with a null pNext; an empty list gives a table
        // without rows.
        for (tagETS_DEVICE_PARAMETER_INFO* pEntry = param.pDeviceParameterInfo; pEntry; pEntry = pEntry->pNext)
            lines.push_back(TDeviceParameters::Describe(param, pEntry));
    }
    // Describing may read from the database too, so damage met there has to surface before
    // anything is printed.
    session.ExpectSoundReads();
    const std::string strWrittenDb = bWrite ? session.DbPath() : "";
    // JSON returns early to keep the closing "Wrote parameter" sentence out of the document; the
    // database key carries that news instead.
    if (bJson) {
        WriteJson(std::cout, device, lines, strWrittenDb);
        return 0;
    }
    WriteText(std::cout, device, lines);
    // A write has put exactly one line into the list, so front() exists.
    if (bWrite)
        std::cout << "Wrote parameter " << lines.front().wNumber << " '" << lines.front().strName << "' of device "
                  << device.lDeviceId << " in '" << strWrittenDb << "'.\n";
    return 0;
}
