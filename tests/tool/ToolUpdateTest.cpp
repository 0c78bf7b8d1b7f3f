// varnok import --update: a newer list as the new state of the plan, with a
// dry run that prints exactly the change set the update applies.
#include <string>
#include <vector>

#include "ToolFixture.h"

namespace {

using TToolUpdateTest = TToolFixture;

// Everything after the first line (which says whether it was a dry run).
std::string ChangeSetText(const std::string& strOut)
{
    // If there is no newline, find returns npos and npos + 1 wraps round to 0, so the whole text
    // is returned.
    return strOut.substr(strOut.find('\n') + 1);
}

TEST_F(TToolUpdateTest, DryRunPrintsTheChangeSetTheUpdateThenApplies)
{
    // One row renames an address, one repeats what the project has, and one is new in a middle
    // group that does not exist yet. The sample's other addresses are missing from the list and
    // must stay, as --remove-absent is not given.
    WriteFile("list.csv", "1/0/1;Hall on/off\n1/0/2;Entrance hall status\n1/7/1;Attic light\n");
    const TToolResult dry = RunOnSample({"import", "--update", "--csv", "list.csv", "--dry-run"});
    ASSERT_TRUE(Succeeded(dry));
    EXPECT_EQ(ReadFile("sample.db"), strSampleBytes);
    // The three changes are the group 1/7, the address 1/7/1 and the new name of 1/0/1; the row
    // for 1/0/2 changes nothing and is not listed. The group's name is empty because the list
    // gives none. The ids are those the real update will assign.
    EXPECT_EQ(dry.strOut, "Would apply the update from 'list.csv' to project 1 'Sample Building' of 'sample.db' "
                          "(dry run, nothing written):\n"
                          "3 changes: 1 middle group added, 1 address added, 1 address renamed\n"
                          "Middle groups\n"
                          "  + 1/7/- '' [id 1041]\n"
                          "Group addresses\n"
                          "  ~ 1/0/1: renamed 'Entrance hall on/off' -> 'Hall on/off'\n"
                          "  + 1/7/1 'Attic light' [id 40013]\n");

    const TToolResult update = RunOnSample({"import", "--update", "--csv", "list.csv"});
    ASSERT_TRUE(Succeeded(update));
    // Only the first lines may differ. As the ids are part of the text, the update must assign
    // exactly those the dry run announced.
    EXPECT_EQ(ChangeSetText(update.strOut), ChangeSetText(dry.strOut));
    EXPECT_EQ(RunOnSample({"diff", "sample.db", "sample.db"}).iExitCode, 0);
    const TToolResult tree = RunOnSample({"tree"});
    EXPECT_NE(tree.strOut.find("\u2500 1/0/1 Hall on/off\n"), std::string::npos);
    EXPECT_NE(tree.strOut.find("\u2500 1/7/1 Attic light\n"), std::string::npos);

    // The same list a second time finds its state already reached, so an update can be repeated
    // without adding anything twice.
    const TToolResult again = RunOnSample({"import", "--update", "--csv", "list.csv"});
    ASSERT_TRUE(Succeeded(again));
    EXPECT_EQ(ChangeSetText(again.strOut), "no changes\n");
}

// The export of the sample, less two addresses: one nothing links, one a
// device object links.
TEST_F(TToolUpdateTest, AbsentAddressesGoOnlyWhenAskedAndLinkedOnesOnlyWithTheirLinks)
{
    ASSERT_TRUE(Succeeded(RunOnSample({"export", "--form", "free", "-o", "free.json"})));
    nlohmann::json list = nlohmann::json::parse(ReadFile("free.json"));
    auto& addresses = list["groupAddresses"];
    for (auto entry = addresses.begin(); entry != addresses.end();) {
        const std::string strName = (*entry)["name"];
        // erase returns the entry after the removed one, so both branches move on by exactly one
        // and neighbouring matches are not skipped. The || binds tighter than the ?:, so either
        // name leads to the erase.
        entry = strName == "Brightness west" || strName == "Wind alarm" ? addresses.erase(entry) : entry + 1;
    }
    // Emptying the devices shows that the update does not take them as a wish to remove devices or
    // links: the run below still reports no changes, and the links of 4/0/4 are still found in the
    // database.
    list["devices"] = nlohmann::json::array();
    WriteFile("list.json", list.dump());

    const TToolResult kept = RunOnSample({"import", "--update", "list.json"});
    ASSERT_TRUE(Succeeded(kept));
    EXPECT_EQ(ChangeSetText(kept.strOut), "no changes\n");

    // The refusal covers the whole update. 'Brightness west' has no links and could go, but the
    // file must stay untouched because 'Wind alarm' still has two.
    EXPECT_TRUE(FailedWith(RunOnSample({"import", "--update", "list.json", "--remove-absent"}), 1,
                           "1 address absent from the list is linked (--remove-links removes their links too): "
                           "4/0/4 'Wind alarm' (2 links)"));
    EXPECT_EQ(ReadFile("sample.db"), strSampleBytes);

    // With both options the two addresses and the two links of 4/0/4 go together, which makes the
    // 4 changes of the summary.
    const TToolResult removed = RunOnSample({"import", "--update", "list.json", "--remove-absent", "--remove-links"});
    ASSERT_TRUE(Succeeded(removed));
    EXPECT_NE(removed.strOut.find("\n4 changes: 2 addresses removed, 2 links removed\n"), std::string::npos)
        << removed.strOut;
    EXPECT_NE(removed.strOut.find("  - 4/0/4 'Wind alarm' [id 40004]\n"), std::string::npos) << removed.strOut;
    // The lookup fails because the address no longer exists, not merely because its links are
    // gone.
    EXPECT_TRUE(FailedWith(RunOnSample({"uses", "4/0/4"}), 1, "4/0/4"));
}

TEST_F(TToolUpdateTest, UpdateOptionsNeedTheirMode)
{
    WriteFile("list.csv", "1/0/1;Hall\n");
    // The first case has --dry-run and the third --project without --update; the second has
    // --update, but --remove-links without --remove-absent. Each must end with exit code 2 before
    // anything is written.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"import", "--csv", "list.csv", "--dry-run"},
             {"import", "--update", "--csv", "list.csv", "--remove-links"},
             {"import", "list.json", "--project", "1"}}) {
        EXPECT_EQ(RunOnSample(args).iExitCode, 2) << args.back();
    }
    EXPECT_EQ(ReadFile("sample.db"), strSampleBytes);
}

