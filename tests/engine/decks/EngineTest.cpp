#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include <sys/resource.h>

#include "CaseRecord.h"
#include "DeckRunFixture.h"
#include "Engine.h"
#include "InputDeck.h"
#include "ResultsCsv.h"
#include "RunTable.h"
#include "ShippedData.h"

namespace {

namespace fs = std::filesystem;

// A working directory with setup.kal naming the shipped data files, and a
// case the tests change before writing its deck.
class EngineRunTest : public DeckRunFixture {
protected:
    EngineRunTest() : DeckRunFixture("tharsel-") {}

    void SetUp() override
    {
        DeckRunFixture::SetUp();
        SetCase("demo", "AP HTPB Al", {41, 42, 1}, {68.0, 14.0, 18.0});
    }

    // Writes setup.kal and the deck unless the test has written its own;
    // setup.kal is written here so that a test may first name other data
    // files in m_database or m_thermo.
    int Run(bool writeFiles = true)
    {
        if (!writeFiles)
            return RunEngineHere();
        WriteSetup();
        return DeckRunFixture::Run();
    }

    std::vector<std::vector<std::string>> Csv() const
    {
        std::vector<std::vector<std::string>> rows;
        for (const std::string& line : SplitLines(Read("tharsel.out")))
            rows.push_back(SplitFields(line));
        return rows;
    }

