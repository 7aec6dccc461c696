// The ingredient data's spread carried to a run's figures: held to the
// thermodynamic identities it must obey and to the shift a whole
// recomputation with one heat of formation moved gives (what the report and
// the case table say of it: tests/engine/output/).

#include <gtest/gtest.h>

#include <cmath>

#include "CaseRun.h"
#include "IngredientDatabase.h"
#include "ShippedData.h"
#include "SpreadCase.h"

namespace {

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
    const RunOutcome run = Computed(ApHtpbAlDeck(), ShippedIngredients());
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
    const RunOutcome base = Computed(ApHtpbAlDeck(), ShippedIngredients());
    std::vector<int> numbers = {41, 42, 1};
    numbers[static_cast<std::size_t>(GetParam().component)] = 1001;
    const std::vector<Ingredient> ingredients = ShippedAndOwnIngredients(GetParam().ownCopy);
    const RunOutcome moved = Computed(ApHtpbAlDeck(numbers), ingredients, DataSpread::Skip);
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
    const std::vector<Ingredient> ingredients = ShippedAndOwnIngredients(binder);
    const RunOutcome run = Computed(ApHtpbAlDeck({41, 1001, 1}), ingredients);
    const DataUncertainty& u = run.uncertainty;
    ASSERT_TRUE(u.Computed()) << u.failure;
    const Propellant& p = *run.propellant;
    const double drho = p.density * p.density * p.components[1].fraction / (0.93 * 0.93) * 0.05;
    const FigureSpread& dIsp = u.Of(SpreadFigure::ShiftingDensityIsp);
    EXPECT_NEAR(dIsp.contributions[1], dIsp.value * drho / p.density, 1e-3 * dIsp.value * drho / p.density);
    EXPECT_LT(u.Of(SpreadFigure::ShiftingIsp).contributions[1], 1e-6);
}

}  // namespace
