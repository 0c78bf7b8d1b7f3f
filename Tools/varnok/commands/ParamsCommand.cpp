// TParamsCommand: "varnok params" lists, reads and writes a device's
// parameters.
//
//   params --device ID                      every parameter with its value and
//                                           the objects that apply for it
//   params --device ID get NUMBER|NAME      one parameter
//   params --device ID set NUMBER|NAME VALUE [--text]
//                                           writes a number (or with --text a
//                                           text) and shows the objects that
//                                           apply for the new value
//
// A key made of digits is a parameter number, anything else a name (--name
// forces a name). Unknown parameters and values the host refuses end with
// exit code 1 and leave the database unchanged.

#include <iostream>
#include <limits>
#include <memory>

#include <nlohmann/json.hpp>

#include "Command.h"
#include "CommandLine.h"
#include "DalRecords.h"
#include "DeviceParameters.h"
#include "EtsDeviceParam.h"
#include "JsonText.h"
#include "NumberText.h"
#include "ProjectSession.h"
#include "RecordedChange.h"
#include "Subcommand.h"
#include "TextTable.h"
#include "ToolError.h"
#include "Utf8Text.h"

namespace {

// Declare binds the command line to the members, and Run acts on them once parsing is done. Run
// loads the device's parameters into one TEtsDeviceParam, then either walks its linked list or
// lets FindParameter pick one entry, which SetParameter may write. The entry pointer travels
// between these methods together with that object, so the object has to outlive every use of it.
// What is to be shown is gathered as TParameterLine values first, and WriteText or WriteJson
// prints them at the end.
class TParamsCommand : public TCommand {
public:
    void Declare(TSubcommand& sub) override;
    int Run(TSubcommand& sub) override;

private:
    void RefuseSharedName(const TEtsDeviceParam& param, const tagETS_DEVICE_PARAMETER_INFO* pFound) const;
    tagETS_DEVICE_PARAMETER_INFO* FindParameter(TEtsDeviceParam& param) const;
    void SetParameter(TEtsDeviceParam& param, tagETS_DEVICE_PARAMETER_INFO* pEntry,
                      const TProjectSession& session) const;

    // Both are set in Declare and owned by the CLI11 app. Run asks them with parsed() which form
    // was given; when neither was, it lists every parameter.
    CLI::App* pGet = nullptr;
    CLI::App* pSet = nullptr;
    bool bJson = false;
    // Shared by get and set, which bind the same variable; at most one of the two can be given, so
    // they never compete for it.
    std::string strKey;
    bool bKeyIsName = false;
    std::string strValue;
    bool bText = false;
};

// The longest text a parameter record keeps.
constexpr size_t nMaxValueText = 1000;

// A device without parameters still gets its heading line and a table without rows.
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
    nlohmann::ordered_json parameters = nlohmann::ordered_json::array();
    for (const TParameterLine& line : lines) {
        nlohmann::ordered_json objects = nlohmann::ordered_json::array();
        // An object whose deviceObject id is 0 gets JSON null there, while an id of 12 is written
        // as 12. Both branches are wrapped as JSON values because the conditional needs one common
        // type.
        for (const TParameterObject& object : line.Objects)
            objects.push_back({{"number", object.uNumber}, {"name", object.strName},
                               {"deviceObject", object.lDeviceObjectId == 0 ? nlohmann::ordered_json()
                                                                            : nlohmann::ordered_json(object.lDeviceObjectId)}});
        parameters.push_back({{"number", line.wNumber}, {"name", line.strName}, {"value", line.lValue},
                              {"text", line.strText}, {"objects", std::move(objects)}});
    }
    nlohmann::ordered_json document = {{"device", {{"id", device.lDeviceId}, {"name", device.strName}}},
                                       {"parameters", std::move(parameters)}};
    // A read leaves the key out altogether instead of writing an empty text, so its presence tells
    // a reader that something was written.
    if (!strWrittenDb.empty())
        document["database"] = strWrittenDb;
    out << JsonText(document) << "\n";
}

} // namespace