    // A case of one ingredient alone, 100 g of it.
    void UseOneIngredient(int number)
    {
        m_record.m_componentCount = 1;
        m_record.m_ingredientId[0] = number;
        m_record.m_ingredientWeight[0] = 100.0;
        CopyCaseToRunTable(m_record, m_table);
    }
};

const char* const kColumns[] = {
    "run", "status", "chamber_pressure_psia", "exhaust_pressure_psia", "chamber_temperature_K",
    "chamber_molecular_weight", "chamber_gamma", "chamber_cp_kJ_kgK", "throat_temperature_K",
    "throat_pressure_psia", "exit_temperature_K", "exit_molecular_weight", "exit_mach", "area_ratio",
    "cstar_m_s", "cf", "isp_m_s", "isp_vacuum_m_s", "density_isp", "frozen_exit_temperature_K",
    "frozen_area_ratio", "frozen_cstar_m_s", "frozen_isp_m_s", "frozen_isp_vacuum_m_s", "delivered_isp_N_s_kg",
    "isp_efficiency", "vessel_loading_density_g_cm3", "vessel_temperature_K", "vessel_pressure_MPa",
    "vessel_ideal_pressure_MPa", "vessel_force_J_g", "vessel_covolume_cm3_g", "vessel_gas_mol_kg",
    "vessel_heat_of_explosion_J_g"};

int Column(const char* name)
{
    for (int k = 0; k < static_cast<int>(std::size(kColumns)); ++k) {
        if (std::string(kColumns[k]) == name)
            return k;
    }
    return -1;
}

double Number(const std::vector<std::string>& row, const char* column)
{
    return std::strtod(row.at(Column(column)).c_str(), nullptr);
}

// A deck from the front end's writer gives the report named on line 1, the
// results file with its header and one line per run in plain numbers, and
// exit status 0.  Catches a wrong report name, column order or number form.
TEST_F(EngineRunTest, RunWritesReportAndResults)
{
    AddRun(500.0, 1.0, {68, 14, 18});
    ASSERT_EQ(Run(), kEngineAllRuns) << m_errors;
    const std::string report = Read("demo.out");
    ASSERT_FALSE(report.empty());
    EXPECT_NE(report.find("Ammonium perchlorate (AP)"), std::string::npos);
    const auto rows = Csv();
    ASSERT_EQ(rows.size(), 3u);
    ASSERT_EQ(rows[0].size(), std::size(kColumns));
    for (std::size_t k = 0; k < rows[0].size(); ++k)
        EXPECT_EQ(rows[0][k], kColumns[k]);
    for (std::size_t r = 1; r < rows.size(); ++r) {
        ASSERT_EQ(rows[r].size(), std::size(kColumns));
        EXPECT_EQ(rows[r][0], std::to_string(r));
        EXPECT_EQ(rows[r][1], "ok");
        for (std::size_t k = 2; k < rows[r].size(); ++k) {
            // Without nozzle inputs nothing is estimated.
            if (k >= static_cast<std::size_t>(Column("delivered_isp_N_s_kg"))) {
                EXPECT_EQ(rows[r][k], "") << kColumns[k];
                continue;
            }
            char* end = nullptr;
            std::strtod(rows[r][k].c_str(), &end);
            EXPECT_TRUE(*end == '\0' && rows[r][k].find('.') != std::string::npos) << kColumns[k] << "=" << rows[r][k];
        }
    }
    EXPECT_NEAR(Number(rows[1], "chamber_temperature_K"), 3402.45, 3.4);
    EXPECT_NEAR(Number(rows[1], "cstar_m_s"), 1583.2, 1.6);
    EXPECT_NEAR(Number(rows[2], "exhaust_pressure_psia"), 1.0, 1e-9);
    EXPECT_NEAR(Number(rows[2], "area_ratio"), 48.154, 0.25);
    EXPECT_NEAR(Number(rows[1], "density_isp"), 2586.2 / 9.80665 * 1.767, 1.0);
}

// Every page of the report starts with the case title and holds at most 60
// lines.  Catches pages without the title or overlong pages.
TEST_F(EngineRunTest, EveryPageCarriesTheTitle)
{
    m_record.m_listAllSpecies = 1;
    CopyCaseToRunTable(m_record, m_table);
    AddRun(1500.0, 14.696, {70, 12, 18});
    ASSERT_EQ(Run(), kEngineAllRuns) << m_errors;
    const std::vector<std::string> lines = SplitLines(Read("demo.out"));
    int pages = 0, lineInPage = 0;
    for (const std::string& line : lines) {
        if (line.starts_with("THARSEL")) {
            ++pages;
            lineInPage = 0;
            EXPECT_NE(line.find("AP HTPB Al"), std::string::npos) << line;
        }
        ++lineInPage;
        EXPECT_LE(lineInPage, 61) << "page " << pages;
    }
    EXPECT_GE(pages, 4);
    EXPECT_TRUE(lines.front().starts_with("THARSEL"));
}

// Option 1 computes the chamber only: the results file leaves the exit
// columns empty and the report has no performance.  Catches option 1 ignored.
TEST_F(EngineRunTest, DeleteExitCalculationsLeavesExitColumnsEmpty)
{
    m_record.m_deleteExitCalcs = 1;
    ASSERT_EQ(Run(), kEngineAllRuns) << m_errors;
    const auto rows = Csv();
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(rows[1].size(), std::size(kColumns));
    EXPECT_NEAR(Number(rows[1], "chamber_temperature_K"), 3402.45, 3.4);
    for (int k = Column("throat_temperature_K"); k < static_cast<int>(std::size(kColumns)); ++k)
        EXPECT_EQ(rows[1][k], "") << kColumns[k];
    EXPECT_EQ(Read("demo.out").find("PERFORMANCE"), std::string::npos);
}

// Option 4 reads the deck's pressures in atmospheres.  Catches atm taken as
// psia (a chamber at 68 psia would be far cooler).
TEST_F(EngineRunTest, PressuresInAtmospheres)
{
    m_record.m_pressureInAtm = 1;
    m_record.m_chamberPressure = 68.0460;
    m_record.m_exhaustPressure = 1.0;
    CopyCaseToRunTable(m_record, m_table);
    ASSERT_EQ(Run(), kEngineAllRuns) << m_errors;
    const auto rows = Csv();
    EXPECT_NEAR(Number(rows[1], "chamber_pressure_psia"), 1000.0, 0.01);
    EXPECT_NEAR(Number(rows[1], "exhaust_pressure_psia"), 14.696, 0.001);
    EXPECT_NEAR(Number(rows[1], "chamber_temperature_K"), 3402.45, 3.4);
}

// An ingredient whose data are an estimate has "(estimate)" on its line of
// the ingredient list; a measured one has not.  Catches the marker read but
// not shown, or shown on every line.
TEST_F(EngineRunTest, EstimatedIngredientIsMarked)
{
    m_record.m_deleteExitCalcs = 1;
    m_record.m_ingredientId[1] = 43;  // PBAN binder, an estimate
    CopyCaseToRunTable(m_record, m_table);
    ASSERT_EQ(Run(), kEngineAllRuns) << m_errors;
    int marked = 0;
    for (const std::string& line : SplitLines(Read("demo.out"))) {
        if (line.find("(estimate)") == std::string::npos)
            continue;
        ++marked;
        EXPECT_NE(line.find("PBAN binder"), std::string::npos) << line;
    }
    EXPECT_EQ(marked, 1);
}

// Option 8 lists every species considered, absent ones too; without it only
// those above 5e-6 appear.  Catches the option ignored or the cut-off lost.
TEST_F(EngineRunTest, ListAllSpeciesShowsAbsentOnes)
{
    m_record.m_deleteExitCalcs = 1;
    ASSERT_EQ(Run(), kEngineAllRuns);
    const std::string brief = Read("demo.out");
    EXPECT_EQ(brief.find("C(gr)"), std::string::npos);
    EXPECT_EQ(brief.find("C12H10,biphenyl"), std::string::npos);
    m_record.m_listAllSpecies = 1;
    ASSERT_EQ(Run(), kEngineAllRuns);
    const std::string all = Read("demo.out");
    EXPECT_NE(all.find("C(gr)"), std::string::npos);
    EXPECT_NE(all.find("C12H10,biphenyl"), std::string::npos);
}

// Option 3 adds the nozzle design table and the boost velocities for mass
// fractions 0.1 to 0.9.  Catches the option ignored.
TEST_F(EngineRunTest, NozzleDesignDataAndBoostVelocities)
{
    m_record.m_boostAndNozzle = 1;
    ASSERT_EQ(Run(), kEngineAllRuns) << m_errors;
    const std::string report = Read("demo.out");
    EXPECT_NE(report.find("NOZZLE DESIGN DATA"), std::string::npos);
    EXPECT_NE(report.find("IDEAL BOOST VELOCITIES"), std::string::npos);
    EXPECT_NE(report.find("       0.9 "), std::string::npos);
    EXPECT_NE(report.find("  100.000 "), std::string::npos);
}

// A series of runs ends with a summary line per run.  Catches the summary
// missing or a run left out of it.
TEST_F(EngineRunTest, ParametricSummaryHasALinePerRun)
{
    AddRun(1500.0, 14.696, {70, 12, 18});
    AddRun(2000.0, 14.696, {72, 10, 18});
    ASSERT_EQ(Run(), kEngineAllRuns) << m_errors;
    const std::string report = Read("demo.out");
    const std::size_t summary = report.find("SUMMARY OF RUNS");
    ASSERT_NE(summary, std::string::npos);
    const std::string tail = report.substr(summary);
    EXPECT_NE(tail.find("\n   1  1000.0"), std::string::npos);
    EXPECT_NE(tail.find("\n   2  1500.0"), std::string::npos);
    EXPECT_NE(tail.find("\n   3  2000.0"), std::string::npos);
}

// A run of a series gives what the same run gives alone: each run starts
// from the one before, and must not keep anything of it but the estimate.
// Catches a warm start that carries the last run's state into the result.
TEST_F(EngineRunTest, SeriesRunsMatchSingleRuns)
{
    AddRun(300.0, 14.696, {60, 20, 20});
    AddRun(2500.0, 5.0, {80, 20, 0});
    ASSERT_EQ(Run(), kEngineAllRuns) << m_errors;
    const auto series = Csv();
    ASSERT_EQ(series.size(), 4u);
    for (int r = 1; r <= 3; ++r) {
        RunTable single = m_table;
        single.runCount = 1;
        single.chamberPressure[0] = m_table.chamberPressure[r - 1];
        single.exhaustPressure[0] = m_table.exhaustPressure[r - 1];
        for (int k = 0; k < 3; ++k)
            single.mass[k][0] = m_table.mass[k][r - 1];
        const RunTable saved = m_table;
        m_table = single;
        ASSERT_EQ(Run(), kEngineAllRuns) << m_errors;
        m_table = saved;
        const auto alone = Csv();
        for (const char* column : {"chamber_temperature_K", "cstar_m_s", "isp_m_s", "area_ratio",
                                   "frozen_isp_m_s", "exit_temperature_K"})
            EXPECT_NEAR(Number(series[r], column), Number(alone[1], column), 1e-5 * Number(alone[1], column))
                << "run " << r << " " << column;
    }
}

// A run that fails is reported with its reason; the other runs are still
// computed and the exit status says not all were.  Catches one bad run
// stopping the series or passing as success.
TEST_F(EngineRunTest, FailedRunLeavesTheOthers)
{
    AddRun(1000.0, 14.696, {0, 0, 0});
    AddRun(1000.0, 2000.0, {68, 14, 18});
    AddRun(500.0, 14.696, {68, 14, 18});
    EXPECT_EQ(Run(), kEngineSomeRunsFailed);
    const auto rows = Csv();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[1][1], "ok");
    EXPECT_EQ(rows[2][1], "bad-propellant");
    EXPECT_EQ(rows[2][Column("chamber_temperature_K")], "");
    EXPECT_EQ(rows[3][1], "bad-exit-pressure");
    EXPECT_EQ(rows[4][1], "ok");
    const std::string report = Read("demo.out");
    EXPECT_NE(report.find("RUN FAILED: the total weight of the components is zero"), std::string::npos);
    EXPECT_NE(m_errors.find("run 2 failed"), std::string::npos);
    EXPECT_NE(m_errors.find("run 3 failed"), std::string::npos);
}

