// Covers: TPrivateDatabaseFile (leftovers told apart by their lock, putting
// the file in place where hard links fail, removal on a signal).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "HostError.h"
#include "HostFixture.h"
#include "PrivateDatabaseFile.h"
#include "TempDir.h"

namespace {

// directory_iterator promises no order, so the names go into a sorted set that can be compared
// directly.
std::set<std::string> FilesIn(const TTempDir& dir)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.insert(entry.path().filename().string());
    return names;
}

// Fakes of the two calls that put the file in place: each answers with the
// errno given, or makes the real call for 0.
int iLinkErrno = 0;
int iRenameErrno = 0;
// Counts calls, not successes, so a case can tell "renaming was not tried" (0) from "tried and
// refused" (1).
int iRenames = 0;

// The place calls are plain functions without state of their own, so the cases steer them through
// the variables above.
int FakeLink(const char* szFrom, const char* szTo)
{
    if (iLinkErrno == 0)
        return ::link(szFrom, szTo);
    errno = iLinkErrno;
    return -1;
}

// The real call uses RENAME_NOREPLACE, which fails with EEXIST when the target exists. A case with
// iRenameErrno 0 therefore still gets a true refusal from the kernel if another file is there.
int FakeRename(const char* szFrom, const char* szTo)
{
    ++iRenames;
    if (iRenameErrno == 0)
        return ::renameat2(AT_FDCWD, szFrom, AT_FDCWD, szTo, RENAME_NOREPLACE);
    errno = iRenameErrno;
    return -1;
}

// Swaps the fakes in for the lifetime of the object. SetPlaceCalls hands back the set it replaces,
// and the destructor restores it even when a failed assertion leaves the test early, so later
// tests get the earlier calls back.
class TFakePlaceCalls {
public:
    TFakePlaceCalls() : Previous(TPrivateDatabaseFile::SetPlaceCalls({FakeLink, FakeRename})) {}
    ~TFakePlaceCalls() { TPrivateDatabaseFile::SetPlaceCalls(Previous); }

private:
    TPrivateDatabaseFile::TPlaceCalls Previous;
};

} // namespace

// Only a private file nobody holds is a leftover; a running import's file,
// and files of other names, stay.
TEST(PrivateDatabaseFile, RemovesLeftoversButNotTheFileOfARunningImport)
{
    TTempDir dir;
    const std::string strDb = dir.File("house.db");
    // A journal counts as a leftover without its database beside it, and so does a private file
    // made for another database in the same directory.
    const std::vector<std::string> leftovers = {"house.db.import-0123456789abcdef.tmp",
                                                "house.db.import-0123456789abcdef.tmp-journal",
                                                "other.db.import-7f.tmp", "gone.db.import-42.tmp-journal"};
    // Near misses of the pattern: a suffix that is not hexadecimal, an empty one, and one of 17
    // digits where 16 are still accepted.
    const std::vector<std::string> kept = {"house.db", "house.db.import-xyz.tmp", "house.db.import-.tmp",
                                           "house.db.import-0123456789abcdef0.tmp", "notes.tmp",
                                           "house.db-journal"};
    for (const std::vector<std::string>* pNames : {&leftovers, &kept})
        for (const std::string& strName : *pNames)
            WriteWholeFile(dir.File(strName), "x");

    // Making a private file also sweeps the directory, so the leftovers written above are gone
    // from here on, while this object holds its own file.
    const TPrivateDatabaseFile running(strDb);
    WriteWholeFile(running.Path() + "-journal", "j");
    std::set<std::string> expected(kept.begin(), kept.end());
    for (const std::string& strPath : {running.Path(), running.Path() + "-journal"})
        expected.insert(std::filesystem::path(strPath).filename().string());
    EXPECT_EQ(FilesIn(dir), expected) << "the leftovers went when the file was made";

    // The return value is the number of files removed. The lock counts as held even though this
    // same process is the one holding it.
    EXPECT_EQ(TPrivateDatabaseFile::RemoveStale(strDb), 0u) << "a second look finds the running import's file held";
    EXPECT_EQ(FilesIn(dir), expected);
}

