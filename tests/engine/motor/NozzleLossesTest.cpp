#include <gtest/gtest.h>

#include <string>

#include "DeliveredPerformance.h"
#include "NozzleLosses.h"

namespace {

struct DivergenceCase {
    const char* name;
    double halfAngleDeg;
    double lambda;  // Sutton & Biblarz, Rocket Propulsion Elements, Table 3-3
};

class DivergenceTest : public testing::TestWithParam<DivergenceCase> {};

// The divergence factor against the figures of Sutton & Biblarz's table of
// conical nozzles (four decimals): a wrong angle unit or a cosine of the full
// angle would be off by far more than the table's last digit.
TEST_P(DivergenceTest, MatchesSuttonBiblarzTable)
{
    const DivergenceCase& row = GetParam();
    EXPECT_NEAR(1.0 - DivergenceLoss(row.halfAngleDeg), row.lambda, 0.5e-4);
}

INSTANTIATE_TEST_SUITE_P(
    NozzleLosses, DivergenceTest,
    testing::Values(DivergenceCase{"axial_0_deg", 0.0, 1.0000}, DivergenceCase{"cone_4_deg", 4.0, 0.9988},
                    DivergenceCase{"cone_10_deg", 10.0, 0.9924}, DivergenceCase{"cone_15_deg", 15.0, 0.9830},
                    DivergenceCase{"cone_18_deg", 18.0, 0.9755}, DivergenceCase{"cone_20_deg", 20.0, 0.9698}),
    [](const testing::TestParamInfo<DivergenceCase>& row) { return std::string(row.param.name); });

struct BranchCase {
    const char* name;
    double xi, diameterUm, throatIn;
    TwoPhaseConstants expected;
};

class TwoPhaseBranchTest : public testing::TestWithParam<BranchCase> {};

// The constants of the program's table, branch by branch: a branch taken on
// the wrong side of 0.09 mol/100 g, 1 in, 2 in, 4 um or 8 um changes the
// loss by a factor up to three.
TEST_P(TwoPhaseBranchTest, TableConstants)
{
    const BranchCase& row = GetParam();
    const TwoPhaseConstants c = TwoPhaseConstantsFor(row.xi, row.diameterUm, row.throatIn);
    EXPECT_EQ(c.c3, row.expected.c3);
    EXPECT_EQ(c.c4, row.expected.c4);
    EXPECT_EQ(c.c5, row.expected.c5);
    EXPECT_EQ(c.c6, row.expected.c6);
}

INSTANTIATE_TEST_SUITE_P(
    NozzleLosses, TwoPhaseBranchTest,
    testing::Values(BranchCase{"metal_rich_throat_under_1_in", 0.30, 3.0, 0.5, {9.0, 0.5, 1.0, 1.0}},
                    BranchCase{"metal_rich_throat_1_to_2_in", 0.30, 3.0, 1.0, {9.0, 0.5, 1.0, 0.8}},
                    BranchCase{"metal_rich_large_throat_small_particles", 0.30, 3.9, 2.0, {13.4, 0.5, 0.8, 0.8}},
                    BranchCase{"metal_rich_large_throat_4_um", 0.30, 4.0, 5.0, {10.2, 0.5, 0.8, 0.4}},
                    BranchCase{"metal_rich_large_throat_8_um", 0.30, 8.0, 5.0, {10.2, 0.5, 0.8, 0.4}},
                    BranchCase{"metal_rich_large_throat_large_particles", 0.30, 8.5, 5.0, {7.58, 0.5, 0.8, 0.33}},
                    BranchCase{"metal_rich_at_0_09", 0.09, 3.0, 0.5, {9.0, 0.5, 1.0, 1.0}},
                    BranchCase{"lean_throat_under_1_in", 0.05, 3.0, 0.5, {30.0, 1.0, 1.0, 1.0}},
                    BranchCase{"lean_throat_1_to_2_in", 0.05, 3.0, 1.5, {30.0, 1.0, 1.0, 0.8}},
                    BranchCase{"lean_large_throat_small_particles", 0.05, 3.0, 3.0, {44.5, 1.0, 0.8, 0.8}},
                    BranchCase{"lean_large_throat_middle_particles", 0.05, 6.0, 3.0, {34.0, 1.0, 0.8, 0.4}},
                    BranchCase{"lean_large_throat_large_particles", 0.05, 9.0, 3.0, {25.2, 1.0, 0.8, 0.33}}),
    [](const testing::TestParamInfo<BranchCase>& row) { return std::string(row.param.name); });

// The correlation's value worked by hand from the published formula, one
// point per kind of branch (a small throat, a large one, a lean propellant):
// catches an exponent or a unit (mm for inches, bar for psia) put wrong.
TEST(NozzleLosses, TwoPhaseWorkedByHand)
{
    // 9 * 0.3^0.5 * 3 / (1000^0.15 * 10^0.08 * 0.5) = 8.7288 %
    EXPECT_NEAR(TwoPhaseFlowLoss({0.3, 3.0, 1000.0, 10.0, 0.5}), 0.087288, 1e-6);
    // 13.4 * 0.3^0.5 * 3^0.8 / (1000^0.15 * 10^0.08 * 3^0.8) = 2.1660 %
    EXPECT_NEAR(TwoPhaseFlowLoss({0.3, 3.0, 1000.0, 10.0, 3.0}), 0.021660, 1e-6);
    // 30 * 0.05 * 2 / (500^0.15 * 8^0.08 * 0.8) = 1.2501 %
    EXPECT_NEAR(TwoPhaseFlowLoss({0.05, 2.0, 500.0, 8.0, 0.8}), 0.012501, 1e-6);
}

// No condensed phase, no two-phase loss; more or larger particles lose more,
// a larger throat or a higher pressure less: what the particles' lag does.
TEST(NozzleLosses, TwoPhaseTrends)
{
    const TwoPhaseConditions base{0.3, 3.0, 1000.0, 10.0, 0.5};
    EXPECT_EQ(TwoPhaseFlowLoss({0.0, 3.0, 1000.0, 10.0, 0.5}), 0.0);
    TwoPhaseConditions more = base;
    more.condensedMolesPer100g = 0.4;
    EXPECT_GT(TwoPhaseFlowLoss(more), TwoPhaseFlowLoss(base));
    TwoPhaseConditions larger = base;
    larger.particleDiameterUm = 4.0;
    EXPECT_GT(TwoPhaseFlowLoss(larger), TwoPhaseFlowLoss(base));
    TwoPhaseConditions throat = base;
    throat.throatDiameterIn = 0.8;
    EXPECT_LT(TwoPhaseFlowLoss(throat), TwoPhaseFlowLoss(base));
    TwoPhaseConditions pressure = base;
    pressure.chamberPsia = 2000.0;
    EXPECT_LT(TwoPhaseFlowLoss(pressure), TwoPhaseFlowLoss(base));
}

// The steady boundary-layer loss worked by hand; it is a third of the
// program's loss at ignition (its transient factor 1 + 2 e^0 = 3), which an
// independent evaluation of the full correlation puts at 2.75051564 % for
// 1000 psia, a 1 in throat and an expansion ratio of 9.
TEST(NozzleLosses, BoundaryLayerWorkedByHand)
{
    EXPECT_NEAR(BoundaryLayerLoss(1000.0, 1.0, 9.0) * 3.0, 0.0275051564, 1e-10);
    // 0.00365 * 500^0.8 / 3^0.2 * (1 + 0.016 * 11) = 0.49711 %
    EXPECT_NEAR(BoundaryLayerLoss(500.0, 3.0, 20.0), 0.0049711, 1e-7);
    // A larger nozzle wall (larger expansion) loses more; a larger throat less.
    EXPECT_GT(BoundaryLayerLoss(1000.0, 1.0, 20.0), BoundaryLayerLoss(1000.0, 1.0, 9.0));
    EXPECT_LT(BoundaryLayerLoss(1000.0, 4.0, 9.0), BoundaryLayerLoss(1000.0, 1.0, 9.0));
}

// A third of the frozen/shifting gap, lessened above 200 psia; no loss
// where frozen and shifting agree (nothing reacts in the nozzle).
TEST(NozzleLosses, KineticsLoss)
{
    EXPECT_NEAR(KineticsLoss(2496.452, 2586.197, 1000.0), 0.333 * (1.0 - 2496.452 / 2586.197) * 0.2, 1e-12);
    EXPECT_NEAR(KineticsLoss(2400.0, 2500.0, 150.0), 0.333 * 0.04, 1e-12);
    EXPECT_EQ(KineticsLoss(2500.0, 2500.0, 1000.0), 0.0);
    EXPECT_EQ(KineticsLoss(2500.1, 2500.0, 1000.0), 0.0);
}

// Hermsen's correlation: 3.6304 um at a 1 in throat, growing as Dt^0.2932.
TEST(NozzleLosses, AluminaParticleDiameter)
{
    EXPECT_NEAR(AluminaParticleDiameter(1.0), 3.6304, 1e-12);
    EXPECT_NEAR(AluminaParticleDiameter(10.0), 7.13107, 1e-5);
    EXPECT_NEAR(AluminaParticleDiameter(0.5), 2.96273, 1e-5);
}

IdealFlow AluminisedFlow()
{
    IdealFlow flow;
    flow.chamberPsia = 1000.0;
    flow.areaRatio = 10.3;
    flow.shiftingIsp = 2586.2;
    flow.frozenIsp = 2496.5;
    flow.condensedMolesPer100g = 0.334;
    flow.aluminaMassShare = 1.0;
    return flow;
}

NozzleDesign Nozzle15Degrees()
{
    NozzleDesign nozzle;
    nozzle.halfAngleDeg = 15.0;
    nozzle.throatDiameterMm = 25.4;
    return nozzle;
}

// The itemised losses add up to the gap between ideal and delivered Isp, so
// that the report's table sums; each one is that of its model.
TEST(DeliveredPerformance, LossesAddUpToTheGap)
{
    NozzleDesign nozzle = Nozzle15Degrees();
    nozzle.combustionEfficiency = 0.98;
    const DeliveredEstimate e = EstimateDelivered(AluminisedFlow(), nozzle);
    ASSERT_TRUE(e.deliveredIsp && e.twoPhase);
    const double losses = e.divergence + *e.twoPhase + e.boundaryLayer + e.kinetics + e.combustion;
    EXPECT_NEAR(e.idealIsp - *e.deliveredIsp, losses * e.idealIsp, 1e-9);
    EXPECT_NEAR(*e.efficiency, *e.deliveredIsp / e.idealIsp, 1e-15);
    EXPECT_NEAR(e.combustion, 0.02, 1e-15);
    EXPECT_EQ(e.divergence, DivergenceLoss(15.0));
    EXPECT_EQ(e.boundaryLayer, BoundaryLayerLoss(1000.0, 1.0, 10.3));
    EXPECT_EQ(e.kinetics, KineticsLoss(2496.5, 2586.2, 1000.0));
    // Aluminium oxide and no diameter given: Hermsen's at a 1 in throat.
    EXPECT_EQ(e.particleSize, ParticleSize::Correlated);
    EXPECT_NEAR(e.particleDiameterUm, 3.6304, 1e-12);
    EXPECT_EQ(*e.twoPhase, TwoPhaseFlowLoss({0.334, 3.6304, 1000.0, 10.3, 1.0}));
    EXPECT_TRUE(e.cautions.empty());
}

// The user's diameter wins over the correlation.
TEST(DeliveredPerformance, GivenParticleDiameter)
{
    NozzleDesign nozzle = Nozzle15Degrees();
    nozzle.particleDiameterUm = 6.0;
    const DeliveredEstimate e = EstimateDelivered(AluminisedFlow(), nozzle);
    EXPECT_EQ(e.particleSize, ParticleSize::Given);
    EXPECT_EQ(e.particleDiameterUm, 6.0);
}

// Without a condensed phase there is no two-phase loss and no diameter is
// asked for.
TEST(DeliveredPerformance, GasOnlyFlow)
{
    IdealFlow flow = AluminisedFlow();
    flow.condensedMolesPer100g = 0.0;
    flow.aluminaMassShare = 0.0;
    const DeliveredEstimate e = EstimateDelivered(flow, Nozzle15Degrees());
    EXPECT_EQ(e.particleSize, ParticleSize::NotNeeded);
    ASSERT_TRUE(e.twoPhase && e.deliveredIsp);
    EXPECT_EQ(*e.twoPhase, 0.0);
}

// Condensed products with no published size correlation (potassium
// carbonate of a sugar propellant) and no diameter given: the two-phase loss
// and the delivered Isp are left unestimated, not guessed.
TEST(DeliveredPerformance, UnknownParticlesAreNotGuessed)
{
    IdealFlow flow = AluminisedFlow();
    flow.aluminaMassShare = 0.0;
    const DeliveredEstimate e = EstimateDelivered(flow, Nozzle15Degrees());
    EXPECT_EQ(e.particleSize, ParticleSize::Unknown);
    EXPECT_FALSE(e.twoPhase);
    EXPECT_FALSE(e.deliveredIsp);
    EXPECT_FALSE(e.efficiency);
    EXPECT_GT(e.divergence, 0.0);
    // Given one, it is used, with a word that the correlation is alumina's.
    NozzleDesign nozzle = Nozzle15Degrees();
    nozzle.particleDiameterUm = 2.0;
    const DeliveredEstimate given = EstimateDelivered(flow, nozzle);
    EXPECT_TRUE(given.deliveredIsp);
    ASSERT_EQ(given.cautions.size(), 1u);
    EXPECT_NE(given.cautions[0].find("aluminium oxide"), std::string::npos);
}

}  // namespace