// Aluminium alone forms almost no gas; its equilibrium is out of the
// method's reach (CEA stops on it as well).  The run is reported as not
// converged, with the reason, and the other runs are still computed.
// Catches a non-converged result written out as if it were one.
TEST_F(EngineRunTest, RunThatDoesNotConvergeSaysWhy)
{
    UseOneIngredient(1);
    EXPECT_EQ(Run(), kEngineSomeRunsFailed);
    const auto rows = Csv();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][1], "no-convergence");
    EXPECT_EQ(rows[1][Column("chamber_temperature_K")], "");
    EXPECT_NE(m_errors.find("run 1 failed: chamber: the equilibrium did not converge"), std::string::npos) << m_errors;
    EXPECT_NE(Read("demo.out").find("almost no gas forms"), std::string::npos);
}

// Zirconium alone converges to a chamber of nearly only condensed metal (a
// "molecular weight" of 4e61 g/mol).  It is refused as aluminium alone is,
// and neither the report nor the results file shows a state.  Catches a
// gasless chamber printed as converged.
TEST_F(EngineRunTest, ZirconiumAloneIsRefusedWithoutAState)
{
    UseOneIngredient(4);
    EXPECT_EQ(Run(), kEngineSomeRunsFailed);
    const auto rows = Csv();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][1], "no-gas");
    for (std::size_t k = 4; k < rows[1].size(); ++k)
        EXPECT_EQ(rows[1][k], "") << kColumns[k];
    const std::string report = Read("demo.out");
    EXPECT_NE(report.find("RUN FAILED: chamber: almost no gas forms"), std::string::npos) << report;
    EXPECT_EQ(report.find("Molecular weight"), std::string::npos) << report;
    EXPECT_EQ(report.find("Temperature"), std::string::npos) << report;
}