void TParamsCommand::Declare(TSubcommand& sub)
{
    CLI::App& app = sub.App();
    app.add_flag("--json", bJson, "print JSON instead of a table");
    // Zero is allowed because the plain listing has no subcommand; get and set together are
    // refused.
    app.require_subcommand(0, 1);

    pGet = app.add_subcommand("get", "Show one parameter: value, text and the objects that apply");
    pSet = app.add_subcommand("set", "Write a parameter's value (a number, or a text with --text)");
    for (CLI::App* pSub : {pGet, pSet}) {
        // Lets options of the parent stand after the subcommand's name, as in "get 5 --json".
        pSub->fallthrough();
        pSub->add_option("NUMBER|NAME", strKey, "the parameter's number or name")->required();
        pSub->add_flag("--name", bKeyIsName, "take NUMBER|NAME as a name even when it is made of digits");
    }
    pSet->add_option("VALUE", strValue, "the new value")->required();
    pSet->add_flag("--text", bText, "write VALUE as the parameter's text instead of its number");
}

// The library takes the first parameter of a name; a name that more than
// one parameter has names none of them for sure.
void TParamsCommand::RefuseSharedName(const TEtsDeviceParam& param, const tagETS_DEVICE_PARAMETER_INFO* pFound) const
{
    // Nothing was found, so there is nothing ambiguous; FindParameter reports the missing
    // parameter itself.
    if (pFound == nullptr)
        return;
    std::vector<std::string> numbers;
    for (const tagETS_DEVICE_PARAMETER_INFO* pEntry = param.pDeviceParameterInfo; pEntry; pEntry = pEntry->pNext)
        if (EtsRecordText(pEntry->DalParameter.ParameterName) == strKey)
            numbers.push_back(std::to_string(pEntry->DalParameter.ParameterNumber));
    if (numbers.size() < 2)
        return;
    std::string strNumbers = numbers.front();
    // The last number is joined by "and", the ones before it by commas: 3, 7 and 9 give "3, 7 and
    // 9", and two numbers give "3 and 7".
    for (size_t i = 1; i < numbers.size(); ++i)
        strNumbers += (i + 1 == numbers.size() ? " and " : ", ") + numbers[i];
    throw TToolError("device " + std::to_string(param.lDeviceId) + " has " + std::to_string(numbers.size()) +
                         " parameters named '" + strKey + "' (numbers " + strNumbers + "): give the number",
                     TToolError::iUsageError);
}

tagETS_DEVICE_PARAMETER_INFO* TParamsCommand::FindParameter(TEtsDeviceParam& param) const
{
    tagETS_DEVICE_PARAMETER_INFO* pEntry = nullptr;
    // The wide range only decides whether the key is a number at all. The narrower parse below
    // then checks that it fits, so 40000 is reported as out of range (the limit is 32767) and is
    // not looked up as a name.
    if (!bKeyIsName && TNumberText::Parse(strKey, std::numeric_limits<long long>::min(),
                                          std::numeric_limits<long long>::max())) {
        const std::optional<long long> llNumber =
            TNumberText::Parse(strKey, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max());
        if (!llNumber)
            throw TToolError("parameter number " + strKey + " is out of range", TToolError::iUsageError);
        // The range check above makes this cast lossless, and its type selects the lookup by
        // number over the one by name.
        pEntry = param.Find(static_cast<int16_t>(*llNumber));
    } else {
        pEntry = param.Find(strKey);
        RefuseSharedName(param, pEntry);
    }
    if (pEntry == nullptr)
        throw TToolError("device " + std::to_string(param.lDeviceId) + " has no parameter '" + strKey + "'");
    return pEntry;
}

