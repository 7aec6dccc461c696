// The batch of decks, the in-process engine library and the compiled copy
// of the thermochemical data, each against the program run on one deck.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>

#include "CaseRecord.h"
#include "Engine.h"
#include "EngineApi.h"
#include "FileText.h"
#include "InputDeck.h"
#include "Report.h"
#include "ResultsCsv.h"
#include "RunTable.h"
#include "ShippedData.h"
#include "ThermoCache.h"

namespace {

namespace fs = std::filesystem;

struct DeckCase {
    const char* name;              // the case name on the deck's first line
    std::vector<int> ids;
    std::vector<std::vector<double>> runs;  // chamber psia, exit psia, masses
    const char* options;           // line 7 of the deck
};

// One run of three components, a series with a failing run, ions with the
// design table, and pressures in atmospheres.
const std::vector<DeckCase> kDecks = {
    {"alal", {41, 42, 1}, {{1000.0, 14.696, 68, 14, 18}}, "00000000"},
    {"series", {41, 42, 1}, {{500.0, 14.696, 70, 14, 16}, {1000.0, 14.696, 0, 0, 0}, {2000.0, 5.0, 66, 14, 20}},
     "00000000"},
    {"ions", {20, 11}, {{1000.0, 14.696, 65, 35}}, "01100000"},
    {"atm", {25, 46}, {{68.0, 1.0, 70, 30}}, "00010000"},
};

std::string DeckText(const DeckCase& c)
{
    CaseRecord record;
    record.m_caseFile = c.name;
    record.m_caseTitle = std::string("batch ") + c.name;
    record.m_componentCount = static_cast<int>(c.ids.size());
    record.m_initialTemperature = 298.15;
    RunTable table;
    for (std::size_t k = 0; k < c.ids.size(); ++k)
        record.m_ingredientId[k] = c.ids[k];
    CopyCaseToRunTable(record, table);
    table.runCount = static_cast<int>(c.runs.size());
    for (std::size_t r = 0; r < c.runs.size(); ++r) {
        table.chamberPressure[r] = c.runs[r][0];
        table.exhaustPressure[r] = c.runs[r][1];
        for (std::size_t k = 0; k < c.ids.size(); ++k)
            table.mass[k][r] = c.runs[r][2 + k];
    }
    std::string text = FormatInputDeck(record, table);
    // Line 7 holds the options.
    std::size_t at = 0;
    for (int line = 0; line < 6; ++line)
        at = text.find('\n', at) + 1;
    text.replace(at, 8, c.options);
    return text;
}

std::string Slurp(const fs::path& path)
{
    return fs::exists(path) ? ReadTextFile(path.string()) : std::string("(missing)");
}

void Write(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string SetupText(const fs::path& dir)
{
    return "HD\n" + DataPath("kalcoded.daf") + "\n" + (dir / "notused").string() + "\n" + DataPath("jannaf.daf") +
           "\n" + (dir / "tharsel.out").string() + "\n";
}

// The errors stream of a call, as text.
class Errors {
public:
    Errors() : m_file(std::tmpfile()) {}
    ~Errors() { std::fclose(m_file); }
    std::FILE* stream() { return m_file; }
    std::string Text() { return ReadWholeStream(m_file); }

private:
    std::FILE* m_file;
};

class BatchTest : public testing::Test {
protected:
    void SetUp() override
    {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        m_dir = fs::path(testing::TempDir()) / ("tharsel-batch-" + std::string(info->name()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "decks");
        m_previous = fs::current_path();
    }

    void TearDown() override
    {
        fs::current_path(m_previous);
        fs::remove_all(m_dir);
    }

    // Runs a deck as input.dat alone in a directory of its own; returns the
    // report and the results file.
    std::pair<std::string, std::string> RunAlone(const DeckCase& c, int& status)
    {
        const fs::path dir = m_dir / ("alone-" + std::string(c.name));
        fs::create_directories(dir);
        Write(dir / "setup.kal", SetupText(dir));
        Write(dir / "input.dat", DeckText(c));
        Errors errors;
        status = RunEngine(dir.string(), errors.stream());
        return {Slurp(dir / (std::string(c.name) + ".out")), Slurp(dir / "tharsel.out")};
    }

    // Runs decks in a batch from m_dir, which holds setup.kal.
    int RunBatch(const std::vector<std::string>& decks, unsigned jobs, std::string& messages)
    {
        Write(m_dir / "setup.kal", SetupText(m_dir));
        fs::current_path(m_dir);
        Errors errors;
        const int status = RunDecks(decks, jobs, errors.stream());
        messages = errors.Text();
        fs::current_path(m_previous);
        return status;
    }

    fs::path m_dir;
    fs::path m_previous;
};

// Each deck of a batch gives the report and results it gives alone, byte for
// byte, whether on one thread or several.  Catches state shared between
// threads or between decks (a warm start carried from another deck, a
// species list of another case) and outputs written to the wrong place.
TEST_F(BatchTest, OutputsAreThoseOfEachDeckAlone)
{
    std::vector<std::string> paths;
    for (const DeckCase& c : kDecks) {
        const std::string path = "decks/" + std::string(c.name) + ".dat";
        Write(m_dir / path, DeckText(c));
        paths.push_back(path);
    }
    for (unsigned jobs : {1u, 3u}) {
        std::string messages;
        RunBatch(paths, jobs, messages);
        for (const DeckCase& c : kDecks) {
            int status = 0;
            const auto [report, results] = RunAlone(c, status);
            ASSERT_NE(report, "(missing)") << c.name;
            EXPECT_EQ(Slurp(m_dir / "decks" / (std::string(c.name) + ".out")), report) << c.name << " jobs " << jobs;
            EXPECT_EQ(Slurp(m_dir / "decks" / (std::string(c.name) + ".results.csv")), results)
                << c.name << " jobs " << jobs;
        }
    }
}

// A deck that cannot be read is told with its path, gets its failure report,
// and the status says so; the decks after it are still computed.  Catches a
// batch that stops at the first bad deck or ends with success.
TEST_F(BatchTest, BadDeckAmongGoodOnes)
{
    Write(m_dir / "decks" / "first.dat", DeckText(kDecks[0]));
    Write(m_dir / "decks" / "bad.dat", "broken  .out\nbad deck\n   11    0    1\n");
    Write(m_dir / "decks" / "last.dat", DeckText(kDecks[2]));
    std::string messages;
    const int status =
        RunBatch({"decks/first.dat", "decks/bad.dat", "decks/missing.dat", "decks/last.dat"}, 2, messages);
    EXPECT_EQ(status, kEngineNoCase);
    EXPECT_NE(messages.find("decks/bad.dat: decks/bad.dat line 3"), std::string::npos) << messages;
    EXPECT_NE(messages.find("decks/missing.dat: cannot open the input deck decks/missing.dat"), std::string::npos)
        << messages;
    EXPECT_NE(Slurp(m_dir / "decks" / "broken.out").find("line 3"), std::string::npos);
    EXPECT_EQ(Slurp(m_dir / "decks" / "bad.results.csv"), ResultsCsvHeader() + "\n");
    for (const char* name : {"alal", "ions"}) {
        int alone = 0;
        EXPECT_EQ(Slurp(m_dir / "decks" / (std::string(name) + ".out")), RunAlone(name == std::string("alal") ? kDecks[0] : kDecks[2], alone).first)
            << name;
    }
}

// The status of a batch is the worst of its decks': a failed run (1) without
// any unreadable deck.
TEST_F(BatchTest, StatusOfAFailedRun)
{
    Write(m_dir / "decks" / "good.dat", DeckText(kDecks[0]));
    Write(m_dir / "decks" / "series.dat", DeckText(kDecks[1]));
    std::string messages;
    EXPECT_EQ(RunBatch({"decks/good.dat", "decks/series.dat"}, 2, messages), kEngineSomeRunsFailed) << messages;
    EXPECT_NE(messages.find("decks/series.dat: run 2 failed"), std::string::npos) << messages;
}

TEST(BatchResultsPath, NamedAfterTheDeck)
{
    EXPECT_EQ(BatchResultsPath("decks/a.dat"), "decks/a.results.csv");
    EXPECT_EQ(BatchResultsPath("a"), "a.results.csv");
    EXPECT_EQ(BatchResultsPath("some.dir/deck"), "some.dir/deck.results.csv");
}

// A file larger than the engine reads is refused with a message, not read in
// part as if it were whole.  The file is sparse, so the test writes nothing.
TEST_F(BatchTest, OversizedDeckIsRefused)
{
    Write(m_dir / "setup.kal", SetupText(m_dir));
    Write(m_dir / "input.dat", DeckText(kDecks[0]));
    fs::resize_file(m_dir / "input.dat", static_cast<std::uintmax_t>(kLargestInputFile) + 1);
    Errors errors;
    EXPECT_EQ(RunEngine(m_dir.string(), errors.stream()), kEngineNoCase);
    EXPECT_NE(errors.Text().find("the input deck " + (m_dir / "input.dat").string() + " is larger than the engine reads"),
              std::string::npos);
    EXPECT_EQ(Slurp(m_dir / "tharsel.out"), ResultsCsvHeader() + "\n");
}

// The library computes a case as the program computes the same deck: the
// report made from its outcome is the program's report byte for byte, and
// its figures are those of the results file.  Catches the API and the
// program drifting apart (other defaults, other data, other options).
TEST_F(BatchTest, LibraryMatchesTheProgram)
{
    std::string message;
    const std::optional<EngineData> data = EngineData::Load(DataPath("kalcoded.daf"), DataPath("jannaf.daf"), message);
    ASSERT_TRUE(data) << message;
    int status = 0;
    const auto [report, results] = RunAlone(kDecks[0], status);
    ASSERT_EQ(status, kEngineAllRuns);
    const DeckReading deck = ReadInputDeck(DeckText(kDecks[0]));
    ASSERT_TRUE(deck.ok());
    // The program asks for the ingredient data's spread; the library's
    // callers ask as they need.
    const CaseOutcome outcome = data->ComputeDeck(deck.deck, true, DataSpread::Propagate);
    EXPECT_EQ(FormatReport(outcome), report);
    EXPECT_EQ(FormatResultsCsv(&outcome), results);

    CaseInput input;
    input.components = {{41, 68.0}, {42, 14.0}, {1, 18.0}};
    input.chamberPsia = 1000.0;
    input.exitPsia = 14.696;
    const CaseResult result = ComputeOneCase(*data, input);
    ASSERT_TRUE(result.ok) << result.message;
    const RunOutcome& run = outcome.runs.front();
    EXPECT_EQ(result.chamberTemperature, run.rocket.chamber.properties.temperature);
    EXPECT_EQ(result.cstar, run.rocket.shifting.cstar);
    EXPECT_EQ(result.isp, run.rocket.shifting.isp);
    EXPECT_EQ(result.ispVacuum, run.rocket.shifting.ispVacuum);
    EXPECT_EQ(result.frozenIsp, run.rocket.frozen.isp);
    EXPECT_EQ(result.density, run.propellant->density);
    EXPECT_GT(result.densityIsp, 0.0);
}

// A case the library cannot compute says why, with the status the results
// file would give.
TEST(EngineApi, BadCasesAreRefused)
{
    std::string message;
    const std::optional<EngineData> data = EngineData::Load(DataPath("kalcoded.daf"), DataPath("jannaf.daf"), message);
    ASSERT_TRUE(data) << message;
    CaseInput input;
    EXPECT_EQ(ComputeOneCase(*data, input).status, "bad-propellant");
    input.components = {{41, 80.0}, {9999, 20.0}};
    const CaseResult unknown = ComputeOneCase(*data, input);
    EXPECT_FALSE(unknown.ok);
    EXPECT_EQ(unknown.status, "bad-ingredient");
    EXPECT_NE(unknown.message.find("9999"), std::string::npos);
    input.components = {{41, 80.0}, {42, 20.0}};
    input.chamberPsia = 0.0;
    EXPECT_EQ(ComputeOneCase(*data, input).status, "bad-chamber-pressure");
    EXPECT_FALSE(EngineData::Load("/nonexistent/kalcoded.daf", DataPath("jannaf.daf"), message));
    EXPECT_NE(message.find("cannot open the ingredient database"), std::string::npos);
}

// One EngineData serves several threads at once, each getting what it gets
// alone.  Catches mutable state in the shared data.
TEST(EngineApi, SharedBetweenThreads)
{
    std::string message;
    const std::optional<EngineData> data = EngineData::Load(DataPath("kalcoded.daf"), DataPath("jannaf.daf"), message);
    ASSERT_TRUE(data) << message;
    std::vector<CaseInput> inputs(6);
    for (std::size_t k = 0; k < inputs.size(); ++k) {
        inputs[k].components = {{41, 60.0 + static_cast<double>(k)}, {42, 14.0}, {1, 18.0}};
        inputs[k].chamberPsia = 500.0 + 200.0 * static_cast<double>(k);
    }
    std::vector<double> alone, together(inputs.size());
    for (const CaseInput& input : inputs)
        alone.push_back(ComputeOneCase(*data, input).isp);
    std::vector<std::thread> threads;
    for (std::size_t k = 0; k < inputs.size(); ++k)
        threads.emplace_back([&, k] { together[k] = ComputeOneCase(*data, inputs[k]).isp; });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(together, alone);
}

class CompiledCopyTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A folder of each test's own: ctest runs them side by side.
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        m_dir = fs::path(testing::TempDir()) / ("tharsel-compiled-copy-" + std::string(info->name()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_path = (m_dir / "jannaf.daf").string();
        fs::copy_file(DataPath("jannaf.daf"), m_path);
    }
    void TearDown() override { fs::remove_all(m_dir); }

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
    std::string m_path;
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
    ASSERT_TRUE(fs::exists(CompiledCopyPath(m_path)));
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
    ASSERT_NO_FATAL_FAILURE(EditKeepingSizeAndTime());
    const ThermoReading edited = Read();
    ASSERT_TRUE(edited.ok());
    const auto aluminium = std::find_if(edited.species.begin(), edited.species.end(),
                                        [](const Species& s) { return s.name == "AL"; });
    ASSERT_NE(aluminium, edited.species.end());
    EXPECT_EQ(aluminium->intervals[0].a[0], 6006.60889);

    fs::resize_file(CompiledCopyPath(m_path), 100);
    const ThermoReading damaged = Read();
    ASSERT_TRUE(damaged.ok());
    ExpectSameSpecies(damaged.species, edited.species);
    EXPECT_GT(fs::file_size(CompiledCopyPath(m_path)), 100u);
}

// A copy whose count of species is damaged to four thousand million is
// refused and made anew, as any damaged copy.  Catches room reserved for
// the count as it stands: 400 GB, and the engine ended by the failure.
TEST_F(CompiledCopyTest, DamagedCountRefused)
{
    ASSERT_TRUE(Read().ok());
    std::string copy = ReadTextFile(CompiledCopyPath(m_path));
    // The magic, the layout and the source (76 bytes), the element table,
    // then the count.
    std::size_t at = 76;
    ASSERT_LT(at, copy.size());
    const std::size_t symbols = static_cast<unsigned char>(copy[at++]);
    for (std::size_t k = 0; k < symbols; ++k)
        at += 1 + static_cast<unsigned char>(copy[at]);
    ASSERT_LE(at + 4, copy.size());
    copy.replace(at, 4, "\xff\xff\xff\xff");
    Write(CompiledCopyPath(m_path), copy);
    const ThermoReading again = Read();
    ASSERT_TRUE(again.ok());
    ExpectSameSpecies(again.species, ShippedSpecies());
}

// Stamps the compiled copy as written long after the text's last change.
void SettleCopy(const std::string& path)
{
    const fs::path copy = CompiledCopyPath(path);
    fs::last_write_time(copy, fs::file_time_type::clock::now() + std::chrono::hours(1));
}

// A copy made by another version of the engine (an older layout) or with
// another table of elements is never read, on the file's identity or
// through the hash, but made anew.  Each damaged copy also carries a changed
// coefficient of AL, so that reading it would show.  Catches a copy read
// whose records or element masks mean something else to this engine.
struct ForeignCopy {
    const char* name;
    std::size_t at;       // the byte changed: of the version in the magic, or
    char to;              // of the first symbol of the element table (after
};                        // the magic, layout and source, and the table's size)

std::ostream& operator<<(std::ostream& out, const ForeignCopy& c) { return out << c.name; }

class CompiledCopyForeign : public CompiledCopyTest, public testing::WithParamInterface<ForeignCopy> {};

TEST_P(CompiledCopyForeign, MadeAnewNeverRead)
{
    ASSERT_TRUE(Read().ok());  // makes the copy
    const std::string made = ReadTextFile(CompiledCopyPath(m_path));
    std::string foreign = made;
    ASSERT_LT(GetParam().at, foreign.size());
    foreign[GetParam().at] = GetParam().to;
    const double before = 5006.60889, after = 6006.60889;
    const std::string pattern(reinterpret_cast<const char*>(&before), sizeof before);
    const std::size_t coefficient = foreign.find(pattern);
    ASSERT_NE(coefficient, std::string::npos);
    foreign.replace(coefficient, sizeof after, reinterpret_cast<const char*>(&after), sizeof after);
    Write(CompiledCopyPath(m_path), foreign);
    SettleCopy(m_path);
    EXPECT_FALSE(ReadThermoDataByIdentity(m_path).has_value());
    const ThermoReading again = Read();
    ASSERT_TRUE(again.ok());
    ExpectSameSpecies(again.species, ShippedSpecies());
    EXPECT_EQ(ReadTextFile(CompiledCopyPath(m_path)), made);
}

INSTANTIATE_TEST_SUITE_P(Copies, CompiledCopyForeign, testing::Values(
    ForeignCopy{"previous_version", 7, '4'},
    ForeignCopy{"another_element_table", 76 + 1 + 1, 'X'}),
    [](const testing::TestParamInfo<ForeignCopy>& row) { return std::string(row.param.name); });

// A copy written well after the text last changed is read on the file's
// identity alone, and gives what the text gives; an edit that keeps the
// size and restores the modification time still changes the file's status
// time, so the copy is not trusted on identity and the hash sees the edit.
// Catches a stale copy served because the text was not read.
TEST_F(CompiledCopyTest, TrustedOnIdentityOnlyWhileTheFileIsTheSame)
{
    const std::vector<std::string> elements{"E", "C", "H", "O", "N", "CL", "AL"};
    ASSERT_TRUE(Read(&elements).ok());  // makes the copy
    SettleCopy(m_path);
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

// A copy written in the same moment as the text's last change is not
// trusted on identity (two edits within one tick of the file system's clock
// look alike) until a read through the hash, after the change has settled,
// confirms it.  Catches the confirmation stamping a copy it did not check,
// or never stamping one.
TEST_F(CompiledCopyTest, FreshCopyConfirmedOnceSettled)
{
    const fs::path copy = CompiledCopyPath(m_path);
    ASSERT_TRUE(Read().ok());  // makes the copy
    // The copy stamped as written at the text's own last change.
    fs::last_write_time(copy, fs::last_write_time(m_path));
    EXPECT_FALSE(ReadThermoDataByIdentity(m_path).has_value());
    std::this_thread::sleep_for(std::chrono::milliseconds(120));  // past the settling time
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

}  // namespace

namespace {

// Runs the program with arguments in a directory; its status and output.
int RunProgram(const std::string& arguments, const fs::path& dir, std::string& output)
{
    const std::string command =
        "cd '" + dir.string() + "' && '" + std::string(THARSEL_PROGRAM) + "' " + arguments + " > out.txt 2>&1";
    const int status = std::system(command.c_str());
    output = Slurp(dir / "out.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The command line: help and version, wrong arguments refused with status 2
// before anything is computed, and a batch's status through the program.
TEST_F(BatchTest, CommandLine)
{
    std::string output;
    EXPECT_EQ(RunProgram("--version", m_dir, output), 0);
    EXPECT_EQ(output, "tharsel " WTHARSEL_VERSION "\n");
    EXPECT_EQ(RunProgram("--help", m_dir, output), 0);
    EXPECT_NE(output.find("usage: tharsel [--jobs N] [--own-ingredients FILE] [DECK...]"), std::string::npos) << output;
    for (const char* wrong : {"--jobs 0", "--jobs x decks/a.dat", "--jobs", "--fast decks/a.dat"}) {
        EXPECT_EQ(RunProgram(wrong, m_dir, output), kEngineNoCase) << wrong;
        EXPECT_NE(output.find("tharsel --help"), std::string::npos) << wrong << ": " << output;
    }
    Write(m_dir / "setup.kal", SetupText(m_dir));
    Write(m_dir / "decks" / "a.dat", DeckText(kDecks[0]));
    Write(m_dir / "decks" / "b.dat", "broken\n");
    EXPECT_EQ(RunProgram("--jobs 2 decks/a.dat decks/b.dat", m_dir, output), kEngineNoCase) << output;
    EXPECT_TRUE(fs::exists(m_dir / "decks" / "alal.out"));
    EXPECT_EQ(RunProgram("-j 1 decks/a.dat", m_dir, output), kEngineAllRuns) << output;
}

}  // namespace

namespace {

// A file written over is exactly the new text, whether the old one was
// longer, shorter or as long; a file that cannot be written is told.
// Catches the tail of a longer report left behind by writing in place.
TEST(WriteFileText, OverwritesExactly)
{
    const fs::path path = fs::path(testing::TempDir()) / "tharsel-write-file-text.txt";
    for (const std::string& old : {std::string(5000, 'x'), std::string("ab"), std::string("12345")}) {
        Write(path, old);
        ASSERT_TRUE(WriteFileText(path.string(), "hello"));
        EXPECT_EQ(ReadTextFile(path.string()), "hello") << old.size();
    }
    fs::remove(path);
    EXPECT_FALSE(WriteFileText((fs::path(testing::TempDir()) / "no-such-dir" / "x").string(), "x"));
}

}  // namespace
