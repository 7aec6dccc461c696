#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <cstdlib>
#include <filesystem>

#include "CaseRecord.h"
#include "DeckRunFixture.h"
#include "Engine.h"
#include "InputDeck.h"
#include "RunTable.h"

// The delivered-performance estimate through the engine: the side file and
// the flags in, the report's section and the CSV columns out.
namespace {

namespace fs = std::filesystem;

class DeliveredTest : public DeckRunFixture {
protected:
    DeliveredTest() : DeckRunFixture("tharsel-delivered-") {}

    void SetUp() override
    {
        DeckRunFixture::SetUp();
        SetCase("demo", "AP HTPB Al", {41, 42, 1}, {68.0, 14.0, 18.0});
        WriteSetup();
    }

    void UseKnsu()
    {
        m_record.m_caseTitle = "KN sucrose";
        m_record.m_componentCount = 2;
        m_record.m_ingredientId[0] = 20;
        m_record.m_ingredientWeight[0] = 65.0;
        m_record.m_ingredientId[1] = 11;
        m_record.m_ingredientWeight[1] = 35.0;
        CopyCaseToRunTable(m_record, m_table);
    }

    // The estimate's section of the report.
    std::vector<std::string> Section(const std::string& report) const
    {
        return ReportSection(report, "DELIVERED PERFORMANCE (estimate)");
    }
};

// The report's table: every loss in N s/kg and percent of the ideal Isp,
// adding up to the gap between the ideal and the delivered Isp; the CSV
// columns hold the same figures; the models' sources are named.  Catches a
// loss left out of the sum, percent of the wrong base, or the CSV out of
// step with the report.
TEST_F(DeliveredTest, SectionItemisesLossesThatAddUp)
{
    Write("input.opt", "nozzle_half_angle_deg = 15\nthroat_diameter_mm = 25.4\ncombustion_efficiency = 0.98\n");
    ASSERT_EQ(Run(), kEngineAllRuns) << m_errors;
    const std::vector<std::string> section = Section(Read("demo.out"));
    ASSERT_FALSE(section.empty()) << Read("demo.out");
    const std::vector<double> ideal = NumbersOf(LineOf(section, "Ideal specific impulse"));
    const std::vector<double> delivered = NumbersOf(LineOf(section, "Delivered specific impulse"));
    ASSERT_EQ(ideal.size(), 2u);
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(ideal[1], 100.0);
    double newtons = 0.0, percent = 0.0;
    for (const char* loss : {"Divergence loss", "Two-phase flow loss", "Boundary-layer loss", "Kinetics loss",
                             "Combustion loss"}) {
        const std::string line = LineOf(section, loss);
        const std::vector<double> numbers = NumbersOf(line);
        ASSERT_EQ(numbers.size(), 2u) << line;
        EXPECT_GT(numbers[0], 0.0) << line;
        EXPECT_NEAR(numbers[0] / ideal[0] * 100.0, numbers[1], 0.01) << line;
        newtons += numbers[0];
        percent += numbers[1];
    }
    // Each printed figure is rounded to 0.05 N s/kg, 0.0005 %.
    EXPECT_NEAR(ideal[0] - newtons, delivered[0], 0.3);
    EXPECT_NEAR(100.0 - percent, delivered[1], 0.003);
    EXPECT_NEAR(NumbersOf(LineOf(section, "Divergence loss"))[1], 100.0 * (1.0 - std::cos(15.0 * std::numbers::pi / 180.0)) / 2.0,
                0.0005);
    EXPECT_NEAR(NumbersOf(LineOf(section, "Combustion loss"))[1], 2.0, 0.0005);
    EXPECT_NE(LineOf(section, "Particle diameter 3.630 um (none given: Hermsen's"), "");
    for (const char* source : {"Malina", "Sutton & Biblarz", "AFRPL-TR-75-36", "Hermsen"}) {
        bool named = false;
        for (const std::string& line : section)
            named = named || line.find(source) != std::string::npos;
        EXPECT_TRUE(named) << source;
    }
    for (const std::string& file : {std::string("demo.csv"), std::string("tharsel.out")}) {
        const std::string csv = Read(file);
        EXPECT_NEAR(std::stod(Field(csv, 1, "delivered_isp_N_s_kg")), delivered[0], 0.05) << file;
        EXPECT_NEAR(std::stod(Field(csv, 1, "isp_efficiency")), delivered[1] / 100.0, 0.000005) << file;
    }
}

// Without nozzle inputs the report is the report of before, byte for byte,
// and the new columns are empty; with them, every byte before the section
// is unchanged.  Catches a guessed nozzle and a report disturbed elsewhere.
TEST_F(DeliveredTest, NothingWithoutNozzleAndBytesBeforeSectionKept)
{
    m_table.runCount = 2;
    m_table.chamberPressure[1] = 500.0;
    m_table.exhaustPressure[1] = 14.696;
    for (int k = 0; k < 3; ++k)
        m_table.mass[k][1] = m_table.mass[k][0];
    ASSERT_EQ(Run(), kEngineAllRuns) << m_errors;
    const std::string plain = Read("demo.out");
    EXPECT_EQ(plain.find("DELIVERED"), std::string::npos);
    EXPECT_EQ(Field(Read("demo.csv"), 2, "delivered_isp_N_s_kg"), "");
    EXPECT_EQ(Field(Read("tharsel.out"), 1, "isp_efficiency"), "");
    Write("input.opt", "# no extras\n\n");
    ASSERT_EQ(Run(), kEngineAllRuns) << m_errors;
    EXPECT_EQ(Read("demo.out"), plain);
    Write("input.opt", "nozzle_half_angle_deg = 12\nthroat_diameter_mm = 40\n");
    ASSERT_EQ(Run(), kEngineAllRuns) << m_errors;
    const std::string with = Read("demo.out");
    const std::size_t at = with.find("DELIVERED PERFORMANCE (estimate)");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(with.substr(0, at), plain.substr(0, at));
    // One section per run.
    EXPECT_NE(with.find("DELIVERED PERFORMANCE (estimate)", at + 1), std::string::npos);
}

// A flag replaces the side file's value for the run; the report shows the
// flag's.  Catches flags read but the file's value used.
TEST_F(DeliveredTest, FlagsOverrideSideFile)
{
    Write("input.opt", "nozzle_half_angle_deg = 15\nthroat_diameter_mm = 25.4\n");
    DeckOptions flags;
    flags.throatDiameterMm = 100.0;
    flags.particleDiameterUm = 5.0;
    ASSERT_EQ(Run(flags), kEngineAllRuns) << m_errors;
    const std::vector<std::string> section = Section(Read("demo.out"));
    EXPECT_NE(LineOf(section, "Nozzle: conical half-angle 15.00 deg, throat diameter 100.000 mm"), "");
    EXPECT_NE(LineOf(section, "Particle diameter 5.000 um (given)"), "");
}

// A refused side file stops the case like a bad deck line: status 2, the
// file, line and key named on the errors stream and in the report, no
// results.  Catches a typo that would drop an input in silence.
TEST_F(DeliveredTest, BadSideFileRefused)
{
    Write("input.opt", "nozzle_half_angle_deg = 15\nthroat_diamter_mm = 25.4\n");
    ASSERT_EQ(Run(), kEngineNoCase);
    EXPECT_NE(m_errors.find("input.opt line 2: unknown key \"throat_diamter_mm\""), std::string::npos) << m_errors;
    EXPECT_NE(Read("demo.out").find("input.opt line 2"), std::string::npos);
    EXPECT_EQ(SplitLines(Read("tharsel.out")).size(), 1u);
    Write("input.opt", "nozzle_half_angle_deg = 15\n");
    ASSERT_EQ(Run(), kEngineNoCase);
    EXPECT_NE(m_errors.find("input.opt: nozzle_half_angle_deg is given without throat_diameter_mm"),
              std::string::npos)
        << m_errors;
}

// A sugar propellant's potassium carbonate has no published size
// correlation: without a diameter the two-phase loss and the delivered Isp
// are not estimated (and the CSV left empty); with one, they are.
TEST_F(DeliveredTest, CondensedProductsWithoutCorrelationNeedADiameter)
{
    UseKnsu();
    Write("input.opt", "nozzle_half_angle_deg = 15\nthroat_diameter_mm = 15\n");
    ASSERT_EQ(Run(), kEngineAllRuns) << m_errors;
    std::vector<std::string> section = Section(Read("demo.out"));
    EXPECT_NE(LineOf(section, "Two-phase flow loss").find("not estimated (give particle_diameter_um)"),
              std::string::npos);
    EXPECT_NE(LineOf(section, "Delivered specific impulse").find("not estimated"), std::string::npos);
    EXPECT_NE(LineOf(section, "Condensed phase at throat"), "");
    EXPECT_EQ(Field(Read("demo.csv"), 1, "delivered_isp_N_s_kg"), "");
    Write("input.opt", "nozzle_half_angle_deg = 15\nthroat_diameter_mm = 15\nparticle_diameter_um = 2\n");
    ASSERT_EQ(Run(), kEngineAllRuns) << m_errors;
    section = Section(Read("demo.out"));
    EXPECT_EQ(NumbersOf(LineOf(section, "Two-phase flow loss")).size(), 2u);
    EXPECT_NE(LineOf(section, "Caution: the two-phase correlation was fitted to aluminium oxide"), "");
    EXPECT_NE(Field(Read("demo.csv"), 1, "delivered_isp_N_s_kg"), "");
}

// An all-gas propellant (AP/HTPB) has no two-phase loss, and no diameter is
// asked for.
TEST_F(DeliveredTest, GasOnlyPropellant)
{
    m_record.m_componentCount = 2;
    m_record.m_ingredientWeight[0] = 80.0;
    m_record.m_ingredientWeight[1] = 20.0;
    CopyCaseToRunTable(m_record, m_table);
    Write("input.opt", "nozzle_half_angle_deg = 15\nthroat_diameter_mm = 25.4\n");
    ASSERT_EQ(Run(), kEngineAllRuns) << m_errors;
    const std::vector<std::string> section = Section(Read("demo.out"));
    EXPECT_NE(LineOf(section, "Condensed phase at throat: none"), "");
    const std::vector<double> twoPhase = NumbersOf(LineOf(section, "Two-phase flow loss"));
    ASSERT_EQ(twoPhase.size(), 2u);
    EXPECT_EQ(twoPhase[0], 0.0);
}

// With the exit calculations off there is no Isp to lose from: the report
// says so instead of leaving the nozzle inputs unanswered.
TEST_F(DeliveredTest, ExitCalculationsOff)
{
    m_record.m_deleteExitCalcs = 1;
    Write("input.opt", "nozzle_half_angle_deg = 15\nthroat_diameter_mm = 25.4\n");
    ASSERT_EQ(Run(), kEngineAllRuns) << m_errors;
    EXPECT_NE(Read("demo.out").find("DELIVERED PERFORMANCE (estimate): not computed, the exit calculations are off"),
              std::string::npos);
}

// The kinetics loss needs the frozen Isp: where the frozen expansion failed
// (delta iron far below its range) the report says why the estimate is
// missing instead of leaving the nozzle inputs unanswered.
TEST_F(DeliveredTest, FrozenExpansionFailed)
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
    Write("input.opt", "nozzle_half_angle_deg = 15\nthroat_diameter_mm = 25.4\n");
    ASSERT_EQ(Run(), kEngineSomeRunsFailed) << m_errors;
    const std::string report = Read("demo.out");
    EXPECT_NE(report.find("FROZEN EXPANSION FAILED: "), std::string::npos) << report;
    EXPECT_NE(report.find("DELIVERED PERFORMANCE (estimate): not computed, the frozen expansion failed"),
              std::string::npos);
}

