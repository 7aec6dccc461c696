// Gases of negligible amount are held out of the equilibrium iteration and
// tested at convergence.  The equilibrium found must be the one the
// iteration over every gas finds: elements conserved, every gas (held out or
// not) at the amount its chemical potential gives, and the same chamber,
// throat and exit as the full iteration on the reference and trap cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "CaseRun.h"  // kBarPerPsi
#include "Rocket.h"
#include "BurntPropellant.h"
#include "TestPropellant.h"

namespace {

struct TraceCase {
    const char* name;
    std::vector<int> ingredients;
    std::vector<double> masses;
    double chamberPsia;
    double exitPsia;
    bool ions = false;
};

std::ostream& operator<<(std::ostream& out, const TraceCase& c) { return out << c.name; }

RocketInput InputOf(const TraceCase& c)
{
    RocketInput input;
    input.chamberPressure = c.chamberPsia * kBarPerPsi;
    input.exitPressure = c.exitPsia * kBarPerPsi;
    return input;
}

const std::vector<TraceCase> kCases = {
    {"ap_htpb_al", {41, 42, 1}, {68, 14, 18}, 1000, 14.696},
    {"ap_htpb", {41, 42}, {80, 20}, 1000, 14.696},
    {"an_htpb", {18, 42}, {80, 20}, 1000, 14.696},
    {"kno3_sucrose", {20, 11}, {65, 35}, 1000, 14.696},
    {"nc_ng", {48, 50}, {55, 45}, 1000, 14.696},
    {"hmx_gap", {25, 46}, {70, 30}, 1000, 14.696},
    {"ap_htpb_al_500_psia_to_1_psia", {41, 42, 1}, {68, 14, 18}, 500, 1.0},
    {"ap_htpb_al_with_ions", {41, 42, 1}, {68, 14, 18}, 1000, 14.696, true},
    // Traps: an oxide melting at the throat or in the chamber pins the
    // temperature; a cold exit brings ice and graphite.
    {"mgo_melting_at_the_throat", {18, 2}, {70, 30}, 100, 14.7},
    {"zro2_melting_at_the_throat", {18, 4}, {70, 30}, 1000, 14.7},
    {"al2o3_melting_at_the_throat", {18, 1, 8}, {80, 8.75, 11.25}, 1000, 14.7},
    {"al2o3_melting_in_the_chamber", {18, 1, 8}, {80, 7.4, 12.6}, 1000, 14.7},
    {"cold_exit_with_ice_and_graphite", {18, 38}, {85, 15}, 10000, 0.01},
};

std::string RowName(const testing::TestParamInfo<TraceCase>& row) { return row.param.name; }

EngineOptions FullIteration()
{
    EngineOptions options;
    options.traceGasFraction = 0.0;
    return options;
}

double GasMoles(const ChemicalSystem& s, const Composition& x)
{
    double n = 0.0;
    for (std::size_t j = 0; j < s.gasCount; ++j)
        n += x.moles[j];
    return n;
}

// mu_j/RT - sum_i a_ij pi_i of gas j: zero at equilibrium.
double PotentialResidual(const ChemicalSystem& s, const Composition& x, std::size_t j)
{
    const SpeciesProperties p = PropertiesAt(*s.species[j], x.temperature);
    double mu = p.h - p.s + std::log(x.moles[j] / GasMoles(s, x)) + std::log(x.pressure);
    for (std::size_t i = 0; i < s.ElementCount(); ++i)
        mu -= s.Atoms(j, i) * x.lagrange[i];
    return mu;
}

void ExpectElementsConserved(const ChemicalSystem& s, const Composition& x, const std::string& where)
{
    const double largest = *std::max_element(s.elementMoles.begin(), s.elementMoles.end());
    for (std::size_t i = 0; i < s.ElementCount(); ++i) {
        double amount = 0.0;
        for (std::size_t j = 0; j < s.SpeciesCount(); ++j)
            amount += s.Atoms(j, i) * x.moles[j];
        // The iteration balances each element to 1e-6 of its own amount
        // (down to 1e-9 of the largest); the gases held out of it hold
        // under 1e-5 of any element each, far under in practice.  Never
        // looser than 1e-6 of the largest element amount.
        const double own = 1e-5 * std::max(s.elementMoles[i], 1e-9 * largest);
        EXPECT_NEAR(amount, s.elementMoles[i], std::min(own, 1e-6 * largest))
            << where << ", element " << s.elements[i];
    }
}

// Every gas at the amount its chemical potential gives with the element
// potentials found.  Weighted by its mole fraction, as the iteration's own
// test is (0.5e-5 of the moles; twice that here).  The gases far under the
// held-out fraction (1e-10) are set from the identity at convergence: it
// holds for them whatever their amount, up to the iteration's gas moles
// against their sum (within its tolerance, 0.5e-5; 1e-5 here).
void ExpectPotentialsBalanced(const ChemicalSystem& s, const Composition& x, const std::string& where)
{
    const double n = GasMoles(s, x);
    double total = n;
    for (std::size_t j = s.gasCount; j < s.SpeciesCount(); ++j)
        total += x.moles[j];
    for (std::size_t j = 0; j < s.gasCount; ++j) {
        const double fraction = x.moles[j] / n;
        const double residual = PotentialResidual(s, x, j);
        EXPECT_LE(x.moles[j] / total * std::fabs(residual), 1e-5) << where << ", " << s.species[j]->name;
        // Gases at the floor of the iteration (ln(n_j/n) = -87) are below
        // anything the identity gives; they are left there.
        if (fraction < 1e-16 && fraction > std::exp(-86.0)) {
            EXPECT_LE(std::fabs(residual), 1e-5) << where << ", " << s.species[j]->name << " at " << fraction;
        }
    }
}

void ExpectSameState(const ChemicalSystem& s, const Composition& held, const Composition& full,
                     const std::string& where)
{
    // Both are converged to the solver's tolerance on the composition
    // (0.5e-5 of the moles); from the same start they lie far closer.
    EXPECT_NEAR(held.temperature, full.temperature, 1e-6 * full.temperature) << where;
    EXPECT_NEAR(held.pressure, full.pressure, 1e-6 * full.pressure) << where;
    ASSERT_EQ(held.moles.size(), full.moles.size()) << where;
    for (std::size_t j = 0; j < held.moles.size(); ++j)
        EXPECT_NEAR(held.moles[j], full.moles[j], 1e-5 * std::max(held.moles[j], full.moles[j]) + 1e-9)
            << where << ", " << s.species[j]->name;
}

class TraceGases : public testing::TestWithParam<TraceCase> {};

// The chamber from a cold start, the throat started from the chamber and the
// exit from the throat, each in shifting equilibrium: at a start taken from
// another state, gases held out there as traces may be present here.  Each
// conserves the elements and balances the potentials of every gas.  Catches
// held-out gases left at the amounts they had when held out, a gas that
// should be present kept out, and held-out gases' atoms lost from the
// element balance.
TEST_P(TraceGases, ConserveElementsAndBalancePotentials)
{
    const TraceCase& c = GetParam();
    const TestPropellant p = MakeTestPropellant(c.ingredients, c.masses, c.ions);
    RocketInput input = InputOf(c);
    const RocketResult r = ComputeRocket(p.system, p.propellant.enthalpy, input);
    ASSERT_TRUE(r.ok) << r.message;
    ExpectElementsConserved(p.system, r.chamber.composition, "chamber");
    ExpectPotentialsBalanced(p.system, r.chamber.composition, "chamber");
    ExpectElementsConserved(p.system, r.shifting.throat.composition, "throat");
    ExpectPotentialsBalanced(p.system, r.shifting.throat.composition, "throat");
    ExpectElementsConserved(p.system, r.shifting.exit.composition, "exit");
    ExpectPotentialsBalanced(p.system, r.shifting.exit.composition, "exit");
}

void ExpectSamePoint(const ChemicalSystem& s, const FlowPoint& held, const FlowPoint& full,
                     const std::string& where)
{
    ExpectSameState(s, held.composition, full.composition, where);
    // The throat is found to 2e-7 in ln P; velocity and flux follow it.
    EXPECT_NEAR(held.velocity, full.velocity, 1e-6 * full.velocity) << where;
    EXPECT_NEAR(held.massFlux, full.massFlux, 1e-6 * full.massFlux) << where;
}

// The whole rocket (chamber, throat and exit in shifting and frozen flow)
// as with the full iteration.  Catches a throat or exit moved by the
// held-out gases: the throat's search and the exit's area ratio compare
// states found one after another.
TEST_P(TraceGases, RocketAsTheFullIteration)
{
    const TraceCase& c = GetParam();
    const TestPropellant p = MakeTestPropellant(c.ingredients, c.masses, c.ions);
    RocketInput input = InputOf(c);
    const RocketResult held = ComputeRocket(p.system, p.propellant.enthalpy, input);
    input.options = FullIteration();
    const RocketResult full = ComputeRocket(p.system, p.propellant.enthalpy, input);
    ASSERT_EQ(held.ok, full.ok) << held.message << " / " << full.message;
    ASSERT_TRUE(full.ok) << full.message;
    ExpectSameState(p.system, held.chamber.composition, full.chamber.composition, "chamber");
    ExpectSamePoint(p.system, held.shifting.throat, full.shifting.throat, "throat");
    ExpectSamePoint(p.system, held.shifting.exit, full.shifting.exit, "exit");
    ExpectSamePoint(p.system, held.frozen.throat, full.frozen.throat, "frozen throat");
    ExpectSamePoint(p.system, held.frozen.exit, full.frozen.exit, "frozen exit");
}

INSTANTIATE_TEST_SUITE_P(Propellants, TraceGases, testing::ValuesIn(kCases), RowName);

// Started from a hot chamber, a cold state holds gases in amount that were
// held out at the start as traces (ethane at 1000 K from the chamber of a
// double-base propellant, held out there, 3e-6 here): they must come back
// into the iteration.  Catches gases held out once and never tested again.
TEST(TraceGasesBroughtBack, ColdStateFromHotStart)
{
    const TestPropellant p = MakeTestPropellant({48, 50}, {55, 45});
    const EquilibriumResult hot = Burnt(p, 1000 * kBarPerPsi);
    ASSERT_TRUE(hot.converged) << hot.failure;
    Conditions cold;
    cold.held = Held::Temperature;
    cold.temperature = 1000.0;
    cold.pressure = 1000 * kBarPerPsi;
    const EquilibriumResult cool = SolveEquilibrium(p.system, cold, &hot.composition);
    const EquilibriumResult coolFull = SolveEquilibrium(p.system, cold, &hot.composition, FullIteration());
    ASSERT_TRUE(cool.converged && coolFull.converged) << cool.failure << coolFull.failure;
    const double nHot = GasMoles(p.system, hot.composition), nCool = GasMoles(p.system, cool.composition);
    const double heldOut = EngineOptions().traceGasFraction;
    int broughtBack = 0;
    for (std::size_t j = 0; j < p.system.gasCount; ++j) {
        if (hot.composition.moles[j] / nHot < heldOut && cool.composition.moles[j] / nCool > 1e-6)
            ++broughtBack;
    }
    // The case is only a test when some gas must come back.
    ASSERT_GT(broughtBack, 0);
    ExpectSameState(p.system, cool.composition, coolFull.composition, "1000 K");
    ExpectElementsConserved(p.system, cool.composition, "1000 K");
    ExpectPotentialsBalanced(p.system, cool.composition, "1000 K");
}

// An ingredient at 1e-15 of the weight (as an optimiser's search may leave
// one) brings an element all of whose gases are traces: held out, they
// would leave its row of the equations empty.  From a state with the
// iron's gases at amounts its 1e-19 mol/g allows, the isentrope's point
// must converge in a few steps, not through the fallbacks after a singular
// start.  Catches an element left without a gas in the iteration.
TEST(TraceGasesHeldOut, ElementOfTracesAloneKeepsAGas)
{
    const TestPropellant p = MakeTestPropellant({41, 42, 1, 14}, {68, 14, 18, 1e-15});
    const EquilibriumResult c = Burnt(p, 1000 * kBarPerPsi);
    ASSERT_TRUE(c.converged) << c.failure;
    const auto iron = std::find(p.system.elements.begin(), p.system.elements.end(), "FE");
    ASSERT_NE(iron, p.system.elements.end());
    const std::size_t fe = static_cast<std::size_t>(iron - p.system.elements.begin());
    // The chamber's iron gases, scaled to hold the iron there is.
    Composition start = c.composition;
    start.lnMoles.clear();
    double held = 0.0;
    for (std::size_t j = 0; j < p.system.gasCount; ++j)
        held += p.system.Atoms(j, fe) * start.moles[j];
    ASSERT_GT(held, 0.0);
    for (std::size_t j = 0; j < p.system.gasCount; ++j) {
        if (p.system.Atoms(j, fe) != 0.0)
            start.moles[j] *= p.system.elementMoles[fe] / held;
    }
    Conditions throat;
    throat.held = Held::Entropy;
    throat.pressure = 0.57 * 1000 * kBarPerPsi;
    throat.entropy = c.properties.entropy;
    const EquilibriumResult t = SolveEquilibrium(p.system, throat, &start);
    ASSERT_TRUE(t.converged) << t.failure;
    // A warm start 0.57 of the pressure away takes four or five steps.
    EXPECT_LE(t.iterations, 8);
    ExpectElementsConserved(p.system, t.composition, "throat");
}

struct AdditiveCase {
    const char* name;
    double weight;   // percent of iron oxide in AP/HTPB/Al 68/14/18
};

std::ostream& operator<<(std::ostream& out, const AdditiveCase& c) { return out << c.name; }

class AdditiveTraces : public testing::TestWithParam<AdditiveCase> {};

// An ingredient at a small part of the weight (a catalyst, or what an
// optimiser's search leaves of one) brings an element of tiny amount whose
// gases are traces of the gases.  Its balance must hold against its own
// amount at every point, from a cold chamber too.  Catches the element's
// gases held out of the iteration as traces though they hold the element
// (the chamber's iron was 3 times too much at 1e-6 percent, 2400 times at
// 1e-9), and a cold start far above the element's amount (41 chamber
// steps instead of 22).
TEST_P(AdditiveTraces, ElementOfTinyAmountBalanced)
{
    const TestPropellant plain = MakeTestPropellant({41, 42, 1}, {68, 14, 18});
    const TestPropellant p = MakeTestPropellant({41, 42, 1, 14}, {68, 14, 18, GetParam().weight});
    RocketInput input;
    input.chamberPressure = 1000 * kBarPerPsi;
    input.exitPressure = 14.696 * kBarPerPsi;
    const RocketResult r = ComputeRocket(p.system, p.propellant.enthalpy, input);
    ASSERT_TRUE(r.ok) << r.message;
    ExpectElementsConserved(p.system, r.chamber.composition, "chamber");
    ExpectElementsConserved(p.system, r.shifting.throat.composition, "throat");
    ExpectElementsConserved(p.system, r.shifting.exit.composition, "exit");
    ExpectPotentialsBalanced(p.system, r.chamber.composition, "chamber");
    const RocketResult without = ComputeRocket(plain.system, plain.propellant.enthalpy, input);
    ASSERT_TRUE(without.ok) << without.message;
    EXPECT_LE(r.chamber.iterations, without.chamber.iterations + 2);
}

INSTANTIATE_TEST_SUITE_P(IronOxide, AdditiveTraces,
                         testing::Values(AdditiveCase{"at_1e_12_percent", 1e-12}, AdditiveCase{"at_1e_9_percent", 1e-9},
                                         AdditiveCase{"at_1e_6_percent", 1e-6}, AdditiveCase{"at_1e_3_percent", 1e-3}),
                         [](const testing::TestParamInfo<AdditiveCase>& row) { return std::string(row.param.name); });

// The runs of a series that vary the additive: each chamber starts from the
// previous run's, whose iron is another amount.  Tiny amounts weigh nothing
// in the test on the composition's changes; only the element balance holds
// the iteration until the iron is right.  Catches that balance tested
// against the largest element alone: the chamber then converged in one
// step, with the previous run's iron.
TEST(AdditiveTraces, SeriesVaryingTheAdditive)
{
    RocketInput input;
    input.chamberPressure = 1000 * kBarPerPsi;
    input.exitPressure = 14.696 * kBarPerPsi;
    const TestPropellant first = MakeTestPropellant({41, 42, 1, 14}, {68, 14, 18, 1e-6});
    const RocketResult previous = ComputeRocket(first.system, first.propellant.enthalpy, input);
    ASSERT_TRUE(previous.ok) << previous.message;
    for (double weight : {1e-7, 1e-5, 1e-3}) {
        const TestPropellant p = MakeTestPropellant({41, 42, 1, 14}, {68, 14, 18, weight});
        RocketInput next = input;
        next.previous = &previous;
        next.chamberStart = &previous.chamber.composition;
        const RocketResult r = ComputeRocket(p.system, p.propellant.enthalpy, next);
        SCOPED_TRACE(testing::Message() << "iron oxide at " << weight << " percent");
        ASSERT_TRUE(r.ok) << r.message;
        ExpectElementsConserved(p.system, r.chamber.composition, "chamber");
        ExpectElementsConserved(p.system, r.shifting.throat.composition, "throat");
        ExpectElementsConserved(p.system, r.shifting.exit.composition, "exit");
    }
}

class ColdStarts : public testing::TestWithParam<TraceCase> {};

constexpr int kColdStartDraws = 200;

EngineOptions EqualStart()
{
    EngineOptions options;
    options.linearStart = false;
    return options;
}

// Where the start from equal amounts reaches a rocket, the linear start
// reaches it too: the same chamber to the solver's tolerance, the same
// throat and exit.  A throat at a melting phase is searched for as the
// flux's maximum, found to 2e-7 in ln P: there two searches from chambers
// that differ within the tolerance agree to about 1e-5 (9e-6 at most over
// 2000 drawn propellants), and the split between the two phases to 1e-4.
void ExpectSameRocket(const ChemicalSystem& s, const RocketResult& linear, const RocketResult& equal)
{
    if (!equal.ok)
        return;
    ASSERT_TRUE(linear.ok) << linear.message;
    ExpectSameState(s, linear.chamber.composition, equal.chamber.composition, "chamber");
    for (const auto& [a, b, where] : {std::tuple{&linear.shifting.throat, &equal.shifting.throat, "throat"},
                                      std::tuple{&linear.shifting.exit, &equal.shifting.exit, "exit"},
                                      std::tuple{&linear.frozen.exit, &equal.frozen.exit, "frozen exit"}}) {
        EXPECT_NEAR(a->properties.pressure, b->properties.pressure, 2e-5 * b->properties.pressure) << where;
        EXPECT_NEAR(a->properties.temperature, b->properties.temperature, 2e-5 * b->properties.temperature) << where;
        EXPECT_NEAR(a->velocity, b->velocity, 2e-5 * b->velocity) << where;
        EXPECT_NEAR(a->massFlux, b->massFlux, 2e-5 * b->massFlux) << where;
        for (std::size_t j = 0; j < a->composition.moles.size(); ++j) {
            const double x = a->composition.moles[j], y = b->composition.moles[j];
            EXPECT_NEAR(x, y, 1e-4 * std::max(x, y) + 1e-9) << where << ", " << s.species[j]->name;
        }
    }
}

// A chamber the linear start reaches where the equal start does not must
// be an equilibrium: elements conserved, every gas at its potential.
void ExpectEquilibriumChamber(const ChemicalSystem& s, const RocketResult& r)
{
    if (!r.chamber.converged)
        return;
    ExpectElementsConserved(s, r.chamber.composition, "chamber");
    ExpectPotentialsBalanced(s, r.chamber.composition, "chamber");
}

// From cold, the chamber starts from a linear programme's estimate (the
// gases of least Gibbs energy without mixing, the others from the element
// potentials that gives): the rocket must be the one the start from equal
// amounts of every gas reaches.  Catches a start that leads the iteration
// to another state: from it, condensed phases took every element of
// magnesium, potassium perchlorate and sulfur and left no gas; held back
// until the gases converged, they let copper chromite and sucrose cool to
// 476 K with liquid water instead of 851 K.
TEST_P(ColdStarts, LinearStartReachesTheEqualStartsRocket)
{
    const TraceCase& c = GetParam();
    const TestPropellant p = MakeTestPropellant(c.ingredients, c.masses, c.ions);
    RocketInput input = InputOf(c);
    const RocketResult linear = ComputeRocket(p.system, p.propellant.enthalpy, input);
    ASSERT_TRUE(linear.ok) << linear.message;
    input.options = EqualStart();
    ExpectSameRocket(p.system, linear, ComputeRocket(p.system, p.propellant.enthalpy, input));
}

const std::vector<TraceCase> kColdStartCases = [] {
    std::vector<TraceCase> cases = kCases;
    cases.push_back({"mg_kclo4_sulfur", {2, 19, 10}, {40, 50, 10}, 2000, 14.696});
    cases.push_back({"copper_chromite_and_sucrose", {15, 11}, {98, 74}, 1645, 14.696});
    cases.push_back({"boron_ap_htpb", {3, 41, 42}, {10, 70, 20}, 1000, 14.696});
    cases.push_back({"nc_ng_with_ions", {48, 50}, {55, 45}, 500, 14.696, true});
    cases.push_back({"an_htpb_at_one_atmosphere", {18, 42}, {80, 20}, 14.696, 1.0});
    return cases;
}();

INSTANTIATE_TEST_SUITE_P(Propellants, ColdStarts, testing::ValuesIn(kColdStartCases), RowName);

// The same over 200 propellants drawn from the database (two to four
// ingredients of any weights at any chamber pressure, the same draws on
// every run): where the equal start reaches a rocket the linear start
// reaches the same one, and a chamber only the linear start reaches is an
// equilibrium.  A propellant of several condensed phases can settle in a
// local state from either start: over 7500 draws of other seeds the two
// reached different states on 0.1 % of them, either start the better in
// turn; these draws hold none.
TEST(ColdStartsDrawn, LinearStartReachesTheEqualStartsRocket)
{
    // Drawn among the database's first 61 lines, those the draws were chosen
    // over: a draw over a longer database is another draw.  (Over the 194
    // lines of the extended database, draw 96 of this seed, DBP/NaH 29/51 at
    // 2580 psia, is one of the propellants whose two starts settle in
    // different states.)
    constexpr std::uint64_t kDrawnLines = 61;
    std::uint64_t state = 12345;
    const auto next = [&state](std::uint64_t range) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (state >> 33) % range;
    };
    int solved = 0, solvedEqual = 0;
    for (int draw = 0; draw < kColdStartDraws; ++draw) {
        TraceCase c{"drawn", {}, {}, 0.0, 14.696};
        const std::size_t count = 2 + next(3);
        while (c.ingredients.size() < count) {
            const int number = static_cast<int>(1 + next(kDrawnLines));
            if (std::find(c.ingredients.begin(), c.ingredients.end(), number) == c.ingredients.end()) {
                c.ingredients.push_back(number);
                c.masses.push_back(static_cast<double>(1 + next(99)));
            }
        }
        c.chamberPsia = static_cast<double>(100 + next(2900));
        SCOPED_TRACE("draw " + std::to_string(draw) + ": ingredients " + testing::PrintToString(c.ingredients) +
                     ", masses " + testing::PrintToString(c.masses) + ", " + std::to_string(c.chamberPsia) + " psia");
        const TestPropellant p = MakeTestPropellant(c.ingredients, c.masses);
        RocketInput input = InputOf(c);
        const RocketResult linear = ComputeRocket(p.system, p.propellant.enthalpy, input);
        input.options = EqualStart();
        const RocketResult equal = ComputeRocket(p.system, p.propellant.enthalpy, input);
        ExpectSameRocket(p.system, linear, equal);
        if (!equal.ok)
            ExpectEquilibriumChamber(p.system, linear);
        solved += linear.ok ? 1 : 0;
        solvedEqual += equal.ok ? 1 : 0;
    }
    // Most draws burn to a rocket; the linear start solves no fewer.
    EXPECT_GT(solved, kColdStartDraws / 2);
    EXPECT_GE(solved, solvedEqual);
}

}  // namespace
