// The equilibrium in a held volume: at a held internal energy (a closed
// vessel, U and V) and at a held temperature (T and V).
#include <gtest/gtest.h>

#include <cmath>

#include "Equilibrium.h"
#include "TestPropellant.h"

namespace {

struct VesselCase {
    const char* name;
    std::vector<int> ingredients;
    std::vector<double> masses;
    double loadingDensity;  // g/cm3
    bool ions;
};

std::ostream& operator<<(std::ostream& out, const VesselCase& c) { return out << c.name; }

// m3/kg of a loading density in g/cm3.
double VolumeOf(double loadingDensity) { return 1e-3 / loadingDensity; }

const std::vector<VesselCase> kVesselCases = {
    {"nc_ng_gun_density", {48, 50}, {55, 45}, 0.2, false},
    {"nc_dnt_dbp_dpa_single_base", {158, 176, 40, 228}, {85, 10, 5, 1}, 0.2, false},
    {"ap_htpb_al_liquid_alumina", {41, 42, 1}, {68, 14, 18}, 0.1, false},
    {"kno3_sucrose_potassium_carbonate", {20, 11}, {65, 35}, 0.2, false},
    {"nc_ng_ions_thin", {48, 50}, {55, 45}, 0.001, true},
    {"an_htpb_a_few_bar", {18, 42}, {80, 20}, 0.0005, false},
};

class VolumeEquilibrium : public testing::TestWithParam<VesselCase> {
protected:
    void SetUp() override
    {
        m_propellant = std::make_unique<TestPropellant>(
            MakeTestPropellant(GetParam().ingredients, GetParam().masses, GetParam().ions));
        m_conditions.held = Held::Energy;
        m_conditions.volume = VolumeOf(GetParam().loadingDensity);
        // The propellant is condensed: its internal energy is its enthalpy.
        m_conditions.energy = m_propellant->propellant.enthalpy;
        m_result = SolveEquilibrium(m_propellant->system, m_conditions);
        ASSERT_TRUE(m_result.converged) << m_result.failure;
    }

    double GasMoles() const
    {
        double n = 0.0;
        for (std::size_t j = 0; j < m_propellant->system.gasCount; ++j)
            n += m_result.composition.moles[j];
        return n;
    }

