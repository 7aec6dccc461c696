#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "CaseCsv.h"
#include "CaseRecord.h"
#include "DeckRunFixture.h"
#include "Engine.h"
#include "InputDeck.h"
#include "RunTable.h"
#include "ShippedData.h"
#include "SpeciesName.h"

namespace {

namespace fs = std::filesystem;

using Row = std::map<std::string, std::string>;

// The rows of a CSV file, each as column name to field.
std::vector<Row> ReadCsv(const std::string& text, std::vector<std::string>* header = nullptr)
{
    const std::vector<std::string> lines = SplitLines(text);
    std::vector<Row> rows;
    if (lines.empty())
        return rows;
    const std::vector<std::string> names = SplitFields(lines[0]);
    if (header)
        *header = names;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> fields = SplitFields(lines[i]);
        Row row;
        for (std::size_t k = 0; k < names.size() && k < fields.size(); ++k)
            row[names[k]] = fields[k];
        row["#fields"] = std::to_string(fields.size());
        rows.push_back(row);
    }
    return rows;
}

// The report's lines without its page headings (the blank line before a
// page, its title line and its rule), so that a table goes on over a page.
std::vector<std::string> ReportLines(const std::string& text)
{
    const std::vector<std::string> lines = SplitLines(text);
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("THARSEL ", 0) == 0) {
            if (!kept.empty() && kept.back().empty())
                kept.pop_back();
            ++i;  // the rule under it
            continue;
        }
        kept.push_back(lines[i]);
    }
    return kept;
}

// The lines of the report from the one starting with HEADING on.
std::vector<std::string> From(const std::vector<std::string>& report, const std::string& heading)
{
    for (std::size_t i = 0; i < report.size(); ++i) {
        if (report[i].rfind(heading, 0) == 0)
            return {report.begin() + static_cast<std::ptrdiff_t>(i), report.end()};
    }
    return {};
}

// The numbers on a report line after its label.
std::vector<double> NumbersAfter(const std::string& line, std::size_t from)
{
    std::vector<double> numbers;
    const char* at = line.c_str() + from;
    while (*at != '\0') {
        char* end = nullptr;
        const double value = std::strtod(at, &end);
        if (end == at) {
            ++at;
            continue;
        }
        numbers.push_back(value);
        at = end;
    }
    return numbers;
}

// The report's section of run RUN: from its "RUN n" line to the next run or
// the summary.
std::vector<std::string> RunSection(const std::vector<std::string>& report, int run)
{
    std::vector<std::string> section;
    bool in = false;
    for (const std::string& line : report) {
        if (line.rfind("RUN ", 0) == 0 || line.rfind("SUMMARY OF RUNS", 0) == 0)
            in = line.rfind("RUN " + std::to_string(run) + " ", 0) == 0;
        if (in)
            section.push_back(line);
    }
    return section;
}

// The numbers of the OCCURRENCE-th line (0 first) of SECTION that starts with LABEL.
std::vector<double> ReportLine(const std::vector<std::string>& section, const std::string& label, int occurrence)
{
    for (const std::string& line : section) {
        if (line.rfind(label, 0) == 0 && occurrence-- == 0)
            return NumbersAfter(line, label.size());
    }
    return {};
}

class CaseCsvTest : public DeckRunFixture {
protected:
    CaseCsvTest() : DeckRunFixture("tharsel-case-csv-") {}

    void SetUp() override
    {
        DeckRunFixture::SetUp();
        SetCase("trio", "AP HTPB Al", {41, 42, 1}, {68.0, 14.0, 18.0});
        AddRun(1500.0, 14.696, {70, 12, 18});
        AddRun(2000.0, 5.0, {72, 10, 18});
        WriteSetup();
    }
};

// A CSV column, where the report prints the same figure, and the report's
// rounding: label, which of its lines in the run's section (0 shifting,
// 1 frozen), which number on the line.
struct Figure {
    const char* column;
    const char* label;
    int occurrence;
    int field;
    double tolerance;
};