// An exhaust pressure above the throat's (800 of 1000 psia) gives a subsonic
// exit: the numbers stay, and the report and the results' status say so.
// Catches a subsonic exit reported as a normal nozzle.
TEST_F(EngineRunTest, SubsonicExitIsSaid)
{
    m_table.exhaustPressure[0] = 800.0;
    EXPECT_EQ(Run(), kEngineAllRuns);
    const auto rows = Csv();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][1], "subsonic");
    const double mach = std::atof(rows[1][Column("exit_mach")].c_str());
    EXPECT_GT(mach, 0.5);
    EXPECT_LT(mach, 1.0);
    EXPECT_NE(rows[1][Column("isp_m_s")], "");
    EXPECT_NE(Read("demo.out").find("the exit is subsonic"), std::string::npos);
    EXPECT_NE(m_errors.find("the exit is subsonic"), std::string::npos) << m_errors;
}

// A database larger than any of ours (64 MiB) is refused with a message,
// not read in part and parsed as if complete.  Catches a silent truncation.
TEST_F(EngineRunTest, OversizedDatabaseIsRefused)
{
    const fs::path path = m_dir / "huge.daf";
    std::ofstream(path, std::ios::binary) << ReadTextFile(m_database);
    fs::resize_file(path, 64ull * 1024 * 1024 + 1);  // sparse: cheap to make
    m_database = path.string();
    EXPECT_EQ(Run(), kEngineNoCase);
    EXPECT_NE(m_errors.find("huge.daf is larger than the engine reads (64 MiB)"), std::string::npos) << m_errors;
    EXPECT_EQ(Read("tharsel.out"), ResultsCsvHeader() + "\n");
}

// An exit colder than the gas data reach (AN/HTPB 85/15 from 10000 psia to
// 1e-6 psia would fall below 200 K) is refused saying so, with no exit
// numbers.  Catches an exit held at the data's lower end reported as solved.
TEST_F(EngineRunTest, ExitBelowTheDataIsRefusedSayingWhy)
{
    m_record.m_componentCount = 2;
    m_record.m_ingredientId[0] = 18;
    m_record.m_ingredientId[1] = 42;
    m_record.m_ingredientWeight[0] = 85.0;
    m_record.m_ingredientWeight[1] = 15.0;
    m_record.m_chamberPressure = 10000.0;
    m_record.m_exhaustPressure = 0.000001;
    CopyCaseToRunTable(m_record, m_table);
    EXPECT_EQ(Run(), kEngineSomeRunsFailed);
    const auto rows = Csv();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][1], "no-convergence");
    EXPECT_EQ(rows[1][Column("exit_temperature_K")], "");
    EXPECT_NE(m_errors.find("the temperature fell to 200 K, the lowest the data hold"), std::string::npos) << m_errors;
}

// A frozen expansion with delta iron far below its range finds no state of
// the chamber's entropy.  Catches the run lost with it: the shifting
// results stay in the report, the case table and the results file, the
// report and the status say the frozen expansion failed and why, and the
// exit status is that of a run that failed in part.
TEST_F(EngineRunTest, FrozenFailureLeavesTheShiftingResults)
{
    m_record.m_componentCount = 5;
    const int ids[] = {24, 3, 14, 59, 44};
    const double weights[] = {5.29424, 30.8661, 12.862, 23.6927, 27.285};
    for (int k = 0; k < 5; ++k) {
        m_record.m_ingredientId[k] = ids[k];
        m_record.m_ingredientWeight[k] = weights[k];
    }
    m_record.m_chamberPressure = 2374.92;
    m_record.m_exhaustPressure = 0.961164;
    CopyCaseToRunTable(m_record, m_table);
    EXPECT_EQ(Run(), kEngineSomeRunsFailed);
    const std::string report = Read("demo.out");
    EXPECT_NE(report.find("PERFORMANCE, SHIFTING EQUILIBRIUM"), std::string::npos);
    EXPECT_NE(report.find("FROZEN EXPANSION FAILED: "), std::string::npos) << report;
    EXPECT_NE(report.find("Fe(d)"), std::string::npos);
    EXPECT_EQ(report.find("FROZEN COMPOSITION"), std::string::npos);
    // The shifting stations' gases are still described.
    EXPECT_NE(report.find("TRANSPORT PROPERTIES "), std::string::npos);
    EXPECT_EQ(report.find("TRANSPORT PROPERTIES not computed"), std::string::npos);
    const auto rows = Csv();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][1], "frozen-failed");
    EXPECT_NE(rows[1][Column("isp_m_s")], "");
    EXPECT_EQ(rows[1][Column("frozen_isp_m_s")], "");
    EXPECT_NE(m_errors.find("run 1 failed in part: frozen expansion: "), std::string::npos) << m_errors;
}

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Al4C3(cr), fitted to 2500 K, stands in a 2684 K chamber where no phase of
// the carbide is fitted (CEA keeps it there too), and at the throat and exit
// as well.  Catches the fit used past its range without a word, and the note
// told once per station rather than once per phase.
TEST_F(EngineRunTest, PhaseOutsideItsRangeIsNoted)
{
    m_record.m_componentCount = 5;
    const int ids[] = {1, 39, 61, 11, 30};
    const double weights[] = {53.1259, 10.8907, 1.46617, 34.476, 0.041308};
    for (int k = 0; k < 5; ++k) {
        m_record.m_ingredientId[k] = ids[k];
        m_record.m_ingredientWeight[k] = weights[k];
    }
    m_record.m_ionicSpecies = 1;
    m_record.m_chamberPressure = 3467.4;
    m_record.m_exhaustPressure = 0.626623;
    CopyCaseToRunTable(m_record, m_table);
    ASSERT_EQ(Run(), kEngineAllRuns) << m_errors;
    const std::string report = Read("demo.out");
    EXPECT_NE(report.find("Note: Al4C3(cr) at 2683.9 K (CHAMBER) lies above its fitted range\n"
                          "      (100.0 to 2500.0 K)"),
              std::string::npos)
        << report;
    EXPECT_EQ(Count(report, " lies above its fitted range"), 1u) << report;
}

