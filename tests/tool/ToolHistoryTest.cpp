// varnok history and undo: every change the tool makes kept as a change set
// with its time and command line; undo reverts the last one while the
// project is as that change left it.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ToolFixture.h"

namespace {

class TToolHistoryTest : public TToolFixture {
protected:
    // Changes the database without the tool, so no change set records it. The statement goes
    // through a file because its own quotes would clash with the shell's. The sqlite3 command has
    // to be installed.
    void Sql(const std::string& strSql) const
    {
        WriteFile("change.sql", strSql);
        ASSERT_EQ(std::system(("sqlite3 '" + PathOf("sample.db") + "' < '" + PathOf("change.sql") + "'").c_str()), 0);
    }
    // sample.db's project is the sample as imported.
    bool AsImported() const
    {
        // The sample is imported again and the two projects are compared with diff, which exits
        // with 0 when they are equal. The bytes of sample.db could not be compared, since the
        // history stays in it after an undo.
        const TToolResult fresh = Run({"--db", "fresh.db", "import", VARNOK_SAMPLE});
        return Succeeded(fresh) && Run({"diff", "sample.db", "fresh.db"}).iExitCode == 0;
    }
};

TEST_F(TToolHistoryTest, EveryChangeIsRecordedAndUndoneLastFirst)
{
    WriteFile("list.csv", "1/7/1;Attic light\n");
    // Exported before the changes below, so the later merge brings a plan that lacks 1/2/200 and
    // 1/7/1. It must add its own address without removing those two. The export itself changes
    // nothing and gets no entry in the history.
    ASSERT_TRUE(Succeeded(RunOnSample({"export", "-o", "part.json"})));
    nlohmann::json part = nlohmann::json::parse(ReadFile("part.json"));
    // The first middle group of the first main group is 1/0, so the new address is 1/0/99.
    part["groups"][0]["middles"][0]["subs"].push_back({{"number", 99}, {"name", "Porch"}, {"id", 60000}});
    part["devices"] = nlohmann::json::array(); // a part of the plan alone
    WriteFile("part.json", part.dump());

    const std::vector<std::vector<std::string>> changes = {
        {"add", "1/2/200", "Gallery spot"},
        {"params", "--device", "12", "set", "HVAC output", "0"},
        {"import", "--update", "--csv", "list.csv"},
        {"merge", "part.json"},
    };
    for (const auto& args : changes)
        ASSERT_TRUE(Succeeded(RunOnSample(args))) << args[0];

    // The list runs from the oldest change to the newest, so history[i] belongs to changes[i].
    const nlohmann::json history = RunJson({"history", "--json"});
    ASSERT_EQ(history.size(), 4u);
    // The command line is kept in a form that can be pasted into a shell: the name with a blank is
    // quoted, the other arguments are not.
    EXPECT_EQ(history[0]["command"], "varnok --db sample.db add 1/2/200 'Gallery spot'");
    EXPECT_EQ(history[1]["command"], "varnok --db sample.db params --device 12 set 'HVAC output' 0");
    EXPECT_EQ(history[1]["summary"], "1 change: 1 parameter value changed");
    // The sample has no middle group 1/7, so one CSV line makes two changes: the group and the
    // address.
    EXPECT_EQ(history[2]["summary"], "2 changes: 1 middle group added, 1 address added");
    EXPECT_EQ(history[3]["summary"], "1 change: 1 address added");
    EXPECT_EQ(history[3]["changeSet"]["subGroups"][0]["what"], "1/0/99");
    EXPECT_NE(std::string(history[0]["time"]).find('T'), std::string::npos);

    // The undos run from #4 down to #1. Each undo is recorded as a change of its own, #5 to #8,
    // yet the next one passes over it and goes on to the older change. Otherwise the second undo
    // would bring the fourth change back.
    for (int i = 0; i < 4; ++i) {
        const TToolResult undo = RunOnSample({"undo"});
        ASSERT_TRUE(Succeeded(undo)) << i;
        // rfind with position 0 matches at the start of the text alone, so a result of 0 means the
        // output begins with these words.
        EXPECT_EQ(undo.strOut.rfind("Undid #" + std::to_string(4 - i) + " (", 0), 0u) << undo.strOut;
    }
    EXPECT_TRUE(AsImported());
    EXPECT_TRUE(FailedWith(RunOnSample({"undo"}), 1, "nothing to undo in project 1 'Sample Building'"));

    const TToolResult listed = RunOnSample({"history"});
    ASSERT_TRUE(Succeeded(listed));
    // Four changes and four undos make 8. Nothing is taken out of the list; the pairs name each
    // other, the first change with the last undo, #8.
    EXPECT_NE(listed.strOut.find("History of project 1 'Sample Building' (8 changes)\n"), std::string::npos);
    EXPECT_NE(listed.strOut.find("varnok --db sample.db add 1/2/200 'Gallery spot'  (undone by #8)\n"),
              std::string::npos)
        << listed.strOut;
    EXPECT_NE(listed.strOut.find("varnok --db sample.db undo  (undoes #1)\n      1 change: 1 address removed\n"),
              std::string::npos)
        << listed.strOut;
}

// The imports that add to a project are kept too: undo reverts the import,
// never the older change before it.
TEST_F(TToolHistoryTest, ImportsAreRecordedSoUndoRevertsThemAndNotAnOlderChange)
{
    WriteFile("list.csv", "8/0/1;From list\n");
    WriteFile("export.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                            "<GroupAddress-Export xmlns=\"urn:example\">\n"
                            "  <GroupRange Name=\"Garden\" RangeStart=\"16384\" RangeEnd=\"18431\">\n"
                            "    <GroupRange Name=\"Pond\" RangeStart=\"16384\" RangeEnd=\"16639\">\n"
                            "      <GroupAddress Name=\"From list\" Address=\"8/0/1\"/>\n"
                            "    </GroupRange>\n  </GroupRange>\n</GroupAddress-Export>\n");
    WriteFile("more.json", R"({"format": "varnok-project", "version": 2, "project": {"id": 1, "name": "Sample Building"},
        "groupAddresses": [{"address": "8/0/1", "name": "From list"}]})");
    for (const std::vector<std::string>& import : std::vector<std::vector<std::string>>{
             {"import", "--csv", "list.csv"}, {"import", "--xml", "export.xml"}, {"import", "more.json"}}) {
        SCOPED_TRACE(import.back());
        WriteFile("sample.db", strSampleBytes);
        ASSERT_TRUE(Succeeded(RunOnSample({"add", "7/0/1", "x"})));
        ASSERT_TRUE(Succeeded(RunOnSample(import)));
        const TToolResult undo = RunOnSample({"undo"});
        ASSERT_TRUE(Succeeded(undo));
        EXPECT_EQ(undo.strOut.rfind("Undid #2 (varnok --db sample.db import ", 0), 0u) << undo.strOut;
        EXPECT_TRUE(FailedWith(RunOnSample({"tree", "8/0/1"}), 1, "8/0/1"));
        EXPECT_TRUE(Succeeded(RunOnSample({"tree", "7/0/1"})));
    }
    // A project an import makes (init goes in as one) changes no project the
    // database held: the last change of project 1 is still the add.
    WriteFile("sample.db", strSampleBytes);
    ASSERT_TRUE(Succeeded(RunOnSample({"add", "7/0/1", "x"})));
    ASSERT_TRUE(Succeeded(RunOnSample({"init", "Second"})));
    const TToolResult undo = RunOnSample({"undo", "--project", "1"});
    ASSERT_TRUE(Succeeded(undo));
    EXPECT_EQ(undo.strOut.rfind("Undid #1 (varnok --db sample.db add ", 0), 0u) << undo.strOut;
}