// Through the program: a batch deck reads the side file beside it (and only
// its own), the flags apply to every deck, a wrong flag value is refused
// before anything is computed.
TEST_F(DeliveredTest, BatchDecksAndFlags)
{
    fs::create_directories(m_dir / "cases");
    m_record.m_caseFile = "one";
    Write("cases/one.inp", FormatInputDeck(m_record, m_table));
    m_record.m_caseFile = "two";
    Write("cases/two.inp", FormatInputDeck(m_record, m_table));
    Write("cases/one.opt", "nozzle_half_angle_deg = 15\nthroat_diameter_mm = 25.4\n");
    std::string output;
    ASSERT_EQ(RunProgram("cases/one.inp cases/two.inp", m_dir, output), kEngineAllRuns) << output;
    EXPECT_NE(Read("cases/one.out").find("DELIVERED PERFORMANCE"), std::string::npos);
    EXPECT_EQ(Read("cases/two.out").find("DELIVERED PERFORMANCE"), std::string::npos);
    EXPECT_NE(Field(Read("cases/one.results.csv"), 1, "delivered_isp_N_s_kg"), "");
    ASSERT_EQ(RunProgram("--nozzle-half-angle 10 --throat-diameter 50 cases/one.inp cases/two.inp", m_dir, output),
              kEngineAllRuns)
        << output;
    EXPECT_NE(Read("cases/one.out").find("half-angle 10.00 deg, throat diameter 50.000 mm"), std::string::npos);
    EXPECT_NE(Read("cases/two.out").find("half-angle 10.00 deg, throat diameter 50.000 mm"), std::string::npos);
    for (const char* wrong : {"--throat-diameter -3 cases/two.inp", "--nozzle-half-angle cases/two.inp",
                              "--particle-diameter"}) {
        EXPECT_EQ(RunProgram(wrong, m_dir, output), kEngineNoCase) << wrong;
        EXPECT_NE(output.find("tharsel --help"), std::string::npos) << wrong << ": " << output;
    }
}

}  // namespace