// Ingredient numbers are the same in every run: each wrong one is told once,
// in the report and on the errors stream, not once per run, and no run shows
// numbers.  Catches the message repeated per run and the first wrong number
// hiding the second.
TEST_F(EngineRunTest, WrongIngredientNumbersAreToldOnceEach)
{
    const std::size_t lines = ShippedIngredients().size();
    m_table.ingredientId[0] = 0;
    m_table.ingredientId[2] = static_cast<int>(lines + 1);
    AddRun(1500.0, 14.696, {68.0, 14.0, 18.0});
    AddRun(2000.0, 14.696, {68.0, 14.0, 18.0});
    EXPECT_EQ(Run(), kEngineSomeRunsFailed);
    const std::string report = Read("demo.out");
    for (const std::string& text : {m_errors, report}) {
        EXPECT_EQ(Count(text, "component 1 has ingredient number 0, but the ingredient database has lines 1 to "
                                  + std::to_string(lines)),
                  1u)
            << text;
        EXPECT_EQ(Count(text, "component 3 has ingredient number " + std::to_string(lines + 1)), 1u) << text;
        EXPECT_EQ(Count(text, "ingredient number"), 2u) << text;
    }
    EXPECT_EQ(report.find("CHAMBER"), std::string::npos);
    const auto rows = Csv();
    ASSERT_EQ(rows.size(), 4u);
    for (std::size_t r = 1; r < rows.size(); ++r) {
        EXPECT_EQ(rows[r][1], "bad-ingredient");
        EXPECT_EQ(rows[r][Column("chamber_temperature_K")], "");
    }
}

// Files of this process may grow to at most BYTES while it lives: a full
// disk, as far as a writer can tell (a write past it fails with EFBIG).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limited = m_previous;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_previous {};
    void (*m_previousHandler)(int) = SIG_DFL;
};

struct OutputFailure {
    const char* name;
    rlim_t diskSpace;          // 0: as much as there is
    const char* inTheWay;      // an output a folder stands in place of, or ""
    const char* expectedMessage;
    const char* reason;        // the system's, at the message's end
};

std::ostream& operator<<(std::ostream& out, const OutputFailure& f) { return out << f.name; }

class EngineOutputFailure : public EngineRunTest, public testing::WithParamInterface<OutputFailure> {};

// An output that cannot be written whole, cut part way by a full disk or
// not replaceable at all, is an error: status 2 and the reason on the
// errors stream, never status 0.  Every output is whole, old or new: after
// a report cut short the old report and its old tables stay, byte for byte,
// and no temporary file is left.  Catches a failure reported as success, a
// report cut short or followed by an older one's tail, and new tables beside
// an old report.
TEST_P(EngineOutputFailure, LeavesTheOldFileAndStatusTwo)
{
    const OutputFailure& f = GetParam();
    ASSERT_EQ(Run(), kEngineAllRuns) << m_errors;
    std::map<std::string, std::string> before;
    for (const char* name : {"demo.out", "demo.csv", "demo-species.csv", "tharsel.out"})
        before[name] = Read(name);
    AddRun(500.0, 14.696, {68.0, 14.0, 18.0});
    AddRun(2000.0, 14.696, {68.0, 14.0, 18.0});
    if (*f.inTheWay != '\0') {
        fs::remove(m_dir / f.inTheWay);
        fs::create_directory(m_dir / f.inTheWay);
    }
    WriteSetup();
    Write("input.dat", FormatInputDeck(m_record, m_table));
    int status = 0;
    if (f.diskSpace > 0) {
        const FileSizeLimit full(f.diskSpace);
        status = Run(false);
    } else {
        status = Run(false);
    }
    EXPECT_EQ(status, kEngineNoCase);
    EXPECT_NE(m_errors.find(f.expectedMessage), std::string::npos) << m_errors;
    EXPECT_NE(m_errors.find(std::string(": ") + f.reason + "\n"), std::string::npos) << m_errors;
    if (f.diskSpace > 0) {
        for (const auto& [name, text] : before)
            EXPECT_EQ(Read(name), text) << name;
    }
    for (const fs::directory_entry& file : fs::directory_iterator(m_dir))
        EXPECT_NE(file.path().filename().string()[0], '.') << file.path();
}

