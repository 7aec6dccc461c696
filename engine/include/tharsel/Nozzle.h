#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tharsel {

// The inputs beyond a deck that its side file ("<deck>.opt") or the
// command line's flags give, in their units: the nozzle and what is known
// of the flow, for the estimate of the delivered specific impulse.  The
// half-angle and the throat diameter come together or not at all, the other
// two only with them.
struct NozzleInputs {
    std::optional<double> halfAngleDeg;           // conical half-angle (a bell: its equivalent cone)
    std::optional<double> throatDiameterMm;
    std::optional<double> particleDiameterUm;     // else a correlation's, for aluminium oxide
    std::optional<double> combustionEfficiency;   // 0 to 1
    // Each run also burnt in a closed vessel at this loading density, g/cm3
    // (the charge's mass over the vessel's volume; above 0, at most 2).
    std::optional<double> vesselLoadingDensityGCm3;
};

// Where the particle diameter of the two-phase loss came from.
enum class ParticleSize {
    NotNeeded,   // no condensed phase at the throat
    Given,       // the user's
    Correlated,  // Hermsen's correlation for aluminium oxide
    Unknown,     // condensed products other than aluminium oxide, and no diameter given
};

// The delivered specific impulse, estimated from the ideal (shifting) one by
// the published losses, each a fraction of the ideal, added as the Solid
// Performance Program adds its loss budget (engine/README.md).
struct DeliveredPerformance {
    double idealIsp = 0.0;                   // N s/kg
    double divergence = 0.0;                 // fractions of the ideal Isp
    std::optional<double> twoPhase;          // nothing when the particle size is unknown
    double boundaryLayer = 0.0;
    double kinetics = 0.0;
    double combustion = 0.0;                 // 1 - the combustion efficiency
    ParticleSize particleSize = ParticleSize::NotNeeded;
    double particleDiameter = 0.0;           // m, when given or correlated
    std::optional<double> deliveredIsp;      // N s/kg; nothing when a loss could not be estimated
    std::optional<double> efficiency;        // delivered over ideal
    std::vector<std::string> cautions;       // where a model is used outside what it was fitted to
};

}  // namespace tharsel
