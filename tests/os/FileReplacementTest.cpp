#include <gtest/gtest.h>

#include <string>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "CommandFixture.h"
#include "FileReplacement.h"

namespace {

using Names = std::set<std::string>;

const std::string kOld = "the old content, whole\n";
const std::string kNew = std::string(5000, 'n') + "\n";

class FileReplacementTest : public CommandFixture {};

// The new content replaces the old exactly, whether the old was longer,
// shorter or as long, and nothing else is left in the folder.  Catches the
// tail of a longer file left behind, and temporary files left over.
TEST_F(FileReplacementTest, NewContentExactly)
{
    for (const std::string& old : {std::string(9000, 'x'), std::string("ab"), std::string(kNew.size(), 'o')}) {
        WriteWholeFile("out.txt", old);
        std::string failure = "untouched";
        ASSERT_TRUE(ReplaceFileText("out.txt", kNew, &failure)) << failure;
        EXPECT_EQ(ReadWholeFile("out.txt"), kNew) << old.size();
        EXPECT_EQ(failure, "untouched");
        EXPECT_EQ(Files(), Names{"out.txt"});
    }
}

struct Failure {
    const char* name;
    rlim_t diskSpace;     // 0: as much as there is
    const char* path;     // the file replaced; "folder" is made a folder first
    const char* reason;
};

void PrintTo(const Failure& row, std::ostream* os)
{
    *os << row.name;
}

class FileReplacementFailure : public CommandFixture, public testing::WithParamInterface<Failure> {};

// A replacement that fails, part way through the writing or before it,
// says so with the system's reason and leaves the old file as it was and no
// temporary file.  Catches a failure told as success, a file cut short.
TEST_P(FileReplacementFailure, LeavesTheOldFile)
{
    const Failure& row = GetParam();
    WriteWholeFile("out.txt", kOld);
    if (std::string(row.path) == "folder")
        fs::create_directory("folder");
    std::string failure;
    if (row.diskSpace > 0) {
        const FileSizeLimit full(row.diskSpace);
        EXPECT_FALSE(ReplaceFileText(row.path, kNew, &failure));
    } else {
        EXPECT_FALSE(ReplaceFileText(row.path, kNew, &failure));
    }
    EXPECT_EQ(failure, row.reason);
    EXPECT_EQ(ReadWholeFile("out.txt"), kOld);
    Names expected{"out.txt"};
    if (std::string(row.path) == "folder")
        expected.insert("folder");
    EXPECT_EQ(Files(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Os, FileReplacementFailure,
    testing::Values(Failure{"write_cut_by_a_full_disk", 1000, "out.txt", "File too large"},
                    Failure{"folder_in_its_place", 0, "folder", "Is a directory"},
                    Failure{"folder_that_is_not_there", 0, "nowhere/out.txt", "No such file or directory"}),
    [](const auto& row) { return std::string(row.param.name); });

// A writer killed part way leaves the old file whole (and, unavoidably, its
// hidden temporary file).  Catches a file written in place, which a kill
// leaves cut short.
TEST_F(FileReplacementTest, WriterKilledPartWayLeavesTheOldFile)
{
    WriteWholeFile("out.txt", kOld);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FileReplacement file;
        if (file.Open("out.txt") && file.Write(kNew.substr(0, 100)))
            std::fflush(file.Stream());
        ::_exit(0);  // as a kill would end it: no destructor runs
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(ReadWholeFile("out.txt"), kOld);
}

// Dropped before it is committed (a form that refuses a field), nothing
// changes.  Catches an emptied file or a temporary one left over.
TEST_F(FileReplacementTest, AbandonedLeavesTheOldFile)
{
    WriteWholeFile("out.txt", kOld);
    {
        FileReplacement file;
        ASSERT_TRUE(file.Open("out.txt"));
        ASSERT_TRUE(file.Write(kNew));
    }
    EXPECT_EQ(ReadWholeFile("out.txt"), kOld);
    EXPECT_EQ(Files(), Names{"out.txt"});
}

// The new file keeps the old one's permissions.  Catches a report a user
// had made private becoming readable by all.
TEST_F(FileReplacementTest, KeepsThePermissions)
{
    WriteWholeFile("out.txt", kOld);
    fs::permissions("out.txt", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(ReplaceFileText("out.txt", kNew));
    EXPECT_EQ(fs::status("out.txt").permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A symbolic link stays one: the file it names gets the new content.
// Catches the link replaced by a file, its target left stale.
TEST_F(FileReplacementTest, FollowsASymbolicLink)
{
    fs::create_directory("elsewhere");
    WriteWholeFile("elsewhere/out.txt", kOld);
    fs::create_symlink("elsewhere/out.txt", "link.txt");
    ASSERT_TRUE(ReplaceFileText("link.txt", kNew));
    EXPECT_TRUE(fs::is_symlink("link.txt"));
    EXPECT_EQ(ReadWholeFile("elsewhere/out.txt"), kNew);
    EXPECT_EQ(Files(), (Names{"elsewhere", "link.txt"}));
}

// A file that is not a regular one (a pipe here; /dev/null as a results
// file) is written in place, not renamed over.  Catches a device replaced
// by a regular file.
TEST_F(FileReplacementTest, WritesAPipeInPlace)
{
    ASSERT_EQ(::mkfifo("pipe", 0600), 0);
    std::string received;
    std::thread reader([&] { received = ReadWholeFile("pipe"); });
    const bool written = ReplaceFileText("pipe", kNew);
    reader.join();
    EXPECT_TRUE(written);
    EXPECT_EQ(received, kNew);
    EXPECT_TRUE(fs::is_fifo("pipe"));
}

}  // namespace
