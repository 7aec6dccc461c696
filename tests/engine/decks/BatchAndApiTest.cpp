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
#include "DataFiles.h"
#include "Engine.h"
#include "FileText.h"
#include "InputDeck.h"
#include "OneCase.h"
#include "Report.h"
#include "ResultsCsv.h"
#include "RunTable.h"
#include "ShippedData.h"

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

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A deck that cannot be read is told with its path, once, gets its failure
// report, and the status says so; the decks after it are still computed.
// Catches a batch that stops at the first bad deck or ends with success,
// and a message that names its deck twice.
TEST_F(BatchTest, BadDeckAmongGoodOnes)
{
    Write(m_dir / "decks" / "first.dat", DeckText(kDecks[0]));
    Write(m_dir / "decks" / "bad.dat", "broken  .out\nbad deck\n   11    0    1\n");
    Write(m_dir / "decks" / "last.dat", DeckText(kDecks[2]));
    std::string messages;
    const int status =
        RunBatch({"decks/first.dat", "decks/bad.dat", "decks/missing.dat", "decks/last.dat"}, 2, messages);
    EXPECT_EQ(status, kEngineNoCase);
    EXPECT_NE(messages.find("tharsel: decks/bad.dat line 3: component count 11"), std::string::npos) << messages;
    EXPECT_NE(messages.find("tharsel: cannot open the input deck decks/missing.dat\n"), std::string::npos)
        << messages;
    EXPECT_EQ(Count(messages, "decks/bad.dat"), 1u) << messages;
    EXPECT_EQ(Count(messages, "decks/missing.dat"), 1u) << messages;
    EXPECT_NE(Slurp(m_dir / "decks" / "broken.out").find("line 3"), std::string::npos);
    EXPECT_EQ(Slurp(m_dir / "decks" / "bad.results.csv"), ResultsCsvHeader() + "\n");
    for (const char* name : {"alal", "ions"}) {
        int alone = 0;
        EXPECT_EQ(Slurp(m_dir / "decks" / (std::string(name) + ".out")), RunAlone(name == std::string("alal") ? kDecks[0] : kDecks[2], alone).first)
            << name;
    }
}

// Standard error carries what went wrong, and only that: the caveat of a
// good deck's run (frozen Al2O3(L) taken below its range, for AP/HTPB/Al)
// stays in its report.  Catches a batch whose good decks bury the one error
// under their notes.
TEST_F(BatchTest, NotesStayInTheReports)
{
    std::vector<std::string> paths;
    for (int k = 0; k < 5; ++k) {
        const std::string name = "al" + std::to_string(k);
        Write(m_dir / "decks" / (name + ".dat"), DeckText({name.c_str(), {41, 42, 1}, {{1000.0, 14.696, 68, 14, 18}}, "00000000"}));
        paths.push_back("decks/" + name + ".dat");
    }
    Write(m_dir / "decks" / "zero.dat", DeckText({"zero", {41, 42}, {{1000.0, 14.696, 0, 0}}, "00000000"}));
    paths.push_back("decks/zero.dat");
    std::string messages;
    EXPECT_EQ(RunBatch(paths, 2, messages), kEngineSomeRunsFailed) << messages;
    EXPECT_EQ(messages, "tharsel: decks/zero.dat: run 1 failed: the total weight of the components is zero\n");
    EXPECT_NE(Slurp(m_dir / "decks" / "al0.out").find("is taken below its temperature range"), std::string::npos);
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
    const CaseOutcome outcome = ComputeDeck(*data, deck.deck, true, DataSpread::Propagate);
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
