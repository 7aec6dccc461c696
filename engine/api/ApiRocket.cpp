#include <tharsel/Rocket.h>

#include "ApiSupport.h"
#include "CaseRun.h"
#include "Delivered.h"
#include "Engine.h"
#include "GasTransport.h"

namespace tharsel {

namespace {

Performance PerformanceOf(const ChemicalSystem& system, const ::Performance& performance)
{
    Performance result;
    result.throat = FlowStateOf(system, performance.throat);
    result.exit = FlowStateOf(system, performance.exit);
    result.cstar = performance.cstar;
    result.cf = performance.cf;
    result.isp = performance.isp;
    result.ispVacuum = performance.ispVacuum;
    result.areaRatio = performance.exit.areaRatio;
    result.note = performance.note;
    return result;
}

FigureUncertainty FigureOf(const FigureSpread& spread)
{
    return {spread.computed, spread.spread, spread.contributions};
}

DataUncertainties UncertaintiesOf(const DataUncertainty& u)
{
    DataUncertainties figures;
    figures.chamberTemperature = FigureOf(u.Of(SpreadFigure::ChamberTemperature));
    figures.shiftingCstar = FigureOf(u.Of(SpreadFigure::ShiftingCstar));
    figures.shiftingIsp = FigureOf(u.Of(SpreadFigure::ShiftingIsp));
    figures.shiftingIspVacuum = FigureOf(u.Of(SpreadFigure::ShiftingIvac));
    figures.frozenCstar = FigureOf(u.Of(SpreadFigure::FrozenCstar));
    figures.frozenIsp = FigureOf(u.Of(SpreadFigure::FrozenIsp));
    figures.frozenIspVacuum = FigureOf(u.Of(SpreadFigure::FrozenIvac));
    figures.unstated = u.unstated;
    figures.anyStated = u.anyStated;
    return figures;
}

}  // namespace

Result<RocketResult> Rocket(const Data& data, const RocketCase& rocketCase)
{
    const Result<PropellantInput> input = EngineInput(data, rocketCase.propellant);
    if (!input)
        return input.failure();
    const DeckOptions nozzle = OptionsOf(rocketCase.nozzle);
    const std::string nozzleFault = NozzleInputsFault(nozzle);
    if (!nozzleFault.empty())
        return MakeFailure(FailureKind::BadConditions, "bad-nozzle", "the nozzle inputs: " + nozzleFault);
    CaseOptions options;
    options.deleteExitCalculations = !rocketCase.options.exitCalculations;
    options.ions = rocketCase.options.ions;
    options.boostAndNozzle = rocketCase.options.nozzleTable;
    // As the deck's run would hold it: its pressures in psia, its masses.
    RunOutcome run;
    run.run = 1;
    run.chamberPsia = PsiaFromPascal(rocketCase.chamberPressure);
    run.exitPsia = PsiaFromPascal(rocketCase.exitPressure);
    run.masses = input->masses;
    const EngineData& engine = DataAccess::Engine(data);
    const TransportData* transport = rocketCase.options.transport ? engine.Transport() : nullptr;
    ComputeRunOf(run, *input, EngineBar(rocketCase.chamberPressure), EngineBar(rocketCase.exitPressure), options,
                 engine.Ingredients(), engine.AllSpecies(), nullptr, nullptr, transport,
                 rocketCase.options.uncertainty ? DataSpread::Propagate : DataSpread::Skip);
    // A run whose frozen expansion failed keeps its chamber and its
    // shifting expansion, as the deck run reports them.
    if (!run.ok && !run.rocket.shifting.computed)
        return RunFailure(run.status, run.message);
    if (HasNozzle(nozzle) && run.rocket.shifting.computed && run.rocket.frozen.computed)
        run.delivered = EstimateDelivered(IdealFlowOf(run), NozzleDesignOf(nozzle));
    const ChemicalSystem& system = *run.system;
    RocketResult result;
    result.chamber = StateOf(system, run.rocket.chamber.properties, run.rocket.chamber.composition);
    result.expanded = run.rocket.shifting.computed;
    if (result.expanded) {
        result.shifting = PerformanceOf(system, run.rocket.shifting);
        if (run.rocket.frozen.computed)
            result.frozen = PerformanceOf(system, run.rocket.frozen);
    }
    if (run.transport) {
        result.chamber.transport = TransportFigures(run.transport->chamber);
        if (run.transport->exits) {
            result.shifting.throat.state.transport = TransportFigures(run.transport->throat);
            result.shifting.exit.state.transport = TransportFigures(run.transport->exit);
        }
    }
    if (run.delivered)
        result.delivered = DeliveredFigures(*run.delivered);
    for (const NozzleRow& row : run.rocket.table)
        result.nozzleTable.push_back({FlowStateOf(system, row.point), row.isp, row.ispVacuum, row.cf});
    if (run.uncertainty.Computed())
        result.uncertainty = UncertaintiesOf(run.uncertainty);
    result.density = run.propellant->density * 1000.0;
    result.status = run.status;
    if (!run.ok)
        result.message = run.message;
    return result;
}

}  // namespace tharsel