const Figure kFigures[] = {
    {"chamber_temperature_K", "  Temperature, K", 0, 0, 0.005},
    {"chamber_molecular_weight_g_mol", "  Molecular weight, g/mol", 0, 0, 0.0005},
    {"chamber_gamma", "  Gamma (isentropic exponent)", 0, 0, 0.00005},
    {"shifting_throat_temperature_K", "  Temperature, K", 0, 1, 0.005},
    {"shifting_throat_pressure_psia", "  Pressure, psia", 0, 1, 0.0005},
    {"shifting_throat_molecular_weight_g_mol", "  Molecular weight, g/mol", 0, 1, 0.0005},
    {"shifting_throat_gamma", "  Gamma (isentropic exponent)", 0, 1, 0.00005},
    {"shifting_exit_temperature_K", "  Temperature, K", 0, 2, 0.005},
    {"shifting_exit_pressure_psia", "  Pressure, psia", 0, 2, 0.0005},
    {"shifting_exit_molecular_weight_g_mol", "  Molecular weight, g/mol", 0, 2, 0.0005},
    {"shifting_exit_gamma", "  Gamma (isentropic exponent)", 0, 2, 0.00005},
    {"shifting_exit_mach", "  Mach number", 0, 2, 0.0005},
    {"shifting_cstar_m_s", "  Characteristic velocity c*", 0, 0, 0.05},
    {"shifting_cf", "  Thrust coefficient CF", 0, 0, 0.00005},
    {"shifting_area_ratio", "  Area ratio Ae/At", 0, 0, 0.00005},
    {"shifting_isp_N_s_kg", "  Specific impulse", 0, 0, 0.05},
    {"shifting_isp_lbf_s_lbm", "  Specific impulse", 0, 1, 0.005},
    {"shifting_ivac_N_s_kg", "  Vacuum specific impulse", 0, 0, 0.05},
    {"shifting_ivac_lbf_s_lbm", "  Vacuum specific impulse", 0, 1, 0.005},
    {"shifting_density_isp_lbf_s_lbm_g_cm3_n", "  Density specific impulse", 0, 0, 0.005},
    {"frozen_throat_temperature_K", "  Temperature, K", 1, 1, 0.005},
    {"frozen_throat_pressure_psia", "  Pressure, psia", 1, 1, 0.0005},
    {"frozen_throat_molecular_weight_g_mol", "  Molecular weight, g/mol", 1, 1, 0.0005},
    {"frozen_throat_gamma", "  Gamma (isentropic exponent)", 1, 1, 0.00005},
    {"frozen_exit_temperature_K", "  Temperature, K", 1, 2, 0.005},
    {"frozen_exit_pressure_psia", "  Pressure, psia", 1, 2, 0.0005},
    {"frozen_exit_molecular_weight_g_mol", "  Molecular weight, g/mol", 1, 2, 0.0005},
    {"frozen_exit_gamma", "  Gamma (isentropic exponent)", 1, 2, 0.00005},
    {"frozen_exit_mach", "  Mach number", 1, 2, 0.0005},
    {"frozen_cstar_m_s", "  Characteristic velocity c*", 1, 0, 0.05},
    {"frozen_cf", "  Thrust coefficient CF", 1, 0, 0.00005},
    {"frozen_area_ratio", "  Area ratio Ae/At", 1, 0, 0.00005},
    {"frozen_isp_N_s_kg", "  Specific impulse", 1, 0, 0.05},
    {"frozen_isp_lbf_s_lbm", "  Specific impulse", 1, 1, 0.005},
    {"frozen_ivac_N_s_kg", "  Vacuum specific impulse", 1, 0, 0.05},
    {"frozen_ivac_lbf_s_lbm", "  Vacuum specific impulse", 1, 1, 0.005},
    {"frozen_density_isp_lbf_s_lbm_g_cm3_n", "  Density specific impulse", 1, 0, 0.005},
    // The transport properties (occurrence 0 with equilibrium reactions, 1
    // frozen) and the condensed phases, columns added after all others.
    {"chamber_viscosity_Pa_s", "  Viscosity, Pa s", 0, 0, 5e-9},
    {"chamber_conductivity_W_m_K", "    Conductivity, W/(m K)", 0, 0, 0.000005},
    {"chamber_frozen_conductivity_W_m_K", "    Conductivity, W/(m K)", 1, 0, 0.000005},
    {"chamber_prandtl", "    Prandtl number", 0, 0, 0.00005},
    {"chamber_frozen_prandtl", "    Prandtl number", 1, 0, 0.00005},
    {"shifting_throat_viscosity_Pa_s", "  Viscosity, Pa s", 0, 1, 5e-9},
    {"shifting_throat_conductivity_W_m_K", "    Conductivity, W/(m K)", 0, 1, 0.000005},
    {"shifting_throat_frozen_conductivity_W_m_K", "    Conductivity, W/(m K)", 1, 1, 0.000005},
    {"shifting_throat_prandtl", "    Prandtl number", 0, 1, 0.00005},
    {"shifting_throat_frozen_prandtl", "    Prandtl number", 1, 1, 0.00005},
    {"shifting_exit_viscosity_Pa_s", "  Viscosity, Pa s", 0, 2, 5e-9},
    {"shifting_exit_conductivity_W_m_K", "    Conductivity, W/(m K)", 0, 2, 0.000005},
    {"shifting_exit_frozen_conductivity_W_m_K", "    Conductivity, W/(m K)", 1, 2, 0.000005},
    {"shifting_exit_prandtl", "    Prandtl number", 0, 2, 0.00005},
    {"shifting_exit_frozen_prandtl", "    Prandtl number", 1, 2, 0.00005},
    {"chamber_condensed_mass_fraction", "  Condensed, mass fraction", 0, 0, 0.000005},
    {"shifting_throat_condensed_mass_fraction", "  Condensed, mass fraction", 0, 1, 0.000005},
    {"shifting_exit_condensed_mass_fraction", "  Condensed, mass fraction", 0, 2, 0.000005},
    // The ingredient data's spread: the number after the figure on its line.
    {"chamber_temperature_K_uncertainty", "  Chamber temperature", 0, 1, 0.005},
    {"shifting_cstar_m_s_uncertainty", "  c*, shifting", 0, 1, 0.05},
    {"shifting_isp_N_s_kg_uncertainty", "  Isp, shifting", 0, 1, 0.05},
    {"shifting_ivac_N_s_kg_uncertainty", "  Vacuum Isp, shifting", 0, 1, 0.05},
    {"frozen_cstar_m_s_uncertainty", "  c*, frozen", 0, 1, 0.05},
    {"frozen_isp_N_s_kg_uncertainty", "  Isp, frozen", 0, 1, 0.05},
    {"frozen_ivac_N_s_kg_uncertainty", "  Vacuum Isp, frozen", 0, 1, 0.05},
    {"shifting_density_isp_lbf_s_lbm_g_cm3_n_uncertainty", "  Density Isp, shifting", 0, 1, 0.005},
    {"frozen_density_isp_lbf_s_lbm_g_cm3_n_uncertainty", "  Density Isp, frozen", 0, 1, 0.005},
};

