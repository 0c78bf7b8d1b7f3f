// TCheckCommand: "varnok check" looks for what stands in the way of a
// project before it goes to the building (TProjectCheck): one line per
// finding, "ELEMENT: what is wrong", then a summary line; with --json one
// document {"project", "findings": [...], "summary"}, each finding an object
// {"kind", then what it names ("devices", "deviceObjects", "groupAddresses",
// ...: lists of {"id", ...}), "element", "text"}. --only KIND... looks for
// those kinds alone, --skip KIND... for all others, --plan leaves out the
// kinds that need devices (for an address plan before its devices are
// chosen); --form writes the addresses in that form. Exit code 0 when there
// is nothing to report, 1 when there are findings (so a script can stop on
// them). Only reads the database.
#ifndef VARNOK_TOOL_CHECKCOMMAND_H
#define VARNOK_TOOL_CHECKCOMMAND_H

#include <set>
#include <vector>

#include "Command.h"

class TBoxPrinter;

class TCheckCommand : public TCommand {
public:
    TCheckCommand(CLI::App& parent, std::string& strDbPath, TBoxPrinter& boxes);

protected:
    int Run() override;

private:
    std::set<std::string> ChosenKinds() const;

    TBoxPrinter& Boxes;
    bool bJson = false;
    bool bPlan = false;
    std::vector<std::string> OnlyKinds;
    std::vector<std::string> SkippedKinds;
};

#endif
