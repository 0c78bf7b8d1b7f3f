// TAddCommand: "varnok add ADDRESS NAME" creates a group address.
//
// Loads the project's tree through the library (full load), refuses an
// address the tree already holds, then creates it through
// TEtsGruppenAdressen::CreateGroupAddress, which has the host create the
// missing main and middle groups and enters the new node into the tree.
// ADDRESS is main/middle/sub (1/2/5) or main/sub (1/517). On any failure the
// database is unchanged.

#include <iostream>
#include <memory>

#include "Command.h"
#include "CommandLine.h"
#include "DalRecords.h"
#include "EtsGruppenAdressen.h"
#include "EtsMainGroup.h"
#include "EtsMiddleGroup.h"
#include "EtsSubGroup.h"
#include "GroupAddressText.h"
#include "ProjectSession.h"
#include "RecordedChange.h"
#include "Subcommand.h"
#include "ToolError.h"
#include "Utf8Text.h"

namespace {

class TAddCommand : public TCommand {
public:
    void Declare(TSubcommand& sub) override;
    int Run(TSubcommand& sub) override;

private:
    std::string strAddress;
    std::string strName;
};

// The longest name a sub group record keeps (the rest would be cut off).
constexpr size_t nMaxNameLength = sizeof(DAL_SUBGROUP::Name) - 1;

TEtsSubGroup* FindInTree(TEtsGruppenAdressen& root, const TGroupAddressText& address)
{
    TEtsMainGroup* pMain = root.GetMainGrpInfo(static_cast<int16_t>(address.lMain));
    TEtsMiddleGroup* pMiddle = pMain ? pMain->GetMiddleGrpInfo(static_cast<int16_t>(address.lMiddle)) : nullptr;
    return pMiddle ? pMiddle->GetSubGrpInfo(static_cast<int16_t>(address.lSub)) : nullptr;
}

} // namespace

void TAddCommand::Declare(TSubcommand& sub)
{
    CLI::App& app = sub.App();
    app.add_option("ADDRESS", strAddress, "main/middle/sub (1/2/5), main/sub (1/517) or free-level (2565)")->required();
    app.add_option("NAME", strName, "the group address's name")->required();
}

int TAddCommand::Run(TSubcommand& sub)
{
    const TGroupAddressText address = TSubcommand::AddressArgument(strAddress);
    const std::string strText = address.ToString(sub.Form());
    TSubcommand::CheckNameArgument(strName);
    if (strName.size() > nMaxNameLength)
        throw TToolError("the name has " + TUtf8Text::SizeText(strName) + "; a group address keeps at most " +
                             std::to_string(nMaxNameLength) + " bytes",
                         TToolError::iUsageError);

    TRecordedChange recorded(sub.Session().Host().Database(), sub.Project().lProjectId,
                             TModelScope{{address.lMain}, {}});
    TEtsGruppenAdressen root(&sub.Session().Host(), sub.TreeDeviceId());
    root.LoadAll(sub.TreeDeviceId());
    if (FindInTree(root, address) != nullptr)
        throw TToolError("group address " + strText + " already exists in project " + std::to_string(root.lProjectId));

    TEtsSubGroup* pSub = nullptr;
    if (!root.CreateGroupAddress(pSub, static_cast<int16_t>(address.lMain), static_cast<int16_t>(address.lMiddle),
                                 static_cast<int16_t>(address.lSub), strName))
        throw TToolError("the database refused to create group address " + strText + sub.Session().HostReason());
    recorded.Commit(CommandLineText());
    if (pSub == nullptr) {
        TToolError::PrintWarning("group address " + strText +
                                 " was created, but the tree read back does not show it under that address");
        return 0;
    }
    std::cout << "Created group address " << strText << " '" << EtsRecordText(pSub->DalSubGroup.Name) << "' (id "
              << int32_t{pSub->DalSubGroup.SubgroupId} << ") in project " << root.lProjectId << " of '" << sub.DbPath()
              << "'.\n";
    return 0;
}

std::unique_ptr<TCommand> MakeAddCommand()
{
    return std::make_unique<TAddCommand>();
}
