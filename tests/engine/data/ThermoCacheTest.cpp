#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <time.h>

#include "ShippedData.h"
#include "ThermoCache.h"
#include "ThermoData.h"

namespace {

namespace fs = std::filesystem;

void Write(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Environment variables set for one test, put back as they were after it.
class Environment {
public:
    ~Environment()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
    }
    void Set(const std::string& name, const std::optional<std::string>& value)
    {
        const char* old = std::getenv(name.c_str());
        m_saved.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

class CompiledCopyTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A folder of each test's own: ctest runs them side by side.
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        m_dir = fs::path(testing::TempDir()) / ("tharsel-compiled-copy-" + std::string(info->name()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_path = (m_dir / "data" / "jannaf.daf").string();
        fs::create_directories(m_dir / "data");
        fs::copy_file(DataPath("jannaf.daf"), m_path);
        // The cache of the test's own, as a user's XDG_CACHE_HOME.
        m_cache = m_dir / "cache";
        m_environment.Set("XDG_CACHE_HOME", m_cache.string());
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // The copy of the file's text as it stands, and the file's note.
    std::string CopyPath() const { return CompiledCopyPath(ReadTextFile(m_path)); }
    std::string NotePath() const { return IdentityNotePath(m_path); }

    ThermoReading Read(const std::vector<std::string>* elements = nullptr) const
    {
        return ReadThermoDataCompiled(m_path, ReadTextFile(m_path), elements);
    }

    // Changes the first coefficient of AL from 5006.6 to 6006.6: the text
    // keeps its size, and its modification time is put back.
    void EditKeepingSizeAndTime() const
    {
        std::string text = ReadTextFile(m_path);
        const std::string before = " 5.006608890D+03";
        const std::size_t at = text.find(before);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, before.size(), " 6.006608890D+03");
        const fs::file_time_type time = fs::last_write_time(m_path);
        Write(m_path, text);
        fs::last_write_time(m_path, time);
    }

    fs::path m_dir;
    fs::path m_cache;
    std::string m_path;
    Environment m_environment;
};

void ExpectSameSpecies(const std::vector<Species>& a, const std::vector<Species>& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k) {
        EXPECT_EQ(a[k].name, b[k].name);
        EXPECT_EQ(a[k].condensed, b[k].condensed);
        EXPECT_EQ(a[k].molarMass, b[k].molarMass);
        EXPECT_EQ(a[k].elementMask, b[k].elementMask) << a[k].name;
        ASSERT_EQ(a[k].formula.size(), b[k].formula.size());
        for (std::size_t t = 0; t < a[k].formula.size(); ++t) {
            EXPECT_EQ(a[k].formula[t].element, b[k].formula[t].element);
            EXPECT_EQ(a[k].formula[t].count, b[k].formula[t].count);
        }
        ASSERT_EQ(a[k].intervals.size(), b[k].intervals.size()) << a[k].name;
        for (std::size_t i = 0; i < a[k].intervals.size(); ++i) {
            EXPECT_EQ(a[k].intervals[i].low, b[k].intervals[i].low);
            for (int c = 0; c < 7; ++c)
                EXPECT_EQ(a[k].intervals[i].a[c], b[k].intervals[i].a[c]) << a[k].name;
            EXPECT_EQ(a[k].intervals[i].b[1], b[k].intervals[i].b[1]) << a[k].name;
        }
    }
}

// Read through the copy, the species are those of the text, bit for bit,
// with and without a list of elements, for lists of many elements and of
// few, in any order, with symbols the file does not use.  Catches a copy
// that loses or rounds anything, or filters other than the text reader.
TEST_F(CompiledCopyTest, GivesWhatTheTextGives)
{
    const std::vector<std::string> elements{"E", "C", "H", "O", "N", "CL", "AL"};
    const ThermoReading first = Read(&elements);  // makes the copy
    ASSERT_TRUE(fs::exists(CopyPath()));
    const ThermoReading all = Read();
    ASSERT_TRUE(all.ok());
    ExpectSameSpecies(all.species, ShippedSpecies());
    const std::string text = ReadTextFile(m_path);
    const std::vector<std::vector<std::string>> lists{
        elements, {"AL", "CL", "N", "O", "H", "C", "E"}, {"H", "O"}, {"C"}, {"AL", "O", "E"},
        {"K", "N", "O", "C", "H"}, {"MG", "ZR", "PT", "O"}, {"XE"}, {}};
    for (const std::vector<std::string>& list : lists) {
        SCOPED_TRACE(testing::PrintToString(list));
        const ThermoReading filtered = Read(&list);
        const ThermoReading fromText = ReadThermoData(text, &list);
        EXPECT_EQ(filtered.ok(), fromText.ok());
        ExpectSameSpecies(filtered.species, fromText.species);
    }
    ExpectSameSpecies(first.species, Read(&elements).species);
}

// An edit of the text is seen even when it keeps the size and the
// modification time (the hash), and a damaged copy is made anew.  Catches a
// stale copy serving old coefficients.
TEST_F(CompiledCopyTest, RebuiltWhenTheTextChanges)
{
    ASSERT_TRUE(Read().ok());
    const std::string before = CopyPath();
    ASSERT_NO_FATAL_FAILURE(EditKeepingSizeAndTime());
    const ThermoReading edited = Read();
    ASSERT_TRUE(edited.ok());
    EXPECT_NE(CopyPath(), before);
    EXPECT_TRUE(fs::exists(CopyPath()));
    const auto aluminium = std::find_if(edited.species.begin(), edited.species.end(),
                                        [](const Species& s) { return s.name == "AL"; });
    ASSERT_NE(aluminium, edited.species.end());
    EXPECT_EQ(aluminium->intervals[0].a[0], 6006.60889);

    fs::resize_file(CopyPath(), 100);
    const ThermoReading damaged = Read();
    ASSERT_TRUE(damaged.ok());
    ExpectSameSpecies(damaged.species, edited.species);
    EXPECT_GT(fs::file_size(CopyPath()), 100u);
}

// The magic, the layout and the text's size and hash (28 bytes), then the
// checksum of the species that follow it.
constexpr std::size_t kChecksumAt = 28;
constexpr std::size_t kSpeciesAt = kChecksumAt + 8;

// Makes a changed copy's checksum match its species again, so that what is
// refused is refused for the change itself.
void MatchChecksum(std::string& copy)
{
    const std::uint64_t checksum = CompiledCopyChecksum(std::string_view(copy).substr(kSpeciesAt));
    copy.replace(kChecksumAt, 8, reinterpret_cast<const char*>(&checksum), 8);
}

// A copy whose count of species is damaged to four thousand million, its
// checksum made to match, is refused and made anew, as any damaged copy.
// Catches room reserved for the count as it stands: 400 GB, and the engine
// ended by the failure.
TEST_F(CompiledCopyTest, DamagedCountRefused)
{
    ASSERT_TRUE(Read().ok());
    std::string copy = ReadTextFile(CopyPath());
    // The element table, then the count.
    std::size_t at = kSpeciesAt;
    ASSERT_LT(at, copy.size());
    const std::size_t symbols = static_cast<unsigned char>(copy[at++]);
    for (std::size_t k = 0; k < symbols; ++k)
        at += 1 + static_cast<unsigned char>(copy[at]);
    ASSERT_LE(at + 4, copy.size());
    copy.replace(at, 4, "\xff\xff\xff\xff");
    MatchChecksum(copy);
    Write(CopyPath(), copy);
    const ThermoReading again = Read();
    ASSERT_TRUE(again.ok());
    ExpectSameSpecies(again.species, ShippedSpecies());
}

// Past the time by which a data file's last change has settled (50 ms on
// this file system, which keeps fractions of a second): only then is its
// note made.
void WaitTillSettled()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
}

// How long ago the file's status last changed, by the clock that stamps
// it, in nanoseconds.
std::int64_t SinceStatusChange(const std::string& path)
{
    struct stat status {};
    struct timespec now {};
    if (::stat(path.c_str(), &status) != 0 || ::clock_gettime(CLOCK_REALTIME, &now) != 0)
        return -1;
    return (now.tv_sec - status.st_ctim.tv_sec) * 1'000'000'000LL + (now.tv_nsec - status.st_ctim.tv_nsec);
}

// A copy made by another version of the engine (an older layout) or with
// another table of elements is never read, through its note or through the
// hash, but made anew.  Each damaged copy also carries a changed
// coefficient of AL, so that reading it would show, and a checksum made to
// match.  Catches a copy read
// whose records or element masks mean something else to this engine.
struct ForeignCopy {
    const char* name;
    std::size_t at;       // the byte changed: of the version in the magic, or
    char to;              // of the first symbol of the element table (after
};                        // the header, the checksum and the table's size)

std::ostream& operator<<(std::ostream& out, const ForeignCopy& c) { return out << c.name; }

class CompiledCopyForeign : public CompiledCopyTest, public testing::WithParamInterface<ForeignCopy> {};

TEST_P(CompiledCopyForeign, MadeAnewNeverRead)
{
    WaitTillSettled();
    ASSERT_TRUE(Read().ok());  // makes the copy and the note
    ASSERT_TRUE(fs::is_symlink(NotePath()));
    const std::string made = ReadTextFile(CopyPath());
    std::string foreign = made;
    ASSERT_LT(GetParam().at, foreign.size());
    foreign[GetParam().at] = GetParam().to;
    const double before = 5006.60889, after = 6006.60889;
    const std::string pattern(reinterpret_cast<const char*>(&before), sizeof before);
    const std::size_t coefficient = foreign.find(pattern);
    ASSERT_NE(coefficient, std::string::npos);
    foreign.replace(coefficient, sizeof after, reinterpret_cast<const char*>(&after), sizeof after);
    MatchChecksum(foreign);
    Write(CopyPath(), foreign);
    EXPECT_FALSE(ReadThermoDataByIdentity(m_path).has_value());
    const ThermoReading again = Read();
    ASSERT_TRUE(again.ok());
    ExpectSameSpecies(again.species, ShippedSpecies());
    EXPECT_EQ(ReadTextFile(CopyPath()), made);
}

INSTANTIATE_TEST_SUITE_P(Copies, CompiledCopyForeign, testing::Values(
    ForeignCopy{"previous_version", 7, '6'},
    ForeignCopy{"another_element_table", kSpeciesAt + 1 + 1, 'X'}),
    [](const testing::TestParamInfo<ForeignCopy>& row) { return std::string(row.param.name); });

// One bit flipped in the species of the copy (near their start, in the
// middle, near the end), its note in place, is seen by the checksum: the
// species are read from the text and the copy made anew.  Catches a damaged
// copy computed as other figures with status 0 (Tc 3403.67 K for 3402.45 K).
TEST_F(CompiledCopyTest, FlippedBitIsRebuilt)
{
    const std::vector<std::string> elements{"E", "C", "H", "O", "N", "CL", "AL"};
    WaitTillSettled();
    ASSERT_TRUE(Read(&elements).ok());  // makes the copy and the note
    ASSERT_TRUE(fs::is_symlink(NotePath()));
    const std::string good = ReadTextFile(CopyPath());
    const std::vector<Species> expected = ReadThermoData(ReadTextFile(m_path), &elements).species;
    for (const std::size_t at : {kSpeciesAt + 1, kSpeciesAt + 200, good.size() / 2, good.size() - 3}) {
        SCOPED_TRACE(at);
        std::string copy = good;
        copy[at] = static_cast<char>(copy[at] ^ 0x10);
        Write(CopyPath(), copy);
        EXPECT_FALSE(ReadThermoDataByIdentity(m_path, &elements).has_value());
        const ThermoReading again = Read(&elements);
        ASSERT_TRUE(again.ok());
        ExpectSameSpecies(again.species, expected);
        EXPECT_EQ(ReadTextFile(CopyPath()), good);
    }
}

// A note made well after the text last changed leads to the copy on the
// file's identity alone, which gives what the text gives; an edit that
// keeps the size and restores the modification time still changes the
// file's status time, so the note is not found and the hash sees the edit.
// Catches a stale copy served because the text was not read.
TEST_F(CompiledCopyTest, TrustedOnIdentityOnlyWhileTheFileIsTheSame)
{
    const std::vector<std::string> elements{"E", "C", "H", "O", "N", "CL", "AL"};
    WaitTillSettled();
    ASSERT_TRUE(Read(&elements).ok());  // makes the copy and the note
    const std::optional<ThermoReading> quick = ReadThermoDataByIdentity(m_path, &elements);
    ASSERT_TRUE(quick.has_value());
    ASSERT_TRUE(quick->ok());
    ExpectSameSpecies(quick->species, ReadThermoData(ReadTextFile(m_path), &elements).species);

    ASSERT_NO_FATAL_FAILURE(EditKeepingSizeAndTime());
    EXPECT_FALSE(ReadThermoDataByIdentity(m_path, &elements).has_value());
    const ThermoReading edited = Read(&elements);
    ASSERT_TRUE(edited.ok());
    const auto aluminium = std::find_if(edited.species.begin(), edited.species.end(),
                                        [](const Species& s) { return s.name == "AL"; });
    ASSERT_NE(aluminium, edited.species.end());
    EXPECT_EQ(aluminium->intervals[0].a[0], 6006.60889);
}

// A file just changed gets no note (two edits within one tick of the file
// system's clock look alike) until a read through the hash after the change
// has settled makes one.  Catches a note made too early, or never.
TEST_F(CompiledCopyTest, NoNoteUntilTheFileHasSettled)
{
    ASSERT_TRUE(Read().ok());  // makes the copy, the file just written
    // A read slower than the settling time itself (a sanitizer's build) has
    // let the change settle: then there is nothing to judge here.
    const std::int64_t since = SinceStatusChange(m_path);
    ASSERT_GE(since, 0);
    if (since >= 50'000'000)
        GTEST_SKIP() << "the first read took " << since / 1'000'000 << " ms, past the 50 ms the change takes to settle";
    EXPECT_FALSE(fs::is_symlink(NotePath()));
    EXPECT_FALSE(ReadThermoDataByIdentity(m_path).has_value());
    WaitTillSettled();
    const ThermoReading confirmed = Read();
    ASSERT_TRUE(confirmed.ok());
    const std::optional<ThermoReading> quick = ReadThermoDataByIdentity(m_path);
    ASSERT_TRUE(quick.has_value());
    ExpectSameSpecies(quick->species, confirmed.species);
}

// A fault in a species the case does not use is not told through the copy
// either: the copy is not made, and the case reads as without it.
TEST_F(CompiledCopyTest, FaultOutsideTheCaseAsWithoutCopy)
{
    std::string text = ReadTextFile(m_path);
    const std::size_t at = text.find("-5.040682320D+08");  // a coefficient of AL
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 16, "-5.04068232XD+08");
    Write(m_path, text);
    const std::vector<std::string> withoutAluminium{"E", "C", "H", "O", "N"};
    const ThermoReading reading = Read(&withoutAluminium);
    EXPECT_TRUE(reading.ok());
    const std::vector<std::string> withAluminium{"E", "AL", "O"};
    const ThermoReading refused = Read(&withAluminium);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.problem->line, ReadThermoData(text, &withAluminium).problem->line);
}

