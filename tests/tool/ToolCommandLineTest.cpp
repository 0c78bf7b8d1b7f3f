// Covers: varnok init, import from standard input, and the note while a
// command waits for another program's lock.
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "ToolFixture.h"

namespace {

using TToolCommandLineTest = TToolFixture;

} // namespace

TEST_F(TToolCommandLineTest, InitMakesAnEmptyProjectThatACsvListFills)
{
    // init creates the database file when there is none. A second init on the same file adds a
    // project with the next id, 2, instead of starting over.
    const TToolResult first = Run({"--db", "new.db", "init", "Garden house"});
    ASSERT_TRUE(Succeeded(first));
    EXPECT_EQ(first.strOut, "Created project 1 'Garden house' in 'new.db'.\n");
    const TToolResult second = Run({"--db", "new.db", "init", "Garage"});
    ASSERT_TRUE(Succeeded(second));
    EXPECT_EQ(second.strOut, "Created project 2 'Garage' in 'new.db'.\n");

    WriteFile("garage.csv", "1/0/1;Door\n1/0/2;Light\n");
    TToolRunner runner(strWorkDir);
    // The dash stands for standard input, which is garage.csv here, and --project picks one of the
    // two projects now in the file.
    const TToolResult csv = runner.SetInput("garage.csv").Run({"--db", "new.db", "import", "--csv", "-", "--project", "2"});
    ASSERT_TRUE(Succeeded(csv));
    EXPECT_EQ(csv.strOut, "Imported 2 group addresses from standard input into project 2 'Garage' of 'new.db'.\n");
    // The free form shows an address as one number, main*2048 + middle*256 + sub. 1/0/1 becomes
    // 1*2048 + 0*256 + 1 = 2049, and 1/0/2 becomes 2050.
    const TToolResult tree = Run({"--db", "new.db", "tree", "--project", "2", "--form", "free"});
    ASSERT_TRUE(Succeeded(tree));
    EXPECT_EQ(tree.strOut, "Garage (project 2, 2 group addresses)\n"
                           "\u251c\u2500\u2500 2049 Door\n"
                           "\u2514\u2500\u2500 2050 Light\n");
    // The other project must still be empty, which shows that the list went to project 2 alone.
    const TToolResult empty = Run({"--db", "new.db", "tree", "--project", "1"});
    ASSERT_TRUE(Succeeded(empty));
    EXPECT_EQ(empty.strOut, "Garden house (project 1, 0 group addresses)\n");

    // Taken after the successful commands, so the comparison below covers just the three refusals.
    // A name already in the database gives exit code 1, while an empty or absent name is a wrong
    // command line and gives 2.
    const std::string strBefore = ReadFile("new.db");
    EXPECT_TRUE(FailedWith(Run({"--db", "new.db", "init", "Garage"}), 1, "project 2 is named 'Garage' already"));
    EXPECT_TRUE(FailedWith(Run({"--db", "new.db", "init", ""}), 2, "the project needs a name"));
    EXPECT_TRUE(FailedWith(Run({"--db", "new.db", "init"}), 2, "NAME is required"));
    EXPECT_EQ(ReadFile("new.db"), strBefore);
    // init creates a missing file, but one that exists with other contents must be refused and
    // keep its bytes.
    WriteFile("notes.txt", "not a database\n");
    EXPECT_TRUE(FailedWith(Run({"--db", "notes.txt", "init", "X"}), 1, "is not a database"));
    EXPECT_EQ(ReadFile("notes.txt"), "not a database\n");
}

