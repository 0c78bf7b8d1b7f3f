// varnok merge: a project part into the project; conflicts listed and
// nothing written unless --take says which side wins.
#include <cstdlib>
#include <string>
#include <vector>

#include "ToolFixture.h"

namespace {

class TToolMergeTest : public TToolFixture {
protected:
    // part.db: the sample, worked on elsewhere.
    void MakePart(const std::string& strSql)
    {
        ASSERT_TRUE(Succeeded(Run({"--db", "part.db", "import", VARNOK_SAMPLE})));
        WriteFile("part.sql", strSql);
        ASSERT_EQ(std::system(("sqlite3 '" + PathOf("part.db") + "' < '" + PathOf("part.sql") + "'").c_str()), 0);
    }
};

TEST_F(TToolMergeTest, PartWithoutConflictsIsMergedAndADryRunWritesNothing)
{
    MakePart("INSERT INTO sub_groups (id, middle_group_id, number, name) SELECT 50000, middle_group_id, 200, 'Porch' "
             "FROM sub_groups WHERE id = 10001;\n"
             "INSERT INTO devices (id, project_id, name) VALUES (13, 1, 'Dimmer');\n");
    const TToolResult dry = RunOnSample({"merge", "part.db", "--dry-run"});
    ASSERT_TRUE(Succeeded(dry));
    EXPECT_EQ(ReadFile("sample.db"), strSampleBytes);
    const std::string strChanges = "2 changes: 1 address added, 1 device added\n"
                                   "Group addresses\n"
                                   "  + 1/0/200 'Porch' [id 50000]\n"
                                   "Devices\n"
                                   "  + device 13 'Dimmer'\n";
    EXPECT_EQ(dry.strOut, "Would apply the merge of 'part.db' to project 1 'Sample Building' of 'sample.db' (dry run, "
                          "nothing written):\n" + strChanges);
    const TToolResult merged = RunOnSample({"merge", "part.db"});
    ASSERT_TRUE(Succeeded(merged));
    EXPECT_EQ(merged.strOut.substr(merged.strOut.find('\n') + 1), strChanges);
    EXPECT_EQ(Run({"diff", "sample.db", "part.db"}).iExitCode, 0);
}

TEST_F(TToolMergeTest, ConflictsStopTheMergeUnlessASideIsTaken)
{
    MakePart("UPDATE sub_groups SET name = 'Hall' WHERE id = 10001;\n"
             "UPDATE sub_groups SET number = 201 WHERE id = 40011;\n");
    const std::string strConflicts = "  1/0/1: 'Entrance hall on/off' here, 'Hall' in the part\n"
                                     "  sub group 40011: 4/0/11 'Brightness west' here, 4/0/201 'Brightness west' in "
                                     "the part";
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"merge", "part.db"}, {"merge", "part.db", "--dry-run"}}) {
        EXPECT_TRUE(FailedWith(RunOnSample(args), 1,
                               "merge refused: 2 conflicts (--take here or --take part says which side wins; nothing "
                               "written):\n" + strConflicts + "\n"));
        EXPECT_EQ(ReadFile("sample.db"), strSampleBytes);
    }

    const TToolResult here = RunOnSample({"merge", "part.db", "--take", "here", "--dry-run"});
    ASSERT_TRUE(Succeeded(here));
    EXPECT_NE(here.strOut.find("\n1 change: 1 address added\n"), std::string::npos) << here.strOut;
    EXPECT_NE(here.strOut.find("  + 4/0/201 'Brightness west'"), std::string::npos) << here.strOut;

    const TToolResult part = RunOnSample({"merge", "part.db", "--take", "part"});
    ASSERT_TRUE(Succeeded(part));
    EXPECT_EQ(part.strOut.substr(0, part.strOut.find("Applied")),
              "2 conflicts, the part's side taken:\n" + strConflicts + "\n");
    EXPECT_EQ(Run({"diff", "sample.db", "part.db"}).iExitCode, 0);
}

TEST_F(TToolMergeTest, PartThatIsNoProjectIsAClearError)
{
    WriteFile("notes.txt", "not a project\n");
    EXPECT_TRUE(FailedWith(RunOnSample({"merge", "notes.txt"}), 1, "'notes.txt' is not a project to read"));
    EXPECT_TRUE(FailedWith(RunOnSample({"merge", "sample.db", "--take", "both"}), 2, "--take"));
    EXPECT_EQ(ReadFile("sample.db"), strSampleBytes);
}

} // namespace
