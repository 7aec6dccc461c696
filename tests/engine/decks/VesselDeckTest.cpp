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

// The closed vessel through the engine: the side file's loading density and
// the --vessel flag in, the report's section and the CSV columns out.
namespace {

namespace fs = std::filesystem;

class VesselDeckTest : public DeckRunFixture {
protected:
    VesselDeckTest() : DeckRunFixture("tharsel-vessel-") {}

    void SetUp() override
    {
        DeckRunFixture::SetUp();
        SetCase("demo", "NC NG", {48, 50}, {55.0, 45.0});
        WriteSetup();
    }

    // The vessel's section of the report.
    std::vector<std::string> Section(const std::string& report) const { return ReportSection(report, "CLOSED VESSEL"); }
};

// The section's figures are the results file's (seven digits) and hang
// together: the force is n R T of the gas moles and temperature shown, the
// ideal pressure is the force times the loading density, the Noble-Abel one
// the force over (1/density - covolume).  Catches the CSV out of step with
// the report, or a unit slipped between them (MPa, J/g, cm3/g).
TEST_F(VesselDeckTest, SectionAndColumnsAgree)
{
    Write("input.opt", "vessel_loading_density_g_cm3 = 0.2\n");
    ASSERT_EQ(Run(), kEngineAllRuns) << m_errors;
    const std::vector<std::string> section = Section(Read("demo.out"));
    ASSERT_FALSE(section.empty());
    EXPECT_NE(section[0].find("loading density 0.2000 g/cm3"), std::string::npos) << section[0];
    const std::string results = Read("tharsel.out");
    const auto column = [&](const char* name) { return std::stod(Field(results, 1, name)); };
    const auto shown = [&](const char* label) {
        const std::vector<double> numbers = NumbersOf(LineOf(section, label));
        return numbers.empty() ? -1.0 : numbers.back();
    };
    EXPECT_NEAR(column("vessel_loading_density_g_cm3"), 0.2, 1e-12);
    EXPECT_NEAR(shown("Isochoric flame temperature, K"), column("vessel_temperature_K"), 0.006);
    EXPECT_NEAR(shown("Pressure, ideal gas"), column("vessel_ideal_pressure_MPa"), 6e-4);
    EXPECT_NEAR(shown("Pressure, Noble-Abel"), column("vessel_pressure_MPa"), 6e-4);
    EXPECT_NEAR(shown("Force (impetus)"), column("vessel_force_J_g"), 0.06);
    EXPECT_NEAR(shown("Covolume eta, cm3/g"), column("vessel_covolume_cm3_g"), 6e-5);
    EXPECT_NEAR(shown("Gas, mol/kg"), column("vessel_gas_mol_kg"), 6e-5);
    EXPECT_NEAR(shown("Heat of explosion, water liquid, J/g"), column("vessel_heat_of_explosion_J_g"), 0.06);
    const double force = column("vessel_force_J_g");
    EXPECT_NEAR(force, column("vessel_gas_mol_kg") / 1000.0 * 8.314510 * column("vessel_temperature_K"), 1e-5 * force);
    // J/g times g/cm3 is J/cm3, MPa.
    EXPECT_NEAR(column("vessel_ideal_pressure_MPa"), force * 0.2, 1e-5 * force * 0.2);
    const double realGas = force / (1.0 / 0.2 - column("vessel_covolume_cm3_g"));
    EXPECT_NEAR(column("vessel_pressure_MPa"), realGas, 1e-5 * realGas);
    EXPECT_NE(Read("demo.out").find("Lennard-Jones"), std::string::npos);
}

// Without a loading density the report is the report of before, byte for
// byte, and the vessel columns are empty; with one, every byte before the
// section is unchanged.  Catches a vessel computed unasked, or a report
// disturbed elsewhere.
TEST_F(VesselDeckTest, NothingWithoutLoadingDensityAndBytesBeforeSectionKept)
{
    ASSERT_EQ(Run(), kEngineAllRuns) << m_errors;
    const std::string plain = Read("demo.out");
    EXPECT_EQ(plain.find("CLOSED VESSEL"), std::string::npos);
    for (const char* name : {"vessel_loading_density_g_cm3", "vessel_temperature_K", "vessel_pressure_MPa",
                             "vessel_ideal_pressure_MPa", "vessel_force_J_g", "vessel_covolume_cm3_g",
                             "vessel_gas_mol_kg", "vessel_heat_of_explosion_J_g"})
        EXPECT_EQ(Field(Read("tharsel.out"), 1, name), "") << name;
    Write("input.opt", "vessel_loading_density_g_cm3 = 0.1\n");
    ASSERT_EQ(Run(), kEngineAllRuns) << m_errors;
    const std::string with = Read("demo.out");
    ASSERT_NE(with.find("CLOSED VESSEL"), std::string::npos);
    EXPECT_EQ(with.substr(0, plain.size()), plain);
}

// A series of runs gets a section per run and a summary with a line per run;
// the flag overrides the side file's density.  Catches the flag read but the
// file's value used.
TEST_F(VesselDeckTest, SeriesSummaryAndFlagOverridesFile)
{
    m_table.runCount = 2;
    m_table.chamberPressure[1] = 500.0;
    m_table.exhaustPressure[1] = 14.696;
    m_table.mass[0][1] = 60.0;
    m_table.mass[1][1] = 40.0;
    Write("input.opt", "vessel_loading_density_g_cm3 = 0.1\n");
    DeckOptions flags;
    flags.vesselLoadingDensity = 0.25;
    ASSERT_EQ(Run(flags), kEngineAllRuns) << m_errors;
    const std::string report = Read("demo.out");
    EXPECT_NE(report.find("loading density 0.2500 g/cm3"), std::string::npos);
    EXPECT_EQ(report.find("loading density 0.1000 g/cm3"), std::string::npos);
    const std::size_t first = report.find("CLOSED VESSEL (");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(report.find("CLOSED VESSEL (", first + 1), std::string::npos);
    EXPECT_NE(report.find("SUMMARY OF RUNS, CLOSED VESSEL"), std::string::npos);
    const std::string results = Read("tharsel.out");
    // Less nitroglycerine, a cooler flame at the same density.
    EXPECT_GT(std::stod(Field(results, 1, "vessel_temperature_K")), std::stod(Field(results, 2, "vessel_temperature_K")));
}

// "<case>-vessel.csv" holds each run at the sweep's loading densities, the
// chosen one among them with the figures of the results file, the pressure
// rising with the density and the real gas's above the ideal one; a Run
// without a loading density removes it.  Catches a sweep of one density
// over and over, or a stale table plotted for a case that has none.
TEST_F(VesselDeckTest, SweepTableBesideTheReport)
{
    Write("input.opt", "vessel_loading_density_g_cm3 = 0.22\n");
    ASSERT_EQ(Run(), kEngineAllRuns) << m_errors;
    const std::string sweep = Read("demo-vessel.csv");
    const std::vector<std::string> lines = SplitLines(sweep);
    ASSERT_EQ(lines.size(), 1u + 8u) << sweep;  // 0.025 to 0.3 and 0.22
    double before = 0.0;
    int chosen = 0;
    for (std::size_t row = 1; row < lines.size(); ++row) {
        const double density = std::stod(Field(sweep, static_cast<int>(row), "loading_density_g_cm3"));
        const double ideal = std::stod(Field(sweep, static_cast<int>(row), "ideal_pressure_MPa"));
        const double real = std::stod(Field(sweep, static_cast<int>(row), "pressure_MPa"));
        EXPECT_GT(ideal, before) << density;
        EXPECT_GT(real, ideal) << density;
        before = ideal;
        if (density == 0.22) {
            ++chosen;
            const double column = std::stod(Field(Read("tharsel.out"), 1, "vessel_pressure_MPa"));
            EXPECT_NEAR(real, column, 1e-6 * column);
        }
    }
    EXPECT_EQ(chosen, 1);
    Write("input.opt", "# none\n");
    ASSERT_EQ(Run(), kEngineAllRuns) << m_errors;
    EXPECT_FALSE(fs::exists(m_dir / "demo-vessel.csv"));
}

// A loading density out of range in the side file stops the case like a bad
// deck line (status 2, the file, line and key named).  Catches a typo or a
// density in kg/m3 computed as a vessel of no volume.
TEST_F(VesselDeckTest, BadLoadingDensityRefused)
{
    Write("input.opt", "vessel_loading_density_g_cm3 = 200\n");
    ASSERT_EQ(Run(), kEngineNoCase);
    EXPECT_NE(m_errors.find("input.opt line 1: vessel_loading_density_g_cm3"), std::string::npos) << m_errors;
    EXPECT_EQ(SplitLines(Read("tharsel.out")).size(), 1u);
}

// Through the program: --vessel computes each run of each deck as a closed
// vessel; a wrong value is refused before anything is computed.
TEST_F(VesselDeckTest, ProgramFlag)
{
    fs::create_directories(m_dir / "cases");
    m_record.m_caseFile = "one";
    Write("cases/one.inp", FormatInputDeck(m_record, m_table));
    m_record.m_caseFile = "two";
    Write("cases/two.inp", FormatInputDeck(m_record, m_table));
    std::string output;
    ASSERT_EQ(RunProgram("--vessel 0.2 cases/one.inp cases/two.inp", m_dir, output), kEngineAllRuns) << output;
    EXPECT_NE(Read("cases/one.out").find("CLOSED VESSEL (constant volume; loading density 0.2000 g/cm3"),
              std::string::npos);
    EXPECT_NE(Read("cases/two.out").find("CLOSED VESSEL"), std::string::npos);
    EXPECT_NE(Field(Read("cases/two.results.csv"), 1, "vessel_force_J_g"), "");
    for (const char* wrong : {"--vessel 0 cases/one.inp", "--vessel x cases/one.inp", "--vessel"}) {
        EXPECT_EQ(RunProgram(wrong, m_dir, output), kEngineNoCase) << wrong;
        EXPECT_NE(output.find("tharsel --help"), std::string::npos) << wrong << ": " << output;
    }
}

}  // namespace