TEST_F(TToolCommandLineTest, ImportReadsStandardInputBoundedAsFilesAre)
{
    TToolRunner runner(strWorkDir);
    const TToolResult imported = runner.SetInput(VARNOK_SAMPLE).Run({"--db", "piped.db", "import", "-"});
    ASSERT_TRUE(Succeeded(imported));
    EXPECT_EQ(imported.strOut, "Imported standard input into 'piped.db'.\n  project 1 'Sample Building': 12 devices\n");
    // Equal exports show that the sample read through a pipe-like stream ends up as the same
    // project as in the fixture's sample.db.
    EXPECT_EQ(Run({"--db", "piped.db", "export"}).strOut, RunOnSample({"export"}).strOut);

    // A sparse file: 256 MiB and one byte of zeros, read as a stream.
    {
        // resize_file needs an existing file, so one character is written first. The temporary
        // stream is closed at the end of this statement, before the size is changed.
        std::ofstream(PathOf("huge.json")).put(' ');
        // 256 << 20 is 268435456, the limit named in the message. One byte more is the smallest
        // size that must be refused.
        std::filesystem::resize_file(PathOf("huge.json"), (std::uintmax_t{256} << 20) + 1);
    }
    TToolRunner huge(strWorkDir);
    EXPECT_TRUE(FailedWith(huge.SetInput("huge.json").Run({"--db", "huge.db", "import", "-"}), 1,
                           "cannot read 'standard input': it has more than 268435456 bytes"));
    // The input is refused without leaving a database behind, as with a bad project file.
    EXPECT_FALSE(Exists("huge.db"));
}