// The plan edits are kept too: a moved main group undoes with its links.
TEST_F(TToolHistoryTest, EditsAreRecordedAndUndone)
{
    // 4/0/11 has no links and can be deleted as it is. 4/0/4 has two, which --unlink removes with
    // it, hence the "3 changes" below. The edits build on each other, so they have to be undone in
    // reverse order.
    const std::vector<std::vector<std::string>> edits = {
        {"rename", "1/0/1", "Hall"}, {"move", "2/-/-", "9/-/-"}, {"delete", "4/0/11"}, {"delete", "4/0/4", "--unlink"}};
    for (const auto& args : edits)
        ASSERT_TRUE(Succeeded(RunOnSample(args))) << args[0];
    const nlohmann::json history = RunJson({"history", "--json"});
    ASSERT_EQ(history.size(), 4u);
    EXPECT_EQ(history[0]["summary"], "1 change: 1 address renamed");
    EXPECT_EQ(history[1]["summary"], "1 change: 1 main group moved");
    EXPECT_EQ(history[2]["summary"], "1 change: 1 address removed");
    EXPECT_EQ(history[3]["summary"], "3 changes: 1 address removed, 2 links removed");
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(Succeeded(RunOnSample({"undo"}))) << i;
    EXPECT_TRUE(AsImported());
}

