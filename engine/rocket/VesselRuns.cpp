#include "VesselRuns.h"

#include <algorithm>

namespace {

// The previous run's vessel state, when it is of the same system: a series'
// runs differ a little.
const Composition* SimilarVessel(const RunOutcome* previous, const RunOutcome& run)
{
    if (previous == nullptr || !previous->vessel || !previous->vessel->converged || !previous->system)
        return nullptr;
    if (previous->system->elements != run.system->elements || previous->system->species != run.system->species)
        return nullptr;
    return &previous->vessel->state.composition;
}

}  // namespace

std::vector<double> VesselSweepDensities(double chosen)
{
    std::vector<double> densities{0.025, 0.05, 0.1, 0.15, 0.2, 0.25, 0.3};
    if (std::find(densities.begin(), densities.end(), chosen) == densities.end())
        densities.insert(std::upper_bound(densities.begin(), densities.end(), chosen), chosen);
    return densities;
}

void AddClosedVessel(CaseOutcome& outcome, const DeckOptions& options)
{
    outcome.extras = options;
    if (!options.vesselLoadingDensity)
        return;
    const RunOutcome* previous = nullptr;
    for (RunOutcome& run : outcome.runs) {
        if (!run.system || !run.propellant)
            continue;
        run.vessel = ComputeClosedVessel(*run.system, run.propellant->enthalpy, *options.vesselLoadingDensity,
                                         SimilarVessel(previous, run));
        previous = &run;
        const Composition* start = run.vessel->converged ? &run.vessel->state.composition : nullptr;
        for (double density : VesselSweepDensities(*options.vesselLoadingDensity))
            run.vesselSweep.push_back(ComputeClosedVessel(*run.system, run.propellant->enthalpy, density, start));
        if (run.vessel->converged || !run.ok)
            continue;
        run.ok = false;
        run.status = "vessel-failed";
        run.message = "the closed vessel: " + run.vessel->failure;
    }
}
