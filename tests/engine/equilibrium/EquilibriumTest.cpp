#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Units.h"
#include "Equilibrium.h"
#include "BurntPropellant.h"
#include "TestPropellant.h"

namespace {

struct PhysicsCase {
    const char* name;
    std::vector<int> ingredients;
    std::vector<double> masses;
    double pressureBar;
    bool ions;
};

std::ostream& operator<<(std::ostream& out, const PhysicsCase& c) { return out << c.name; }

const std::vector<PhysicsCase> kPhysicsCases = {
    {"ap_htpb_al", {41, 42, 1}, {68, 14, 18}, 1000 * kBarPerPsi, false},
    {"ap_htpb_al_ions", {41, 42, 1}, {68, 14, 18}, 1000 * kBarPerPsi, true},
    {"kno3_sucrose", {20, 11}, {65, 35}, 1000 * kBarPerPsi, false},
    {"an_htpb_low_pressure", {18, 42}, {80, 20}, 1.0, false},
    {"nc_ng_ions", {48, 50}, {55, 45}, 500 * kBarPerPsi, true},
    {"mg_kclo4_sulfur", {2, 19, 10}, {40, 50, 10}, 2000 * kBarPerPsi, false},
    {"boron_ap_htpb", {3, 41, 42}, {10, 70, 20}, 1000 * kBarPerPsi, false},
};

class EquilibriumPhysics : public testing::TestWithParam<PhysicsCase> {
protected:
    void SetUp() override
    {
        m_propellant = std::make_unique<TestPropellant>(
            MakeTestPropellant(GetParam().ingredients, GetParam().masses, GetParam().ions));
        Conditions conditions;
        conditions.held = Held::Enthalpy;
        conditions.pressure = GetParam().pressureBar;
        conditions.enthalpy = m_propellant->propellant.enthalpy;
        m_result = SolveEquilibrium(m_propellant->system, conditions);
        ASSERT_TRUE(m_result.converged) << m_result.failure;
    }

