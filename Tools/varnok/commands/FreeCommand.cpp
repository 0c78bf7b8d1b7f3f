// "varnok free [RANGE] [-n N]" prints the first N (default 1) free group
// addresses of a range (default: the whole project), one a line in the form
// given (--form), or (--json) as a list. A range without a free address is
// exit code 1 (with --json after the empty list). Only reads the database.

#include <iostream>
#include <memory>

#include <nlohmann/json.hpp>

#include "Command.h"
#include "FreeAddresses.h"
#include "JsonText.h"
#include "ProjectSession.h"
#include "RangeArgument.h"
#include "Subcommand.h"
#include "ToolError.h"

namespace {

class TFreeCommand : public TCommand {
public:
    void Declare(TSubcommand& sub) override;
    int Run(TSubcommand& sub) override;

private:
    std::string strRange;
    size_t nCount = 1;
    bool bJson = false;
};

void TFreeCommand::Declare(TSubcommand& sub)
{
    CLI::App& app = sub.App();
    app.add_option("RANGE", strRange, "where to look: 1/2/-, 1/-/-, 1/- or an address (default: the whole project)");
    app.add_option("-n,--count", nCount, "how many free addresses to print (default 1)")
        ->check(CLI::Range(size_t{1}, size_t{TGroupAddressText::lFreeMax + 1}));
    app.add_flag("--json", bJson, "print JSON instead of one address a line");
    sub.AddFormOption();
}

int TFreeCommand::Run(TSubcommand& sub)
{
    const TGrpAddrForm form = sub.Form();
    const TAddressRange range = strRange.empty() ? TAddressRange() : RangeArgument(strRange, form);
    const int32_t lProjectId = sub.Project().lProjectId;
    const std::vector<TGroupAddressText> free =
        FreeAddresses(sub.Session().Host().Database(), lProjectId, range, nCount);
    if (bJson) {
        // A full range is the empty list, so a script tells it from a failure.
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const TGroupAddressText& address : free)
            list.push_back(address.ToString(form));
        std::cout << JsonText({{"project", lProjectId}, {"range", range.Text(form)}, {"free", std::move(list)}})
                  << "\n";
    }
    if (free.empty())
        throw TToolError(range.Describe(form) + " of project " + std::to_string(lProjectId) +
                         " has no free group address");
    if (bJson)
        return 0;
    for (const TGroupAddressText& address : free)
        std::cout << address.ToString(form) << "\n";
    return 0;
}

} // namespace

std::unique_ptr<TCommand> MakeFreeCommand()
{
    return std::make_unique<TFreeCommand>();
}