TEST(PrivateDatabaseFile, PutsTheFileInPlaceOnlyWhereNothingIs)
{
    // The two errno values go into the fakes; bPut and iRenames are the expected result and the
    // expected number of rename attempts.
    struct TCase {
        const char* szWhat;
        int iLinkErrno, iRenameErrno;
        bool bExisting;
        bool bPut;
        int iRenames;
    };
    // EPERM, ENOTSUP and EXDEV from the link lead to one exclusive rename. EEXIST means that
    // somebody else's file is there, so the answer is false at once with no rename, even though
    // the fake leaves the directory without such a file.
    const std::vector<TCase> cases = {
        {"hard link", 0, 0, false, true, 0},
        {"another file came first", 0, 0, true, false, 0},
        {"no hard links: exclusive rename", EPERM, 0, false, true, 1},
        {"no hard links, another file came first", ENOTSUP, 0, true, false, 1},
        {"another file system", EXDEV, 0, false, true, 1},
        {"link exists is not retried by renaming", EEXIST, 0, false, false, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.szWhat);
        TTempDir dir;
        const std::string strDb = dir.File("house.db");
        if (c.bExisting)
            WriteWholeFile(strDb, "theirs");
        const TFakePlaceCalls fake;
        // The variables outlive a case, so all three are set anew before the file is used.
        iLinkErrno = c.iLinkErrno;
        iRenameErrno = c.iRenameErrno;
        iRenames = 0;
        {
            // The block ends the object before the directory is looked at, because the last check
            // expects its private file to be gone.
            TPrivateDatabaseFile file(strDb);
            WriteWholeFile(file.Path(), "ours");
            EXPECT_EQ(file.PutInPlace(), c.bPut);
        }
        EXPECT_EQ(iRenames, c.iRenames);
        // In the EEXIST case there is neither their file nor ours, and reading the absent file is
        // expected to give an empty text.
        EXPECT_EQ(ReadWholeFile(strDb), c.bExisting ? "theirs" : c.bPut ? "ours" : "");
        EXPECT_EQ(FilesIn(dir).size(), c.bExisting || c.bPut ? 1u : 0u) << "the private file is gone";
    }
}

TEST(PrivateDatabaseFile, WithoutLinkAndExclusiveRenameNothingIsPutInPlace)
{
    TTempDir dir;
    const std::string strDb = dir.File("house.db");
    const TFakePlaceCalls fake;
    iLinkErrno = EPERM;
    // With both ways refused, PutInPlace throws instead of returning false; false is kept for the
    // case where another file came first.
    iRenameErrno = EINVAL;
    std::string strError;
    {
        TPrivateDatabaseFile file(strDb);
        strError = ErrorOf([&] { file.PutInPlace(); });
    }
    EXPECT_NE(strError.find("'" + strDb + "'"), std::string::npos) << strError;
    EXPECT_NE(strError.find("hard link"), std::string::npos) << strError;
    // The failure leaves neither a database nor the private file behind.
    EXPECT_TRUE(FilesIn(dir).empty());
}

TEST(PrivateDatabaseFile, NamesTheDatabaseInsteadOfThePrivateFile)
{
    TTempDir dir;
    const std::string strDb = dir.File("house.db");
    const TPrivateDatabaseFile file(strDb);
    // Both mentions are replaced, and the second keeps its "-journal" ending, so a message about
    // the journal still reads as one about the user's database.
    EXPECT_EQ(file.NamedAsDatabase("disk full (" + file.Path() + "), " + file.Path() + "-journal"),
              "disk full (" + strDb + "), " + strDb + "-journal");
}

// A child makes a private file and a journal and waits; the signal must
// remove both and still end the child by that signal.
TEST(PrivateDatabaseFile, ASignalRemovesThePrivateFileAndItsJournal)
{
    for (int iSignal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(iSignal);
        TTempDir dir;
        // The pipe lets the child report that its files exist. Without it the signal could arrive
        // before there is anything to remove.
        int hReady[2];
        ASSERT_EQ(::pipe(hReady), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::signal(iSignal, SIG_DFL);
            // Made after the signal is back at its default: an ignored signal stays ignored across
            // fork, and the child would then not die from it.
            TPrivateDatabaseFile file(dir.File("house.db"));
            WriteWholeFile(file.Path() + "-journal", "j");
            const char c = 'r';
            // The exit codes 2 and 3 mark a failed write and a pause that returned, both distinct
            // from death by the signal.
            if (::write(hReady[1], &c, 1) != 1)
                ::_exit(2);
            ::pause();
            ::_exit(3);
        }
        ::close(hReady[1]);
        char c = 0;
        // The parent has closed its own write end, so if the child dies early this read returns 0
        // and the test fails instead of waiting forever.
        ASSERT_EQ(::read(hReady[0], &c, 1), 1);
        ::close(hReady[0]);
        EXPECT_EQ(FilesIn(dir).size(), 2u);
        ::kill(pid, iSignal);
        int iStatus = 0;
        // Waiting for the child's end comes before the last look at the directory, so the removal
        // is over by then.
        ASSERT_EQ(::waitpid(pid, &iStatus, 0), pid);
        // The child must not catch the signal and exit normally: whoever started it has to see
        // that the signal ended it.
        EXPECT_TRUE(WIFSIGNALED(iStatus) && WTERMSIG(iStatus) == iSignal) << iStatus;
        EXPECT_TRUE(FilesIn(dir).empty());
    }
}
