// The ingredient data's spread carried to a run's figures: held to the
// thermodynamic identities it must obey, to the shift a whole recomputation
// with one heat of formation moved gives, and to what the report and the
// case table say.

#include <gtest/gtest.h>

#include <cmath>

#include "CaseCsv.h"
#include "CaseRun.h"
#include "IngredientDatabase.h"
#include "Report.h"
#include "ShippedData.h"

namespace {

// AP/HTPB/Al 68/14/18 at 1000 psia to 14.696 psia; the components'
// numbers may be changed to own ones.
DeckValues Deck(std::vector<int> numbers = {41, 42, 1}, std::vector<double> masses = {68.0, 14.0, 18.0})
{
    DeckValues deck;
    deck.reportLine = "spread  .out";
    deck.componentCount = static_cast<int>(numbers.size());
    deck.densityExponent = 1.0;
    deck.initialTemperature = 298.15;
    deck.cp[0] = 0.3;
    deck.runs.runCount = 1;
    deck.runs.chamberPressure[0] = 1000.0;
    deck.runs.exhaustPressure[0] = 14.696;
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        deck.runs.ingredientId[k] = numbers[k];
        deck.runs.mass[k][0] = masses[k];
    }
    return deck;
}

// The shipped ingredients and the own lines given.
std::vector<Ingredient> WithOwn(const std::string& own)
{
    IngredientReading reading = ReadOwnIngredients(own);
    EXPECT_TRUE(reading.ok()) << reading.problem->message;
    std::string message;
    std::optional<std::vector<Ingredient>> all = JoinIngredients(ShippedIngredients(), reading.ingredients, message);
    EXPECT_TRUE(all) << message;
    return *all;
}

RunOutcome Computed(const DeckValues& deck, const std::vector<Ingredient>& ingredients,
                    DataSpread spread = DataSpread::Propagate)
{
    CaseOutcome outcome = ComputeCase(deck, ingredients, ShippedSpecies(), nullptr, spread);
    EXPECT_TRUE(outcome.AllComputed());
    return outcome.runs.front();
}

// The enthalpy's combined spread, J/g: each component's w/M u, root sum of
// squares, from the lines themselves.
double EnthalpySpread(const Propellant& p)
{
    double sum = 0.0;
    for (const PropellantComponent& c : p.components) {
        const double dh = c.fraction / c.ingredient->molarMass * c.ingredient->heatOfFormationUncertainty * 1000.0;
        sum += dh * dh;
    }
    return std::sqrt(sum);
}

// At fixed pressure dT/dh is 1/cp of the reacting mixture, and at a fixed
// exit pressure d(Isp^2/2)/dh_c is 1 - Te/Tc (dh = T ds on an isentrope at
// fixed p).  The propagated spreads must obey both.  Catches a derivative
// of the wrong size (a wrong step, w/M or unit) and a difference taken
// between states of different pressure.
TEST(DataUncertainty, ObeysTheThermodynamicIdentities)
{
    const RunOutcome run = Computed(Deck(), ShippedIngredients());
    const DataUncertainty& u = run.uncertainty;
    ASSERT_TRUE(u.Computed()) << u.failure;
    const double sigmaH = EnthalpySpread(*run.propellant);
    const MixtureProperties& chamber = run.rocket.chamber.properties;
    // The difference spans one standard uncertainty of h, over which cp
    // changes by well under 1 %.
    EXPECT_NEAR(u.Of(SpreadFigure::ChamberTemperature).spread, sigmaH / chamber.cpEquilibrium,
                0.01 * sigmaH / chamber.cpEquilibrium);
    const double isp = run.rocket.shifting.isp;
    const double te = run.rocket.shifting.exit.properties.temperature;
    const double expected = 1000.0 * sigmaH * (1.0 - te / chamber.temperature) / isp;
    EXPECT_NEAR(u.Of(SpreadFigure::ShiftingIsp).spread, expected, 0.01 * expected);
    EXPECT_DOUBLE_EQ(u.Of(SpreadFigure::ShiftingIsp).value, isp);
}

struct ShiftRow {
    const char* name;
    int component;           // 0-based
    const char* ownCopy;     // the component's line with its heat of formation moved by +u
};

class DataUncertaintyShift : public testing::TestWithParam<ShiftRow> {};

