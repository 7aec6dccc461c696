#pragma once

#include <optional>
#include <string>
#include <vector>

// The delivered specific impulse of a motor, estimated from the ideal one
// (shifting equilibrium at the deck's exit pressure) by the losses of
// NozzleLosses.h and the user's combustion efficiency.  Each loss is a
// fraction of the ideal Isp and the fractions add, as the Solid Performance
// Program adds its loss budget:
//   Isp_delivered = Isp_ideal (1 - divergence - two-phase - boundary layer
//                              - kinetics - (1 - combustion efficiency)).

// The nozzle and what the user knows of the flow.
struct NozzleDesign {
    double halfAngleDeg = 0.0;
    double throatDiameterMm = 0.0;
    std::optional<double> particleDiameterUm;  // the user's, else a correlation's where one applies
    double combustionEfficiency = 1.0;
};

// What the equilibrium computation of one run gives the estimate.
struct IdealFlow {
    double chamberPsia = 0.0;
    double areaRatio = 0.0;             // Ae/At of the shifting expansion to the exit pressure
    double shiftingIsp = 0.0;           // N s/kg at the exit pressure
    double frozenIsp = 0.0;             // N s/kg at the same exit pressure
    double condensedMolesPer100g = 0.0; // condensed products at the (shifting) throat
    double aluminaMassShare = 0.0;      // aluminium oxide's part of their mass, 0 to 1
};

// Where the particle diameter came from.
enum class ParticleSize {
    NotNeeded,   // no condensed phase at the throat
    Given,       // the user's
    Correlated,  // Hermsen's correlation for aluminium oxide
    Unknown,     // condensed products other than aluminium oxide, and no diameter given
};

// Aluminium oxide must make up this much of the condensed mass for its
// particle-size correlation to stand in for a diameter the user did not give.
inline constexpr double kAluminaShareForCorrelation = 0.9;

struct DeliveredEstimate {
    double idealIsp = 0.0;               // N s/kg
    double divergence = 0.0;             // fractions of the ideal Isp
    std::optional<double> twoPhase;      // nothing when the particle size is unknown
    double boundaryLayer = 0.0;
    double kinetics = 0.0;
    double combustion = 0.0;             // 1 - the combustion efficiency
    ParticleSize particleSize = ParticleSize::NotNeeded;
    double particleDiameterUm = 0.0;     // when given or correlated
    std::optional<double> deliveredIsp;  // N s/kg; nothing when a loss could not be estimated
    std::optional<double> efficiency;    // delivered over ideal
    std::vector<std::string> cautions;   // where a model is used outside what it was fitted to
};

DeliveredEstimate EstimateDelivered(const IdealFlow& flow, const NozzleDesign& nozzle);
