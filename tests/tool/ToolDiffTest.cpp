// varnok diff: the change set between two projects, as text and JSON, with
// diff(1)'s exit codes.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "ToolFixture.h"

namespace {

// Fixture for comparing projects with known differences. Each test builds the second side itself,
// so the sample stays the same on the first side and each expected line can be traced to one edit.
class TToolDiffTest : public TToolFixture {
protected:
    // other.db: the sample with one change of each common kind.
    void MakeOther()
    {
        // Each statement yields one line of the expected diff. Id 10001 is 1/0/1 and 40011 is
        // 4/0/11, so number 99 moves the latter to 4/0/99. The parameter update has to hit a
        // single row, because the test expects just one changed value.
        WriteFile("other.sql", "UPDATE sub_groups SET name = 'Hall on/off' WHERE id = 10001;\n"
                               "UPDATE sub_groups SET number = 99 WHERE id = 40011;\n"
                               "UPDATE device_parameters SET value_long = 0 WHERE device_id = 12 AND value_long = 1;\n"
                               "DELETE FROM sub_group_links WHERE device_object_id = 1001 AND sub_group_id = 10001;\n"
                               "INSERT INTO devices (id, project_id, name) VALUES (13, 1, 'Dimmer');\n");
        // The import has to come first, since it creates the tables and rows that the SQL edits.
        // The add goes through the tool and takes id 40013, which the expected output names.
        ASSERT_TRUE(Succeeded(Run({"--db", "other.db", "import", VARNOK_SAMPLE})));
        ASSERT_TRUE(Succeeded(Run({"--db", "other.db", "add", "1/2/200", "Gallery spot"})));
        // The script runs in the sqlite3 command line shell, so that program must be on the path.
        // The single quotes keep a work directory with spaces as one word.
        ASSERT_EQ(std::system(("sqlite3 '" + PathOf("other.db") + "' < '" + PathOf("other.sql") + "'").c_str()), 0);
    }
};

TEST_F(TToolDiffTest, ShowsTheChangesByKindAndExitsOneWhenProjectsDiffer)
{
    MakeOther();
    const TToolResult diff = Run({"diff", "sample.db", "other.db"});
    EXPECT_EQ(diff.iExitCode, 1) << diff.strErr;
    EXPECT_EQ(diff.strErr, "");
    // The whole text is compared, so wording, section order and the counts are all fixed here.
    // Addresses run in address order: 1/0/1, 1/2/200, then 4/0/11 under its old address.
    EXPECT_EQ(diff.strOut,
              "Project 1 'Sample Building' in 'sample.db' -> project 1 'Sample Building' in 'other.db', by id\n"
              "6 changes: 1 address added, 1 address moved, 1 address renamed, 1 device added, 1 parameter value "
              "changed, 1 link removed\n"
              "Group addresses\n"
              "  ~ 1/0/1: renamed 'Entrance hall on/off' -> 'Hall on/off'\n"
              "  + 1/2/200 'Gallery spot' [id 40013]\n"
              "  > 4/0/11 moved to 4/0/99\n"
              "Devices\n"
              "  + device 13 'Dimmer'\n"
              "Parameter values\n"
              "  ~ device 12 parameter 2: value 1 -> 0\n"
              "Links\n"
              "  - device 1 object 0 - 1/0/1 (flag 1)\n");

    // The JSON order differs from the text. Entry 1 is the move of 4/0/11 (id 40011), ahead of the
    // added 1/2/200 (id 40013), which fits an order by id.
    const nlohmann::json json = nlohmann::json::parse(Run({"diff", "sample.db", "other.db", "--json"}).strOut);
    EXPECT_EQ(json["equal"], false);
    EXPECT_EQ(json["changeSet"]["subGroups"].size(), 3u);
    EXPECT_EQ(json["changeSet"]["subGroups"][1]["whatAfter"], "4/0/99");
    EXPECT_EQ(json["changeSet"]["links"][0]["before"]["flag"], 1);
}

// Each side may be a database or an export in any form; equal projects exit 0.
TEST_F(TToolDiffTest, EqualProjectsExitZeroWhateverTheSourceIs)
{
    ASSERT_TRUE(Succeeded(RunOnSample({"export", "-o", "sample.json"})));
    ASSERT_TRUE(Succeeded(RunOnSample({"export", "--form", "free", "-o", "free.json"})));
    // An export is parsed as it is read, block by block: a byte order mark
    // and blanks longer than a block still come before its object.
    WriteFile("marked.json", "\xEF\xBB\xBF\r\n" + ReadFile("sample.json"));
    WriteFile("spaced.json", std::string(200000, ' ') + "\n" + ReadFile("sample.json"));
    for (const std::vector<std::string>& sides : std::vector<std::vector<std::string>>{
             {"sample.db", "sample.db"}, {"sample.db", "sample.json"}, {"free.json", "sample.db"},
             {"sample.db", "sample.json", "--by", "address"}, {"marked.json", "spaced.json"}}) {
        std::vector<std::string> args = {"diff"};
        args.insert(args.end(), sides.begin(), sides.end());
        const TToolResult diff = Run(args);
        EXPECT_TRUE(Succeeded(diff)) << sides[1];
        EXPECT_NE(diff.strOut.find("\nno changes\n"), std::string::npos) << diff.strOut;
        EXPECT_EQ(nlohmann::json::parse(Run({args[0], args[1], args[2], "--json"}).strOut)["equal"], true);
    }
}

// Matched by address, a project of another origin (other ids) shows only
// what differs in its plan.
TEST_F(TToolDiffTest, ByAddressIgnoresTheIdsOfTheGroups)
{
    WriteFile("plan.csv", "1/0/1;Entrance hall on/off\n1/0/2;Entrance hall light status\n");
    WriteFile("mine.csv", "1/0/1;Entrance hall on/off\n1/0/3;Porch\n");
    ASSERT_TRUE(Succeeded(Run({"--db", "plan.db", "init", "Plan"})));
    ASSERT_TRUE(Succeeded(Run({"--db", "plan.db", "import", "--csv", "plan.csv"})));
    ASSERT_TRUE(Succeeded(Run({"--db", "mine.db", "init", "Plan"})));
    // Added before the import so that 9/0/0 takes an id first and the ids of the imported
    // addresses shift against plan.db.
    ASSERT_TRUE(Succeeded(Run({"--db", "mine.db", "add", "9/0/0", "Other id first"})));
    ASSERT_TRUE(Succeeded(Run({"--db", "mine.db", "import", "--csv", "mine.csv"})));
    const TToolResult diff = Run({"diff", "plan.db", "mine.db", "--by", "address"});
    EXPECT_EQ(diff.iExitCode, 1);
    // Main group 9, middle group 9/0 and the addresses 9/0/0 and 1/0/3 are added, and 1/0/2 is
    // removed: 1 + 1 + 2 + 1 = 5. 1/0/1 has the same name on both sides and must not appear.
    EXPECT_NE(diff.strOut.find("\n5 changes: 1 main group added, 1 middle group added, 2 addresses added, 1 address removed\n"), std::string::npos)
        << diff.strOut;
    EXPECT_EQ(diff.strOut.find("1/0/1"), std::string::npos) << diff.strOut;
}

TEST_F(TToolDiffTest, TroubleExitsTwoWithAClearMessage)
{
    ASSERT_TRUE(Succeeded(RunOnSample({"export", "--form", "two-level", "-o", "two.json"})));
    ASSERT_TRUE(Succeeded(Run({"--db", "free.db", "import", VARNOK_SAMPLE})));
    ASSERT_TRUE(Succeeded(Run({"--db", "free.db", "form", "free"})));
    WriteFile("notes.txt", "shopping list\n");
    WriteFile("broken.json", "{\"format\": ");
    ASSERT_EQ(::mkfifo(PathOf("pipe").c_str(), 0600), 0); // no writer: opening it must not wait
    struct TCase {
        std::vector<std::string> args;
        const char* szMessage;
    };
    const std::vector<TCase> cases = {
        {{"diff", "sample.db", "notes.txt"},
         "'notes.txt' is not a project to read: it is neither a project database nor a JSON export\n"},
        {{"diff", "sample.db", "broken.json"}, "'broken.json' is not a project to read: malformed JSON"},
        {{"diff", "sample.db", "missing.db"}, "cannot read 'missing.db'"},
        {{"diff", "sample.db", "pipe"}, "cannot read 'pipe': it is a FIFO, not a regular file\n"},
        {{"diff", "two.json", "free.db"}, "the projects are kept in different address forms (three-level and free)"},
        {{"diff", "sample.db", "sample.db", "--project", "7"}, "no project 7"},
        {{"diff", "sample.db", "two.json", "--project", "7"}, "no project 7"},
        {{"diff", "sample.db", "sample.db", "--by", "name"}, "--by"},
        {{"diff", "sample.db"}, "B is required"},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.args.back());
        EXPECT_TRUE(FailedWith(Run(test.args), 2, test.szMessage));
    }
    // A side read from standard input is named as such.
    TToolRunner piped(strWorkDir);
    EXPECT_TRUE(FailedWith(piped.SetInput("broken.json").Run({"diff", "sample.db", "-"}), 2,
                           "varnok: error: standard input is not a project to read: malformed JSON"));
    EXPECT_EQ(ReadFile("sample.db"), strSampleBytes);
    // Output that cannot be written is trouble too, not "different".
    ASSERT_TRUE(Succeeded(RunOnSample({"export", "-o", "before.json"})));
    ASSERT_TRUE(Succeeded(RunOnSample({"rename", "1/0/1", "Hall"})));
    for (const char* szArgs : {"diff sample.db before.json >/dev/full", "diff sample.db before.json --json >/dev/full"}) {
        SCOPED_TRACE(szArgs);
        const TToolResult full = RunMerged(strWorkDir, szArgs);
        EXPECT_EQ(full.iExitCode, 2) << full.strOut;
        EXPECT_NE(full.strOut.find("varnok: error: cannot write to standard output"), std::string::npos)
            << full.strOut;
    }
}

} // namespace