// One component's part of the spread is, to first order, what moving its
// heat of formation by its uncertainty does to the whole computation.
// Catches contributions given to the wrong component or scaled by the
// wrong fraction or molar mass.
TEST_P(DataUncertaintyShift, ContributionIsTheShiftOfAWholeRecomputation)
{
    const RunOutcome base = Computed(Deck(), ShippedIngredients());
    std::vector<int> numbers = {41, 42, 1};
    numbers[static_cast<std::size_t>(GetParam().component)] = 1001;
    const std::vector<Ingredient> ingredients = WithOwn(GetParam().ownCopy);
    const RunOutcome moved = Computed(Deck(numbers), ingredients, DataSpread::Skip);
    struct Figure {
        SpreadFigure figure;
        double base, moved;
    };
    const Figure figures[] = {
        {SpreadFigure::ChamberTemperature, base.rocket.chamber.properties.temperature,
         moved.rocket.chamber.properties.temperature},
        {SpreadFigure::ShiftingCstar, base.rocket.shifting.cstar, moved.rocket.shifting.cstar},
        {SpreadFigure::ShiftingIsp, base.rocket.shifting.isp, moved.rocket.shifting.isp},
        {SpreadFigure::ShiftingIvac, base.rocket.shifting.ispVacuum, moved.rocket.shifting.ispVacuum},
        {SpreadFigure::FrozenIsp, base.rocket.frozen.isp, moved.rocket.frozen.isp},
    };
    for (const Figure& f : figures) {
        const double part = base.uncertainty.Of(f.figure).contributions.at(static_cast<std::size_t>(GetParam().component));
        const double shift = std::fabs(f.moved - f.base);
        // First order against the full response over one uncertainty: they
        // part by the curvature, a few per cent at most.
        EXPECT_NEAR(part, shift, 0.05 * shift + 1e-9) << static_cast<int>(f.figure);
    }
}

INSTANTIATE_TEST_SUITE_P(Components, DataUncertaintyShift, testing::Values(
    ShiftRow{"binder", 1,
             "HTPB moved ; C 7.075 H 10.65 O 0.223 N 0.063 ; -28.0 ; 0.93 ; estimate ; binder ; 30 ; 0.02 ; test\n"},
    ShiftRow{"oxidiser", 0,
             "AP moved ; N 1 H 4 CL 1 O 4 ; -294.417 ; 1.95 ; checked ; oxidiser ; 1.35 ; 0.01 ; test\n"}),
    [](const testing::TestParamInfo<ShiftRow>& row) { return std::string(row.param.name); });

// Density-Isp takes each line's density uncertainty too: an ingredient
// whose heat of formation is exact to its last digit but whose density is
// uncertain still spreads density-Isp, by n dRho/rho, and nothing else.
TEST(DataUncertainty, DensityIspTakesTheDensities)
{
    const std::string binder =
        "Binder, density uncertain ; C 7.075 H 10.65 O 0.223 N 0.063 ; -58.0 ; 0.93 ; checked ; binder ; 1e-9 ; 0.05 ; t\n";
    const std::vector<Ingredient> ingredients = WithOwn(binder);
    const RunOutcome run = Computed(Deck({41, 1001, 1}), ingredients);
    const DataUncertainty& u = run.uncertainty;
    ASSERT_TRUE(u.Computed()) << u.failure;
    const Propellant& p = *run.propellant;
    const double drho = p.density * p.density * p.components[1].fraction / (0.93 * 0.93) * 0.05;
    const FigureSpread& dIsp = u.Of(SpreadFigure::ShiftingDensityIsp);
    EXPECT_NEAR(dIsp.contributions[1], dIsp.value * drho / p.density, 1e-3 * dIsp.value * drho / p.density);
    EXPECT_LT(u.Of(SpreadFigure::ShiftingIsp).contributions[1], 1e-6);
}

// The spread leaves the run's own figures and the next run's start alone:
// a deck computed with and without it gives the same results table but
// for the spread's own columns.  Catches the moved rocket taken as the
// run's, or as the next run's warm start.
TEST(DataUncertainty, LeavesTheResultsAlone)
{
    DeckValues deck = Deck();
    deck.runs.runCount = 3;
    for (int r = 1; r < 3; ++r) {
        deck.runs.chamberPressure[r] = 1000.0 + 250.0 * r;
        deck.runs.exhaustPressure[r] = 14.696;
        for (int k = 0; k < 3; ++k)
            deck.runs.mass[k][r] = deck.runs.mass[k][0];
    }
    const CaseOutcome with = ComputeCase(deck, ShippedIngredients(), ShippedSpecies(), nullptr, DataSpread::Propagate);
    const CaseOutcome without = ComputeCase(deck, ShippedIngredients(), ShippedSpecies(), nullptr, DataSpread::Skip);
    const std::string a = FormatCaseCsv(with), b = FormatCaseCsv(without);
    const std::size_t header = a.find('\n');
    ASSERT_EQ(a.substr(0, header), b.substr(0, header));
    // Each line of the table without the spread is the start of the line with it.
    std::size_t at = header + 1, bt = header + 1;
    for (int r = 0; r < 3; ++r) {
        const std::size_t aEnd = a.find('\n', at), bEnd = b.find('\n', bt);
        const std::string lineWithout = b.substr(bt, bEnd - bt);
        const std::string empties(9, ',');
        ASSERT_TRUE(lineWithout.size() > empties.size());
        const std::string common = lineWithout.substr(0, lineWithout.size() - empties.size());
        EXPECT_EQ(a.substr(at, common.size()), common) << "run " << r + 1;
        at = aEnd + 1;
        bt = bEnd + 1;
    }
}

