// THistoryCommand: "varnok history" lists the changes the tool made to the
// project (TChangeHistory), oldest first: number, time (UTC), the command
// line, the change set's summary, and which undo reverted it or which
// change an undo reverts. --json gives every entry with its change set.
// Reads only; a database without a history lists nothing.

#include <iostream>
#include <memory>

#include "ChangeHistory.h"
#include "ChangeSetJson.h"
#include "ChangeSetWriter.h"
#include "Command.h"
#include "CountedText.h"
#include "JsonText.h"
#include "ProjectSession.h"
#include "Subcommand.h"

namespace {

class THistoryCommand : public TCommand {
public:
    void Declare(TSubcommand& sub) override;
    int Run(TSubcommand& sub) override;

private:
    bool bJson = false;
};

} // namespace

void THistoryCommand::Declare(TSubcommand& sub)
{
    sub.App().add_flag("--json", bJson, "every entry with its change set as JSON");
}

int THistoryCommand::Run(TSubcommand& sub)
{
    const TProjectSummary& project = sub.Project();
    const std::vector<THistoryEntry> entries = TChangeHistory(sub.Session().Host().Database()).Entries(project.lProjectId);
    if (bJson) {
        nlohmann::ordered_json document = nlohmann::ordered_json::array();
        for (const THistoryEntry& entry : entries) {
            nlohmann::ordered_json item{{"id", entry.lId}, {"time", entry.strTime}, {"command", entry.strCommand},
                                        {"summary", TChangeSetWriter::Summary(entry.Changes)}};
            if (entry.Undoes)
                item["undoes"] = *entry.Undoes;
            if (entry.UndoneBy)
                item["undoneBy"] = *entry.UndoneBy;
            item["changeSet"] = ChangeSetAsJson(entry.Changes);
            document.push_back(std::move(item));
        }
        std::cout << JsonText(document);
        return 0;
    }
    std::cout << "History of project " << project.lProjectId << " '" << project.strName << "' ("
              << CountedText(entries.size(), "change") << ")\n";
    for (const THistoryEntry& entry : entries) {
        std::cout << "  #" << entry.lId << "  " << entry.strTime << "  " << entry.strCommand;
        if (entry.Undoes)
            std::cout << "  (undoes #" << *entry.Undoes << ")";
        if (entry.UndoneBy)
            std::cout << "  (undone by #" << *entry.UndoneBy << ")";
        std::cout << "\n      " << TChangeSetWriter::Summary(entry.Changes) << "\n";
    }
    return 0;
}

std::unique_ptr<TCommand> MakeHistoryCommand()
{
    return std::make_unique<THistoryCommand>();
}