INSTANTIATE_TEST_SUITE_P(Outputs, EngineOutputFailure, testing::Values(
    OutputFailure{"report_cut_by_a_full_disk", 2048, "", "cannot write the report", "File too large"},
    OutputFailure{"table_that_cannot_be_replaced", 0, "demo-species.csv", "cannot write the results table",
                  "Is a directory"},
    OutputFailure{"results_file_that_cannot_be_replaced", 0, "tharsel.out", "cannot write the results file",
                  "Is a directory"}),
    [](const testing::TestParamInfo<OutputFailure>& row) { return std::string(row.param.name); });

// The field of COLUMN in run ROW (1 first) of the case table beside the report.
std::string CaseTableField(const std::string& table, std::size_t row, const std::string& column)
{
    const std::vector<std::string> lines = SplitLines(table);
    if (lines.size() <= row)
        return "<no row>";
    const std::vector<std::string> names = SplitFields(lines[0]), fields = SplitFields(lines[row]);
    for (std::size_t k = 0; k < names.size() && k < fields.size(); ++k) {
        if (names[k] == column)
            return fields[k];
    }
    return "<no column>";
}

// The gases' transport properties and the condensed phases follow a run's
// figures (after the nozzle design data when asked for), before the next
// run: the report's earlier bytes stay where they were.  Catches the new
// sections put among the existing tables.
TEST_F(EngineRunTest, TransportAndCondensedSectionsEndEachRun)
{
    m_record.m_boostAndNozzle = 1;
    CopyCaseToRunTable(m_record, m_table);
    AddRun(1500.0, 14.696, {70, 12, 18});
    ASSERT_EQ(Run(), kEngineAllRuns) << m_errors;
    const std::string report = Read("demo.out");
    std::size_t at = 0;
    for (const char* heading : {"RUN 1 ", "PERFORMANCE, FROZEN COMPOSITION", "IDEAL BOOST VELOCITIES",
                                "TRANSPORT PROPERTIES ", "CONDENSED PHASES AND GAS", "RUN 2 ",
                                "IDEAL BOOST VELOCITIES", "TRANSPORT PROPERTIES ", "CONDENSED PHASES AND GAS",
                                "SUMMARY OF RUNS"}) {
        const std::size_t found = report.find(heading, at);
        ASSERT_NE(found, std::string::npos) << heading << " after " << at;
        at = found + 1;
    }
    EXPECT_NE(report.find("  Viscosity, Pa s"), std::string::npos);
    EXPECT_NE(report.find("    Al2O3(L)"), std::string::npos);
    EXPECT_NE(report.find("  Gamma, gas alone"), std::string::npos);
}

// Without a transport data file beside the thermochemical data every run is
// computed as before; the report says the transport properties were not
// computed, naming the file, and the case table leaves their columns empty
// while it has the condensed fractions.  Catches a missing file breaking the
// rocket runs, or passed over unsaid.
TEST_F(EngineRunTest, MissingTransportFileLeavesTheRunsAlone)
{
    const fs::path thermo = m_dir / "jannaf.daf";
    fs::copy_file(DataPath("jannaf.daf"), thermo);
    m_thermo = thermo.string();
    ASSERT_EQ(Run(), kEngineAllRuns) << m_errors;
    EXPECT_EQ(m_errors.find("transport"), std::string::npos) << m_errors;
    const std::string report = Read("demo.out");
    EXPECT_NE(report.find("PERFORMANCE, SHIFTING EQUILIBRIUM"), std::string::npos);
    EXPECT_NE(report.find("TRANSPORT PROPERTIES not computed: no transport data file " + (m_dir / "transport.daf").string()),
              std::string::npos)
        << report;
    EXPECT_EQ(report.find("Viscosity"), std::string::npos);
    EXPECT_NE(report.find("Condensed, mass fraction"), std::string::npos);
    const std::string table = Read("demo.csv");
    EXPECT_EQ(CaseTableField(table, 1, "status"), "ok");
    EXPECT_EQ(CaseTableField(table, 1, "chamber_viscosity_Pa_s"), "");
    EXPECT_EQ(CaseTableField(table, 1, "shifting_exit_prandtl"), "");
    EXPECT_NEAR(std::strtod(CaseTableField(table, 1, "shifting_exit_condensed_mass_fraction").c_str(), nullptr), 0.34,
                0.001);
}

// A transport data file that cannot be read is told on the errors stream
// and in the report, naming its line, and the runs are computed all the
// same.  Catches a damaged file read into wrong properties, or failing the
// runs.
TEST_F(EngineRunTest, FaultyTransportFileIsToldAndTheRunsGoOn)
{
    const fs::path thermo = m_dir / "jannaf.daf";
    fs::copy_file(DataPath("jannaf.daf"), thermo);
    m_thermo = thermo.string();
    Write("transport.daf", "species N2\nviscosity 300 1000 1 2 x 4\n");
    ASSERT_EQ(Run(), kEngineAllRuns) << m_errors;
    const std::string where = (m_dir / "transport.daf").string() + " line 2: viscosity: not a number: \"x\"";
    EXPECT_NE(m_errors.find("transport properties not computed: " + where), std::string::npos) << m_errors;
    EXPECT_NE(Read("demo.out").find("TRANSPORT PROPERTIES not computed: " + where), std::string::npos);
    EXPECT_EQ(CaseTableField(Read("demo.csv"), 1, "status"), "ok");
}

