#include "NozzleLosses.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

double Radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// The program's table splits at xi = 0.09 mol/100 g: the low-metal branch
// has its own C3 and takes xi to the first power.
constexpr double kLowCondensedPhase = 0.09;

}  // namespace

double DivergenceLoss(double halfAngleDeg)
{
    return (1.0 - std::cos(Radians(halfAngleDeg))) / 2.0;
}

TwoPhaseConstants TwoPhaseConstantsFor(double condensedMolesPer100g, double particleDiameterUm,
                                       double throatDiameterIn)
{
    const bool low = condensedMolesPer100g < kLowCondensedPhase;
    const double c4 = low ? 1.0 : 0.5;
    if (throatDiameterIn < 1.0)
        return {low ? 30.0 : 9.0, c4, 1.0, 1.0};
    if (throatDiameterIn < 2.0)
        return {low ? 30.0 : 9.0, c4, 1.0, 0.8};
    if (particleDiameterUm < 4.0)
        return {low ? 44.5 : 13.4, c4, 0.8, 0.8};
    if (particleDiameterUm <= 8.0)
        return {low ? 34.0 : 10.2, c4, 0.8, 0.4};
    return {low ? 25.2 : 7.58, c4, 0.8, 0.33};
}

double TwoPhaseFlowLoss(const TwoPhaseConditions& c)
{
    if (c.condensedMolesPer100g <= 0.0)
        return 0.0;
    const TwoPhaseConstants k = TwoPhaseConstantsFor(c.condensedMolesPer100g, c.particleDiameterUm, c.throatDiameterIn);
    const double percent = k.c3 * std::pow(c.condensedMolesPer100g, k.c4) * std::pow(c.particleDiameterUm, k.c5) /
                           (std::pow(c.chamberPsia, 0.15) * std::pow(c.areaRatio, 0.08) *
                            std::pow(c.throatDiameterIn, k.c6));
    return percent / 100.0;
}

double BoundaryLayerLoss(double chamberPsia, double throatDiameterIn, double areaRatio)
{
    const double percent = kBoundaryLayerC1 * std::pow(chamberPsia, 0.8) / std::pow(throatDiameterIn, 0.2) *
                           (1.0 + 0.016 * (areaRatio - 9.0));
    return percent / 100.0;
}

double KineticsLoss(double frozenIsp, double shiftingIsp, double chamberPsia)
{
    // Frozen flow above the shifting one (it happens within the solver's
    // tolerance when nothing reacts) is no loss.
    const double gap = std::max(0.0, 1.0 - frozenIsp / shiftingIsp);
    return 0.333 * gap * std::min(1.0, 200.0 / chamberPsia);
}

double AluminaParticleDiameter(double throatDiameterIn)
{
    return 3.6304 * std::pow(throatDiameterIn, 0.2932);
}
