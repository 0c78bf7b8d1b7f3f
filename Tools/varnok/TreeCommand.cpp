#include "TreeCommand.h"

#include <iostream>

#include "GroupTreeSnapshot.h"
#include "ProjectSession.h"
#include "TreeWriter.h"

TTreeCommand::TTreeCommand(CLI::App& parent, std::string& strDbPath)
    : TCommand(parent, "tree", "Print the project's group address tree", strDbPath,
               {TCommandNeeds::TDatabase::Read, TCommandNeeds::TProject::Chosen, TCommandNeeds::TDevice::Optional,
                "read the tree through this device (default: the project itself)"})
{
    App().add_flag("--lazy", bLazy, "load level by level (main groups, then middle and sub groups)");
    App().add_flag("--two-level", bTwoLevel, "show addresses as main/sub (1/517): --form two-level")
        ->excludes(AddFormOption());
    App().add_flag("--json", bJson, "print JSON instead of the drawn tree");
}

int TTreeCommand::Run()
{
    const TGroupTreeSnapshot tree = TGroupTreeSnapshot::Load(
        Session().Host(), TreeDeviceId(), bLazy ? TGroupTreeSnapshot::TLoad::Lazy : TGroupTreeSnapshot::TLoad::Full);
    Session().ExpectSoundReads(); // a lazy load takes a failed read for an empty level
    const TTreeWriter writer(tree, Project(), bTwoLevel ? TGrpAddrForm::TwoLevel : Form());
    if (bJson)
        writer.WriteJson(std::cout);
    else
        writer.WriteText(std::cout);
    return 0;
}