// With the exit calculations off the chamber alone has transport properties
// and a condensed fraction; the throat's and exit's columns stay empty.
// Catches figures of stations never computed.
TEST_F(EngineRunTest, ChamberAloneHasTheChambersTransport)
{
    m_record.m_deleteExitCalcs = 1;
    ASSERT_EQ(Run(), kEngineAllRuns) << m_errors;
    const std::string table = Read("demo.csv");
    EXPECT_NEAR(std::strtod(CaseTableField(table, 1, "chamber_viscosity_Pa_s").c_str(), nullptr), 9.8794e-5, 1e-8);
    EXPECT_NEAR(std::strtod(CaseTableField(table, 1, "chamber_condensed_mass_fraction").c_str(), nullptr), 0.30737, 0.0002);
    EXPECT_EQ(CaseTableField(table, 1, "shifting_throat_viscosity_Pa_s"), "");
    EXPECT_EQ(CaseTableField(table, 1, "shifting_exit_condensed_mass_fraction"), "");
    const std::string report = Read("demo.out");
    const std::size_t transport = report.find("TRANSPORT PROPERTIES ");
    ASSERT_NE(transport, std::string::npos);
    const std::string heading = report.substr(transport, report.find('\n', transport) - transport);
    EXPECT_NE(heading.find("CHAMBER"), std::string::npos) << heading;
    EXPECT_EQ(heading.find("THROAT"), std::string::npos) << heading;
}

// The first number past the shipped database and what the refusal of it
// says: the database grows, its lines are counted where they are read.
const std::string kPastTheDatabase = std::to_string(ShippedIngredients().size() + 1);
const std::string kPastTheDatabaseSays = "has lines 1 to " + std::to_string(ShippedIngredients().size());

struct Breakage {
    const char* name;
    // The file to break: setup.kal, input.dat, database, thermo, an id; or
    // the deck's first line ("line 1", or "long line 1" of `text` bytes), or
    // the deck behind a byte-order mark ("bom").
    const char* file;
    const char* text;          // what it holds then
    int expectedStatus;
    const char* expectedMessage;  // empty: nothing on the errors stream
    bool reportExpected;
};

std::ostream& operator<<(std::ostream& out, const Breakage& b) { return out << b.name; }

class EngineBreakage : public EngineRunTest, public testing::WithParamInterface<Breakage> {};

// The files a run in the test's folder may leave: no file named from the
// deck's bytes but demo's, and no temporary file.
bool ExpectedFile(const std::string& name)
{
    for (const char* expected : {"setup.kal", "input.dat", "tharsel.out", "demo.out", "demo.csv", "demo-species.csv",
                                 "database.daf", "thermo.daf", "thermo.daf.bin"}) {
        if (name == expected)
            return true;
    }
    return false;
}

