// Covers: TFileText as the commands use it: export -o into every kind of
// target, and the inputs of import refused unless they are regular files of
// a bounded size.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <string>

#include <sqlite3.h>

#include "ToolFixture.h"

namespace {

namespace fs = std::filesystem;

// strExport holds what export prints to standard output. The tests compare each kind of target
// with it, so writing to a file, through a link or into a FIFO must give the same bytes.
class TToolFileTest : public TToolFixture {
protected:
    void SetUp() override
    {
        TToolFixture::SetUp();
        const TToolResult exported = RunOnSample({"export"});
        ASSERT_TRUE(Succeeded(exported));
        strExport = exported.strOut;
    }

    mode_t ModeOf(const std::string& strName) const
    {
        // lstat looks at the link itself, where stat would report its target; the S_ISLNK checks
        // rely on that. The result carries the file type as well as the permissions, so callers
        // mask it with 07777 to compare permissions.
        struct stat status {};
        EXPECT_EQ(::lstat(PathOf(strName).c_str(), &status), 0) << strName;
        return status.st_mode;
    }

    // A character device like the given one: a node of our own under root
    // (so no mistake can replace the system's), else the system's (which an
    // ordinary user cannot replace).
    std::string CharacterDevice(const char* szSystemPath, unsigned uMinor) const
    {
        if (::geteuid() != 0)
            return szSystemPath;
        const std::string strPath = PathOf("device" + std::to_string(uMinor));
        // Major number 1 with minor 3 or 7 is the null or full device on Linux. The node lies in
        // the test folder, so TearDown removes it.
        EXPECT_EQ(::mknod(strPath.c_str(), S_IFCHR | 0666, makedev(1, uMinor)), 0);
        return strPath;
    }