TEST_F(TToolCommandLineTest, AWaitForAnotherProgramsLockIsToldAfterASecond)
{
    sqlite3* pDb = nullptr;
    ASSERT_EQ(sqlite3_open(PathOf("sample.db").c_str(), &pDb), SQLITE_OK);
    // An exclusive lock keeps readers out too, so even projects, which only lists, has to wait.
    ASSERT_EQ(sqlite3_exec(pDb, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    TToolRunner runner(strWorkDir);
    // Start returns while the tool is still running, which lets this process go on holding the
    // lock. Finish waits for the tool and collects its output.
    const pid_t pid = runner.Start({"--db", "sample.db", "projects"});
    // Long enough for the note that comes after one second, and far below the 10 seconds after
    // which the tool would give up. A shorter sleep could release the lock before the note is due.
    std::this_thread::sleep_for(std::chrono::milliseconds(1600));
    ASSERT_EQ(sqlite3_exec(pDb, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(pDb);
    const TToolResult result = runner.Finish(pid);
    EXPECT_EQ(result.iExitCode, 0);
    // The whole of standard error is compared, so the note must appear exactly once and nothing
    // else with it.
    EXPECT_EQ(result.strErr, "varnok: waiting for another program to release the project database 'sample.db' "
                             "(up to 10 seconds)\n");
    // After the wait the command must print just what it prints when there is no lock.
    EXPECT_EQ(result.strOut, RunOnSample({"projects"}).strOut);
}

TEST_F(TToolCommandLineTest, TheStoredAddressFormIsEveryCommandsDefault)
{
    // A flat list in the two-level form: the project is shown so from then on.
    WriteFile("flat.json", R"({"format": "varnok-project", "version": 2, "project": {"id": 1, "name": "Flat"},
        "groupAddresses": [{"address": "1/517", "name": "Hall", "id": 11}, {"address": "1/3", "name": "Kitchen", "id": 12}]})");
    ASSERT_TRUE(Succeeded(Run({"--db", "flat.db", "import", "flat.json"})));
    // The file lists Hall before Kitchen, but the tree is ordered by address, so 1/3 comes first.
    // In the two-level form the main group is the only level above the addresses.
    const std::string strTwoLevelTree = "Flat (project 1, 2 group addresses)\n"
                                        "\u2514\u2500\u2500 1\n"
                                        "    \u251c\u2500\u2500 1/3 Kitchen\n"
                                        "    \u2514\u2500\u2500 1/517 Hall\n";
    EXPECT_EQ(Run({"--db", "flat.db", "tree"}).strOut, strTwoLevelTree);
    EXPECT_EQ(Run({"--db", "flat.db", "form"}).strOut, "The addresses of project 1 'Flat' are shown two-level.\n");
    // 2565 is 1*2048 + 517, hence 1/517. In three levels 517 splits into 2*256 + 5, hence the
    // 1/2/5 that --form three-level gives below. The address typed may be in another form than the
    // one shown.
    EXPECT_EQ(Run({"--db", "flat.db", "uses", "2565"}).strOut, "Group address 1/517 'Hall' (id 11): 0 uses\n");
    EXPECT_NE(Run({"--db", "flat.db", "check"}).strOut.find("group address 1/517 'Hall' (id 11)"), std::string::npos);
    // --form still wins.
    EXPECT_EQ(Run({"--db", "flat.db", "uses", "2565", "--form", "three-level"}).strOut,
              "Group address 1/2/5 'Hall' (id 11): 0 uses\n");

    // Set by the command; an export carries it into another database.
    const TToolResult set = Run({"--db", "flat.db", "form", "free"});
    ASSERT_TRUE(Succeeded(set));
    EXPECT_EQ(set.strOut, "The addresses of project 1 'Flat' of 'flat.db' are shown free from now on.\n");
    // A free address has no main group to stand under, so the tree loses its middle line and both
    // addresses move to the top level: 2051 is 1/3 and 2565 is 1/517.
    EXPECT_EQ(Run({"--db", "flat.db", "tree"}).strOut, "Flat (project 1, 2 group addresses)\n"
                                                        "\u251c\u2500\u2500 2051 Kitchen\n"
                                                        "\u2514\u2500\u2500 2565 Hall\n");
    const TToolResult exported = Run({"--db", "flat.db", "export", "-o", "flat-out.json"});
    ASSERT_TRUE(Succeeded(exported));
    // copy.db is new, so the form it reports can only have come from the exported file.
    ASSERT_TRUE(Succeeded(Run({"--db", "copy.db", "import", "flat-out.json"})));
    EXPECT_EQ(Run({"--db", "copy.db", "form"}).strOut, "The addresses of project 1 'Flat' are shown free.\n");
    EXPECT_TRUE(FailedWith(Run({"--db", "flat.db", "form", "four-level"}), 2, "four-level"));

    // A simple CSV list gives a project's first addresses its form; later
    // lists, or a form chosen before, stay.
    ASSERT_TRUE(Succeeded(Run({"--db", "csv.db", "init", "Listed"})));
    // Both lines are plain numbers, which makes this a list in the free form. three.csv below is
    // written in three levels.
    WriteFile("free.csv", "2565;Hall\n2051;Kitchen\n");
    WriteFile("three.csv", "1/0/7;Porch\n");
    ASSERT_TRUE(Succeeded(Run({"--db", "csv.db", "import", "--csv", "free.csv"})));
    EXPECT_EQ(Run({"--db", "csv.db", "form"}).strOut, "The addresses of project 1 'Listed' are shown free.\n");
    // The project has addresses by now, so a list in another form adds its address but does not
    // change how the project is shown.
    ASSERT_TRUE(Succeeded(Run({"--db", "csv.db", "import", "--csv", "three.csv"})));
    EXPECT_EQ(Run({"--db", "csv.db", "form"}).strOut, "The addresses of project 1 'Listed' are shown free.\n");
    // Here the form is chosen before any address exists. The same free list that set the form of
    // csv.db must leave this one at two-level.
    ASSERT_TRUE(Succeeded(Run({"--db", "csv2.db", "init", "Chosen", "--form", "two-level"})));
    ASSERT_TRUE(Succeeded(Run({"--db", "csv2.db", "import", "--csv", "free.csv"})));
    EXPECT_EQ(Run({"--db", "csv2.db", "form"}).strOut, "The addresses of project 1 'Chosen' are shown two-level.\n");

    // Nested groups keep three-level; init takes the form too.
    ASSERT_TRUE(Succeeded(Run({"--db", "new.db", "init", "Plan", "--form", "two-level"})));
    EXPECT_EQ(Run({"--db", "new.db", "form"}).strOut, "The addresses of project 1 'Plan' are shown two-level.\n");
    EXPECT_EQ(RunOnSample({"form"}).strOut,
              "The addresses of project 1 'Sample Building' are shown three-level.\n");

    // Starts from the file that was imported without trouble above and spoils one value only, so
    // the failure can come from nothing but addressForm.
    nlohmann::json bad = nlohmann::json::parse(ReadFile("flat.json"));
    bad["project"]["addressForm"] = "two";
    WriteFile("bad.json", bad.dump());
    EXPECT_TRUE(FailedWith(Run({"--db", "bad.db", "import", "bad.json"}), 1, "project.addressForm"));
    EXPECT_FALSE(Exists("bad.db"));
}

TEST_F(TToolCommandLineTest, AVersionOneDatabaseIsShownThreeLevelUntilAFormIsStored)
{
    // Works on a copy, because the form command at the end writes to the database and the file
    // kept for the tests has to stay at version 1.
    std::filesystem::copy_file(VARNOK_VERSION1_DB, PathOf("old.db"));
    const std::string strBefore = ReadFile("old.db");
    EXPECT_EQ(Run({"--db", "old.db", "form"}).strOut, "The addresses of project 1 'Test House' are shown three-level.\n");
    // rfind with position 0 can match only at the very start, so a result of 0 means that the text
    // begins this way. The rest of the line is left open.
    EXPECT_EQ(Run({"--db", "old.db", "uses", "1/0/9"}).strOut.rfind("Group address 1/0/9 'Corridor'", 0), 0u);
    EXPECT_EQ(ReadFile("old.db"), strBefore); // reading changes nothing

    // Storing a form is the first write to the old database. After it 1/0/9 is shown as 1/9, since
    // 0*256 + 9 is 9.
    ASSERT_TRUE(Succeeded(Run({"--db", "old.db", "form", "two-level"})));
    EXPECT_EQ(Run({"--db", "old.db", "uses", "1/0/9"}).strOut.rfind("Group address 1/9 'Corridor'", 0), 0u);
}

TEST_F(TToolCommandLineTest, VersionNamesTheDatabaseFormatItWrites)
{
    const TToolResult result = Run({"--version"});
    ASSERT_TRUE(Succeeded(result));
    EXPECT_EQ(result.strOut.rfind("varnok ", 0), 0u) << result.strOut;
    // The line breaks on both sides make sure that this is a complete line of the output and not a
    // part of a longer one.
    EXPECT_NE(result.strOut.find("\nwrites project databases of format version 2 (reads 1 to 2)\n"), std::string::npos)
        << result.strOut;
}

TEST_F(TToolCommandLineTest, HelpOfEveryCommandInPlainWordsWithItsExample)
{
    const TToolResult top = Run({"help"});
    ASSERT_TRUE(Succeeded(top));
    EXPECT_EQ(top.strOut, Run({"--help"}).strOut);
    EXPECT_EQ(Run({"help", "tables"}).strOut, Run({"tables", "--help"}).strOut);
    EXPECT_EQ(Run({"help", "params", "set"}).strOut, Run({"params", "set", "--help"}).strOut);

    // The commands as the help lists them.
    std::vector<std::string> commands;
    // The names are taken from the help itself, so a new command is checked below without any
    // change to this test.
    const size_t nList = top.strOut.find("\nCommands:\n");
    ASSERT_NE(nList, std::string::npos) << top.strOut;
    // 11 is the length of the heading searched for, both line breaks included, so reading starts
    // at the first command.
    std::istringstream lines(top.strOut.substr(nList + 11));
    // The list ends at the first line that is not indented by two blanks. The name runs from
    // column 2 to the next blank: in "  tree  ..." that blank is at 6, and 6 - 2 gives the four
    // letters of "tree".
    for (std::string strLine; std::getline(lines, strLine) && strLine.rfind("  ", 0) == 0;)
        commands.push_back(strLine.substr(2, strLine.find(' ', 2) - 2));
    // A floor for the count. If the heading or the indentation changed and few names were found,
    // the loop below would pass after checking almost nothing.
    EXPECT_GE(commands.size(), 19u);
    // The usage has to call the program varnok, not by the path it was started with, so this
    // folder may not turn up in a help text.
    const std::string strBuildFolder = std::filesystem::path(VARNOK_BINARY).parent_path().string();
    for (const std::string& strCommand : commands) {
        SCOPED_TRACE(strCommand);
        const TToolResult help = Run({"help", strCommand});
        ASSERT_TRUE(Succeeded(help));
        // The usage must start right after the first line break, which makes it the second line,
        // below a single line of description.
        EXPECT_EQ(help.strOut.find("Usage: varnok " + strCommand + " "), help.strOut.find('\n') + 1);
        // Pieces of notation from the command line parser's own help, which the plain wording has
        // to replace.
        for (const char* szNotation : {"Excludes:", "Needs:", ":{", "ID:ID", "FORM:", "REQUIRED"})
            EXPECT_EQ(help.strOut.find(szNotation), std::string::npos) << szNotation << "\n" << help.strOut;
        EXPECT_EQ(help.strOut.find(strBuildFolder), std::string::npos) << help.strOut;
        const size_t nExample = help.strOut.find("\nExample: varnok ");
        EXPECT_NE(nExample, std::string::npos) << help.strOut;
        // The search goes on from nExample + 2, which is past the line break and the E of the
        // example just found, so only a second "Example:" could match.
        EXPECT_EQ(help.strOut.find("Example:", nExample + 2), std::string::npos) << "one example";
    }
    EXPECT_NE(Run({"help", "check"}).strOut.find("Example: varnok check "), std::string::npos);
}

TEST_F(TToolCommandLineTest, MistypedCommandsAndOptionsGetASuggestionInTheOneErrorStyle)
{
    struct TCase {
        std::vector<std::string> Args;
        std::string strError; // the whole of standard error
    };
    // A suggestion appears only when a known name is close: trre gets tree, frobnicate gets none.
    // The help pointed to is that of the command once it is recognized, and the general one before
    // that. A suggestion comes from the names valid at that place, so gte after params leads to
    // get.
    const std::vector<TCase> cases = {
        {{"trre"}, "unknown command or argument 'trre' (did you mean 'tree'?) (see varnok help)"},
        {{"frobnicate"}, "unknown command or argument 'frobnicate' (see varnok help)"},
        {{"--dv", "x.db", "tree"}, "unknown option '--dv' (did you mean '--db'?) (see varnok help)"},
        {{"tree", "--jsno"}, "unknown option '--jsno' for tree (did you mean '--json'?) (see varnok help tree)"},
        {{"check", "--skp", "cut-name"}, "unknown option '--skp' for check (did you mean '--skip'?) (see varnok help check)"},
        {{"projects", "extra"}, "unexpected argument 'extra' for projects (see varnok help projects)"},
        {{"params", "--device", "1", "gte"}, "unexpected argument 'gte' for params (did you mean 'get'?) (see varnok help params)"},
        {{"help", "tabels"}, "no command 'tabels' (did you mean 'tables'?)"},
        {{"tables", "--device", "abc"}, "--device: 'abc' is not a decimal number (see varnok help tables)"},
        {{"add", "1/0/99", "-name"}, "NAME is required; a value that starts with - goes after -- (see varnok help add)"},
        {{"completion", "tcsh"}, "SHELL: tcsh not in {bash,zsh,fish} (see varnok help completion)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Args));
        const TToolResult result = RunOnSample(c.Args);
        EXPECT_EQ(result.iExitCode, 2);
        EXPECT_EQ(result.strOut, "");
        // Compared as a whole, so each mistake must give a single line with the common prefix and
        // nothing after it.
        EXPECT_EQ(result.strErr, "varnok: error: " + c.strError + "\n");
    }
    EXPECT_EQ(ReadFile("sample.db"), strSampleBytes);
}

// The parser's notation ("excludes", "1 required KIND:{...} missing",
// "Value 0 not in range") comes out in plain words, the option named as
// typed; --fill-types with a finding filter is such a wrong command line.
TEST_F(TToolCommandLineTest, WrongCommandLinesAreToldInPlainWords)
{
    struct TCase {
        std::vector<std::string> Args;
        // Only a part of the message. The text for --only, for example, breaks off within the list
        // of kinds.
        const char* szError;
    };
    // -n and --count are the same option, and the message must use whichever was typed. For
    // options that exclude each other, both names must appear, even where --fill-types was typed
    // first.
    const std::vector<TCase> cases = {
        {{"free", "-n", "0"}, "varnok: error: -n needs a number from 1 to 32768, not 0 (see varnok help free)\n"},
        {{"free", "--count", "0"}, "varnok: error: --count needs a number from 1 to 32768, not 0"},
        {{"check", "--only"}, "varnok: error: --only needs a kind: unreadable-device, too-many-group-addresses, "},
        {{"tree", "--db"}, "varnok: error: --db needs a FILE"},
        {{"check", "--only", "same-name", "--skip", "cut-name"}, "--only and --skip cannot be given together"},
        {{"check", "--fill-types", "--only", "same-name"}, "--only and --fill-types cannot be given together"},
        {{"check", "--fill-types", "--skip", "same-name"}, "--skip and --fill-types cannot be given together"},
        {{"check", "--fill-types", "--plan"}, "--plan and --fill-types cannot be given together"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.szError);
        EXPECT_TRUE(FailedWith(RunOnSample(c.Args), 2, c.szError));
        EXPECT_EQ(ReadFile("sample.db"), strSampleBytes);
    }
}

TEST_F(TToolCommandLineTest, DoubleDashEndsTheOptionsSoANameMayStartWithADash)
{
    // Without the double dash a name such as -spare- would be read as options and add would report
    // that NAME is required. The dash stops only the reading of options and does not become part
    // of the name.
    const TToolResult added = RunOnSample({"add", "1/0/99", "--", "-spare-"});
    ASSERT_TRUE(Succeeded(added));
    EXPECT_EQ(added.strOut.rfind("Created group address 1/0/99 '-spare-'", 0), 0u) << added.strOut;
    // The double dash is accepted in front of an ordinary argument too.
    EXPECT_EQ(RunOnSample({"uses", "--", "1/0/99"}).strOut, "Group address 1/0/99 '-spare-' (id 40013): 0 uses\n");
    ASSERT_TRUE(Succeeded(Run({"--db", "new.db", "init", "--", "--odd name"})));
    EXPECT_EQ(Run({"--db", "new.db", "form"}).strOut, "The addresses of project 1 '--odd name' are shown three-level.\n");
}

TEST_F(TToolCommandLineTest, ColourOnlyOnATerminalAndNeverWithNoColor)
{
    TToolRunner terminal(strWorkDir);
    // trre serves as any command line that ends in an error. Standard error is made a terminal and
    // TERM names one that can show colour.
    const TToolResult coloured = terminal.SetErrorTerminal().SetEnvironment("TERM=xterm").Run({"trre"});
    EXPECT_EQ(coloured.iExitCode, 2);
    // Only the word error is coloured: the reset comes before the message starts.
    EXPECT_EQ(coloured.strErr.rfind("varnok: \033[1;31merror: \033[0munknown command", 0), 0u) << coloured.strErr;

    TToolRunner plain(strWorkDir);
    // Same terminal and same TERM as before, so NO_COLOR alone has to account for the difference.
    const TToolResult noColour =
        plain.SetErrorTerminal().SetEnvironment("TERM=xterm").SetEnvironment("NO_COLOR=1").Run({"trre"});
    EXPECT_EQ(noColour.strErr.rfind("varnok: error: unknown command", 0), 0u) << noColour.strErr;
    // Looks through the whole text, since the comparison above covers only its beginning.
    EXPECT_EQ(noColour.strErr.find('\033'), std::string::npos);
    // Not a terminal (a file, as in every other test): no colour either.
    EXPECT_EQ(Run({"trre"}).strErr.find('\033'), std::string::npos);
}