// Every input that cannot be used is told in plain words, naming the file
// and line, on the errors stream and in the report when the case is known;
// the results file is left with its header only; no other file is made.
// Catches a crash, a silent exit, stale results, and files named with
// whatever the deck's first line holds.
TEST_P(EngineBreakage, IsToldInPlainWords)
{
    const Breakage& b = GetParam();
    const std::string which = b.file;
    const std::string deck = FormatInputDeck(m_record, m_table);
    const std::string afterLine1 = deck.substr(deck.find('\n'));
    if (which == "database" || which == "thermo") {
        const fs::path path = m_dir / (which + ".daf");
        std::ofstream(path, std::ios::binary) << b.text;
        (which == "database" ? m_database : m_thermo) = path.string();
        for (int k = 0; k < 3; ++k)
            m_table.ingredientId[k] = k + 1;
    } else if (which == "id") {
        m_table.ingredientId[1] = std::atoi(b.text);
    }
    Write("tharsel.out", "stale\n");
    WriteSetup();
    Write("input.dat", FormatInputDeck(m_record, m_table));
    if (which == "setup.kal" || which == "input.dat") {
        if (std::string(b.text) == "missing")
            fs::remove(m_dir / which);
        else
            Write(which, b.text);
    } else if (which == "line 1") {
        Write("input.dat", b.text + afterLine1);
    } else if (which == "long line 1") {
        Write("input.dat", std::string(std::strtoul(b.text, nullptr, 10), 'x') + ".out" + afterLine1);
    } else if (which == "bom") {
        Write("input.dat", "\xEF\xBB\xBF" + deck);
    }
    EXPECT_EQ(Run(false), b.expectedStatus);
    if (*b.expectedMessage == '\0') {
        EXPECT_EQ(m_errors, "");
    } else {
        EXPECT_NE(m_errors.find(b.expectedMessage), std::string::npos) << m_errors;
    }
    const std::string report = Read("demo.out");
    if (b.reportExpected) {
        EXPECT_NE(report, "");
        EXPECT_NE(report.find(b.expectedMessage), std::string::npos) << report;
    } else {
        EXPECT_EQ(report, "");
    }
    if (which != "setup.kal" && b.expectedStatus == kEngineNoCase) {
        EXPECT_EQ(Read("tharsel.out"), ResultsCsvHeader() + "\n");
    }
    for (const fs::directory_entry& file : fs::directory_iterator(m_dir)) {
        EXPECT_TRUE(ExpectedFile(file.path().filename().string())) << testing::PrintToString(file.path().filename().string());
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, EngineBreakage, testing::Values(
    Breakage{"setup_missing", "setup.kal", "missing", kEngineNoCase, "setup.kal", true},
    Breakage{"setup_without_hd", "setup.kal", "XX\na\nb\nc\nd\n", kEngineNoCase, "setup.kal line 1", true},
    Breakage{"deck_missing", "input.dat", "missing", kEngineNoCase, "input.dat", false},
    Breakage{"deck_bad_count", "input.dat", "demo    .out\nt\n   11    0    1\n", kEngineNoCase, "input.dat line 3", true},
    // The engine reads its deck strictly: a typo is refused, not run as the
    // leading number ("1e3x" as 1000 psia, "   4x" as ingredient 4).
    Breakage{"deck_exponent_then_letter", "input.dat",
             "demo    .out\nt\n    1    0    1\n1.0\n298.15\n0.3 0 0\n00000000\n    1\n1e3x 14.7 100\n", kEngineNoCase,
             "input.dat line 9: the chamber pressure of run 1: \"1e3x\" is not a number", true},
    Breakage{"deck_letter_after_ingredient", "input.dat",
             "demo    .out\nt\n    1    0    1\n1.0\n298.15\n0.3 0 0\n00000000\n   4x\n1000 14.7 100\n", kEngineNoCase,
             "input.dat line 8: the ingredient number of component 1: \"4x\" is not a number", true},
    Breakage{"deck_overflow", "input.dat",
             "demo    .out\nt\n    1    0    1\n1.0\n298.15\n0.3 0 0\n00000000\n    1\n1000 1e999 100\n", kEngineNoCase,
             "input.dat line 9: the exhaust pressure of run 1: \"1e999\" is out of range", true},
    Breakage{"database_bad_line", "database", "A ; C 1 ; 0 ; 1\nB ; H 1 ; x ; 1\n", kEngineNoCase, "line 2: field 3 (DHF): the heat of formation", true},
    Breakage{"database_missing_element", "database",
             "Bismuth oxide ; BI 2 O 3 ; -573.9 ; 8.9\nB ; C 1 ; 0 ; 2\nC ; AL 1 ; 0 ; 2.7\n", kEngineSomeRunsFailed,
             "component 1 (Bismuth oxide): no gaseous species of the thermochemical data contains BI", true},
    Breakage{"thermo_empty", "thermo", "! nothing here\n", kEngineNoCase, "holds no species", true},
    Breakage{"ingredient_zero", "id", "0", kEngineSomeRunsFailed, "ingredient number 0", true},
    Breakage{"ingredient_past_end", "id", kPastTheDatabase.c_str(), kEngineSomeRunsFailed, kPastTheDatabaseSays.c_str(),
             true},
    // Weights each finite whose sum is not: every fraction would be 0.
    Breakage{"weights_summing_past_the_largest_double", "input.dat",
             "demo    .out\nt\n    2    0    1\n1.0\n298.15\n0.3 0 0\n00000000\n   41   42\n1000 14.696 1e308 1e308\n",
             kEngineSomeRunsFailed, "the total weight is not finite", true},
    Breakage{"three_weights_of_1_7e308", "input.dat",
             "demo    .out\nt\n    3    0    1\n1.0\n298.15\n0.3 0 0\n00000000\n   41   42    1\n"
             "1000 14.696 1.7e308 1.7e308 1.7e308\n",
             kEngineSomeRunsFailed, "the total weight is not finite", true},
    // As Windows editors save it: computed, and the report named demo.out.
    Breakage{"byte_order_mark_skipped", "bom", "", kEngineAllRuns, "", true},
    Breakage{"random_bytes", "input.dat",
             "\x8f\x01\xfe\xc3(\x07\x1b[2J\xff\xd8\x90\x12.out\n\x9a\xbb\x04\x7f\n\xe2\x82\n\x13\x37\xc0\xaf\n",
             kEngineNoCase, "input.dat line 1: the case name is not text", false},
    // Case names that cannot name the report are refused before computing.
    Breakage{"case_name_with_a_slash", "line 1", "a/b     .out", kEngineNoCase,
             "input.dat line 1: the case name \"a/b\" cannot name a file: it holds /, \\ or :", false},
    Breakage{"case_name_with_a_backslash", "line 1", "a\\b     .out", kEngineNoCase, "cannot name a file", false},
    Breakage{"case_name_dot_dot", "line 1", "..      .out", kEngineNoCase,
             "input.dat line 1: the case name \"..\" cannot name a file: it begins with a dot", false},
    Breakage{"case_name_empty", "line 1", "        .out", kEngineNoCase,
             "input.dat line 1: no case name stands before \".out\"", false},
    Breakage{"line_1_without_out", "line 1", "demo", kEngineNoCase, "input.dat line 1: the line does not end in", false},
    Breakage{"case_name_longer_than_a_file_name", "long line 1", "244", kEngineNoCase,
             "input.dat line 1: the case name is 244 bytes long; a report can be named after 243 bytes at most", false},
    Breakage{"first_line_of_10_MB", "long line 1", "10000000", kEngineNoCase,
             "input.dat line 1: the case name is 10000000 bytes long", false}),
    [](const testing::TestParamInfo<Breakage>& row) { return std::string(row.param.name); });

}  // namespace