// Links put back by an undo are in their stored order again: the export
// after the undo is the export before the change, byte for byte.
TEST_F(TToolHistoryTest, UndoPutsRemovedLinksBackInTheirStoredOrder)
{
    const std::string strBefore = RunOnSample({"export"}).strOut;
    WriteFile("rest.csv", "2/0/1;Heating\n");
    // Both changes remove many links at once: the first deletes main group 1, the second keeps
    // just the one address listed in rest.csv. Links put back at the end of their object's list
    // would change the order in the export.
    for (const std::vector<std::string>& change : std::vector<std::vector<std::string>>{
             {"delete", "1/-/-", "--unlink"},
             {"import", "--update", "--csv", "rest.csv", "--remove-absent", "--remove-links"}}) {
        SCOPED_TRACE(change.front());
        WriteFile("sample.db", strSampleBytes);
        ASSERT_TRUE(Succeeded(RunOnSample(change)));
        ASSERT_TRUE(Succeeded(RunOnSample({"undo"})));
        // Compared inside EXPECT_TRUE, so a failure does not print two whole exports.
        EXPECT_TRUE(RunOnSample({"export"}).strOut == strBefore);
    }
}

TEST_F(TToolHistoryTest, UndoIsRefusedAfterALaterChangeNamingIt)
{
    ASSERT_TRUE(Succeeded(RunOnSample({"add", "1/2/200", "Gallery spot"})));
    // 40013 is the id the add gives its new address in the fresh sample. The update alters the
    // name behind the tool's back, so the project is no longer as change #1 left it.
    Sql("UPDATE sub_groups SET name = 'Spot' WHERE id = 40013;");
    // Read after the update, since the refused undo has to leave the altered database as it is,
    // not the sample.
    const std::string strBefore = ReadFile("sample.db");
    // The dry run must refuse just like the real undo. The empty text stands for no option and is
    // not passed on as an argument.
    for (const char* szDry : {"--dry-run", ""}) {
        std::vector<std::string> args = {"undo"};
        if (*szDry)
            args.push_back(szDry);
        // The message is checked in two parts, leaving out the text between them, which the test
        // does not fix.
        EXPECT_TRUE(FailedWith(RunOnSample(args), 1,
                               "cannot undo #1 (varnok --db sample.db add 1/2/200 'Gallery spot', "));
        EXPECT_TRUE(FailedWith(RunOnSample(args), 1,
                               "): 1/2/200 (sub group 40013) has changed since: name is 'Spot', expected 'Gallery "
                               "spot'\n"));
        EXPECT_EQ(ReadFile("sample.db"), strBefore);
    }
}

TEST_F(TToolHistoryTest, UndoOfAnAddIsRefusedWhenTheAddressIsLinkedSince)
{
    ASSERT_TRUE(Succeeded(RunOnSample({"add", "5/0/1", "Spare"})));
    // Links the new address to the device object with the lowest id. Removing the address now
    // would leave that link pointing to nothing, so undo has to refuse, although the address
    // itself is unchanged.
    Sql("INSERT INTO sub_group_links (device_object_id, sub_group_id, flag) SELECT min(id), 40013, 0 FROM "
        "device_objects;");
    const std::string strBefore = ReadFile("sample.db");
    EXPECT_TRUE(FailedWith(RunOnSample({"undo"}), 1, "cannot remove 5/0/1 (sub group 40013): device object"));
    EXPECT_EQ(ReadFile("sample.db"), strBefore);
}

// A version-1 file has no history table: it lists no changes and gets the
// table with its first change (the upgrade to version 2).
TEST_F(TToolHistoryTest, OlderDatabaseWithoutHistoryKeepsWorking)
{
    // A copy is used because the add below upgrades the file; the original has to stay at version
    // 1 for the next run.
    std::filesystem::copy_file(VARNOK_VERSION1_DB, PathOf("old.db"));
    const TToolResult empty = Run({"--db", "old.db", "history"});
    ASSERT_TRUE(Succeeded(empty));
    EXPECT_NE(empty.strOut.find("(0 changes)\n"), std::string::npos) << empty.strOut;
    // Without the table undo answers as for an empty history and not with a database error.
    EXPECT_TRUE(FailedWith(Run({"--db", "old.db", "undo"}), 1, "nothing to undo"));
    ASSERT_TRUE(Succeeded(Run({"--db", "old.db", "add", "9/0/1", "New"})));
    // The add is the first entry of the new table, and the undo after it shows that the change was
    // recorded in full.
    EXPECT_NE(Run({"--db", "old.db", "history"}).strOut.find("(1 change)\n"), std::string::npos);
    ASSERT_TRUE(Succeeded(Run({"--db", "old.db", "undo"})));
}

} // namespace