// The cache lies under $XDG_CACHE_HOME/wtharsel, or ~/.cache/wtharsel
// where that is unset or relative (as the XDG base directories say), and
// nothing is written beside the data.  Catches a copy kept beside the data
// file, and a relative XDG_CACHE_HOME taken from the working directory.
TEST_F(CompiledCopyTest, KeptInTheUsersCacheNeverBesideTheData)
{
    const fs::path home = m_dir / "home";
    struct Row {
        const char* name;
        std::optional<std::string> cacheHome;
        fs::path expected;
    };
    const std::vector<Row> rows = {
        {"XDG_CACHE_HOME set", m_cache.string(), m_cache / "wtharsel"},
        {"XDG_CACHE_HOME unset", std::nullopt, home / ".cache" / "wtharsel"},
        {"XDG_CACHE_HOME relative", std::string("relative/cache"), home / ".cache" / "wtharsel"},
    };
    m_environment.Set("HOME", home.string());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_environment.Set("XDG_CACHE_HOME", row.cacheHome);
        EXPECT_EQ(fs::path(ThermoCacheDirectory()), row.expected);
        WaitTillSettled();
        ASSERT_TRUE(Read().ok());
        EXPECT_TRUE(fs::exists(CopyPath()));
        EXPECT_EQ(fs::path(CopyPath()).parent_path(), row.expected);
        EXPECT_TRUE(fs::is_symlink(NotePath()));
        EXPECT_EQ(fs::path(NotePath()).parent_path(), row.expected);
        EXPECT_TRUE(ReadThermoDataByIdentity(m_path).has_value());
        std::size_t files = 0;
        for ([[maybe_unused]] const fs::directory_entry& entry : fs::directory_iterator(m_dir / "data"))
            ++files;
        EXPECT_EQ(files, 1u) << "only jannaf.daf in the data's folder";
    }
    EXPECT_FALSE(fs::exists(m_dir / "data" / "relative"));
}

