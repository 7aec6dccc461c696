#include <tharsel/Equilibrium.h>

#include <cmath>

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
    case tharsel::Held::EnergyVolume:
        return ::Held::Energy;
    case tharsel::Held::TemperatureVolume:
        return ::Held::Temperature;
    case tharsel::Held::EnthalpyPressure:
        break;
    }
    return ::Held::Enthalpy;
}

}  // namespace

Result<Products> ProductsOf(const Data& data, const PropellantInput& input, const Propellant& propellant, bool ions)
{
    if (!(propellant.initialTemperature > 0.0))
        return MakeFailure(FailureKind::BadConditions, "bad-temperature", "the initial temperature must be above 0 K");
    const EngineData& engine = DataAccess::Engine(data);
    std::string message;
    std::optional<::Propellant> mixed = MakePropellant(input, engine.Ingredients(), message);
    if (!mixed)
        return MakeFailure(FailureKind::BadPropellant, "bad-propellant", message);
    std::optional<ChemicalSystem> system =
        BuildChemicalSystem(engine.AllSpecies(), mixed->elements, mixed->elementMoles, ions, message);
    if (!system)
        return MakeFailure(FailureKind::NoSpecies, "no-species", message);
    return Products{std::move(*mixed), std::move(*system)};
}

Result<State> Equilibrium(const Data& data, const Propellant& propellant, const EquilibriumConditions& conditions)
{
    const Result<PropellantInput> input = EngineInput(data, propellant);
    if (!input)
        return input.failure();
    const bool inVolume = conditions.held == Held::EnergyVolume || conditions.held == Held::TemperatureVolume;
    if (inVolume && !(conditions.volume > 0.0 && std::isfinite(conditions.volume)))
        return MakeFailure(FailureKind::BadConditions, "bad-volume", "the volume must be above 0");
    if (!inVolume && !(conditions.pressure > 0.0))
        return MakeFailure(FailureKind::BadConditions, "bad-pressure", "the pressure must be above 0");
    if ((conditions.held == Held::TemperaturePressure || conditions.held == Held::TemperatureVolume) &&
        !(conditions.temperature > 0.0))
        return MakeFailure(FailureKind::BadConditions, "bad-temperature", "the temperature must be above 0 K");
    Result<Products> products = ProductsOf(data, *input, propellant, conditions.ions);
    if (!products)
        return products.failure();
    const ::Propellant& mixed = products->propellant;
    const ChemicalSystem& system = products->system;
    const EngineData& engine = DataAccess::Engine(data);
    Conditions held;
    held.held = EngineHeld(conditions.held);
    held.pressure = EngineBar(conditions.pressure);
    held.temperature = conditions.temperature > 0.0 ? conditions.temperature : 0.0;
    held.enthalpy = conditions.enthalpy ? *conditions.enthalpy / 1000.0 : mixed.enthalpy;
    held.entropy = conditions.entropy / 1000.0;
    if (inVolume) {
        held.volume = conditions.volume;
        held.energy = conditions.energy ? *conditions.energy / 1000.0 : mixed.enthalpy;
    }
    const EquilibriumResult result = SolveEquilibrium(system, held);
    if (!result.converged)
        return MakeFailure(FailureKind::NoConvergence, "no-convergence", result.failure);
    State state = StateOf(system, result.properties, result.composition);
    if (conditions.transport && engine.Transport() != nullptr)
        state.transport = TransportFigures(TransportOf(*engine.Transport(), system, result.composition));
    return state;
}

}  // namespace tharsel
