#include "VesselRuns.h"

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
        if (run.vessel->converged || !run.ok)
            continue;
        run.ok = false;
        run.status = "vessel-failed";
        run.message = "the closed vessel: " + run.vessel->failure;
    }
}
