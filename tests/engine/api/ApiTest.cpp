// The engine's public interface, used as a program outside the engine uses
// it: this test sees the headers under include/tharsel/ alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <tharsel/Tharsel.h>

namespace {

namespace fs = std::filesystem;

const tharsel::Data& Shipped()
{
    static const tharsel::Data data = tharsel::Data::Load({WTHARSEL_DATA_DIR "/kalcoded.daf",
                                                           WTHARSEL_DATA_DIR "/jannaf.daf"})
                                          .value();
    return data;
}

tharsel::Propellant PropellantOf(const std::vector<std::pair<int, double>>& parts)
{
    tharsel::Propellant propellant;
    for (const auto& [ingredient, mass] : parts)
        propellant.components.push_back({ingredient, mass});
    return propellant;
}

std::string Fixed(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%-12f", value);
    return text;
}

// The deck of one run the front end would write for a case given in psia.
std::string DeckOf(const std::vector<std::pair<int, double>>& parts, double chamberPsia, double exitPsia,
                   bool ions)
{
    std::string text = "api     .out\r\nlibrary case     \r\n";
    char counts[32];
    std::snprintf(counts, sizeof counts, "%5zu    0    1\r\n", parts.size());
    text += counts;
    text += Fixed(1.0) + "\r\n" + Fixed(298.15) + "\r\n" + Fixed(0.3) + Fixed(0.0) + Fixed(0.0) + "\r\n";
    text += ions ? "01000000\r\n" : "00000000\r\n";
    for (const auto& [ingredient, mass] : parts) {
        char id[16];
        std::snprintf(id, sizeof id, "%5d", ingredient);
        text += id;
    }
    text += "\r\n" + Fixed(chamberPsia) + Fixed(exitPsia);
    for (const auto& part : parts)
        text += Fixed(part.second);
    return text + "\r\n";
}

// The first data row of a CSV text by its header's column names.
std::map<std::string, std::string> FirstRow(const std::string& csv)
{
    std::istringstream lines(csv);
    std::string header, row;
    std::getline(lines, header);
    std::getline(lines, row);
    std::map<std::string, std::string> values;
    std::istringstream names(header), fields(row);
    std::string name, field;
    while (std::getline(names, name, ',')) {
        std::getline(fields, field, ',');
        values[name] = field;
    }
    return values;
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
    void Set(const std::string& name, const std::string& value)
    {
        const char* old = std::getenv(name.c_str());
        m_saved.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(name.c_str(), value.c_str(), 1);
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

fs::path FreshFolder(const std::string& name)
{
    const fs::path dir = fs::path(testing::TempDir()) / ("tharsel-api-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string ReadText(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void Write(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// ---------------------------------------------------------------------------
// Equilibria

struct HeldCase {
    const char* name;
    std::vector<std::pair<int, double>> parts;
    tharsel::Held held;
    double pressurePsia;
    bool ions;
};

std::ostream& operator<<(std::ostream& out, const HeldCase& c) { return out << c.name; }

const std::vector<HeldCase> kHeldCases = {
    {"AP_HTPB_Al_TP", {{41, 68}, {42, 14}, {1, 18}}, tharsel::Held::TemperaturePressure, 1000, false},
    {"AP_HTPB_Al_HP", {{41, 68}, {42, 14}, {1, 18}}, tharsel::Held::EnthalpyPressure, 1000, false},
    {"AP_HTPB_Al_SP", {{41, 68}, {42, 14}, {1, 18}}, tharsel::Held::EntropyPressure, 50, false},
    {"KNO3_sucrose_ions_TP", {{20, 65}, {11, 35}}, tharsel::Held::TemperaturePressure, 500, true},
    {"KNO3_sucrose_ions_HP", {{20, 65}, {11, 35}}, tharsel::Held::EnthalpyPressure, 500, true},
    {"KNO3_sucrose_ions_SP", {{20, 65}, {11, 35}}, tharsel::Held::EntropyPressure, 14.7, true},
    // With the volume held the pressure column is unused: the volume is
    // 0.005 m3/kg (a loading density of 0.2 g/cm3).
    {"NC_NG_UV", {{48, 55}, {50, 45}}, tharsel::Held::EnergyVolume, 0, false},
    {"NC_NG_TV", {{48, 55}, {50, 45}}, tharsel::Held::TemperatureVolume, 0, false},
    {"KNO3_sucrose_ions_UV", {{20, 65}, {11, 35}}, tharsel::Held::EnergyVolume, 0, true},
};

bool HeldVolume(tharsel::Held held)
{
    return held == tharsel::Held::EnergyVolume || held == tharsel::Held::TemperatureVolume;
}

// mol/kg of gas in a state, summed from its species.
double GasMolesOf(const tharsel::State& state)
{
    double n = 0.0;
    for (const tharsel::SpeciesAmount& species : state.species)
        n += species.condensed ? 0.0 : species.moles;
    return n;
}

class EquilibriumKinds : public testing::TestWithParam<HeldCase> {};

// Each kind keeps what it holds: the temperature at (T,P), the propellant's
// enthalpy at (H,P), the entropy asked for at (S,P), at the pressure asked
// for; every element of the propellant is found in the products, to the
// solver's balance of 1e-6 of its amount; the mole fractions sum to one.
// Catches a held property or a pressure lost between the interface and the
// solver, a unit slipped by a factor (J/g for J/kg, bar for Pa), and species
// or elements left out of the state.
TEST_P(EquilibriumKinds, HoldsItsPropertyAndBalancesTheElements)
{
    const HeldCase& c = GetParam();
    const tharsel::Propellant propellant = PropellantOf(c.parts);
    const tharsel::Result<tharsel::PropellantFigures> figures = tharsel::FiguresOf(Shipped(), propellant);
    ASSERT_TRUE(figures.ok()) << figures.failure().message;

    tharsel::EquilibriumConditions conditions;
    conditions.held = c.held;
    conditions.pressure = HeldVolume(c.held) ? 0.0 : tharsel::PascalFromPsia(c.pressurePsia);
    conditions.volume = HeldVolume(c.held) ? 0.005 : 0.0;
    conditions.ions = c.ions;
    // The held entropy: the propellant's chamber at 1000 psia.
    double heldEntropy = 0.0;
    if (c.held == tharsel::Held::EntropyPressure) {
        tharsel::EquilibriumConditions chamber;
        chamber.pressure = tharsel::PascalFromPsia(1000.0);
        chamber.ions = c.ions;
        const tharsel::Result<tharsel::State> hot = tharsel::Equilibrium(Shipped(), propellant, chamber);
        ASSERT_TRUE(hot.ok()) << hot.failure().message;
        heldEntropy = hot->entropy;
        conditions.entropy = heldEntropy;
    }
    if (c.held == tharsel::Held::TemperaturePressure || c.held == tharsel::Held::TemperatureVolume)
        conditions.temperature = 2500.0;
    const tharsel::Result<tharsel::State> state = tharsel::Equilibrium(Shipped(), propellant, conditions);
    ASSERT_TRUE(state.ok()) << state.failure().message;

    if (HeldVolume(c.held)) {
        // The gases' own pressure in the volume, in Pa: n R T / V.
        const double pressure = GasMolesOf(*state) * 8.314510 * state->temperature / conditions.volume;
        EXPECT_NEAR(state->pressure, pressure, 1e-9 * pressure);
    } else {
        EXPECT_NEAR(state->pressure, conditions.pressure, 1e-9 * conditions.pressure);
    }
    switch (c.held) {
    case tharsel::Held::TemperaturePressure:
    case tharsel::Held::TemperatureVolume:
        EXPECT_EQ(state->temperature, 2500.0);
        break;
    case tharsel::Held::EnergyVolume:
        // The propellant's own, a solid's internal energy being its enthalpy.
        EXPECT_NEAR(state->energy, figures->enthalpy, 1e-5 * std::fabs(figures->enthalpy));
        break;
    case tharsel::Held::EnthalpyPressure:
        // J/kg; the solver holds it to 1e-5 of itself.
        EXPECT_NEAR(state->enthalpy, figures->enthalpy, 1e-5 * std::fabs(figures->enthalpy));
        break;
    case tharsel::Held::EntropyPressure:
        EXPECT_NEAR(state->entropy, heldEntropy, 1e-3);  // J/(kg K)
        break;
    }
    double fractions = 0.0;
    for (const tharsel::SpeciesAmount& species : state->species)
        fractions += species.moleFraction;
    EXPECT_NEAR(fractions, 1.0, 1e-12);
    for (const tharsel::ElementAmount& element : figures->elements) {
        double found = 0.0;
        for (const tharsel::SpeciesAmount& species : state->species) {
            for (const tharsel::ElementCount& term : species.formula) {
                if (term.element == element.element)
                    found += term.count * species.moles;
            }
        }
        // mol/kg: the solver balances each element to 1e-6 of its own amount.
        EXPECT_NEAR(found, element.moles, 2e-6 * element.moles) << element.element;
    }
}

INSTANTIATE_TEST_SUITE_P(Propellants, EquilibriumKinds, testing::ValuesIn(kHeldCases),
                         [](const testing::TestParamInfo<HeldCase>& row) { return std::string(row.param.name); });

// The products are named as chemists write them, as the report names them,
// and as the data do: liquid alumina "Al2O3(L)" of the data's "AL2O3(L)".
// Catches the data's capitals shown to the user, or a name lost.
TEST(EquilibriumSpecies, NamedAsChemistsAndAsTheData)
{
    tharsel::EquilibriumConditions chamber;
    chamber.pressure = tharsel::PascalFromPsia(1000.0);
    const tharsel::Result<tharsel::State> state =
        tharsel::Equilibrium(Shipped(), PropellantOf({{41, 68}, {42, 14}, {1, 18}}), chamber);
    ASSERT_TRUE(state.ok()) << state.failure().message;
    bool alumina = false;
    for (const tharsel::SpeciesAmount& species : state->species) {
        EXPECT_EQ(species.name, tharsel::ChemistsSpeciesName(species.dataName));
        if (species.dataName == "AL2O3(L)") {
            alumina = true;
            EXPECT_EQ(species.name, "Al2O3(L)");
            EXPECT_TRUE(species.condensed);
        }
    }
    EXPECT_TRUE(alumina);
}

// ---------------------------------------------------------------------------
// Rocket cases against the deck run

struct RocketRow {
    const char* name;
    std::vector<std::pair<int, double>> parts;
    double chamberPsia;
    double exitPsia;
    bool ions;
};

std::ostream& operator<<(std::ostream& out, const RocketRow& c) { return out << c.name; }

const std::vector<RocketRow> kRocketRows = {
    {"AP_HTPB_Al_1000_psia", {{41, 68}, {42, 14}, {1, 18}}, 1000, 14.696, false},
    {"KNO3_sucrose_ions", {{20, 65}, {11, 35}}, 1000, 14.696, true},
    {"AN_Mg_MgO_melting_at_the_throat", {{18, 70}, {2, 30}}, 100, 14.7, false},
};

class RocketAgainstDeck : public testing::TestWithParam<RocketRow> {};

// A rocket case given through the interface, its pressures by
// PascalFromPsia, gives the figures of the same case run as a deck, as its
// case table writes them (every digit): the chamber, throat and exit,
// shifting and frozen, and the performance.  The SI figures are the table's
// in other units, to an ulp or two of the conversion.  Catches the interface
// computing otherwise than the program, or a unit converted wrongly.
TEST_P(RocketAgainstDeck, SameFiguresAsTheDeckRun)
{
    const RocketRow& c = GetParam();
    tharsel::RocketCase rocket;
    rocket.propellant = PropellantOf(c.parts);
    rocket.chamberPressure = tharsel::PascalFromPsia(c.chamberPsia);
    rocket.exitPressure = tharsel::PascalFromPsia(c.exitPsia);
    rocket.options.ions = c.ions;
    rocket.nozzle.halfAngleDeg = 15.0;
    rocket.nozzle.throatDiameterMm = 25.0;
    const tharsel::Result<tharsel::RocketResult> result = tharsel::Rocket(Shipped(), rocket);
    ASSERT_TRUE(result.ok()) << result.failure().message;
    ASSERT_TRUE(result->expanded);

    const tharsel::DeckOutputs deck = tharsel::RunDeck(Shipped(), DeckOf(c.parts, c.chamberPsia, c.exitPsia, c.ions),
                                                       "input.dat", rocket.nozzle);
    ASSERT_EQ(deck.status, tharsel::RunStatus::AllRuns);
    EXPECT_EQ(deck.caseName, "api");
    std::map<std::string, std::string> table = FirstRow(deck.caseTable);
    const auto column = [&](const std::string& name) {
        EXPECT_EQ(table.count(name), 1u) << name;
        return std::stod(table[name]);
    };
    EXPECT_EQ(table["status"], result->status);
    EXPECT_DOUBLE_EQ(result->chamber.temperature, column("chamber_temperature_K"));
    EXPECT_DOUBLE_EQ(result->chamber.molecularWeight * 1000.0, column("chamber_molecular_weight_g_mol"));
    EXPECT_DOUBLE_EQ(result->chamber.gammaEquilibrium, column("chamber_gamma"));
    const tharsel::Performance& shifting = result->shifting;
    EXPECT_DOUBLE_EQ(shifting.throat.state.temperature, column("shifting_throat_temperature_K"));
    EXPECT_DOUBLE_EQ(tharsel::PsiaFromPascal(shifting.throat.state.pressure), column("shifting_throat_pressure_psia"));
    EXPECT_DOUBLE_EQ(shifting.exit.state.temperature, column("shifting_exit_temperature_K"));
    EXPECT_DOUBLE_EQ(shifting.exit.mach, column("shifting_exit_mach"));
    EXPECT_DOUBLE_EQ(shifting.cstar, column("shifting_cstar_m_s"));
    EXPECT_DOUBLE_EQ(shifting.cf, column("shifting_cf"));
    EXPECT_DOUBLE_EQ(shifting.areaRatio, column("shifting_area_ratio"));
    EXPECT_DOUBLE_EQ(shifting.isp, column("shifting_isp_N_s_kg"));
    EXPECT_DOUBLE_EQ(tharsel::LbfSPerLbmFromNsPerKg(shifting.isp), column("shifting_isp_lbf_s_lbm"));
    EXPECT_DOUBLE_EQ(shifting.ispVacuum, column("shifting_ivac_N_s_kg"));
    const tharsel::Performance& frozen = result->frozen;
    EXPECT_DOUBLE_EQ(frozen.throat.state.temperature, column("frozen_throat_temperature_K"));
    EXPECT_DOUBLE_EQ(frozen.exit.state.temperature, column("frozen_exit_temperature_K"));
    EXPECT_DOUBLE_EQ(frozen.cstar, column("frozen_cstar_m_s"));
    EXPECT_DOUBLE_EQ(frozen.isp, column("frozen_isp_N_s_kg"));
    // The gases' transport properties, the data holding transport.daf.
    ASSERT_TRUE(Shipped().HasTransport());
    ASSERT_TRUE(result->chamber.transport.has_value());
    ASSERT_TRUE(shifting.throat.state.transport.has_value());
    ASSERT_TRUE(shifting.exit.state.transport.has_value());
    EXPECT_FALSE(frozen.exit.state.transport.has_value());
    EXPECT_DOUBLE_EQ(result->chamber.transport->viscosity, column("chamber_viscosity_Pa_s"));
    EXPECT_DOUBLE_EQ(result->chamber.transport->conductivity, column("chamber_conductivity_W_m_K"));
    EXPECT_DOUBLE_EQ(result->chamber.transport->frozenPrandtl, column("chamber_frozen_prandtl"));
    EXPECT_DOUBLE_EQ(shifting.throat.state.transport->viscosity, column("shifting_throat_viscosity_Pa_s"));
    EXPECT_DOUBLE_EQ(shifting.exit.state.transport->prandtl, column("shifting_exit_prandtl"));
    // The delivered estimate of the same nozzle; none where the particle
    // size is unknown (magnesium oxide), as the table's empty field.
    ASSERT_TRUE(result->delivered.has_value());
    EXPECT_DOUBLE_EQ(result->delivered->idealIsp, shifting.isp);
    if (table["delivered_isp_N_s_kg"].empty()) {
        EXPECT_FALSE(result->delivered->deliveredIsp.has_value());
        EXPECT_EQ(result->delivered->particleSize, tharsel::ParticleSize::Unknown);
    } else {
        ASSERT_TRUE(result->delivered->deliveredIsp.has_value());
        EXPECT_DOUBLE_EQ(*result->delivered->deliveredIsp, column("delivered_isp_N_s_kg"));
        EXPECT_DOUBLE_EQ(*result->delivered->efficiency, column("isp_efficiency"));
    }
    // The report's own line, to its printed digits.
    char line[64];
    std::snprintf(line, sizeof line, "%.2f lbf s/lbm", tharsel::LbfSPerLbmFromNsPerKg(shifting.isp));
    EXPECT_NE(deck.report.find(line), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Cases, RocketAgainstDeck, testing::ValuesIn(kRocketRows),
                         [](const testing::TestParamInfo<RocketRow>& row) { return std::string(row.param.name); });

// ---------------------------------------------------------------------------
// Failures

struct FailureRow {
    const char* name;
    std::vector<std::pair<int, double>> parts;
    double chamberPsia;
    double exitPsia;
    tharsel::FailureKind kind;
    const char* status;
    const char* message;
};

std::ostream& operator<<(std::ostream& out, const FailureRow& c) { return out << c.name; }

const std::vector<FailureRow> kFailureRows = {
    {"ingredient_999", {{41, 80}, {999, 20}}, 1000, 14.696, tharsel::FailureKind::BadIngredient, "bad-ingredient",
     "component 2 has ingredient number 999, but the ingredient database has lines 1 to {lines}"},
    {"negative_mass", {{41, -1}, {42, 20}}, 1000, 14.696, tharsel::FailureKind::BadPropellant, "bad-propellant",
     "component 1 has a negative weight"},
    {"exhaust_above_the_chamber", {{41, 80}, {42, 20}}, 100, 300, tharsel::FailureKind::BadConditions,
     "bad-exit-pressure", "the exhaust pressure must lie above 0 and below the chamber pressure"},
    {"chamber_at_zero", {{41, 80}, {42, 20}}, 0, 14.696, tharsel::FailureKind::BadConditions,
     "bad-chamber-pressure", "the chamber pressure must be above 0"},
    {"zirconium_alone", {{4, 100}}, 1000, 14.7, tharsel::FailureKind::NoGas, "no-gas",
     "chamber: almost no gas forms: the products are nearly all condensed"},
};

class RocketFailures : public testing::TestWithParam<FailureRow> {};

// A case that cannot be computed comes back as a typed failure: its kind,
// the results file's status and the message the report prints for the
// same deck.  Catches a failure reported as a result, or told otherwise
// than the program tells it.
TEST_P(RocketFailures, TypedWithTheReportsMessage)
{
    const FailureRow& c = GetParam();
    // The database's size in the message: "lines 1 to {lines}".
    std::string message = c.message;
    if (const std::size_t at = message.find("{lines}"); at != std::string::npos)
        message.replace(at, 7, std::to_string(Shipped().Ingredients().size()));
    tharsel::RocketCase rocket;
    rocket.propellant = PropellantOf(c.parts);
    rocket.chamberPressure = tharsel::PascalFromPsia(c.chamberPsia);
    rocket.exitPressure = tharsel::PascalFromPsia(c.exitPsia);
    const tharsel::Result<tharsel::RocketResult> result = tharsel::Rocket(Shipped(), rocket);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.failure().kind, c.kind);
    EXPECT_EQ(result.failure().status, c.status);
    EXPECT_EQ(result.failure().message, message);
    EXPECT_THROW((void)result.value(), std::logic_error);

    const tharsel::DeckOutputs deck = tharsel::RunDeck(Shipped(), DeckOf(c.parts, c.chamberPsia, c.exitPsia, false));
    EXPECT_NE(deck.status, tharsel::RunStatus::AllRuns);
    EXPECT_NE(deck.report.find(message), std::string::npos) << deck.report;
    EXPECT_EQ(FirstRow(deck.results)["status"], c.status);
}

INSTANTIATE_TEST_SUITE_P(Cases, RocketFailures, testing::ValuesIn(kFailureRows),
                         [](const testing::TestParamInfo<FailureRow>& row) { return std::string(row.param.name); });

// A frozen expansion with delta iron far below its range finds no state of
// the chamber's entropy; the run has failed in part.  The case comes back
// with its chamber and shifting expansion, as the deck run's table gives
// them, the frozen expansion empty, the status and the reason the deck's.
// Catches the shifting results lost with the frozen expansion.
TEST(RocketFrozenFailure, KeepsTheShiftingResults)
{
    const std::vector<std::pair<int, double>> parts = {
        {24, 5.29424}, {3, 30.8661}, {14, 12.862}, {59, 23.6927}, {44, 27.285}};
    tharsel::RocketCase rocket;
    rocket.propellant = PropellantOf(parts);
    rocket.chamberPressure = tharsel::PascalFromPsia(2374.92);
    rocket.exitPressure = tharsel::PascalFromPsia(0.961164);
    rocket.nozzle.halfAngleDeg = 15.0;
    rocket.nozzle.throatDiameterMm = 25.0;
    const tharsel::Result<tharsel::RocketResult> result = tharsel::Rocket(Shipped(), rocket);
    ASSERT_TRUE(result.ok()) << result.failure().message;
    EXPECT_EQ(result->status, "frozen-failed");
    ASSERT_TRUE(result->expanded);
    EXPECT_EQ(result->frozen.isp, 0.0);
    EXPECT_FALSE(result->delivered.has_value());

    const tharsel::DeckOutputs deck =
        tharsel::RunDeck(Shipped(), DeckOf(parts, 2374.92, 0.961164, false), "input.dat", rocket.nozzle);
    EXPECT_EQ(deck.status, tharsel::RunStatus::SomeRunsFailed);
    std::map<std::string, std::string> table = FirstRow(deck.caseTable);
    EXPECT_EQ(table["status"], result->status);
    EXPECT_DOUBLE_EQ(result->chamber.temperature, std::stod(table["chamber_temperature_K"]));
    EXPECT_DOUBLE_EQ(result->shifting.exit.state.temperature, std::stod(table["shifting_exit_temperature_K"]));
    EXPECT_DOUBLE_EQ(result->shifting.isp, std::stod(table["shifting_isp_N_s_kg"]));
    EXPECT_EQ(table["frozen_isp_N_s_kg"], "");
    ASSERT_TRUE(result->shifting.exit.state.transport.has_value());
    EXPECT_DOUBLE_EQ(result->shifting.exit.state.transport->viscosity,
                     std::stod(table["shifting_exit_viscosity_Pa_s"]));
    const std::string prefix = "frozen expansion: ";
    ASSERT_EQ(result->message.rfind(prefix, 0), 0u) << result->message;
    EXPECT_NE(deck.report.find("FROZEN EXPANSION FAILED: " + result->message.substr(prefix.size())),
              std::string::npos)
        << deck.report;
}

// Data that cannot be had fail typed too: a file missing (as the program
// says it), a malformed line (naming it), a deck that cannot be read (the
// program's message and status 2).  Catches a failure swallowed or
// mislabelled.
TEST(DataFailures, TypedWithTheProgramsMessage)
{
    const tharsel::Result<tharsel::Data> missing = tharsel::Data::Load({"no-such.daf", WTHARSEL_DATA_DIR "/jannaf.daf"});
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.failure().kind, tharsel::FailureKind::DataUnreadable);
    EXPECT_EQ(missing.failure().message, "cannot open the ingredient database no-such.daf");

    const fs::path dir = FreshFolder("malformed");
    Write(dir / "kalcoded.daf", "Ammonium perchlorate ; N 1 H 4 CL 1 O 4 ; -295.767 ; 1.95\nbroken line\n");
    const tharsel::Result<tharsel::Data> malformed =
        tharsel::Data::Load({(dir / "kalcoded.daf").string(), WTHARSEL_DATA_DIR "/jannaf.daf"});
    ASSERT_FALSE(malformed.ok());
    EXPECT_EQ(malformed.failure().kind, tharsel::FailureKind::DataMalformed);
    EXPECT_EQ(malformed.failure().message.rfind("ingredient database line 2: ", 0), 0u)
        << malformed.failure().message;

    const tharsel::Result<tharsel::Data> noSetup = tharsel::Data::LoadWorkingDirectory(dir.string());
    ASSERT_FALSE(noSetup.ok());
    EXPECT_EQ(noSetup.failure().kind, tharsel::FailureKind::DataUnreadable);
    EXPECT_EQ(noSetup.failure().message, "cannot open the setup file " + (dir / "setup.kal").string());

    const tharsel::DeckOutputs broken = tharsel::RunDeck(Shipped(), "broken  .out\r\ntitle\r\n    x\r\n");
    EXPECT_EQ(broken.status, tharsel::RunStatus::NoCase);
    ASSERT_EQ(broken.messages.size(), 1u);
    EXPECT_EQ(broken.messages[0].rfind("input.dat line 3: ", 0), 0u) << broken.messages[0];
    EXPECT_NE(broken.report.find(broken.messages[0]), std::string::npos);
    fs::remove_all(dir);
}

// ---------------------------------------------------------------------------
// The inputs beyond the deck, the openMotor motor

// A deck run with the nozzle inputs gives the report's delivered-performance
// estimate, and without them none; inputs that do not hang together (a
// half-angle without a throat) fail the deck with the program's message.
// The openMotor motor of the deck, with the same inputs, holds the throat
// given and the burn-rate law in openMotor's SI; without a burn rate above 0
// it is refused in words.  Catches the inputs lost between the interface and
// the engine, and the motor computed otherwise than the program's.
TEST(DeckInputs, NozzleAndOpenMotorMotor)
{
    const std::string deck = DeckOf({{41, 80}, {42, 20}}, 1000.0, 14.696, false);
    tharsel::NozzleInputs nozzle;
    nozzle.halfAngleDeg = 15.0;
    nozzle.throatDiameterMm = 20.0;
    const tharsel::DeckOutputs plain = tharsel::RunDeck(Shipped(), deck);
    const tharsel::DeckOutputs delivered = tharsel::RunDeck(Shipped(), deck, "input.dat", nozzle);
    ASSERT_EQ(plain.status, tharsel::RunStatus::AllRuns);
    ASSERT_EQ(delivered.status, tharsel::RunStatus::AllRuns);
    EXPECT_EQ(plain.report.find("DELIVERED PERFORMANCE"), std::string::npos);
    EXPECT_NE(delivered.report.find("DELIVERED PERFORMANCE"), std::string::npos);

    tharsel::NozzleInputs halfAngleAlone;
    halfAngleAlone.halfAngleDeg = 15.0;
    const tharsel::DeckOutputs incomplete = tharsel::RunDeck(Shipped(), deck, "input.dat", halfAngleAlone);
    EXPECT_EQ(incomplete.status, tharsel::RunStatus::NoCase);
    ASSERT_FALSE(incomplete.messages.empty());
    EXPECT_NE(incomplete.messages[0].find("throat_diameter_mm"), std::string::npos) << incomplete.messages[0];

    const fs::path dir = FreshFolder("openmotor");
    Write(dir / "case.inp", deck);
    const tharsel::MotorFile motor =
        tharsel::ExportOpenMotor(Shipped(), (dir / "case.inp").string(), {5.0, 0.35}, nozzle,
                                 (dir / "case.ric").string());
    ASSERT_EQ(motor.status, tharsel::RunStatus::AllRuns);
    EXPECT_EQ(ReadText(dir / "case.ric"), motor.text);
    EXPECT_NE(motor.text.find("    throat: 0.02\n"), std::string::npos) << motor.text;
    EXPECT_NE(motor.text.find("      n: 0.35\n"), std::string::npos) << motor.text;

    const tharsel::MotorFile refused =
        tharsel::MakeOpenMotorMotor(Shipped(), (dir / "case.inp").string(), {0.0, 0.35}, nozzle);
    EXPECT_TRUE(refused.text.empty());
    EXPECT_FALSE(refused.messages.empty());
    fs::remove_all(dir);
}

// Nozzle inputs a rocket case cannot use fail typed, naming the key: a
// half-angle without a throat diameter, and a value outside what the side
// file would take.  A case without transport asked for has none.  Catches
// inputs passed on unchecked, and an option ignored.
TEST(DeckInputs, RocketNozzleRefusedTypedAndTransportOptional)
{
    tharsel::RocketCase rocket;
    rocket.propellant = PropellantOf({{41, 68}, {42, 14}, {1, 18}});
    rocket.nozzle.halfAngleDeg = 15.0;
    const tharsel::Result<tharsel::RocketResult> alone = tharsel::Rocket(Shipped(), rocket);
    ASSERT_FALSE(alone.ok());
    EXPECT_EQ(alone.failure().kind, tharsel::FailureKind::BadConditions);
    EXPECT_EQ(alone.failure().message.rfind("the nozzle inputs: ", 0), 0u) << alone.failure().message;
    EXPECT_NE(alone.failure().message.find("throat_diameter_mm"), std::string::npos) << alone.failure().message;

    rocket.nozzle.halfAngleDeg = 95.0;
    rocket.nozzle.throatDiameterMm = 20.0;
    const tharsel::Result<tharsel::RocketResult> steep = tharsel::Rocket(Shipped(), rocket);
    ASSERT_FALSE(steep.ok());
    EXPECT_EQ(steep.failure().message,
              "the nozzle inputs: nozzle_half_angle_deg: 95 is not a half-angle in degrees, from 0 up to (not "
              "including) 90");

    rocket.nozzle = {};
    rocket.options.transport = false;
    const tharsel::Result<tharsel::RocketResult> plain = tharsel::Rocket(Shipped(), rocket);
    ASSERT_TRUE(plain.ok()) << plain.failure().message;
    EXPECT_FALSE(plain->chamber.transport.has_value());
    EXPECT_FALSE(plain->delivered.has_value());

    tharsel::EquilibriumConditions chamber;
    chamber.pressure = tharsel::PascalFromPsia(1000.0);
    const tharsel::Result<tharsel::State> state = tharsel::Equilibrium(Shipped(), rocket.propellant, chamber);
    ASSERT_TRUE(state.ok());
    ASSERT_TRUE(state->transport.has_value());
    EXPECT_GT(state->transport->viscosity, 1e-5);
    EXPECT_LT(state->transport->viscosity, 1e-3);
    chamber.transport = false;
    EXPECT_FALSE(tharsel::Equilibrium(Shipped(), rocket.propellant, chamber)->transport.has_value());
}

// ---------------------------------------------------------------------------
// Data, names, the cache

// The data of a working directory come from its setup.kal, relative paths
// from that directory, as the program takes them.  Catches paths taken from
// the process's directory instead.
TEST(DataFiles, WorkingDirectoryAsTheProgramTakesIt)
{
    const fs::path dir = FreshFolder("working-directory");
    fs::create_directories(dir / "data");
    fs::copy_file(WTHARSEL_DATA_DIR "/kalcoded.daf", dir / "data" / "kalcoded.daf");
    Write(dir / "setup.kal", "HD\ndata/kalcoded.daf\nnotused\n" WTHARSEL_DATA_DIR "/jannaf.daf\nresults.csv\n");
    const tharsel::Result<tharsel::Data> data = tharsel::Data::LoadWorkingDirectory(dir.string());
    ASSERT_TRUE(data.ok()) << data.failure().message;
    EXPECT_EQ(data->Ingredients().size(), Shipped().Ingredients().size());
    EXPECT_EQ(data->SpeciesCount(), Shipped().SpeciesCount());
    fs::remove_all(dir);
}

// Ingredients by number and by exact name, in SI: ammonium perchlorate's
// heat of formation in J/mol and density in kg/m3, their uncertainties
// likewise, its class, status and source as its line gives them; a name not
// in the data refused naming it.  Catches a line off by one and units left
// as the database writes them.
TEST(DataFiles, IngredientsByNumberAndName)
{
    const std::optional<tharsel::IngredientInfo> ap = Shipped().Ingredient(41);
    ASSERT_TRUE(ap.has_value());
    EXPECT_EQ(ap->number, 41);
    EXPECT_EQ(ap->name, "Ammonium perchlorate (AP)");
    EXPECT_NEAR(ap->heatOfFormation, -295767.0, 1.0);
    EXPECT_NEAR(ap->density, 1950.0, 1e-9);
    EXPECT_NEAR(ap->molarMass, 0.11749, 1e-4);
    EXPECT_EQ(ap->ingredientClass, "oxidiser");
    EXPECT_EQ(ap->status, "checked");
    EXPECT_FALSE(ap->estimate);
    EXPECT_NEAR(ap->heatOfFormationUncertainty, 1350.0, 1e-6);  // J/mol
    EXPECT_NEAR(ap->densityUncertainty, 5.0, 1e-9);             // kg/m3
    EXPECT_NE(ap->source.find("Chase 1998"), std::string::npos);
    EXPECT_NE(std::find(tharsel::IngredientClasses().begin(), tharsel::IngredientClasses().end(), "oxidiser"),
              tharsel::IngredientClasses().end());
    EXPECT_FALSE(Shipped().Ingredient(0).has_value());
    EXPECT_FALSE(Shipped().Ingredient(static_cast<int>(Shipped().Ingredients().size()) + 1).has_value());

    const tharsel::Result<tharsel::Propellant> named = tharsel::PropellantNamed(
        Shipped(), {{"Ammonium perchlorate (AP)", 68.0}, {Shipped().Ingredient(42)->name, 14.0},
                    {"Aluminium (Al)", 18.0}});
    ASSERT_TRUE(named.ok()) << named.failure().message;
    ASSERT_EQ(named->components.size(), 3u);
    EXPECT_EQ(named->components[0].ingredient, 41);
    EXPECT_EQ(named->components[1].ingredient, 42);
    EXPECT_EQ(named->components[2].ingredient, 1);
    const tharsel::Result<tharsel::Propellant> unknown = tharsel::PropellantNamed(Shipped(), {{"Unobtainium", 1.0}});
    ASSERT_FALSE(unknown.ok());
    EXPECT_EQ(unknown.failure().kind, tharsel::FailureKind::BadIngredient);
    EXPECT_NE(unknown.failure().message.find("\"Unobtainium\""), std::string::npos);
}

// The thermochemical data are compiled into $XDG_CACHE_HOME/wtharsel, never
// beside the data files, and compiled anew when the data change: an edited
// heat of formation of aluminium moves the flame temperature.  Catches a
// cache kept beside the data, and a stale one served after an edit.
TEST(DataFiles, CacheInTheUsersCacheRebuiltWhenTheDataChange)
{
    const fs::path dir = FreshFolder("cache");
    Environment environment;
    environment.Set("XDG_CACHE_HOME", (dir / "cache").string());
    EXPECT_EQ(fs::path(tharsel::CacheDirectory()), dir / "cache" / "wtharsel");
    fs::create_directories(dir / "data");
    fs::copy_file(WTHARSEL_DATA_DIR "/kalcoded.daf", dir / "data" / "kalcoded.daf");
    fs::copy_file(WTHARSEL_DATA_DIR "/jannaf.daf", dir / "data" / "jannaf.daf");
    const tharsel::DataPaths paths{(dir / "data" / "kalcoded.daf").string(), (dir / "data" / "jannaf.daf").string()};
    const auto copies = [&] {
        std::size_t count = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir / "cache" / "wtharsel"))
            count += entry.path().extension() == ".bin" ? 1 : 0;
        return count;
    };
    const auto flame = [&] {
        const tharsel::Result<tharsel::Data> data = tharsel::Data::Load(paths);
        EXPECT_TRUE(data.ok());
        tharsel::EquilibriumConditions conditions;
        conditions.pressure = tharsel::PascalFromPsia(1000.0);
        return tharsel::Equilibrium(*data, PropellantOf({{41, 68}, {42, 14}, {1, 18}}), conditions)->temperature;
    };
    const double before = flame();
    EXPECT_EQ(copies(), 1u);
    EXPECT_EQ(flame(), before) << "the copy gives what the text gave";
    std::size_t besideTheData = 0;
    for ([[maybe_unused]] const fs::directory_entry& entry : fs::directory_iterator(dir / "data"))
        ++besideTheData;
    EXPECT_EQ(besideTheData, 2u);

    // Liquid alumina made 50 kJ/mol less stable: b1 (H/R), columns 49 to 64
    // of the fourth line after its name, raised by 50 kJ/mol over R.
    std::string text = ReadText(dir / "data" / "jannaf.daf");
    std::size_t line = text.find("\nAL2O3(L) ");
    ASSERT_NE(line, std::string::npos);
    for (int k = 0; k < 4; ++k)
        line = text.find('\n', line + 1);
    const std::size_t field = line + 1 + 48;
    const double b1 = std::stod(text.substr(field, 12)) * 1e5 + 50000.0 / 8.314510;
    char replaced[32];
    std::snprintf(replaced, sizeof replaced, "%.9fD+05", b1 / 1e5);
    ASSERT_EQ(std::string(replaced).size(), 16u) << replaced;
    text.replace(field, 16, replaced);
    Write(dir / "data" / "jannaf.daf", text);
    const double after = flame();
    EXPECT_EQ(copies(), 2u);
    EXPECT_LT(after, before - 1.0);
    fs::remove_all(dir);
}

// ---------------------------------------------------------------------------
// The analyst's own ingredients and the data's spread

// An own file beside the database: own line k is ingredient 1000 + k, an
// own copy of a shipped line computes as that line, a withdrawn line keeps
// its number but is refused, naming it, and the optimiser's check takes the
// own numbers.  Catches own lines numbered from the database's end, a
// withdrawn line computed, and the own file left out of Data::Load.
TEST(OwnIngredients, NumberedFrom1001AndComputedAsTheirLines)
{
    const fs::path dir = FreshFolder("own-beside");
    fs::copy_file(WTHARSEL_DATA_DIR "/kalcoded.daf", dir / "kalcoded.daf");
    tharsel::IngredientInfo copy = *Shipped().Ingredient(41);
    copy.name = "AP, my lot";
    tharsel::IngredientInfo gone = copy;
    gone.name = "Old lot";
    gone.withdrawn = true;
    Write(dir / "ingredients.daf", tharsel::FormatIngredientLine(gone) + "\n" + tharsel::FormatIngredientLine(copy) + "\n");
    const tharsel::Result<tharsel::Data> data =
        tharsel::Data::Load({(dir / "kalcoded.daf").string(), WTHARSEL_DATA_DIR "/jannaf.daf"});
    ASSERT_TRUE(data.ok()) << data.failure().message;
    ASSERT_EQ(data->Ingredients().size(), Shipped().Ingredients().size() + 2);
    const std::optional<tharsel::IngredientInfo> mine = data->Ingredient(1002);
    ASSERT_TRUE(mine.has_value());
    EXPECT_TRUE(mine->own);
    EXPECT_FALSE(mine->withdrawn);
    EXPECT_EQ(mine->name, "AP, my lot");
    EXPECT_DOUBLE_EQ(mine->heatOfFormation, Shipped().Ingredient(41)->heatOfFormation);
    EXPECT_TRUE(data->Ingredient(1001)->withdrawn);
    EXPECT_FALSE(data->Ingredient(1003).has_value());
    EXPECT_FALSE(data->Ingredient(41)->own);

    tharsel::RocketCase rocket;
    rocket.propellant = PropellantOf({{41, 68.0}, {42, 14.0}, {1, 18.0}});
    const tharsel::Result<tharsel::RocketResult> shipped = tharsel::Rocket(*data, rocket);
    rocket.propellant = PropellantOf({{1002, 68.0}, {42, 14.0}, {1, 18.0}});
    const tharsel::Result<tharsel::RocketResult> own = tharsel::Rocket(*data, rocket);
    ASSERT_TRUE(shipped.ok() && own.ok());
    EXPECT_DOUBLE_EQ(own->shifting.isp, shipped->shifting.isp);
    EXPECT_DOUBLE_EQ(own->chamber.temperature, shipped->chamber.temperature);
    rocket.propellant = PropellantOf({{1001, 68.0}, {42, 14.0}, {1, 18.0}});
    const tharsel::Result<tharsel::RocketResult> withdrawn = tharsel::Rocket(*data, rocket);
    ASSERT_FALSE(withdrawn.ok());
    EXPECT_EQ(withdrawn.failure().kind, tharsel::FailureKind::BadIngredient);
    EXPECT_NE(withdrawn.failure().message.find("1001"), std::string::npos) << withdrawn.failure().message;
    EXPECT_NE(withdrawn.failure().message.find("withdrawn"), std::string::npos) << withdrawn.failure().message;

    tharsel::OptimiseProblem problem;
    problem.ingredients = {{1002, 60.0, 80.0}, {42, 10.0, 20.0}, {1, 0.0, 20.0}};
    EXPECT_EQ(tharsel::ProblemFault(problem, &*data), "");
    EXPECT_NE(tharsel::ProblemFault(problem, &Shipped()), "");
    problem.ingredients[0].ingredient = 1001;
    EXPECT_NE(tharsel::ProblemFault(problem, &*data).find("withdrawn"), std::string::npos);
    fs::remove_all(dir);
}

// A named own file must be there and well formed; a malformed one is
// refused naming its line and field, and no data come of it.  The default
// file beside the database may be missing.
TEST(OwnIngredients, NamedFileRefusedWhenMissingOrMalformed)
{
    const fs::path dir = FreshFolder("own-named");
    const std::string database = WTHARSEL_DATA_DIR "/kalcoded.daf", thermo = WTHARSEL_DATA_DIR "/jannaf.daf";
    const tharsel::Result<tharsel::Data> missing = tharsel::Data::Load({database, thermo, (dir / "none.daf").string()});
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.failure().kind, tharsel::FailureKind::DataUnreadable);
    EXPECT_NE(missing.failure().message.find("none.daf"), std::string::npos) << missing.failure().message;
    Write(dir / "mine.daf", "Good ; C 1 H 4 ; -74.6 ; 0.42\nBad ; C 1 ; many ; 1.0\n");
    const tharsel::Result<tharsel::Data> malformed = tharsel::Data::Load({database, thermo, (dir / "mine.daf").string()});
    ASSERT_FALSE(malformed.ok());
    EXPECT_EQ(malformed.failure().kind, tharsel::FailureKind::DataMalformed);
    EXPECT_NE(malformed.failure().message.find("mine.daf line 2"), std::string::npos) << malformed.failure().message;
    EXPECT_NE(malformed.failure().message.find("heat of formation"), std::string::npos) << malformed.failure().message;
    const tharsel::Result<std::vector<tharsel::IngredientInfo>> read = tharsel::ReadOwnIngredients(ReadText(dir / "mine.daf"));
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.failure().message.rfind("line 2: ", 0), 0u) << read.failure().message;
    fs::remove_all(dir);
}