    std::unique_ptr<TestPropellant> m_propellant;
    EquilibriumResult m_result;
};

// Every element's amount in the products is the propellant's, and the
// products carry no net charge.  Catches a lost or created atom.
TEST_P(EquilibriumPhysics, ElementsAreConserved)
{
    const ChemicalSystem& s = m_propellant->system;
    for (std::size_t i = 0; i < s.ElementCount(); ++i) {
        double amount = 0.0;
        for (std::size_t j = 0; j < s.SpeciesCount(); ++j)
            amount += s.Atoms(j, i) * m_result.composition.moles[j];
        EXPECT_NEAR(amount, s.elementMoles[i], 1e-6 * 0.04 + 1e-7 * s.elementMoles[i]) << s.elements[i];
    }
}

// At the minimum of the Gibbs energy, the chemical potential of every species
// present is the sum of its atoms' element potentials, and no absent
// condensed species has a lower one.  Catches a solver that stops early or a
// condensed phase left out.
TEST_P(EquilibriumPhysics, ChemicalPotentialsMatchElementPotentials)
{
    const ChemicalSystem& s = m_propellant->system;
    const Composition& x = m_result.composition;
    const double t = x.temperature;
    double gas = 0.0;
    for (std::size_t j = 0; j < s.gasCount; ++j)
        gas += x.moles[j];
    for (std::size_t j = 0; j < s.SpeciesCount(); ++j) {
        const SpeciesProperties p = PropertiesAt(*s.species[j], t);
        double potential = p.h - p.s;
        double elementSum = 0.0;
        for (std::size_t i = 0; i < s.ElementCount(); ++i)
            elementSum += s.Atoms(j, i) * x.lagrange[i];
        if (!s.IsCondensed(j)) {
            if (x.moles[j] / gas < 1e-8)
                continue;
            potential += std::log(x.moles[j] / gas) + std::log(x.pressure);
            EXPECT_NEAR(potential, elementSum, 1e-3) << s.species[j]->name;
        } else if (x.active[j]) {
            EXPECT_NEAR(potential, elementSum, 1e-3) << s.species[j]->name;
        } else if (Covers(*s.species[j], t)) {
            EXPECT_GT(potential - elementSum, -1e-3) << s.species[j]->name << " should be present";
        }
    }
}

// The chamber keeps the propellant's enthalpy, and an expansion at constant
// entropy keeps the chamber's entropy.  Catches an energy equation with a
// wrong sign or term.
TEST_P(EquilibriumPhysics, HeldPropertyIsKept)
{
    EXPECT_NEAR(m_result.properties.enthalpy, m_propellant->propellant.enthalpy,
                1e-5 * std::fabs(m_propellant->propellant.enthalpy));
    Conditions expansion;
    expansion.held = Held::Entropy;
    expansion.pressure = GetParam().pressureBar / 20.0;
    expansion.entropy = m_result.properties.entropy;
    const EquilibriumResult expanded = SolveEquilibrium(m_propellant->system, expansion, &m_result.composition);
    ASSERT_TRUE(expanded.converged) << expanded.failure;
    EXPECT_NEAR(expanded.properties.entropy, m_result.properties.entropy, 1e-6);
    EXPECT_LT(expanded.properties.temperature, m_result.properties.temperature);
    EXPECT_LT(expanded.properties.enthalpy, m_result.properties.enthalpy);
}

// Fixing the temperature at the chamber's gives back the chamber's
// composition: the three held-property forms agree.  Catches a difference
// between the temperature and enthalpy forms of the equations.
TEST_P(EquilibriumPhysics, TemperatureFormAgrees)
{
    Conditions fixed;
    fixed.held = Held::Temperature;
    fixed.temperature = m_result.properties.temperature;
    fixed.pressure = GetParam().pressureBar;
    const EquilibriumResult again = SolveEquilibrium(m_propellant->system, fixed);
    ASSERT_TRUE(again.converged) << again.failure;
    EXPECT_NEAR(again.properties.enthalpy, m_result.properties.enthalpy, 0.05);
    EXPECT_NEAR(again.properties.molecularWeight, m_result.properties.molecularWeight, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Propellants, EquilibriumPhysics, testing::ValuesIn(kPhysicsCases),
                         [](const testing::TestParamInfo<PhysicsCase>& row) { return std::string(row.param.name); });

// With ions, the electron and charged species appear and balance; without,
// none is considered.  Catches option 2 being ignored either way.
TEST(Equilibrium, IonsOnlyWhenAsked)
{
    const TestPropellant with = MakeTestPropellant({41, 42, 1}, {68, 14, 18}, true);
    const TestPropellant without = MakeTestPropellant({41, 42, 1}, {68, 14, 18}, false);
    EXPECT_GE(SpeciesIndex(with.system, "e-"), 0);
    EXPECT_EQ(SpeciesIndex(without.system, "e-"), -1);
    for (const Species* s : without.system.species)
        EXPECT_FALSE(s->IsIon()) << s->name;
    const EquilibriumResult result = Burnt(with, 1000 * kBarPerPsi);
    ASSERT_TRUE(result.converged);
    const double electrons = result.composition.moles[SpeciesIndex(with.system, "e-")];
    EXPECT_GT(electrons, 1e-9);
}

// Potassium sulfate, lead 2-ethylhexoate and caesium nitrate at 183.8 psia
// burn to 1254.05 K (CEA's chamber, with the same phases).  The iteration's
// first steps pass 291 K, below the end of potassium sulfide's data; a
// phase left there by a guess is dropped rather than carried over to the
// substance's lowest phase, which led the iteration to a state without gas
// and the run failed.  Catches a chamber's first guesses taken for a flow
// cooling through a range.
TEST(Equilibrium, AFirstGuessBeyondAPhasesDataDropsIt)
{
    const TestPropellant p = MakeTestPropellant({204, 274, 67}, {31.323572, 13.959216, 54.717213});
    const EquilibriumResult result = Burnt(p, 183.836498 * kBarPerPsi);
    ASSERT_TRUE(result.converged) << result.failure;
    EXPECT_NEAR(result.properties.temperature, 1254.05, 0.001 * 1254.05);
}

// Iron and polybutadiene burn to 1041.77 K at 4924.8 psia, 0.23 K below
// alpha iron's Curie point, where its data pass from one record of the
// name Fe(a) to another.  The record held is the one whose range covers
// the temperature.  Catches the other taken within the tolerance of a
// transition, its fit extrapolated (the chamber's Cp 0.1 % off, a frozen
// throat's 20 %).
TEST(Equilibrium, HoldsTheRecordThatCoversTheTemperature)
{
    const TestPropellant p = MakeTestPropellant({6, 146}, {42.154, 57.846});
    const EquilibriumResult result = Burnt(p, 4924.8 * kBarPerPsi);
    ASSERT_TRUE(result.converged) << result.failure;
    const double t = result.properties.temperature;
    ASSERT_NEAR(t, 1041.77, 0.05);
    int held = 0;
    for (std::size_t j = p.system.gasCount; j < p.system.SpeciesCount(); ++j) {
        if (result.composition.moles[j] <= 0.0 || p.system.species[j]->name != "Fe(a)")
            continue;
        ++held;
        EXPECT_TRUE(Covers(*p.system.species[j], t)) << "the record from "
                                                     << p.system.species[j]->LowestTemperature() << " K";
    }
    EXPECT_EQ(held, 1);
}

// Expanding an aluminised propellant through alumina's melting point swaps
// the liquid for the solid, and at the melting point both stand together at
// 2327 K.  Catches a phase kept past its range or an endless swap.
TEST(Equilibrium, AluminaFreezesThroughItsMeltingPoint)
{
    const TestPropellant p = MakeTestPropellant({41, 42, 1}, {68, 14, 18});
    const EquilibriumResult c = Burnt(p, 1000 * kBarPerPsi);
    ASSERT_TRUE(c.converged);
    const int liquid = SpeciesIndex(p.system, "AL2O3(L)");
    int solid = -1;
    for (std::size_t j = 0; j < p.system.SpeciesCount(); ++j) {
        if (p.system.species[j]->name == "AL2O3(a)" && Covers(*p.system.species[j], 2000.0))
            solid = static_cast<int>(j);
    }
    ASSERT_GE(liquid, 0);
    ASSERT_GE(solid, 0);
    EXPECT_GT(c.composition.moles[liquid], 0.0);
    Conditions melt;
    melt.held = Held::Entropy;
    melt.entropy = c.properties.entropy;
    melt.pressure = 2.0;  // bar: inside the two-phase plateau for this propellant
    const EquilibriumResult m = SolveEquilibrium(p.system, melt, &c.composition);
    ASSERT_TRUE(m.converged) << m.failure;
    EXPECT_NEAR(m.properties.temperature, 2327.0, 0.6);
    EXPECT_GT(m.composition.moles[liquid], 0.0);
    Conditions cold = melt;
    cold.pressure = 0.5;
    const EquilibriumResult f = SolveEquilibrium(p.system, cold, &m.composition);
    ASSERT_TRUE(f.converged) << f.failure;
    EXPECT_LT(f.properties.temperature, 2300.0);
    EXPECT_EQ(f.composition.moles[liquid], 0.0);
}

struct GammaCase {
    const char* name;
    std::vector<int> ingredients;
    std::vector<double> masses;
    double chamberBar;
    double pointBar;  // on the chamber's isentrope
    double pinnedAt;  // K, the melting point two phases hold it at, or 0
};

std::ostream& operator<<(std::ostream& out, const GammaCase& c) { return out << c.name; }

class IsentropicExponent : public testing::TestWithParam<GammaCase> {};

// The isentropic exponent is -(dln P/dln V) along the isentrope (V the gas
// volume): a difference of two neighbouring states on it must agree with the
// derivative, also where two phases of an oxide pin the temperature and Cp is
// unbounded.  Catches the one-phase derivatives used at a melting point (a
// gamma 18 % high there, and the throat misplaced with it), and derivatives
// that could not be solved, the frozen exponent standing in.
TEST_P(IsentropicExponent, MatchesTheIsentrope)
{
    const GammaCase& c = GetParam();
    const TestPropellant p = MakeTestPropellant(c.ingredients, c.masses);
    const EquilibriumResult start = Burnt(p, c.chamberBar);
    ASSERT_TRUE(start.converged) << start.failure;
    auto at = [&](double bar) {
        Conditions held;
        held.held = Held::Entropy;
        held.entropy = start.properties.entropy;
        held.pressure = bar;
        const EquilibriumResult r = SolveEquilibrium(p.system, held, &start.composition);
        EXPECT_TRUE(r.converged) << r.failure;
        return r.properties;
    };
    const MixtureProperties middle = at(c.pointBar);
    if (c.pinnedAt > 0.0) {
        EXPECT_NEAR(middle.temperature, c.pinnedAt, 0.6) << "the row no longer holds its melting point";
    }
    const MixtureProperties above = at(c.pointBar * 1.002), below = at(c.pointBar / 1.002);
    const double difference = std::log(above.pressure / below.pressure) / std::log(above.density / below.density);
    EXPECT_NEAR(middle.gammaEquilibrium, difference, 0.002 * difference);
}

INSTANTIATE_TEST_SUITE_P(
    Propellants, IsentropicExponent,
    testing::Values(GammaCase{"no_phase_change_ap_htpb_al", {41, 42, 1}, {68, 14, 18}, 68.9, 20.0, 0.0},
                    GammaCase{"mgo_melting_an_mg", {18, 2}, {70, 30}, 6.89, 4.36, 3100.0},
                    GammaCase{"zro2_melting_an_zr", {18, 4}, {70, 30}, 68.9, 42.0, 2983.0},
                    GammaCase{"al2o3_melting_an_al_c", {18, 1, 8}, {80, 8.75, 11.25}, 68.9, 42.5, 2327.0},
                    // Lithium and chlorine only as LiCl, Li2Cl2 and solid
                    // LiCl, their other gases traces: alike rows left the
                    // derivatives singular, and the frozen gamma (4.6 % high)
                    // was reported as the equilibrium one.
                    GammaCase{"li_and_cl_always_together_liclo4_carbon", {63, 7}, {54.8649, 45.1351}, 78.0135,
                              0.008232, 0.0}),
    [](const testing::TestParamInfo<GammaCase>& row) { return std::string(row.param.name); });

}  // namespace