// Where the cache cannot be made or written (its place is a file, or there
// is no home), the data are read from the text as without a cache, and
// nothing is kept.  Catches a failure made of a cache the user cannot keep.
TEST_F(CompiledCopyTest, NotKeptWhereTheCacheCannotBeWritten)
{
    Write(m_dir / "a-file", "not a folder");
    const std::vector<std::string> elements{"E", "C", "H", "O", "N", "CL", "AL"};
    const ThermoReading fromText = ReadThermoData(ReadTextFile(m_path), &elements);
    for (const std::optional<std::string>& cacheHome : {std::optional<std::string>((m_dir / "a-file").string()),
                                                         std::optional<std::string>()}) {
        SCOPED_TRACE(cacheHome.value_or("no XDG_CACHE_HOME, no HOME"));
        m_environment.Set("XDG_CACHE_HOME", cacheHome);
        if (!cacheHome)
            m_environment.Set("HOME", std::nullopt);
        const ThermoReading reading = Read(&elements);
        ASSERT_TRUE(reading.ok());
        ExpectSameSpecies(reading.species, fromText.species);
        EXPECT_FALSE(ReadThermoDataByIdentity(m_path, &elements).has_value());
    }
    EXPECT_TRUE(fs::is_regular_file(m_dir / "a-file"));
}

