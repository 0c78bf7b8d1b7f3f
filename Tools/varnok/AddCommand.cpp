/*
 * Checks the typed address and the name's length first, then loads the tree, looks the address up
 * in it and asks the tree to create it. The order matters, since the lookup sees only what LoadAll
 * has put into the tree. Refusals leave Run as a TToolError. The success line shows the name and
 * id from the new node's record rather than the typed name.
 */
#include "AddCommand.h"

#include <iostream>

#include "DalRecords.h"
#include "EtsGruppenAdressen.h"
#include "EtsMainGroup.h"
#include "EtsMiddleGroup.h"
#include "EtsSubGroup.h"
#include "GroupAddressText.h"
#include "ProjectSession.h"
#include "ToolError.h"
#include "Utf8Text.h"

namespace {

// The longest name a sub group record keeps (the rest would be cut off).
constexpr size_t nMaxNameLength = sizeof(DAL_SUBGROUP::Name) - 1;

// Goes down one level at a time and stops at the first null, so a missing main or middle group
// means the address is free. For 1/2/5 it asks for main 1, then middle 2, then sub 5.
TEtsSubGroup* FindInTree(TEtsGruppenAdressen& root, const TGroupAddressText& address)
{
    TEtsMainGroup* pMain = root.GetMainGrpInfo(static_cast<int16_t>(address.lMain));
    TEtsMiddleGroup* pMiddle = pMain ? pMain->GetMiddleGrpInfo(static_cast<int16_t>(address.lMiddle)) : nullptr;
    return pMiddle ? pMiddle->GetSubGrpInfo(static_cast<int16_t>(address.lSub)) : nullptr;
}

} // namespace

TAddCommand::TAddCommand(CLI::App& parent, std::string& strDbPath)
    : TCommand(parent, "add", "Create a group address (missing main and middle groups are created too)", strDbPath,
               {TCommandNeeds::TDatabase::Write, TCommandNeeds::TProject::Chosen, TCommandNeeds::TDevice::Optional,
                "read the tree through this device (default: the project itself)"})
{
    App().add_option("ADDRESS", strAddress, "main/middle/sub (1/2/5), main/sub (1/517) or free-level (2565)")->required();
    App().add_option("NAME", strName, "the group address's name")->required();
}

int TAddCommand::Run()
{
    const TGroupAddressText address = AddressArgument(strAddress);
    const std::string strText = address.ToString();
    // size() counts bytes, so a name with multi-byte UTF-8 letters reaches the limit with fewer
    // characters.
    if (strName.size() > nMaxNameLength)
        throw TToolError("the name has " + TUtf8Text::SizeText(strName) + "; a group address keeps at most " +
                             std::to_string(nMaxNameLength) + " bytes",
                         TToolError::iUsageError);

    TEtsGruppenAdressen root(&Session().Host(), TreeDeviceId());
    root.LoadAll(TreeDeviceId());
    if (FindInTree(root, address) != nullptr)
        throw TToolError("group address " + strText + " already exists in project " + std::to_string(root.lProjectId));

    TEtsSubGroup* pSub = nullptr;
    if (!root.CreateGroupAddress(pSub, static_cast<int16_t>(address.lMain), static_cast<int16_t>(address.lMiddle),
                                 static_cast<int16_t>(address.lSub), strName))
        throw TToolError("the database refused to create group address " + strText + Session().HostReason());
    // The group address exists by now, so this is a warning with exit code 0. Returning here also
    // keeps a null pSub away from the success line, which reads its record.
    if (pSub == nullptr) {
        TToolError::PrintWarning("group address " + strText +
                                 " was created, but the tree read back does not show it under that address");
        return 0;
    }
    std::cout << "Created group address " << strText << " '" << EtsRecordText(pSub->DalSubGroup.Name) << "' (id "
              << int32_t{pSub->DalSubGroup.SubgroupId} << ") in project " << root.lProjectId << " of '" << DbPath()
              << "'.\n";
    return 0;
}