// Every figure of every run of a three-run case is the number the report
// prints for it.  Catches a column holding the wrong station, expansion or
// unit, rows out of run order, and a column missing from the header.
TEST_F(CaseCsvTest, ColumnsHoldTheReportsNumbers)
{
    ASSERT_EQ(Run(), kEngineAllRuns);
    std::vector<std::string> header;
    const std::vector<Row> rows = ReadCsv(Read("trio.csv"), &header);
    ASSERT_EQ(rows.size(), 3u);
    // run, status, two pressures, three masses, the figures, then the two
    // delivered-performance columns (tested in DeliveredTest.cpp), the nine
    // of the closed vessel (VesselDeckTest.cpp) and the nine of the
    // ingredient data's spread, added after them.
    EXPECT_EQ(header.size(), 2u + 2u + 3u + std::size(kFigures) + 2u + 9u);
    EXPECT_EQ(header[header.size() - 20], "delivered_isp_N_s_kg");
    EXPECT_EQ(header[header.size() - 19], "isp_efficiency");
    EXPECT_EQ(header[header.size() - 18], "vessel_loading_density_g_cm3");
    EXPECT_EQ(header[header.size() - 10], "vessel_heat_of_explosion_water_gas_J_g");
    EXPECT_EQ(header[header.size() - 9], "chamber_temperature_K_uncertainty");
    EXPECT_EQ(header.back(), "frozen_density_isp_lbf_s_lbm_g_cm3_n_uncertainty");
    EXPECT_EQ(std::set<std::string>(header.begin(), header.end()).size(), header.size()) << "a column name twice";
    const std::vector<std::string> report = ReportLines(Read("trio.out"));
    const std::vector<std::string> runs = From(report, "SUMMARY OF RUNS");
    const std::vector<double> summary[] = {
        ReportLine(runs, "   1 ", 0), ReportLine(runs, "   2 ", 0), ReportLine(runs, "   3 ", 0)};
    for (int run = 1; run <= 3; ++run) {
        const Row& row = rows[static_cast<std::size_t>(run - 1)];
        SCOPED_TRACE("run " + std::to_string(run));
        EXPECT_EQ(row.at("#fields"), std::to_string(header.size()));
        EXPECT_EQ(row.at("run"), std::to_string(run));
        EXPECT_EQ(row.at("status"), "ok");
        const std::vector<std::string> section = RunSection(report, run);
        ASSERT_FALSE(section.empty());
        // RUN n   chamber pressure P psia (..), exhaust pressure P psia (..)
        const std::vector<double> pressures = NumbersAfter(section[0], 4);
        ASSERT_GE(pressures.size(), 4u);
        EXPECT_NEAR(std::stod(row.at("chamber_pressure_psia")), pressures[1], 0.0005);
        EXPECT_NEAR(std::stod(row.at("exhaust_pressure_psia")), pressures[3], 0.0005);
        const std::vector<double>& line = summary[run - 1];
        ASSERT_GE(line.size(), 6u);
        for (int k = 1; k <= 3; ++k)
            EXPECT_NEAR(std::stod(row.at("mass_" + std::to_string(k))), line[static_cast<std::size_t>(1 + k)], 0.00005);
        for (const Figure& figure : kFigures) {
            const std::vector<double> printed = ReportLine(section, figure.label, figure.occurrence);
            ASSERT_GT(printed.size(), static_cast<std::size_t>(figure.field)) << figure.column;
            const std::string field = row.at(figure.column);
            EXPECT_EQ(field.find(','), std::string::npos);
            EXPECT_NEAR(std::stod(field), printed[static_cast<std::size_t>(figure.field)], figure.tolerance)
                << figure.column;
        }
    }
}