// A copy of another format (an older program's), or one made from other
// data placed under this text's name, is never read: the text's own species
// come back, and the copy is made anew.  Catches a cache trusted on its name.
TEST_F(CompiledCopyTest, OtherFormatOrOtherDataNeverRead)
{
    ASSERT_TRUE(Read().ok());
    const std::string copyPath = CopyPath();
    std::string copy = ReadTextFile(copyPath);
    ASSERT_EQ(copy.substr(0, 8), "THRSLC07");
    copy[7] = '6';
    Write(copyPath, copy);
    ExpectSameSpecies(Read().species, ShippedSpecies());
    EXPECT_EQ(ReadTextFile(copyPath).substr(0, 8), "THRSLC07");

    // The copy of the shipped text under the name of an edited text's copy.
    const std::string shippedCopy = ReadTextFile(copyPath);
    ASSERT_NO_FATAL_FAILURE(EditKeepingSizeAndTime());
    Write(CopyPath(), shippedCopy);
    const ThermoReading edited = Read();
    ASSERT_TRUE(edited.ok());
    ExpectSameSpecies(edited.species, ReadThermoData(ReadTextFile(m_path)).species);
}

// A data file edited again and again leaves a copy per edit; only the eight
// last written stay, and one note, of the file as it is.  Catches a cache
// that grows without end.
TEST_F(CompiledCopyTest, OnlyTheRecentCopiesStay)
{
    std::string text = ReadTextFile(m_path);
    const std::size_t at = text.find(" 5.006608890D+03");
    ASSERT_NE(at, std::string::npos);
    for (int edit = 10; edit < 21; ++edit) {
        text.replace(at, 16, " 5.0066088" + std::to_string(edit) + "D+03");
        Write(m_path, text);
        WaitTillSettled();  // so that each edit's read makes a note
        ASSERT_TRUE(Read().ok());
    }
    std::size_t copies = 0, notes = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(m_cache / "wtharsel")) {
        copies += entry.path().extension() == ".bin" ? 1 : 0;
        notes += entry.path().extension() == ".id" ? 1 : 0;
    }
    EXPECT_EQ(copies, 8u);
    EXPECT_EQ(notes, 1u);
    EXPECT_TRUE(fs::exists(CopyPath())) << "the last one stays";
    EXPECT_TRUE(fs::is_symlink(NotePath()));
}

}  // namespace