// An older own line states no uncertainty: it is named as not counted, and
// a propellant of such lines alone has no spread at all (the table's
// columns stay empty rather than claim zero).
TEST(DataUncertainty, UnstatedLinesAreNamedNotCounted)
{
    const std::string own = "Old binder ; C 7.075 H 10.65 O 0.223 N 0.063 ; -58.0 ; 0.93\n"
                            "Old oxidiser ; N 1 H 4 CL 1 O 4 ; -295.767 ; 1.95\n";
    // The outcome points into the ingredients: they live as long as it.
    const std::vector<Ingredient> ingredients = WithOwn(own);
    CaseOutcome some = ComputeCase(Deck({41, 1001, 1}), ingredients, ShippedSpecies(), nullptr, DataSpread::Propagate);
    ASSERT_TRUE(some.AllComputed());
    const DataUncertainty& u = some.runs[0].uncertainty;
    ASSERT_EQ(u.unstated.size(), 1u);
    EXPECT_EQ(u.unstated[0], 1u);
    EXPECT_EQ(u.Of(SpreadFigure::ShiftingIsp).contributions[1], 0.0);
    EXPECT_GT(u.Of(SpreadFigure::ShiftingIsp).spread, 0.0);
    const std::string report = FormatReport(some);
    EXPECT_NE(report.find("Not counted: component 2 (Old binder) states no uncertainty"), std::string::npos) << report;

    CaseOutcome none = ComputeCase(Deck({1002, 1001}, {85.0, 15.0}), ingredients, ShippedSpecies(), nullptr, DataSpread::Propagate);
    ASSERT_TRUE(none.AllComputed());
    EXPECT_FALSE(none.runs[0].uncertainty.anyStated);
    EXPECT_NE(FormatReport(none).find("None of the ingredients states the uncertainty"), std::string::npos);
    const std::string table = FormatCaseCsv(none);
    EXPECT_EQ(table.substr(table.size() - 10), std::string(9, ',') + "\n");
}

// The report gives each figure with its spread and names the two largest
// contributors, and the case table ends in the spread's columns.
TEST(DataUncertainty, ReportAndTableCarryTheSpread)
{
    const CaseOutcome outcome = ComputeCase(Deck(), ShippedIngredients(), ShippedSpecies(), nullptr, DataSpread::Propagate);
    ASSERT_TRUE(outcome.AllComputed());
    const DataUncertainty& u = outcome.runs[0].uncertainty;
    const std::string report = FormatReport(outcome);
    char line[160];
    std::snprintf(line, sizeof line, "Isp, shifting             %.1f \u00b1 %6.1f N s/kg",
                  u.Of(SpreadFigure::ShiftingIsp).value, u.Of(SpreadFigure::ShiftingIsp).spread);
    EXPECT_NE(report.find(line), std::string::npos) << report;
    // The binder's estimate (+-30 kJ per 100 g) outweighs AP's +-1.35 kJ/mol.
    const std::vector<std::size_t> largest = LargestContributors(u.Of(SpreadFigure::ShiftingIsp), 2);
    ASSERT_EQ(largest.size(), 2u);
    EXPECT_EQ(largest[0], 1u);
    EXPECT_EQ(largest[1], 0u);
    EXPECT_NE(report.find("from the data; most from HTPB"), std::string::npos);
    const std::string table = FormatCaseCsv(outcome);
    EXPECT_NE(table.find(",shifting_ivac_N_s_kg,"), std::string::npos);
    const std::string tail = "chamber_temperature_K_uncertainty,shifting_cstar_m_s_uncertainty,"
                             "shifting_isp_N_s_kg_uncertainty,shifting_ivac_N_s_kg_uncertainty,"
                             "frozen_cstar_m_s_uncertainty,frozen_isp_N_s_kg_uncertainty,frozen_ivac_N_s_kg_uncertainty,"
                             "shifting_density_isp_lbf_s_lbm_g_cm3_n_uncertainty,"
                             "frozen_density_isp_lbf_s_lbm_g_cm3_n_uncertainty\n";
    EXPECT_EQ(table.substr(table.find('\n') + 1 - tail.size(), tail.size()), tail);
}

}  // namespace
