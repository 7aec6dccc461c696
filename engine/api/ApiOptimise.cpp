#include <tharsel/Optimise.h>

#include "ApiSupport.h"
#include "OptimiseCommand.h"
#include "Optimiser.h"

namespace tharsel {

namespace {

OptimiseObjective EngineObjective(Objective objective)
{
    switch (objective) {
    case Objective::DensityIsp:
        return OptimiseObjective::DensityIsp;
    case Objective::Cstar:
        return OptimiseObjective::Cstar;
    case Objective::Ivac:
        return OptimiseObjective::Ivac;
    case Objective::Isp:
        break;
    }
    return OptimiseObjective::Isp;
}

Objective ObjectiveOf(OptimiseObjective objective)
{
    switch (objective) {
    case OptimiseObjective::DensityIsp:
        return Objective::DensityIsp;
    case OptimiseObjective::Cstar:
        return Objective::Cstar;
    case OptimiseObjective::Ivac:
        return Objective::Ivac;
    case OptimiseObjective::Isp:
        break;
    }
    return Objective::Isp;
}

// The problem as the engine's optimiser takes it: pressures in psia, the
// solid's Cp in cal/(g K).
::OptimiseProblem EngineProblem(const OptimiseProblem& problem)
{
    ::OptimiseProblem engine;
    for (const IngredientBounds& bounds : problem.ingredients)
        engine.ingredients.push_back({bounds.ingredient, bounds.min, bounds.max});
    engine.objective = EngineObjective(problem.objective);
    engine.frozen = problem.frozen;
    engine.maxChamberTemperature = problem.maxChamberTemperature;
    const RocketCase& conditions = problem.conditions;
    engine.conditions.chamberPsia = PsiaFromPascal(conditions.chamberPressure);
    engine.conditions.exitPsia = PsiaFromPascal(conditions.exitPressure);
    engine.conditions.initialTemperature = conditions.propellant.initialTemperature;
    engine.conditions.cp[0] = CalPerGKFromJoulePerKgK(conditions.propellant.heatCapacity.a);
    engine.conditions.cp[1] = CalPerGKFromJoulePerKgK(conditions.propellant.heatCapacity.b);
    engine.conditions.cp[2] = CalPerGKFromJoulePerKgK(conditions.propellant.heatCapacity.c);
    engine.conditions.options.ions = conditions.options.ions;
    return engine;
}

CompositionFigures FiguresOf(const ::CompositionFigures& engine)
{
    CompositionFigures figures;
    figures.ok = engine.ok;
    figures.weights = engine.weights;
    figures.objective = engine.objective;
    figures.chamberTemperature = engine.chamberTemperature;
    figures.isp = engine.isp;
    figures.densityIsp = engine.densityIsp;
    figures.failure = engine.failure;
    return figures;
}

std::vector<CompositionFigures> FiguresOf(const std::vector<::CompositionFigures>& engine)
{
    std::vector<CompositionFigures> figures;
    figures.reserve(engine.size());
    for (const ::CompositionFigures& one : engine)
        figures.push_back(FiguresOf(one));
    return figures;
}

::OptimiseControl EngineControl(const OptimiseControl& control)
{
    ::OptimiseControl engine;
    if (control.progress) {
        engine.progress = [progress = control.progress](const ::OptimiseProgress& p) {
            progress(OptimiseProgress{p.fraction, p.evaluations});
        };
    }
    engine.cancel = control.cancel;
    engine.threads = control.threads;
    return engine;
}

OptimiseResult::Status StatusOf(::OptimiseResult::Status status)
{
    switch (status) {
    case ::OptimiseResult::Status::Found:
        return OptimiseResult::Status::Found;
    case ::OptimiseResult::Status::NoneWithinCap:
        return OptimiseResult::Status::NoneWithinCap;
    case ::OptimiseResult::Status::NoneComputed:
        return OptimiseResult::Status::NoneComputed;
    case ::OptimiseResult::Status::Cancelled:
        return OptimiseResult::Status::Cancelled;
    case ::OptimiseResult::Status::BadProblem:
        break;
    }
    return OptimiseResult::Status::BadProblem;
}

}  // namespace

std::optional<Objective> ObjectiveNamed(std::string_view name)
{
    const std::optional<OptimiseObjective> objective = ::ObjectiveNamed(name);
    if (!objective)
        return std::nullopt;
    return ObjectiveOf(*objective);
}

std::string ObjectiveName(Objective objective)
{
    return ::ObjectiveName(EngineObjective(objective));
}

std::string ObjectiveColumn(Objective objective, bool frozen)
{
    return ::ObjectiveColumn(EngineObjective(objective), frozen);
}

std::string ObjectiveTitle(Objective objective, bool frozen)
{
    return ::ObjectiveTitle(EngineObjective(objective), frozen);
}

std::string ProblemFault(const OptimiseProblem& problem, const Data* data)
{
    return ::ProblemFault(EngineProblem(problem), data != nullptr ? &DataAccess::Engine(*data).Ingredients() : nullptr);
}

OptimiseResult Optimise(const Data& data, const OptimiseProblem& problem, const OptimiseControl& control)
{
    const ::OptimiseResult engine = ::Optimise(DataAccess::Engine(data), EngineProblem(problem), EngineControl(control));
    OptimiseResult result;
    result.status = StatusOf(engine.status);
    result.message = engine.message;
    result.best = FiguresOf(engine.best);
    result.evaluations = engine.evaluations;
    result.starts = engine.starts;
    return result;
}

std::vector<CompositionFigures> ShareSweep(const Data& data, const OptimiseProblem& problem,
                                           const std::vector<double>& through, std::size_t which, int points,
                                           const OptimiseControl& control)
{
    return FiguresOf(
        ::ShareSweep(DataAccess::Engine(data), EngineProblem(problem), through, which, points, EngineControl(control)));
}

std::vector<CompositionFigures> TradeOffSample(const Data& data, const OptimiseProblem& problem, int points,
                                               const OptimiseControl& control)
{
    return FiguresOf(::TradeOffSample(DataAccess::Engine(data), EngineProblem(problem), points, EngineControl(control)));
}

std::vector<std::size_t> ParetoFront(const std::vector<CompositionFigures>& points)
{
    std::vector<::CompositionFigures> engine;
    engine.reserve(points.size());
    for (const CompositionFigures& point : points) {
        ::CompositionFigures one;
        one.ok = point.ok;
        one.weights = point.weights;
        one.objective = point.objective;
        one.chamberTemperature = point.chamberTemperature;
        one.isp = point.isp;
        one.densityIsp = point.densityIsp;
        one.failure = point.failure;
        engine.push_back(std::move(one));
    }
    return ::ParetoFront(engine);
}

std::vector<double> RoundedWeights(const std::vector<double>& weights, int decimals)
{
    return ::RoundedWeights(weights, decimals);
}

int RunOptimiseCommand(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* errors)
{
    return ::RunOptimiseCommand(arguments, out, errors);
}

}  // namespace tharsel
