// The command table read by code, as a generator of help, completion or a
// manual page reads it: every row on a CLI::App of its own, with the shared
// options its needs ask for and the command's own options behind them.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <CLI/CLI.hpp>

#include "BoxPrinter.h"
#include "CommandTable.h"
#include "Subcommand.h"

namespace {

TEST(CommandTable, EveryRowBecomesASubcommandWithTheOptionsItsNeedsAsk)
{
    CLI::App app;
    std::string strDbPath;
    TBoxPrinter boxes;
    const auto subcommands = AddCommands(app, strDbPath, boxes);
    const std::vector<TCommandRow>& table = CommandTable();
    ASSERT_EQ(subcommands.size(), table.size());
    ASSERT_EQ(app.get_subcommands({}).size(), table.size());

    std::set<std::string> names;
    for (size_t i = 0; i < table.size(); ++i) {
        const TCommandRow& row = table[i];
        SCOPED_TRACE(row.szName);
        EXPECT_TRUE(names.insert(row.szName).second) << "two rows named " << row.szName;
        EXPECT_NE(std::string(row.szSummary), "");
        const CLI::App* pSub = app.get_subcommands({})[i]; // in table order
        EXPECT_EQ(pSub->get_name(), row.szName);
        EXPECT_EQ(pSub->get_description(), row.szSummary);
        EXPECT_NE(pSub->get_option_no_throw("--db"), nullptr);
        if (row.Needs.Project != TCommandNeeds::TProject::None) {
            EXPECT_NE(pSub->get_option_no_throw("--project"), nullptr);
        }
        const CLI::Option* pDevice = pSub->get_option_no_throw("--device");
        EXPECT_EQ(pDevice != nullptr, row.Needs.Device != TCommandNeeds::TDevice::None);
        if (pDevice) {
            EXPECT_EQ(pDevice->get_required(), row.Needs.Device == TCommandNeeds::TDevice::Required);
        }
    }
    // A command's own options and subcommands come with it.
    EXPECT_NE(app.get_subcommand("tree")->get_option_no_throw("--lazy"), nullptr);
    EXPECT_EQ(app.get_subcommand("params")->get_subcommand("set")->get_name(), "set");
}

} // namespace
