#include "AddCommand.h"

#include <iostream>

#include "AddressText.h"
#include "DalRecords.h"
#include "EtsGruppenAdressen.h"
#include "EtsMainGroup.h"
#include "EtsMiddleGroup.h"
#include "EtsSubGroup.h"
#include "ProjectSession.h"
#include "ToolError.h"
#include "Utf8Text.h"

namespace {

// The longest name a sub group record keeps (the rest would be cut off).
constexpr size_t nMaxNameLength = sizeof(DAL_SUBGROUP::Name) - 1;

TEtsSubGroup* FindInTree(TEtsGruppenAdressen& root, const TAddressText::TParts& parts)
{
    TEtsMainGroup* pMain = root.GetMainGrpInfo(parts.wMain);
    TEtsMiddleGroup* pMiddle = pMain ? pMain->GetMiddleGrpInfo(parts.wMiddle) : nullptr;
    return pMiddle ? pMiddle->GetSubGrpInfo(parts.wSub) : nullptr;
}

} // namespace

TAddCommand::TAddCommand(CLI::App& parent, std::string& strDbPath)
    : TCommand(parent, "add", "Create a group address (missing main and middle groups are created too)", strDbPath,
               {TCommandNeeds::TDatabase::Write, TCommandNeeds::TProject::Chosen, TCommandNeeds::TDevice::Optional,
                "read the tree through this device (default: the project itself)"})
{
    App().add_option("ADDRESS", strAddress, "main/middle/sub (1/2/5) or main/sub (1/517)")->required();
    App().add_option("NAME", strName, "the group address's name")->required();
}

int TAddCommand::Run()
{
    const TAddressText::TParts parts = TAddressText::Parse(strAddress);
    const std::string strText = TAddressText::Format(TAddressText::Value(parts));
    if (strName.size() > nMaxNameLength)
        throw TToolError("the name has " + TUtf8Text::SizeText(strName) + "; a group address keeps at most " +
                             std::to_string(nMaxNameLength) + " bytes",
                         TToolError::iUsageError);

    TEtsGruppenAdressen root(&Session().Host(), TreeDeviceId());
    root.LoadAll(TreeDeviceId());
    if (FindInTree(root, parts) != nullptr)
        throw TToolError("group address " + strText + " already exists in project " + std::to_string(root.lProjectId));

    TEtsSubGroup* pSub = nullptr;
    if (!root.CreateGroupAddress(pSub, parts.wMain, parts.wMiddle, parts.wSub, strName))
        throw TToolError("the database refused to create group address " + strText + Session().HostReason());
    if (pSub == nullptr) {
        TToolError::PrintWarning("group address " + strText +
                                 " was created, but the tree read back does not show it under that address");
        return 0;
    }
    std::cout << "Created group address " << strText << " '" << EtsRecordText(pSub->DalSubGroup.Name) << "' (id "
              << int32_t{pSub->DalSubGroup.SubgroupId} << ") in project " << root.lProjectId << ".\n";
    return 0;
}