    std::unique_ptr<TestPropellant> m_propellant;
    Conditions m_conditions;
    EquilibriumResult m_result;
};

// Every element's amount in the products is the propellant's.  Catches an
// atom lost by the rows of the held volume.
TEST_P(VolumeEquilibrium, ElementsAreConserved)
{
    const ChemicalSystem& s = m_propellant->system;
    for (std::size_t i = 0; i < s.ElementCount(); ++i) {
        double amount = 0.0;
        for (std::size_t j = 0; j < s.SpeciesCount(); ++j)
            amount += s.Atoms(j, i) * m_result.composition.moles[j];
        EXPECT_NEAR(amount, s.elementMoles[i], 1e-6 * 0.04 + 1e-7 * s.elementMoles[i]) << s.elements[i];
    }
}

// The products keep the propellant's internal energy.  Catches an energy
// row of enthalpies (the state would be some 300 K off) or a sign slip.
TEST_P(VolumeEquilibrium, InternalEnergyIsHeld)
{
    EXPECT_NEAR(m_result.properties.energy, m_conditions.energy, 1e-5 * std::fabs(m_conditions.energy));
    // H - U = n R T for the gases, the condensed phases' P V left out.
    const MixtureProperties& p = m_result.properties;
    EXPECT_NEAR(p.enthalpy - p.energy, GasMoles() * kGasConstant * p.temperature, 1e-9 * std::fabs(p.enthalpy));
}

// The pressure is that of the gases in the volume, P V = n R T, n summed
// from the composition itself, and the gases fill the volume.  Catches a
// pressure left at its first estimate or a unit slip (bar, m3/kg, mol/g).
TEST_P(VolumeEquilibrium, PressureIsThatOfTheGasesInTheVolume)
{
    const double expectedPa = GasMoles() * 1000.0 * kGasConstant * m_result.properties.temperature / m_conditions.volume;
    EXPECT_NEAR(m_result.properties.pressure * 1e5, expectedPa, 1e-10 * expectedPa);
    EXPECT_NEAR(m_result.composition.pressure, m_result.properties.pressure, 1e-12 * m_result.properties.pressure);
    EXPECT_NEAR(m_result.properties.density, 1.0 / m_conditions.volume, 1e-9 / m_conditions.volume);
}

// At the minimum of the Helmholtz energy each species' chemical potential,
// ln(n_j R T / V) for a gas, is the sum of its atoms' element potentials,
// and no condensed species left out would lower it.  Catches a gas's step
// with H_j/RT for U_j/RT, which converges elsewhere.
TEST_P(VolumeEquilibrium, ChemicalPotentialsMatchElementPotentials)
{
    const ChemicalSystem& s = m_propellant->system;
    const Composition& x = m_result.composition;
    const double t = x.temperature;
    const double n = GasMoles();
    for (std::size_t j = 0; j < s.SpeciesCount(); ++j) {
        const SpeciesProperties p = PropertiesAt(*s.species[j], t);
        double potential = p.h - p.s;
        double elementSum = 0.0;
        for (std::size_t i = 0; i < s.ElementCount(); ++i)
            elementSum += s.Atoms(j, i) * x.lagrange[i];
        if (!s.IsCondensed(j)) {
            if (x.moles[j] / n < 1e-8)
                continue;
            potential += std::log(x.moles[j] * 1000.0 * kGasConstant * t / (m_conditions.volume * 1e5));
            EXPECT_NEAR(potential, elementSum, 1e-3) << s.species[j]->name;
        } else if (x.active[j]) {
            EXPECT_NEAR(potential, elementSum, 1e-3) << s.species[j]->name;
        } else if (Covers(*s.species[j], t)) {
            EXPECT_GT(potential - elementSum, -1e-3) << s.species[j]->name << " should be present";
        }
    }
}

// The same state solved at its temperature and pressure, and at its
// temperature and volume, is the same state: the forms of the equations
// agree.  Catches volume rows that converge to a state no pressure problem
// has.
TEST_P(VolumeEquilibrium, PressureAndTemperatureFormsAgree)
{
    const MixtureProperties& state = m_result.properties;
    Conditions atPressure;
    atPressure.held = Held::Temperature;
    atPressure.temperature = state.temperature;
    atPressure.pressure = state.pressure;
    const EquilibriumResult tp = SolveEquilibrium(m_propellant->system, atPressure);
    ASSERT_TRUE(tp.converged) << tp.failure;
    EXPECT_NEAR(tp.properties.energy, state.energy, 2e-5 * std::fabs(state.energy));
    EXPECT_NEAR(tp.properties.molecularWeight, state.molecularWeight, 1e-5 * state.molecularWeight);

    Conditions atVolume;
    atVolume.held = Held::Temperature;
    atVolume.temperature = state.temperature;
    atVolume.volume = m_conditions.volume;
    const EquilibriumResult tv = SolveEquilibrium(m_propellant->system, atVolume);
    ASSERT_TRUE(tv.converged) << tv.failure;
    EXPECT_NEAR(tv.properties.pressure, state.pressure, 1e-5 * state.pressure);
    EXPECT_NEAR(tv.properties.energy, state.energy, 2e-5 * std::fabs(state.energy));
    EXPECT_EQ(tv.properties.temperature, state.temperature);
}

// A warm start from a state at another volume reaches the same state as the
// cold start.  Catches a pressure taken over from the start's conditions.
TEST_P(VolumeEquilibrium, WarmStartReachesTheSameState)
{
    Conditions other = m_conditions;
    other.volume = 3.0 * m_conditions.volume;
    const EquilibriumResult wider = SolveEquilibrium(m_propellant->system, other);
    ASSERT_TRUE(wider.converged) << wider.failure;
    EXPECT_LT(wider.properties.pressure, m_result.properties.pressure / 2.0);
    const EquilibriumResult again = SolveEquilibrium(m_propellant->system, m_conditions, &wider.composition);
    ASSERT_TRUE(again.converged) << again.failure;
    EXPECT_NEAR(again.properties.temperature, m_result.properties.temperature, 1e-4 * m_result.properties.temperature);
    EXPECT_NEAR(again.properties.pressure, m_result.properties.pressure, 1e-5 * m_result.properties.pressure);
}

INSTANTIATE_TEST_SUITE_P(Propellants, VolumeEquilibrium, testing::ValuesIn(kVesselCases),
                         [](const testing::TestParamInfo<VesselCase>& row) { return std::string(row.param.name); });

// A held internal energy goes with a held volume, and a held volume with a
// held temperature or internal energy: the other pairs are refused, not
// solved as something else.  Catches an enthalpy held in a volume (which
// would come out as a state of neither).
TEST(VolumeEquilibriumConditions, MismatchedPairsAreRefused)
{
    const TestPropellant p = MakeTestPropellant({48, 50}, {55, 45});
    Conditions energyAtPressure;
    energyAtPressure.held = Held::Energy;
    energyAtPressure.pressure = 100.0;
    energyAtPressure.energy = p.propellant.enthalpy;
    const EquilibriumResult a = SolveEquilibrium(p.system, energyAtPressure);
    EXPECT_FALSE(a.converged);
    EXPECT_NE(a.failure.find("held volume"), std::string::npos) << a.failure;
    for (Held held : {Held::Enthalpy, Held::Entropy}) {
        Conditions inVolume;
        inVolume.held = held;
        inVolume.volume = 0.005;
        inVolume.enthalpy = p.propellant.enthalpy;
        const EquilibriumResult b = SolveEquilibrium(p.system, inVolume);
        EXPECT_FALSE(b.converged);
        EXPECT_NE(b.failure.find("temperature or internal energy"), std::string::npos) << b.failure;
    }
}

// NASA CEA's uv and tv problems on the same reactants (Debian's rocketcea,
// run directly; bench/compare-with-cea prints the whole comparison): the
// temperature, the ideal gas's pressure and a main species' mole fraction
// of all moles agree to 0.01 %.  Catches a volume row or an energy term that
// converges to a neighbouring state.
struct CeaVolumeRow {
    const char* name;
    std::vector<int> ingredients;
    std::vector<double> masses;
    Held held;             // Energy or Temperature
    double loadingDensity; // g/cm3
    double temperature;    // K, held for tv
    bool ions;
    double ceaTemperature; // K
    double ceaPressure;    // bar
    const char* species;   // the data's name
    double ceaFraction;    // of all moles
};

std::ostream& operator<<(std::ostream& out, const CeaVolumeRow& c) { return out << c.name; }

const std::vector<CeaVolumeRow> kCeaVolumeRows = {
    {"nc_ng_uv_0_2", {48, 50}, {55, 45}, Held::Energy, 0.2, 0.0, false, 3819.4297, 2335.69847, "H2O", 2.878092e-01},
    {"m1_uv_0_2", {158, 176, 40, 228}, {85, 10, 5, 1}, Held::Energy, 0.2, 0.0, false, 2523.4406, 1876.94554, "CO",
     5.110533e-01},
    {"ap_htpb_al_uv_0_1", {41, 42, 1}, {68, 14, 18}, Held::Energy, 0.1, 0.0, false, 3970.3950, 1174.47117, "HCL",
     1.142748e-01},
    {"kno3_sucrose_uv_0_05", {20, 11}, {65, 35}, Held::Energy, 0.05, 0.0, false, 1918.4831, 191.53814, "CO2",
     1.379263e-01},
    {"nc_ng_ions_uv_0_002", {48, 50}, {55, 45}, Held::Energy, 0.002, 0.0, true, 3314.7086, 21.09832, "CO",
     2.918842e-01},
    {"ap_htpb_al_tv_2500", {41, 42, 1}, {68, 14, 18}, Held::Temperature, 0.1, 2500.0, false, 2500.0, 720.40878,
     "AL2O3(L)", 8.667733e-02},
};

class CeaVolume : public testing::TestWithParam<CeaVolumeRow> {};

TEST_P(CeaVolume, AgreesWithCea)
{
    const CeaVolumeRow& c = GetParam();
    const TestPropellant p = MakeTestPropellant(c.ingredients, c.masses, c.ions);
    Conditions conditions;
    conditions.held = c.held;
    conditions.volume = VolumeOf(c.loadingDensity);
    conditions.temperature = c.temperature;
    conditions.energy = p.propellant.enthalpy;
    const EquilibriumResult r = SolveEquilibrium(p.system, conditions);
    ASSERT_TRUE(r.converged) << r.failure;
    // 0.01 %, the agreement asked of the closed vessel.
    EXPECT_NEAR(r.properties.temperature, c.ceaTemperature, 1e-4 * c.ceaTemperature);
    EXPECT_NEAR(r.properties.pressure, c.ceaPressure, 1e-4 * c.ceaPressure);
    double all = 0.0;
    for (double moles : r.composition.moles)
        all += moles;
    const int j = SpeciesIndex(p.system, c.species);
    ASSERT_GE(j, 0) << c.species;
    EXPECT_NEAR(r.composition.moles[static_cast<std::size_t>(j)] / all, c.ceaFraction, 1e-4 * c.ceaFraction);
}

INSTANTIATE_TEST_SUITE_P(Rows, CeaVolume, testing::ValuesIn(kCeaVolumeRows),
                         [](const testing::TestParamInfo<CeaVolumeRow>& row) { return std::string(row.param.name); });

}  // namespace
