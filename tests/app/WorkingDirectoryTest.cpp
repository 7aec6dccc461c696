#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "WorkingDirectory.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::size_t CountEntries(const fs::path& folder)
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// A folder no one can write in, root included (whom permission bits do not
// stop): the proc file system takes no new files.
fs::path ReadOnlyFolder()
{
    return "/proc";
}

// A home folder, an installed data folder and the user's case folder under
// one fresh temporary directory.
class WorkingDirectoryTest : public testing::Test {
protected:
    void SetUp() override
    {
        fs::remove_all(m_root);
        fs::create_directories(m_home);
        fs::create_directories(m_installed);
        std::ofstream(m_installed / "kalcoded.daf") << "installed database\n";
        std::ofstream(m_installed / "jannaf.daf") << "installed thermo\n";
        std::ofstream(m_installed / "transport.daf") << "installed transport\n";
    }
    void TearDown() override { fs::remove_all(m_root); }

    fs::path Choose(const fs::path& start) const { return ChooseWorkingDirectory(start, m_home, m_installed, m_cases); }

    fs::path m_root = fs::temp_directory_path() / ("wtharsel-workdir-" + std::to_string(::getpid()) + "-" +
                                                   testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path m_home = m_root / "home";
    fs::path m_installed = m_root / "usr/share/wtharsel";
    fs::path m_cases = m_root / "home/.local/share/wtharsel/cases";
};

// Started from the menu in the home folder, the application works in its own
// case folder with the data files it needs, and leaves the home folder bare.
// Catches decks and reports strewn into the home folder.
TEST_F(WorkingDirectoryTest, HomeFolderLeadsToTheCaseFolderMadeOnFirstStart)
{
    EXPECT_EQ(Choose(m_home), m_cases);
    EXPECT_EQ(Read(m_cases / "kalcoded.daf"), "installed database\n");
    EXPECT_EQ(Read(m_cases / "jannaf.daf"), "installed thermo\n");
    EXPECT_EQ(Read(m_cases / "transport.daf"), "installed transport\n");
    EXPECT_EQ(CountEntries(m_home), 1u) << "only .local";
}

// The home folder reached by another path (a symbolic link, "home/.") is
// the home folder all the same.  Catches a path compared as text.
TEST_F(WorkingDirectoryTest, HomeFolderByAnotherPath)
{
    fs::create_directory_symlink(m_home, m_root / "link-to-home");
    EXPECT_EQ(Choose(m_root / "link-to-home"), m_cases);
    EXPECT_EQ(Choose(m_home / "."), m_cases);
}

// A case folder made before the transport data were installed gets them at
// the next start, beside the thermochemical data where the engine looks, and
// keeps the rest.  Catches a user's folder left without transport
// properties for good.
TEST_F(WorkingDirectoryTest, LaterStartAddsADataFileTheFolderLacks)
{
    fs::create_directories(m_cases);
    std::ofstream(m_cases / "kalcoded.daf") << "older database\n";
    std::ofstream(m_cases / "jannaf.daf") << "older thermo\n";
    EXPECT_EQ(Choose(m_home), m_cases);
    EXPECT_EQ(Read(m_cases / "transport.daf"), "installed transport\n");
    EXPECT_EQ(Read(m_cases / "jannaf.daf"), "older thermo\n");
}

// A database the user extended in the case folder survives the next start.
// Catches the installed copy written over the user's own.
TEST_F(WorkingDirectoryTest, LaterStartKeepsTheUsersOwnDatabase)
{
    Choose(m_home);
    std::ofstream(m_cases / "kalcoded.daf", std::ios::app) << "my own ingredient\n";
    EXPECT_EQ(Choose(m_home), m_cases);
    EXPECT_EQ(Read(m_cases / "kalcoded.daf"), "installed database\nmy own ingredient\n");
}

// A newer installed database (lines appended, as releases do) replaces a
// copy the user left as it was copied, and the analyst's own ingredients
// beside it are not touched.  Catches a case folder that never gets the
// shipped database's new lines, and an upgrade that loses own ingredients.
TEST_F(WorkingDirectoryTest, LaterStartBringsAnUntouchedCopyUpToDate)
{
    Choose(m_home);
    std::ofstream(m_cases / "ingredients.daf") << "my own ingredient\n";
    std::ofstream(m_installed / "kalcoded.daf", std::ios::app) << "a newer line\n";
    EXPECT_EQ(Choose(m_home), m_cases);
    EXPECT_EQ(Read(m_cases / "kalcoded.daf"), "installed database\na newer line\n");
    EXPECT_EQ(Read(m_cases / "ingredients.daf"), "my own ingredient\n");
    EXPECT_EQ(Read(m_cases / "jannaf.daf"), "installed thermo\n");
    EXPECT_FALSE(fs::exists(m_cases / "kalcoded.daf.new"));
    // Changed by the user afterwards, it is kept through the next release.
    std::ofstream(m_cases / "kalcoded.daf", std::ios::app) << "edited by hand\n";
    std::ofstream(m_installed / "kalcoded.daf", std::ios::app) << "a third release\n";
    Choose(m_home);
    EXPECT_EQ(Read(m_cases / "kalcoded.daf"), "installed database\na newer line\nedited by hand\n");
}

// A folder of an earlier version (no record of what was copied) takes a
// newer database that only appends to its copy, and keeps one it does not
// begin.  Catches such folders stuck at their first database.
TEST_F(WorkingDirectoryTest, FolderWithoutRecordTakesAnAppendedDatabase)
{
    fs::create_directories(m_cases);
    std::ofstream(m_cases / "kalcoded.daf") << "installed";
    std::ofstream(m_cases / "jannaf.daf") << "my thermo\n";
    Choose(m_home);
    EXPECT_EQ(Read(m_cases / "kalcoded.daf"), "installed database\n");
    EXPECT_EQ(Read(m_cases / "jannaf.daf"), "my thermo\n");
}

struct OtherFolder {
    const char* name;
    bool database;     // the folder holds kalcoded.daf
    bool savedCase;    // and a saved case
};

class StartedElsewhere : public WorkingDirectoryTest, public testing::WithParamInterface<OtherFolder> {};

// Started anywhere else that can be written, the application works there,
// whatever the folder holds, and copies nothing into it nor makes the case
// folder.  Catches a user's folder of saved cases left for the case folder
// without a word, and data files copied unasked.
TEST_P(StartedElsewhere, WorksThereAndCopiesNothing)
{
    const fs::path start = m_root / "projects" / "motor";
    fs::create_directories(start);
    if (GetParam().database)
        std::ofstream(start / "kalcoded.daf") << "work database\n";
    if (GetParam().savedCase)
        std::ofstream(start / "demo.inp") << "demo    .out\n";
    const std::size_t before = CountEntries(start);
    EXPECT_EQ(Choose(start), start);
    EXPECT_EQ(CountEntries(start), before);
    EXPECT_FALSE(fs::exists(m_cases));
}

INSTANTIATE_TEST_SUITE_P(Folders, StartedElsewhere, testing::Values(
    OtherFolder{"empty_folder", false, false},
    OtherFolder{"folder_of_saved_cases", false, true},
    OtherFolder{"prepared_working_directory", true, true}),
    [](const testing::TestParamInfo<OtherFolder>& row) { return std::string(row.param.name); });

// Started in a folder that cannot be written (a read-only mount, say), the
// application works in the case folder, where Run can write its deck.
// Catches every Run failing with "Error opening input.dat".
TEST_F(WorkingDirectoryTest, ReadOnlyFolderLeadsToTheCaseFolder)
{
    ASSERT_FALSE(CanWriteIn(ReadOnlyFolder()));
    EXPECT_EQ(Choose(ReadOnlyFolder()), m_cases);
    EXPECT_EQ(Read(m_cases / "jannaf.daf"), "installed thermo\n");
}

// Whether a folder can be written is tried, and the try leaves nothing.
TEST_F(WorkingDirectoryTest, CanWriteInLeavesNothing)
{
    EXPECT_TRUE(CanWriteIn(m_home));
    EXPECT_EQ(CountEntries(m_home), 0u);
    EXPECT_FALSE(CanWriteIn(m_root / "no-such-folder"));
}

// When the case folder cannot be made (a file stands in its way) the start
// directory is all there is.  Catches a crash or a half-made folder used.
TEST_F(WorkingDirectoryTest, CaseFolderThatCannotBeMadeLeavesTheStart)
{
    fs::create_directories(m_cases.parent_path());
    std::ofstream(m_cases) << "a file, not a folder\n";
    EXPECT_EQ(Choose(m_home), m_home);
}

struct FolderCase {
    const char* name;
    const char* dataHome;  // XDG_DATA_HOME, or nullptr for unset
    const char* expected;
};

class UserCaseFolderTest : public testing::TestWithParam<FolderCase> {};

// The case folder follows XDG_DATA_HOME when it is an absolute path, as the
// XDG base directories say, and ~/.local/share otherwise.
TEST_P(UserCaseFolderTest, FollowsXdgDataHome)
{
    const FolderCase& row = GetParam();
    ::setenv("HOME", "/home/ann", 1);
    if (row.dataHome)
        ::setenv("XDG_DATA_HOME", row.dataHome, 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(UserCaseFolder(), fs::path(row.expected));
}

INSTANTIATE_TEST_SUITE_P(Environment, UserCaseFolderTest, testing::Values(
    FolderCase{"unset", nullptr, "/home/ann/.local/share/wtharsel/cases"},
    FolderCase{"absolute", "/data/ann", "/data/ann/wtharsel/cases"},
    FolderCase{"relative_ignored", "data", "/home/ann/.local/share/wtharsel/cases"},
    FolderCase{"empty_ignored", "", "/home/ann/.local/share/wtharsel/cases"}),
    [](const testing::TestParamInfo<FolderCase>& row) { return std::string(row.param.name); });

}  // namespace