// A line written from an ingredient reads back as it, own and withdrawn
// marks included, and formulas read as analysts write them.  Catches units
// left in SI in the line, and a lost withdrawn mark.
TEST(OwnIngredients, LinesAndFormulasReadBack)
{
    tharsel::IngredientInfo line = *Shipped().Ingredient(42);
    line.withdrawn = true;
    const tharsel::Result<tharsel::IngredientInfo> back = tharsel::ReadOwnIngredientLine(tharsel::FormatIngredientLine(line));
    ASSERT_TRUE(back.ok()) << back.failure().message;
    EXPECT_TRUE(back->own && back->withdrawn);
    EXPECT_EQ(back->name, line.name);
    EXPECT_NEAR(back->heatOfFormation, line.heatOfFormation, 1e-9 * std::abs(line.heatOfFormation));
    EXPECT_NEAR(back->density, line.density, 1e-9 * line.density);
    EXPECT_NEAR(back->heatOfFormationUncertainty, line.heatOfFormationUncertainty, 1e-9 * line.heatOfFormationUncertainty);
    EXPECT_EQ(back->ingredientClass, line.ingredientClass);
    EXPECT_EQ(back->source, line.source);
    const tharsel::Result<tharsel::FormulaReading> ap = tharsel::ReadFormula("NH4ClO4");
    ASSERT_TRUE(ap.ok());
    EXPECT_EQ(tharsel::FormulaLineText(ap->formula), "N 1 H 4 CL 1 O 4");
    EXPECT_NEAR(ap->molarMass, 0.117489, 2e-6);
    const tharsel::Result<tharsel::FormulaReading> unknown = tharsel::ReadFormula("Xq2O");
    ASSERT_FALSE(unknown.ok());
    EXPECT_NE(unknown.failure().message.find("Xq"), std::string::npos);
}