// The columns of the case table as they were before the transport and
// condensed-phase columns came (tests/data/case-table-columns-three-components.txt,
// a three-component case's header line) keep their names and places; the
// later ones follow them.  Catches a column inserted among the earlier ones,
// which would shift every spreadsheet and script reading the table by place.
TEST_F(CaseCsvTest, EarlierColumnsKeepTheirPlaces)
{
    ASSERT_EQ(Run(), kEngineAllRuns);
    std::string earlier = ReadTextFile(std::string(WTHARSEL_TEST_DATA_DIR) + "/case-table-columns-three-components.txt");
    while (!earlier.empty() && (earlier.back() == '\n' || earlier.back() == '\r'))
        earlier.pop_back();
    const std::string header = SplitLines(Read("trio.csv")).at(0);
    ASSERT_GT(header.size(), earlier.size());
    EXPECT_EQ(header.substr(0, earlier.size() + 1), earlier + ",");
    EXPECT_EQ(header.substr(earlier.size() + 1, 23), "chamber_viscosity_Pa_s,");
}

// The tables are the same bytes when the process's locale writes decimal
// commas (as a Qt program's does after it takes the user's locale).
// Catches numbers formatted by the locale.
TEST_F(CaseCsvTest, TablesDoNotFollowTheLocale)
{
    ASSERT_EQ(Run(), kEngineAllRuns);
    const std::string plain = Read("trio.csv") + Read("trio-species.csv");
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the test needs the de_DE.UTF-8 locale";
    const int status = Run();
    std::setlocale(LC_ALL, "C");
    ASSERT_EQ(status, kEngineAllRuns);
    EXPECT_EQ(Read("trio.csv") + Read("trio-species.csv"), plain);
}

