#include "Delivered.h"

#include "PhaseSplit.h"

namespace {

bool IsAlumina(const Species& species)
{
    return species.formula.size() == 2 && CountOf(species.formula, "AL") == 2.0 && CountOf(species.formula, "O") == 3.0;
}

}  // namespace

IdealFlow IdealFlowOf(const RunOutcome& run)
{
    const RocketResult& r = run.rocket;
    IdealFlow flow;
    flow.chamberPsia = run.chamberPsia;
    flow.areaRatio = r.shifting.exit.areaRatio;
    flow.shiftingIsp = r.shifting.isp;
    flow.frozenIsp = r.frozen.isp;
    const ChemicalSystem& system = *run.system;
    const PhaseSplit split = PhaseSplitOf(system, r.shifting.throat.composition);
    double condensedMoles = 0.0, aluminaMass = 0.0;
    for (const CondensedShare& share : split.condensed) {
        const Species& species = *system.species[share.species];
        condensedMoles += share.massFraction / species.molarMass;
        if (IsAlumina(species))
            aluminaMass += share.massFraction;
    }
    flow.condensedMolesPer100g = 100.0 * condensedMoles;
    flow.aluminaMassShare = split.condensedMassFraction > 0.0 ? aluminaMass / split.condensedMassFraction : 0.0;
    return flow;
}

NozzleDesign NozzleDesignOf(const DeckOptions& options)
{
    NozzleDesign nozzle;
    nozzle.halfAngleDeg = *options.nozzleHalfAngleDeg;
    nozzle.throatDiameterMm = *options.throatDiameterMm;
    nozzle.particleDiameterUm = options.particleDiameterUm;
    nozzle.combustionEfficiency = options.combustionEfficiency.value_or(1.0);
    return nozzle;
}

void AddDeliveredPerformance(CaseOutcome& outcome, const DeckOptions& options)
{
    outcome.extras = options;
    if (!HasNozzle(options))
        return;
    const NozzleDesign nozzle = NozzleDesignOf(options);
    for (RunOutcome& run : outcome.runs) {
        if (run.ok && run.system && run.rocket.shifting.computed && run.rocket.frozen.computed)
            run.delivered = EstimateDelivered(IdealFlowOf(run), nozzle);
    }
}
