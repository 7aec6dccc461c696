#include "DeliveredPerformance.h"

#include "NozzleLosses.h"

namespace {

// Below this the flow carries no condensed phase worth a particle size: a
// trace the solver keeps at 1e-9 of the moles is no two-phase flow.
constexpr double kNoCondensedPhase = 1e-6;  // mol/100 g

void SizeParticles(const IdealFlow& flow, const NozzleDesign& nozzle, DeliveredEstimate& estimate)
{
    const bool alumina = flow.aluminaMassShare >= kAluminaShareForCorrelation;
    if (flow.condensedMolesPer100g < kNoCondensedPhase) {
        estimate.particleSize = ParticleSize::NotNeeded;
    } else if (nozzle.particleDiameterUm) {
        estimate.particleSize = ParticleSize::Given;
        estimate.particleDiameterUm = *nozzle.particleDiameterUm;
    } else if (alumina) {
        estimate.particleSize = ParticleSize::Correlated;
        estimate.particleDiameterUm = AluminaParticleDiameter(nozzle.throatDiameterMm / kMillimetresPerInch);
    } else {
        estimate.particleSize = ParticleSize::Unknown;
    }
    if (estimate.particleSize == ParticleSize::Given && !alumina)
        estimate.cautions.push_back("the two-phase correlation was fitted to aluminium oxide; "
                                    "the condensed phase here is mostly other products");
}

}  // namespace

DeliveredEstimate EstimateDelivered(const IdealFlow& flow, const NozzleDesign& nozzle)
{
    DeliveredEstimate e;
    e.idealIsp = flow.shiftingIsp;
    const double throatIn = nozzle.throatDiameterMm / kMillimetresPerInch;
    e.divergence = DivergenceLoss(nozzle.halfAngleDeg);
    SizeParticles(flow, nozzle, e);
    if (e.particleSize == ParticleSize::NotNeeded)
        e.twoPhase = 0.0;
    else if (e.particleSize != ParticleSize::Unknown)
        e.twoPhase = TwoPhaseFlowLoss({flow.condensedMolesPer100g, e.particleDiameterUm, flow.chamberPsia,
                                       flow.areaRatio, throatIn});
    e.boundaryLayer = BoundaryLayerLoss(flow.chamberPsia, throatIn, flow.areaRatio);
    e.kinetics = KineticsLoss(flow.frozenIsp, flow.shiftingIsp, flow.chamberPsia);
    e.combustion = 1.0 - nozzle.combustionEfficiency;
    if (e.twoPhase) {
        e.efficiency = 1.0 - e.divergence - *e.twoPhase - e.boundaryLayer - e.kinetics - e.combustion;
        e.deliveredIsp = e.idealIsp * *e.efficiency;
    }
    return e;
}