// The figures' spread from the data through the interface is the deck's:
// the same as the case table's _uncertainty columns, the components' parts
// combined as a root sum of squares; none unless asked for.  Catches the
// spread computed otherwise than for the program, or its parts mislaid.
TEST(DataSpread, RocketUncertaintiesAreTheDecksColumns)
{
    const std::vector<std::pair<int, double>> parts = {{41, 68.0}, {42, 14.0}, {1, 18.0}};
    tharsel::RocketCase rocket;
    rocket.propellant = PropellantOf(parts);
    const tharsel::Result<tharsel::RocketResult> without = tharsel::Rocket(Shipped(), rocket);
    ASSERT_TRUE(without.ok());
    EXPECT_FALSE(without->uncertainty.has_value());
    rocket.options.uncertainty = true;
    const tharsel::Result<tharsel::RocketResult> with = tharsel::Rocket(Shipped(), rocket);
    ASSERT_TRUE(with.ok());
    ASSERT_TRUE(with->uncertainty.has_value());
    EXPECT_DOUBLE_EQ(with->shifting.isp, without->shifting.isp);
    const tharsel::DataUncertainties& u = *with->uncertainty;
    EXPECT_TRUE(u.anyStated);
    EXPECT_TRUE(u.unstated.empty());

    const tharsel::DeckOutputs deck = tharsel::RunDeck(Shipped(), DeckOf(parts, 1000.0, 14.696, false));
    ASSERT_EQ(deck.status, tharsel::RunStatus::AllRuns);
    std::map<std::string, std::string> table = FirstRow(deck.caseTable);
    const std::pair<const char*, const tharsel::FigureUncertainty*> figures[] = {
        {"chamber_temperature_K_uncertainty", &u.chamberTemperature},
        {"shifting_cstar_m_s_uncertainty", &u.shiftingCstar},
        {"shifting_isp_N_s_kg_uncertainty", &u.shiftingIsp},
        {"shifting_ivac_N_s_kg_uncertainty", &u.shiftingIspVacuum},
        {"frozen_cstar_m_s_uncertainty", &u.frozenCstar},
        {"frozen_isp_N_s_kg_uncertainty", &u.frozenIsp},
        {"frozen_ivac_N_s_kg_uncertainty", &u.frozenIspVacuum},
    };
    for (const auto& [column, figure] : figures) {
        ASSERT_EQ(table.count(column), 1u) << column;
        ASSERT_TRUE(figure->computed) << column;
        EXPECT_GT(figure->uncertainty, 0.0) << column;
        EXPECT_DOUBLE_EQ(figure->uncertainty, std::stod(table[column])) << column;
        ASSERT_EQ(figure->contributions.size(), parts.size()) << column;
        double sum = 0.0;
        for (double part : figure->contributions)
            sum += part * part;
        EXPECT_NEAR(std::sqrt(sum), figure->uncertainty, 1e-9 * figure->uncertainty) << column;
    }
}