// The species table holds, run by run, the species and mole fractions of the
// report's composition tables, condensed ones marked.  Catches a station
// shifted by one, a species of one run listed under another, condensed
// species passed off as gases, and a report in the data's capitals ("ALCL").
TEST_F(CaseCsvTest, SpeciesTableMatchesTheReport)
{
    ASSERT_EQ(Run(), kEngineAllRuns);
    const std::vector<Row> rows = ReadCsv(Read("trio-species.csv"));
    const std::vector<std::string> report = ReportLines(Read("trio.out"));
    bool sawCondensed = false;
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const std::vector<std::string> section = RunSection(report, run);
        std::vector<std::string> printed;
        bool in = false;
        for (const std::string& line : section) {
            if (line.rfind("Mole fractions", 0) == 0)
                in = true;
            else if (in && line.empty())
                break;
            else if (in)
                printed.push_back(line);
        }
        std::vector<Row> ours;
        for (const Row& row : rows) {
            if (row.at("run") == std::to_string(run))
                ours.push_back(row);
        }
        ASSERT_EQ(ours.size(), printed.size());
        ASSERT_FALSE(printed.empty());
        for (std::size_t i = 0; i < printed.size(); ++i) {
            const std::string name = printed[i].substr(2, 28);
            // The report writes the name as chemists do, the table as the data do.
            EXPECT_EQ(name.substr(0, name.find_last_not_of(' ') + 1), ChemistsSpeciesName(ours[i].at("species")));
            const std::vector<double> x = NumbersAfter(printed[i], 30);
            ASSERT_EQ(x.size(), 3u);
            const char* stations[] = {"chamber_mole_fraction", "shifting_throat_mole_fraction",
                                      "shifting_exit_mole_fraction"};
            for (int s = 0; s < 3; ++s)
                EXPECT_NEAR(std::stod(ours[i].at(stations[s])), x[static_cast<std::size_t>(s)], 5e-6 * x[static_cast<std::size_t>(s)] + 1e-300);
            const bool condensed = ours[i].at("phase") == "condensed";
            EXPECT_TRUE(condensed || ours[i].at("phase") == "gas");
            // The data name condensed phases with a closing phase mark: AL2O3(L).
            EXPECT_EQ(condensed, ours[i].at("species").back() == ')') << ours[i].at("species");
            sawCondensed = sawCondensed || condensed;
        }
    }
    EXPECT_TRUE(sawCondensed) << "an aluminised propellant has condensed alumina in its products";
}

// A case that cannot be computed leaves header-only tables beside its
// report, so that the tables of an earlier Run do not pass for the new one;
// tharsel.out is written as before.  Catches stale tables.
TEST_F(CaseCsvTest, FailedCaseEmptiesTheTables)
{
    ASSERT_EQ(Run(), kEngineAllRuns);
    ASSERT_EQ(ReadCsv(Read("trio.csv")).size(), 3u);
    Write("setup.kal", "");
    Write("input.dat", FormatInputDeck(m_record, m_table));
    std::FILE* errors = std::tmpfile();
    RunEngine(m_dir.string(), errors);
    std::fclose(errors);
    // setup.kal unreadable: the report is the failure report.
    EXPECT_NE(Read("trio.out").find("could not be computed"), std::string::npos);
    EXPECT_EQ(Read("trio.csv"), "run,status\n");
    EXPECT_EQ(ReadCsv(Read("trio-species.csv")).size(), 0u);
}

}  // namespace