// A list without names leaves the names; a list that carries details (an
// exchanged layout, a JSON export) brings them, a simple list leaves them.
TEST_F(TToolUpdateTest, NamesAndDetailsAreTakenOnlyWhereTheListGivesThem)
{
    ASSERT_TRUE(Succeeded(RunOnSample({"export", "--csv", "1/1", "-o", "exchanged.csv"})));
    std::string strExchanged = ReadFile("exchanged.csv");
    // The row is matched as exported, with tabs and quoted cells. The four empty cells after the
    // address are central, unfiltered, description and datapoint type.
    const std::string strRow = "\"Entrance hall on/off\"\t\"1/0/1\"\t\"\"\t\"\"\t\"\"\t\"\"\t\"Auto\"";
    const size_t nRow = strExchanged.find(strRow);
    // replace throws when its position is npos, so a changed export format has to stop the test
    // here, where the message shows the exported text.
    ASSERT_NE(nRow, std::string::npos) << strExchanged;
    // Three cells change: central, description and datapoint type. The name stays, so the update
    // must not report a rename.
    strExchanged.replace(nRow, strRow.size(),
                         "\"Entrance hall on/off\"\t\"1/0/1\"\t\"true\"\t\"\"\t\"new desc\"\t\"DPST-1-1\"\t\"Auto\"");
    WriteFile("exchanged.csv", strExchanged);
    WriteFile("noname.csv", "1/0/1\n1/0/2\n");
    WriteFile("noname.json", R"({"format": "varnok-project", "version": 2, "project": {"id": 1, "name": "Sample Building"},
        "groupAddresses": [{"address": "1/0/1"}]})");
    struct TCase {
        const char* szList;
        std::vector<std::string> args;
        const char* szChanges;
    };
    // Neither list without names may blank the names in the project. In the last case three
    // changed details of one address count as 1 change, and DPST-1-1 from the file is shown as
    // 1.001.
    const std::vector<TCase> cases = {
        {"noname.csv", {"--csv", "noname.csv"}, "no changes\n"},
        {"noname.json", {"noname.json"}, "no changes\n"},
        {"exchanged.csv", {"--csv", "exchanged.csv"},
         "1 change: 1 address changed\nGroup addresses\n"
         "  ~ 1/0/1: description '' -> 'new desc', central no -> yes, value type none -> 1.001\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.szList);
        std::vector<std::string> args = {"import", "--update"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // As a dry run writes nothing, each case is compared with the unchanged sample and their
        // order does not matter.
        args.push_back("--dry-run");
        const TToolResult dry = RunOnSample(args);
        ASSERT_TRUE(Succeeded(dry));
        EXPECT_EQ(ChangeSetText(dry.strOut), c.szChanges);
    }
    ASSERT_TRUE(Succeeded(RunOnSample({"import", "--update", "--csv", "exchanged.csv"})));
    // After the real update the export must match the edited file byte for byte, so the new
    // details are written back in the same spelling and no other row has changed.
    EXPECT_EQ(RunOnSample({"export", "--csv", "1/1"}).strOut, strExchanged);
}

// An export carries its ids: a group moved in the copy is moved by the
// update, with its links, not removed and added again.
TEST_F(TToolUpdateTest, AnExportWithIdsMovesWhatWasMovedAndKeepsTheLinks)
{
    // The copy is a second database filled from the sample. Its groups are moved there, so
    // sample.db still has the old addresses when the exported list is applied to it.
    ASSERT_TRUE(Succeeded(Run({"--db", "copy.db", "import", VARNOK_SAMPLE})));
    ASSERT_TRUE(Succeeded(Run({"--db", "copy.db", "move", "3/-/-", "9/-/-"})));
    ASSERT_TRUE(Succeeded(Run({"--db", "copy.db", "move", "4/0/4", "4/0/200"})));
    ASSERT_TRUE(Succeeded(Run({"--db", "copy.db", "export", "-o", "copy.json"})));
    // Both removal options are given on purpose: if entries were matched by address, 4/0/4 would
    // count as absent and be removed with its links, and 4/0/200 would be added.
    const TToolResult update =
        RunOnSample({"import", "--update", "copy.json", "--remove-absent", "--remove-links"});
    ASSERT_TRUE(Succeeded(update));
    // Moving main group 3 counts as one change; what lies below it moves along and is not listed.
    EXPECT_EQ(ChangeSetText(update.strOut), "2 changes: 1 main group moved, 1 address moved\n"
                                            "Main groups\n"
                                            "  > 3/-/- moved to 9/-/-\n"
                                            "Group addresses\n"
                                            "  > 4/0/4 moved to 4/0/200\n");
    // Exit code 0 means no differences, so the update brought sample.db to the same state as the
    // copy that was changed directly.
    EXPECT_EQ(Run({"diff", "sample.db", "copy.db"}).iExitCode, 0);
}

} // namespace