// ---------------------------------------------------------------------------
// The closed vessel

// A charge burnt in a closed vessel through the interface gives the figures
// of the same deck run with its loading density (the results file's seven
// digits), in SI units; the force is P V of the ideal gas and n R T, and
// the Noble-Abel pressure is n R T / (V - eta).  Catches the interface
// computing otherwise than the program, a unit slipped (g/cm3 for kg/m3,
// J/g for J/kg, bar for Pa), or a pressure column holding the other one.
TEST(ClosedVessel, SameFiguresAsTheDeckRunAndConsistent)
{
    const std::vector<std::pair<int, double>> parts{{48, 55}, {50, 45}};
    tharsel::VesselConditions conditions;
    conditions.loadingDensity = 200.0;
    const tharsel::Result<tharsel::VesselResult> vessel =
        tharsel::ClosedVessel(Shipped(), PropellantOf(parts), conditions);
    ASSERT_TRUE(vessel.ok()) << vessel.failure().message;
    const tharsel::VesselResult& v = *vessel;

    tharsel::NozzleInputs extras;
    extras.vesselLoadingDensityGCm3 = 0.2;
    const tharsel::DeckOutputs deck =
        tharsel::RunDeck(Shipped(), DeckOf(parts, 1000.0, 14.696, false), "input.dat", extras);
    ASSERT_EQ(deck.status, tharsel::RunStatus::AllRuns);
    std::map<std::string, std::string> row = FirstRow(deck.results);
    const auto column = [&](const std::string& name) {
        EXPECT_EQ(row.count(name), 1u) << name;
        return std::stod(row[name]);
    };
    const auto same = [](double ours, double file) { EXPECT_NEAR(ours, file, 1e-6 * std::fabs(file)); };
    same(v.loadingDensity / 1000.0, column("vessel_loading_density_g_cm3"));
    same(v.state.temperature, column("vessel_temperature_K"));
    same(v.idealPressure / 1e6, column("vessel_ideal_pressure_MPa"));
    ASSERT_TRUE(v.nobleAbelPressure.has_value());
    same(*v.nobleAbelPressure / 1e6, column("vessel_pressure_MPa"));
    same(v.force / 1000.0, column("vessel_force_J_g"));
    same(v.covolume * 1000.0, column("vessel_covolume_cm3_g"));
    same(v.gasMoles, column("vessel_gas_mol_kg"));
    same(v.heatOfExplosionWaterLiquid / 1000.0, column("vessel_heat_of_explosion_J_g"));

    EXPECT_NEAR(v.volume, 0.005, 1e-15);
    EXPECT_NEAR(v.state.pressure, v.idealPressure, 1e-12 * v.idealPressure);
    EXPECT_NEAR(v.force, v.idealPressure * v.volume, 1e-9 * v.force);
    EXPECT_NEAR(v.force, v.gasMoles * 8.314510 * v.state.temperature, 1e-9 * v.force);
    EXPECT_NEAR(*v.nobleAbelPressure, v.force / (v.volume - v.covolume), 1e-9 * *v.nobleAbelPressure);
    EXPECT_NEAR(v.covolume, v.gasMoles * v.secondVirial, 1e-12);
    EXPECT_NE(v.covolumeSource.find("Lennard-Jones"), std::string::npos);
    // The same state as the equilibrium at the propellant's internal energy
    // in the same volume.
    tharsel::EquilibriumConditions uv;
    uv.held = tharsel::Held::EnergyVolume;
    uv.volume = v.volume;
    const tharsel::Result<tharsel::State> state = tharsel::Equilibrium(Shipped(), PropellantOf(parts), uv);
    ASSERT_TRUE(state.ok()) << state.failure().message;
    EXPECT_NEAR(state->temperature, v.state.temperature, 1e-6 * v.state.temperature);
}

// A loading density of 0 or less, or beyond any charge's, is refused as a
// bad condition, not computed.  Catches a division by zero taken as a state.
TEST(ClosedVessel, LoadingDensityOutOfRangeRefused)
{
    for (double density : {0.0, -100.0, 2500.0}) {
        tharsel::VesselConditions conditions;
        conditions.loadingDensity = density;
        const tharsel::Result<tharsel::VesselResult> vessel =
            tharsel::ClosedVessel(Shipped(), PropellantOf({{48, 55}, {50, 45}}), conditions);
        ASSERT_FALSE(vessel.ok()) << density;
        EXPECT_EQ(vessel.failure().kind, tharsel::FailureKind::BadConditions) << density;
    }
}

}  // namespace
