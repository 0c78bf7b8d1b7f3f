// TProfileCommand: "varnok profile get|set" reads and writes the profile
// store of the database through TEtsProfile.
//
//   profile get SECTION KEY [--default TEXT] [--type T]
//   profile set SECTION KEY VALUE [--type T]
//
// T is string (default), int, unsigned or bool; typed values go through the
// typed reads and writes of TEtsProfile, so "get --type int" of a stored
// text that is no number fails with a clear error. A key that is not stored
// (and no --default) is exit code 1.

#include <iostream>
#include <limits>
#include <memory>

#include "Command.h"
#include "EtsProfile.h"
#include "NumberText.h"
#include "ProjectSession.h"
#include "Subcommand.h"
#include "ToolError.h"
#include "Vcl.h"

namespace {

class TProfileCommand : public TCommand {
public:
    void Declare(TSubcommand& sub) override;
    int Run(TSubcommand& sub) override;

private:
    bool ReadValue(TEtsProfile& profile, std::string& strValue) const;
    bool WriteValue(TEtsProfile& profile) const;

    CLI::App* pGet = nullptr;
    CLI::App* pSet = nullptr;
    std::string strSection;
    std::string strKey;
    std::string strValue;
    std::optional<std::string> strDefault;
    std::string strType = "string";
};

// Strict decimal within [llMin, llMax]; a usage error naming the text
// otherwise.
long long ParseNumber(const std::string& strText, long long llMin, long long llMax, const std::string& strType)
{
    const std::optional<long long> llValue = TNumberText::Parse(strText, llMin, llMax);
    if (!llValue)
        throw TToolError("'" + strText + "' is not a valid " + strType + " value", TToolError::iUsageError);
    return *llValue;
}

bool ParseBool(const std::string& strText)
{
    if (strText == "1" || strText == "true")
        return true;
    if (strText == "0" || strText == "false")
        return false;
    throw TToolError("'" + strText + "' is not a valid bool value (1, 0, true or false)", TToolError::iUsageError);
}

bool IsNegativeDecimal(const std::string& strText)
{
    const size_t dwFirst = strText.find_first_not_of(" \t");
    return dwFirst != std::string::npos && strText[dwFirst] == '-' &&
           strText.find_first_of("0123456789", dwFirst) == dwFirst + 1;
}

int ParseInt(const std::string& strText)
{
    return static_cast<int>(
        ParseNumber(strText, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), "int"));
}

unsigned long ParseUnsigned(const std::string& strText)
{
    return static_cast<unsigned long>(ParseNumber(strText, 0, std::numeric_limits<uint32_t>::max(), "unsigned"));
}

} // namespace

void TProfileCommand::Declare(TSubcommand& sub)
{
    CLI::App& app = sub.App();
    app.require_subcommand(1);
    pGet = app.add_subcommand("get", "Print a setting");
    pSet = app.add_subcommand("set", "Store a setting");
    for (CLI::App* pSub : {pGet, pSet}) {
        pSub->fallthrough();
        pSub->add_option("SECTION", strSection, "the section")->required();
        pSub->add_option("KEY", strKey, "the key")->required();
        pSub->add_option("--type", strType, "string, int, unsigned or bool (default: string)")
            ->check(CLI::IsMember({"string", "int", "unsigned", "bool"}));
    }
    pGet->add_option("--default", strDefault, "the value to give when the key is not stored");
    pSet->add_option("VALUE", strValue, "the value")->required();
}

bool TProfileCommand::ReadValue(TEtsProfile& profile, std::string& strResult) const
{
    const std::string strFallback = strDefault.value_or(strType == "string" ? "" : "0");
    try {
        if (strType == "int") {
            int iValue = 0;
            const bool bRead = profile.Read(strSection, strKey, ParseInt(strFallback), iValue);
            strResult = std::to_string(iValue);
            return bRead;
        }
        if (strType == "unsigned") {
            // The library reads a negative decimal as its 32-bit pattern (its
            // documented conversion: "-5" is 4294967291); as an unsigned
            // value for the user it is no answer.
            std::string strStored;
            if (profile.Read(strSection, strKey, "", strStored) && IsNegativeDecimal(strStored))
                throw TToolError("the stored value of [" + strSection + "] " + strKey +
                                 " is not a valid unsigned value: " + strStored + " is negative");
            unsigned long ulValue = 0;
            const bool bRead = profile.Read(strSection, strKey, ParseUnsigned(strFallback), ulValue);
            strResult = std::to_string(ulValue);
            return bRead;
        }
        if (strType == "bool") {
            bool bValue = false;
            const bool bRead = profile.Read(strSection, strKey, ParseBool(strFallback), bValue);
            strResult = bValue ? "1" : "0";
            return bRead;
        }
    } catch (const EConvertError& error) {
        throw TToolError("the stored value of [" + strSection + "] " + strKey + " is not a valid " + strType +
                         " value: " + error.Message);
    }
    return profile.Read(strSection, strKey, strFallback, strResult);
}

bool TProfileCommand::WriteValue(TEtsProfile& profile) const
{
    if (strType == "int")
        return profile.Write(strSection, strKey, ParseInt(strValue));
    if (strType == "unsigned")
        return profile.Write(strSection, strKey, ParseUnsigned(strValue));
    if (strType == "bool")
        return profile.Write(strSection, strKey, ParseBool(strValue));
    return profile.Write(strSection, strKey, strValue);
}

int TProfileCommand::Run(TSubcommand& sub)
{
    TProjectSession& session = sub.Session();
    TEtsProfile profile(&session.Host());
    if (pSet->parsed()) {
        if (!WriteValue(profile))
            throw TToolError("the setting [" + strSection + "] " + strKey + " could not be stored" +
                             session.HostReason());
        std::cout << "Stored [" << strSection << "] " << strKey << " in '" << session.DbPath() << "'.\n";
        return 0;
    }
    std::string strResult;
    if (!ReadValue(profile, strResult)) {
        if (!strDefault)
            throw TToolError("no setting [" + strSection + "] " + strKey);
        strResult = *strDefault;
    }
    std::cout << strResult << "\n";
    return 0;
}

std::unique_ptr<TCommand> MakeProfileCommand()
{
    return std::make_unique<TProfileCommand>();
}
