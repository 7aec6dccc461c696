#include <tharsel/Equilibrium.h>

#include "ApiSupport.h"
#include "ChemicalSystem.h"
#include "Equilibrium.h"
#include "GasTransport.h"
#include "Propellant.h"

namespace tharsel {

namespace {

::Held EngineHeld(tharsel::Held held)
{
    switch (held) {
    case tharsel::Held::TemperaturePressure:
        return ::Held::Temperature;
    case tharsel::Held::EntropyPressure:
        return ::Held::Entropy;
    case tharsel::Held::EnthalpyPressure:
        break;
    }
    return ::Held::Enthalpy;
}

}  // namespace

Result<State> Equilibrium(const Data& data, const Propellant& propellant, const EquilibriumConditions& conditions)
{
    const Result<PropellantInput> input = EngineInput(data, propellant);
    if (!input)
        return input.failure();
    if (!(conditions.pressure > 0.0))
        return MakeFailure(FailureKind::BadConditions, "bad-pressure", "the pressure must be above 0");
    if (conditions.held == Held::TemperaturePressure && !(conditions.temperature > 0.0))
        return MakeFailure(FailureKind::BadConditions, "bad-temperature", "the temperature must be above 0 K");
    if (!(propellant.initialTemperature > 0.0))
        return MakeFailure(FailureKind::BadConditions, "bad-temperature", "the initial temperature must be above 0 K");
    const EngineData& engine = DataAccess::Engine(data);
    std::string message;
    const std::optional<::Propellant> mixed = MakePropellant(*input, engine.Ingredients(), message);
    if (!mixed)
        return MakeFailure(FailureKind::BadPropellant, "bad-propellant", message);
    const std::optional<ChemicalSystem> system =
        BuildChemicalSystem(engine.AllSpecies(), mixed->elements, mixed->elementMoles, conditions.ions, message);
    if (!system)
        return MakeFailure(FailureKind::NoSpecies, "no-species", message);
    Conditions held;
    held.held = EngineHeld(conditions.held);
    held.pressure = EngineBar(conditions.pressure);
    held.temperature = conditions.temperature > 0.0 ? conditions.temperature : 0.0;
    held.enthalpy = conditions.enthalpy ? *conditions.enthalpy / 1000.0 : mixed->enthalpy;
    held.entropy = conditions.entropy / 1000.0;
    const EquilibriumResult result = SolveEquilibrium(*system, held);
    if (!result.converged)
        return MakeFailure(FailureKind::NoConvergence, "no-convergence", result.failure);
    State state = StateOf(*system, result.properties, result.composition);
    if (conditions.transport && engine.Transport() != nullptr)
        state.transport = TransportFigures(TransportOf(*engine.Transport(), *system, result.composition));
    return state;
}

}  // namespace tharsel