    std::string strExport;
};

TEST_F(TToolFileTest, ExportReplacesARegularFileKeepingItsMode)
{
    // The old text is shorter than the export and differs from it, so neither an untouched file
    // nor an appended one passes. 0640 has to survive the replacement.
    WriteFile("kept.json", "old");
    ::chmod(PathOf("kept.json").c_str(), 0640);
    ASSERT_TRUE(Succeeded(RunOnSample({"export", "-o", "kept.json"})));
    EXPECT_EQ(ReadFile("kept.json"), strExport);
    EXPECT_EQ(ModeOf("kept.json") & 07777, 0640u);

    ASSERT_TRUE(Succeeded(RunOnSample({"export", "-o", "new.json"})));
    EXPECT_EQ(ReadFile("new.json"), strExport);
    EXPECT_TRUE(S_ISREG(ModeOf("new.json")));
    // Checked after both exports, one over an existing file and one to a new name: neither may
    // leave a partial file beside its result.
    for (const fs::directory_entry& entry : fs::directory_iterator(strWorkDir))
        EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();
}

TEST_F(TToolFileTest, ExportWritesThroughASymbolicLink)
{
    WriteFile("target.json", "old");
    ::chmod(PathOf("target.json").c_str(), 0600);
    // The link's text is relative, so it is resolved from the folder that holds the link. The
    // export must land in target.json, keep its mode 0600 and leave the link a link.
    fs::create_symlink("target.json", PathOf("link.json"));
    ASSERT_TRUE(Succeeded(RunOnSample({"export", "-o", "link.json"})));
    EXPECT_TRUE(S_ISLNK(ModeOf("link.json")));
    EXPECT_EQ(ReadFile("target.json"), strExport);
    EXPECT_EQ(ModeOf("target.json") & 07777, 0600u);

    // A link to nowhere is refused instead of creating the file it names. The message repeats the
    // path as given on the command line, not the link's target.
    fs::create_symlink("nowhere.json", PathOf("dangling.json"));
    EXPECT_TRUE(FailedWith(RunOnSample({"export", "-o", "dangling.json"}), 1,
                           "cannot write 'dangling.json': it is a symbolic link to a file that does not exist"));
    EXPECT_TRUE(S_ISLNK(ModeOf("dangling.json")));
    EXPECT_FALSE(Exists("nowhere.json"));
}

TEST_F(TToolFileTest, ExportWritesDevicesAndFifosInPlace)
{
    // A device must be written in place. Replaced by a regular file it would no longer pass
    // is_character_file, which is checked after the successful write and after the failed one.
    const std::string strNull = CharacterDevice("/dev/null", 3);
    const TToolResult null = RunOnSample({"export", "-o", strNull});
    EXPECT_TRUE(Succeeded(null));
    EXPECT_EQ(null.strOut, "");
    EXPECT_TRUE(fs::is_character_file(strNull));

    const std::string strFull = CharacterDevice("/dev/full", 7);
    EXPECT_TRUE(FailedWith(RunOnSample({"export", "-o", strFull}), 1,
                           "cannot write '" + strFull + "': No space left on device"));
    EXPECT_TRUE(fs::is_character_file(strFull));

    ASSERT_EQ(::mkfifo(PathOf("pipe").c_str(), 0600), 0);
    // Opening a FIFO for reading waits for a writer, so the read needs its own thread.
    // std::launch::async ensures that; a deferred call would not start before get(), and the
    // export would wait for a reader that never comes.
    std::future<std::string> read = std::async(std::launch::async, [this] { return ReadFile("pipe"); });
    const TToolResult piped = RunOnSample({"export", "-o", "pipe"});
    // If the export failed before opening the pipe, the reader would still wait and get() would
    // hang. Opening and closing the write end gives it an end of file. With O_NONBLOCK the open
    // fails at once when no reader is there.
    if (piped.iExitCode != 0)
        ::close(::open(PathOf("pipe").c_str(), O_WRONLY | O_NONBLOCK)); // lets the reader go
    EXPECT_TRUE(Succeeded(piped));
    EXPECT_EQ(read.get(), strExport);
    EXPECT_TRUE(S_ISFIFO(ModeOf("pipe")));

    // "-" stands for standard output, so the text appears there and no file of that name is made.
    const TToolResult dash = RunOnSample({"export", "-o", "-"});
    EXPECT_TRUE(Succeeded(dash));
    EXPECT_EQ(dash.strOut, strExport);
    EXPECT_FALSE(Exists("-"));
}

TEST_F(TToolFileTest, ExportRefusesAFolder)
{
    fs::create_directory(PathOf("folder"));
    EXPECT_TRUE(FailedWith(RunOnSample({"export", "-o", "folder"}), 1, "cannot write 'folder': it is a folder"));
    // The folder stays empty too: the export must not put a file inside it.
    EXPECT_TRUE(fs::is_empty(PathOf("folder")));
}

TEST_F(TToolFileTest, AnExportFailingLateWritesNothingAnywhere)
{
    // The last device's name is read last: the text is written as it is
    // read, so most of it was made when the failure comes.
    sqlite3* pDb = nullptr;
    ASSERT_EQ(sqlite3_open(PathOf("sample.db").c_str(), &pDb), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(pDb, "UPDATE devices SET name = CAST(X'41FF42' AS TEXT) WHERE id = (SELECT max(id) FROM devices)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(pDb);
    WriteFile("kept.json", "old");
    fs::create_directory(PathOf("folder"));
    for (const char* szTarget : {"-", "kept.json", "new.json", "folder", "sample.db"}) {
        const TToolResult result = RunOnSample({"export", "-o", szTarget});
        EXPECT_TRUE(FailedWith(result, 1, "cannot export project 1: device ")) << szTarget;
        EXPECT_NE(result.strErr.find(": the name is not UTF-8"), std::string::npos) << result.strErr;
    }
    EXPECT_EQ(ReadFile("kept.json"), "old");
    EXPECT_FALSE(Exists("new.json"));
    EXPECT_TRUE(fs::is_empty(PathOf("folder")));
    for (const fs::directory_entry& entry : fs::directory_iterator(strWorkDir))
        EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();
}

TEST_F(TToolFileTest, ImportReadsOnlyRegularFilesOfBoundedSize)
{
    // Nothing ever writes to this pipe. An import that opened it in the ordinary way would wait
    // forever, so its type has to be found out first.
    ASSERT_EQ(::mkfifo(PathOf("pipe").c_str(), 0600), 0);
    // Sparse: larger than the bound without taking the disk space.
    WriteFile("huge.json", "");
    // 256 << 20 is 268435456 bytes, the largest size read; one more gives the 268435457 in the
    // message.
    ASSERT_EQ(::truncate(PathOf("huge.json").c_str(), (off_t{256} << 20) + 1), 0);
    struct TCase {
        std::string strPath;
        const char* szMessage;
    };
    const std::vector<TCase> cases = {
        {"/dev/zero", "cannot read '/dev/zero': it is a character device, not a regular file"},
        {"pipe", "cannot read 'pipe': it is a FIFO, not a regular file"},
        {".", "cannot read '.': it is a folder, not a regular file"},
        {"huge.json", "cannot read 'huge.json': it has 268435457 bytes; project files are read up to 256 MiB"},
        {"missing.json", "cannot read 'missing.json': No such file or directory"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.strPath);
        EXPECT_TRUE(FailedWith(RunOnSample({"import", c.strPath}), 1, c.szMessage));
        // The CSV import has to refuse the same inputs with the same words as the project import.
        EXPECT_TRUE(FailedWith(RunOnSample({"import", "--csv", c.strPath}), 1, c.szMessage));
        // The database does not exist yet here, so the input has to be refused before fresh.db is
        // created.
        EXPECT_TRUE(FailedWith(Run({"--db", "fresh.db", "import", c.strPath}), 1, c.szMessage));
        EXPECT_FALSE(Exists("fresh.db"));
    }
    EXPECT_EQ(ReadFile("sample.db"), strSampleBytes);
}

} // namespace
