// The shortcuts that make a run cheap: a matrix reduced once for two
// right-hand sides, the frozen mixture's summed fit, and the runs of a
// series each started from the one before.  Each must give what the long
// way gives.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <tuple>
#include <string>
#include <vector>

#include "CaseRun.h"
#include "Equilibrium.h"
#include "LinearSystem.h"
#include "BurntPropellant.h"
#include "TestPropellant.h"

namespace {

struct MatrixCase {
    const char* name;
    std::vector<std::vector<double>> a;
    std::vector<double> b1, b2;
    bool solvable;
};

std::ostream& operator<<(std::ostream& out, const MatrixCase& c) { return out << c.name; }

LinearSystem Filled(const MatrixCase& c, const std::vector<double>& b)
{
    LinearSystem ls(c.a.size());
    for (std::size_t r = 0; r < c.a.size(); ++r) {
        for (std::size_t k = 0; k < c.a.size(); ++k)
            ls.A(r, k) = c.a[r][k];
        ls.B(r) = b[r];
    }
    return ls;
}

class TwoRightHandSides : public testing::TestWithParam<MatrixCase> {};

// Each solution of a system reduced for two right-hand sides is, to the
// bit, the solution of a system of its own; a singular matrix fails both.
// Catches the second right-hand side missing a row swap or a scaling, or
// a solution written over before it is read.
TEST_P(TwoRightHandSides, EachAsAlone)
{
    const MatrixCase& c = GetParam();
    std::vector<double> alone1, alone2, together, second = c.b2;
    LinearSystem first = Filled(c, c.b1), other = Filled(c, c.b2), both = Filled(c, c.b1);
    ASSERT_EQ(first.Solve(alone1), c.solvable);
    ASSERT_EQ(other.Solve(alone2), c.solvable);
    ASSERT_EQ(both.Solve(together, second), c.solvable);
    if (!c.solvable)
        return;
    ASSERT_EQ(together.size(), c.a.size());
    for (std::size_t k = 0; k < c.a.size(); ++k) {
        EXPECT_EQ(together[k], alone1[k]) << "first, unknown " << k;
        EXPECT_EQ(second[k], alone2[k]) << "second, unknown " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Matrices, TwoRightHandSides,
    testing::Values(
        MatrixCase{"diagonal", {{2, 0, 0}, {0, 4, 0}, {0, 0, 8}}, {1, 1, 1}, {3, 5, 7}, true},
        MatrixCase{"rows swapped by pivoting", {{1e-3, 2, 3}, {4, 5, 6}, {7, 8, 10}}, {1, 2, 3}, {-1, 0.5, 9},
                   true},
        MatrixCase{"rows of very different size", {{1e-12, 3e-12, 0}, {2, 1, 5}, {1e6, 0, 2e6}}, {1e-12, 3, 4e6},
                   {0, 1, -1e6}, true},
        MatrixCase{"singular", {{1, 2, 3}, {2, 4, 6}, {1, 0, 1}}, {1, 2, 3}, {1, 1, 1}, false}),
    [](const testing::TestParamInfo<MatrixCase>& row) {
        std::string name = row.param.name;
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

// The frozen mixture's summed fit gives the entropy and heat capacity, and
// the whole frozen state, that the species' own fits give, at temperatures
// visited up and down across the fits' common breakpoint (1000 K) and a
// condensed phase's range ends.  Catches a summed fit kept past the
// temperature where a species changes its interval, a mixing term or an
// enthalpy constant left out.
TEST(FixedMixture, AgreesWithTheSpeciesFits)
{
    const TestPropellant p = MakeTestPropellant({41, 42, 1}, {68, 14, 18});
    const EquilibriumResult c = Burnt(p, 1000 * kBarPerPsi);
    ASSERT_TRUE(c.converged) << c.failure;
    FixedMixture mixture(p.system, c.composition);
    for (double t : {3400.0, 2500.0, 1200.0, 1000.0, 999.0, 600.0, 1000.5, 2400.0, 6500.0, 300.0, 3300.0}) {
        for (double pressure : {68.9, 1.0, 0.01}) {
            Composition x = c.composition;
            x.temperature = t;
            x.pressure = pressure;
            const MixtureProperties expected = PropertiesOf(p.system, x, false);
            double entropy = 0.0, cp = 0.0;
            mixture.At(t, std::log(pressure), entropy, cp);
            // Sums of the same terms in another order: a few units of the
            // last place of the largest term.
            EXPECT_NEAR(entropy, expected.entropy, 1e-12 * std::fabs(expected.entropy) + 1e-12)
                << t << " K, " << pressure << " bar";
            EXPECT_NEAR(cp, expected.cpFrozen, 1e-12 * expected.cpFrozen) << t << " K, " << pressure << " bar";
            const MixtureProperties state = mixture.State(t, pressure);
            // The enthalpy is a sum of terms of both signs, each up to ten
            // times the total: a few units of their last place.
            EXPECT_NEAR(state.enthalpy, expected.enthalpy, 1e-11 * std::fabs(expected.enthalpy) + 1e-9);
            EXPECT_NEAR(state.entropy, expected.entropy, 1e-12 * std::fabs(expected.entropy) + 1e-12);
            EXPECT_NEAR(state.density, expected.density, 1e-13 * expected.density);
            EXPECT_NEAR(state.molecularWeight, expected.molecularWeight, 1e-13 * expected.molecularWeight);
            EXPECT_NEAR(state.gammaFrozen, expected.gammaFrozen, 1e-12 * expected.gammaFrozen);
            EXPECT_NEAR(state.frozenSoundSpeed, expected.frozenSoundSpeed, 1e-12 * expected.frozenSoundSpeed);
            EXPECT_EQ(state.soundSpeed, state.frozenSoundSpeed);
        }
    }
}

// Magnetite's data come as two records of one name, split at its Curie
// point (850 K).  A frozen composition holding the upper one has, below
// 850 K, the lower one's properties: the same phase, its own fit.  Catches
// the upper fit extrapolated down (frozen throats' Cp 2 % to 20 % off,
// magnetite's and alpha iron's).
TEST(FixedMixture, TakesTheRecordOfItsPhaseThatCoversTheTemperature)
{
    const TestPropellant p = MakeTestPropellant({56, 271, 289}, {23.7449, 40.4186, 35.8365});
    const EquilibriumResult c = Burnt(p, 3749.75 * kBarPerPsi);
    ASSERT_TRUE(c.converged) << c.failure;
    std::size_t upper = 0, lower = 0;
    for (std::size_t j = p.system.gasCount; j < p.system.SpeciesCount(); ++j) {
        if (p.system.species[j]->name == "Fe3O4(cr)")
            (p.system.species[j]->LowestTemperature() >= 850.0 ? upper : lower) = j;
    }
    ASSERT_NE(upper, lower);
    ASSERT_GT(c.composition.moles[upper], 0.0) << "a chamber above 850 K holding the upper record";
    FixedMixture mixture(p.system, c.composition);
    for (double t : {1100.0, 849.0, 700.0, 851.0, 300.0}) {
        Composition x = c.composition;
        x.temperature = t;
        x.pressure = 1.0;
        if (t < 850.0) {
            x.moles[lower] = x.moles[upper];
            x.moles[upper] = 0.0;
        }
        const MixtureProperties expected = PropertiesOf(p.system, x, false);
        double entropy = 0.0, cp = 0.0;
        mixture.At(t, 0.0, entropy, cp);
        // The same terms summed in another order, as above.
        EXPECT_NEAR(entropy, expected.entropy, 1e-12 * std::fabs(expected.entropy) + 1e-12) << t << " K";
        EXPECT_NEAR(cp, expected.cpFrozen, 1e-12 * expected.cpFrozen) << t << " K";
    }
}

struct SeriesCase {
    const char* name;
    std::vector<int> ingredients;
    // chamber psia, exit psia, masses
    std::vector<std::tuple<double, double, std::vector<double>>> runs;
};

std::ostream& operator<<(std::ostream& out, const SeriesCase& c) { return out << c.name; }

DeckValues DeckOf(const SeriesCase& c, std::size_t first, std::size_t count)
{
    DeckValues deck;
    deck.reportLine = "series  .out";
    deck.componentCount = static_cast<int>(c.ingredients.size());
    deck.densityExponent = 1.0;
    deck.initialTemperature = 298.15;
    deck.cp[0] = 0.3;
    deck.runs.runCount = static_cast<int>(count);
    for (std::size_t k = 0; k < c.ingredients.size(); ++k)
        deck.runs.ingredientId[k] = c.ingredients[k];
    for (std::size_t r = 0; r < count; ++r) {
        const auto& [chamber, exit, masses] = c.runs[first + r];
        deck.runs.chamberPressure[r] = chamber;
        deck.runs.exhaustPressure[r] = exit;
        for (std::size_t k = 0; k < masses.size(); ++k)
            deck.runs.mass[k][r] = masses[k];
    }
    return deck;
}

void ExpectSamePoint(const FlowPoint& series, const FlowPoint& alone, const std::string& where)
{
    // The solver's own tolerance on the composition is 0.5e-5 of the moles;
    // states it converged to from two starts lie far closer than that.
    EXPECT_NEAR(series.properties.pressure, alone.properties.pressure, 1e-6 * alone.properties.pressure) << where;
    EXPECT_NEAR(series.properties.temperature, alone.properties.temperature, 1e-6 * alone.properties.temperature)
        << where;
    EXPECT_NEAR(series.velocity, alone.velocity, 1e-6 * alone.velocity) << where;
    EXPECT_NEAR(series.massFlux, alone.massFlux, 1e-6 * alone.massFlux) << where;
    const std::vector<double>& a = series.composition.moles;
    const std::vector<double>& b = alone.composition.moles;
    ASSERT_EQ(a.size(), b.size()) << where;
    for (std::size_t j = 0; j < a.size(); ++j)
        EXPECT_NEAR(a[j], b[j], 1e-5 * std::max(a[j], b[j]) + 1e-9) << where << ", species " << j;
}

class SeriesStart : public testing::TestWithParam<SeriesCase> {};

// Each run of a series, started from the run before it (its products'
// system, chamber, throat and exit), gives the chamber, throat and exit it
// gives alone, in shifting and frozen flow.  Catches a system kept with the
// last run's element amounts, a throat found near the last run's instead of
// this one's flux maximum, and an exit started from a state of another
// pressure.
TEST_P(SeriesStart, RunsAsAlone)
{
    const SeriesCase& c = GetParam();
    const CaseOutcome series = ComputeCase(DeckOf(c, 0, c.runs.size()), ShippedIngredients(), ShippedSpecies());
    ASSERT_EQ(series.runs.size(), c.runs.size());
    for (std::size_t r = 0; r < c.runs.size(); ++r) {
        const CaseOutcome alone = ComputeCase(DeckOf(c, r, 1), ShippedIngredients(), ShippedSpecies());
        const RunOutcome& s = series.runs[r];
        const RunOutcome& a = alone.runs.front();
        ASSERT_EQ(s.ok, a.ok) << "run " << r + 1 << ": " << s.message << " / " << a.message;
        if (!a.ok)
            continue;
        EXPECT_EQ(s.system->elementMoles, a.system->elementMoles) << "run " << r + 1;
        const std::string run = "run " + std::to_string(r + 1);
        ExpectSamePoint(s.rocket.shifting.chamber, a.rocket.shifting.chamber, run + " chamber");
        ExpectSamePoint(s.rocket.shifting.throat, a.rocket.shifting.throat, run + " throat");
        ExpectSamePoint(s.rocket.shifting.exit, a.rocket.shifting.exit, run + " exit");
        ExpectSamePoint(s.rocket.frozen.throat, a.rocket.frozen.throat, run + " frozen throat");
        ExpectSamePoint(s.rocket.frozen.exit, a.rocket.frozen.exit, run + " frozen exit");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Series, SeriesStart,
    testing::Values(
        SeriesCase{"ap_htpb_al_pressure_and_aluminium",
                   {41, 42, 1},
                   {{500.0, 14.696, {70, 14, 16}},
                    {650.0, 14.696, {69, 14, 17}},
                    {800.0, 14.696, {68, 14, 18}},
                    {2000.0, 14.696, {60, 20, 20}}}},
        // The exit pressure changes: the last exit is no start for this one.
        SeriesCase{"ap_htpb_al_exit_pressures", {41, 42, 1},
                   {{1000.0, 14.696, {68, 14, 18}}, {1000.0, 1.0, {68, 14, 18}}, {1000.0, 100.0, {68, 14, 18}}}},
        // Aluminium left out of the middle run: the system changes and back.
        SeriesCase{"aluminium_left_out", {41, 42, 1},
                   {{1000.0, 14.696, {68, 14, 18}}, {1000.0, 14.696, {80, 20, 0}}, {1000.0, 14.696, {68, 14, 18}}}},
        // Alumina melting near the throat as the aluminium grows: a throat
        // with two flux maxima follows one without.
        SeriesCase{"an_al_c_melting_throat", {18, 1, 8},
                   {{1000.0, 14.7, {80, 7.0, 13.0}}, {1000.0, 14.7, {80, 8.75, 11.25}}, {1000.0, 14.7, {80, 10.0, 10.0}}}},
        // Magnesia melting at the throat at a low chamber pressure.
        SeriesCase{"an_mg_rising_pressure", {18, 2},
                   {{100.0, 14.7, {70, 30}}, {150.0, 14.7, {70, 30}}, {300.0, 14.7, {70, 30}}}},
        // Ice and graphite at a cold exit.
        SeriesCase{"an_pe_cold_exit", {18, 38},
                   {{10000.0, 0.01, {85, 15}}, {8000.0, 0.01, {85, 15}}, {10000.0, 0.01, {83, 17}}}},
        // Runs stepped evenly start from where the series is heading: past
        // the alumina melting at the throat, the magnesia melting at a low
        // pressure, and the ice and graphite at a cold exit.
        SeriesCase{"even_steps_across_melting_alumina", {18, 1, 8},
                   {{1000.0, 14.7, {80, 7.5, 12.5}},
                    {1000.0, 14.7, {80, 8.0, 12.0}},
                    {1000.0, 14.7, {80, 8.5, 11.5}},
                    {1000.0, 14.7, {80, 9.0, 11.0}},
                    {1000.0, 14.7, {80, 9.5, 10.5}}}},
        SeriesCase{"even_steps_melting_magnesia", {18, 2},
                   {{100.0, 14.7, {70, 30}}, {125.0, 14.7, {70, 30}}, {150.0, 14.7, {70, 30}}, {175.0, 14.7, {70, 30}}}},
        SeriesCase{"even_steps_cold_exit", {18, 38},
                   {{10000.0, 0.01, {85, 15}}, {9000.0, 0.01, {85, 15}}, {8000.0, 0.01, {85, 15}}, {7000.0, 0.01, {85, 15}}}},
        SeriesCase{"even_steps_pressure_and_aluminium", {41, 42, 1},
                   {{500.0, 14.696, {70, 14, 16}},
                    {650.0, 14.696, {69, 14, 17}},
                    {800.0, 14.696, {68, 14, 18}},
                    {950.0, 14.696, {67, 14, 19}},
                    {1100.0, 14.696, {66, 14, 20}},
                    {1250.0, 14.696, {65, 14, 21}}}}),
    [](const testing::TestParamInfo<SeriesCase>& row) { return std::string(row.param.name); });

}  // namespace