void TParamsCommand::SetParameter(TEtsDeviceParam& param, tagETS_DEVICE_PARAMETER_INFO* pEntry,
                                  const TProjectSession& session) const
{
    uint8_t bResult = 0;
    if (bText) {
        const std::string strRefusal = TUtf8Text::Refusal(strValue);
        if (!strRefusal.empty())
            throw TToolError("the text " + strRefusal, TToolError::iUsageError);
        // The limit counts bytes, not characters: 1000 ASCII letters pass, but 600 letters of two
        // bytes each make 1200 and are refused.
        if (strValue.size() > nMaxValueText)
            throw TToolError("the text has " + TUtf8Text::SizeText(strValue) + "; a parameter keeps at most " +
                                 std::to_string(nMaxValueText) + " bytes",
                             TToolError::iUsageError);
        bResult = param.Set(pEntry, strValue);
    } else {
        const std::optional<long long> llValue =
            TNumberText::Parse(strValue, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
        if (!llValue)
            throw TToolError("'" + strValue + "' is not a 32-bit number (use --text to write a text)",
                             TToolError::iUsageError);
        // The cast cannot lose anything after the range check, and it picks the numeric overload
        // of Set, where the branch above passes a string.
        bResult = param.Set(pEntry, static_cast<int32_t>(*llValue));
    }
    // Set reports failure by a nonzero result. Throwing here leaves Run before it reaches Commit.
    if (bResult != 0)
        throw TToolError("the database refused the value for parameter '" + strKey + "'" + session.HostReason());
}

int TParamsCommand::Run(TSubcommand& sub)
{
    const bool bWrite = pSet->parsed();
    const TProjectSession& session = sub.Session();
    const TDeviceSummary& device = *sub.Device();
    TEtsDeviceParam param(&sub.Session().Host(), device.lDeviceId);
    // Nonzero means the read failed. ExpectSoundReads is called first so that an error it throws
    // takes the place of the general message below.
    if (param.ReadDeviceParameterInfo(0) != 0) {
        session.ExpectSoundReads();
        throw TToolError("the parameters of device " + std::to_string(device.lDeviceId) + " could not be read");
    }

    std::vector<TParameterLine> lines;
    if (pGet->parsed() || bWrite) {
        // Looked up before the recorded change is opened, so an unknown or ambiguous key ends the
        // command before any writing begins.
        tagETS_DEVICE_PARAMETER_INFO* pEntry = FindParameter(param);
        if (bWrite) {
            // The scope names just this device. The object has to exist before SetParameter
            // writes, and Commit is reached only when that call returned without throwing.
            TRecordedChange recorded(sub.Session().Host().Database(), device.lProjectId,
                                     TModelScope{{}, {device.lDeviceId}});
            SetParameter(param, pEntry, session);
            recorded.Commit(CommandLineText());
        }
        // Described after the write, so that a set shows the state it produced.
        lines.push_back(TDeviceParameters::Describe(param, pEntry));
    } else {
        for (tagETS_DEVICE_PARAMETER_INFO* pEntry = param.pDeviceParameterInfo; pEntry; pEntry = pEntry->pNext)
            lines.push_back(TDeviceParameters::Describe(param, pEntry));
    }
    // Comes after the last Describe and before any output, so a read found unsound here prints no
    // partial result.
    session.ExpectSoundReads();
    const std::string strWrittenDb = bWrite ? session.DbPath() : "";
    // Returns before the closing sentence, which keeps standard output a single JSON document.
    if (bJson) {
        WriteJson(std::cout, device, lines, strWrittenDb);
        return 0;
    }
    WriteText(std::cout, device, lines);
    // front() is valid here because a set has added exactly one line.
    if (bWrite)
        std::cout << "Wrote parameter " << lines.front().wNumber << " '" << lines.front().strName << "' of device "
                  << device.lDeviceId << " in '" << strWrittenDb << "'.\n";
    return 0;
}

std::unique_ptr<TCommand> MakeParamsCommand()
{
    return std::make_unique<TParamsCommand>();
}
