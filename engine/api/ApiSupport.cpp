#include "ApiSupport.h"

#include <tharsel/Units.h>

#include "Propellant.h"
#include "SpeciesName.h"
#include "Units.h"

namespace tharsel {

Data DataAccess::Make(EngineData engine)
{
    auto impl = std::make_shared<Data::Impl>(Data::Impl{std::move(engine), {}});
    const std::vector<Ingredient>& ingredients = impl->engine.Ingredients();
    impl->ingredients.reserve(ingredients.size());
    for (const Ingredient& ingredient : ingredients)
        impl->ingredients.push_back(InfoOf(ingredient, ingredient.number));
    return Data(std::move(impl));
}

Failure MakeFailure(FailureKind kind, std::string status, std::string message)
{
    Failure failure;
    failure.kind = kind;
    failure.status = std::move(status);
    failure.message = std::move(message);
    return failure;
}

Failure RunFailure(const std::string& status, const std::string& message)
{
    FailureKind kind = FailureKind::NoConvergence;
    if (status == "bad-ingredient")
        kind = FailureKind::BadIngredient;
    else if (status == "bad-propellant")
        kind = FailureKind::BadPropellant;
    else if (status == "bad-chamber-pressure" || status == "bad-exit-pressure" || status == "bad-temperature")
        kind = FailureKind::BadConditions;
    else if (status == "no-species")
        kind = FailureKind::NoSpecies;
    else if (status == "no-gas")
        kind = FailureKind::NoGas;
    return MakeFailure(kind, status, message);
}

IngredientInfo InfoOf(const Ingredient& ingredient, int number)
{
    IngredientInfo info;
    info.number = number;
    info.name = ingredient.name;
    for (const FormulaTerm& term : ingredient.formula)
        info.formula.push_back({term.element, term.count});
    info.heatOfFormation = ingredient.heatOfFormation * 1000.0;
    info.density = ingredient.density * 1000.0;
    info.molarMass = ingredient.molarMass / 1000.0;
    info.ingredientClass = std::string(ClassName(ingredient.ingredientClass));
    info.status = std::string(StatusName(ingredient.status));
    info.estimate = ingredient.IsEstimate();
    info.heatOfFormationUncertainty = ingredient.heatOfFormationUncertainty * 1000.0;
    info.densityUncertainty = ingredient.densityUncertainty * 1000.0;
    info.source = ingredient.source;
    info.own = number > kOwnNumberBase;
    info.withdrawn = ingredient.withdrawn;
    return info;
}

Result<PropellantInput> EngineInput(const Data& data, const Propellant& propellant)
{
    if (propellant.components.empty())
        return MakeFailure(FailureKind::BadPropellant, "bad-propellant", "a propellant has at least one component");
    PropellantInput input;
    for (const Component& component : propellant.components) {
        input.ingredientNumbers.push_back(component.ingredient);
        input.masses.push_back(component.mass);
    }
    const std::vector<std::string> wrong =
        WrongIngredientNumbers(input.ingredientNumbers, DataAccess::Engine(data).Ingredients());
    if (!wrong.empty()) {
        std::string message;
        for (const std::string& one : wrong)
            message += (message.empty() ? "" : "; ") + one;
        return MakeFailure(FailureKind::BadIngredient, "bad-ingredient", message);
    }
    input.initialTemperature = propellant.initialTemperature;
    input.cp[0] = CalPerGKFromJoulePerKgK(propellant.heatCapacity.a);
    input.cp[1] = CalPerGKFromJoulePerKgK(propellant.heatCapacity.b);
    input.cp[2] = CalPerGKFromJoulePerKgK(propellant.heatCapacity.c);
    return input;
}

double EngineBar(double pascal)
{
    return PsiaFromPascal(pascal) * kBarPerPsi;
}

DeckOptions OptionsOf(const NozzleInputs& inputs)
{
    DeckOptions options;
    options.nozzleHalfAngleDeg = inputs.halfAngleDeg;
    options.throatDiameterMm = inputs.throatDiameterMm;
    options.particleDiameterUm = inputs.particleDiameterUm;
    options.combustionEfficiency = inputs.combustionEfficiency;
    options.vesselLoadingDensity = inputs.vesselLoadingDensityGCm3;
    return options;
}

TransportProperties TransportFigures(const ::TransportProperties& properties)
{
    TransportProperties figures;
    figures.viscosity = properties.viscosity;
    figures.conductivity = properties.conductivity;
    figures.frozenConductivity = properties.frozenConductivity;
    figures.cp = properties.cp;
    figures.frozenCp = properties.frozenCp;
    figures.prandtl = properties.prandtl;
    figures.frozenPrandtl = properties.frozenPrandtl;
    return figures;
}

DeliveredPerformance DeliveredFigures(const DeliveredEstimate& estimate)
{
    DeliveredPerformance figures;
    figures.idealIsp = estimate.idealIsp;
    figures.divergence = estimate.divergence;
    figures.twoPhase = estimate.twoPhase;
    figures.boundaryLayer = estimate.boundaryLayer;
    figures.kinetics = estimate.kinetics;
    figures.combustion = estimate.combustion;
    switch (estimate.particleSize) {
    case ::ParticleSize::NotNeeded:
        figures.particleSize = ParticleSize::NotNeeded;
        break;
    case ::ParticleSize::Given:
        figures.particleSize = ParticleSize::Given;
        break;
    case ::ParticleSize::Correlated:
        figures.particleSize = ParticleSize::Correlated;
        break;
    case ::ParticleSize::Unknown:
        figures.particleSize = ParticleSize::Unknown;
        break;
    }
    figures.particleDiameter = estimate.particleDiameterUm * 1e-6;
    figures.deliveredIsp = estimate.deliveredIsp;
    figures.efficiency = estimate.efficiency;
    figures.cautions = estimate.cautions;
    return figures;
}

State StateOf(const ChemicalSystem& system, const MixtureProperties& properties, const Composition& composition)
{
    State state;
    state.temperature = properties.temperature;
    state.pressure = properties.pressure * kPascalPerBar;
    state.enthalpy = properties.enthalpy * 1000.0;
    state.energy = properties.energy * 1000.0;
    state.entropy = properties.entropy * 1000.0;
    state.density = properties.density;
    state.molecularWeight = properties.molecularWeight / 1000.0;
    state.gasMoles = properties.gasMoles * 1000.0;
    state.cpEquilibrium = properties.cpEquilibrium * 1000.0;
    state.cpFrozen = properties.cpFrozen * 1000.0;
    state.gammaEquilibrium = properties.gammaEquilibrium;
    state.gammaFrozen = properties.gammaFrozen;
    state.soundSpeed = properties.soundSpeed;
    state.frozenSoundSpeed = properties.frozenSoundSpeed;
    state.dLnVdLnT = properties.dLnVdLnT;
    state.dLnVdLnP = properties.dLnVdLnP;
    const std::vector<double> fractions = MoleFractions(composition);
    for (std::size_t j = 0; j < system.SpeciesCount() && j < composition.moles.size(); ++j) {
        if (!(composition.moles[j] > 0.0))
            continue;
        SpeciesAmount amount;
        amount.name = ::ChemistsSpeciesName(system.species[j]->name);
        amount.dataName = system.species[j]->name;
        amount.condensed = system.IsCondensed(j);
        amount.moles = composition.moles[j] * 1000.0;
        amount.moleFraction = fractions[j];
        for (const FormulaTerm& term : system.species[j]->formula)
            amount.formula.push_back({term.element, term.count});
        state.species.push_back(std::move(amount));
    }
    return state;
}

FlowState FlowStateOf(const ChemicalSystem& system, const FlowPoint& point)
{
    FlowState flow;
    flow.state = StateOf(system, point.properties, point.composition);
    flow.velocity = point.velocity;
    flow.mach = point.mach;
    flow.areaRatio = point.areaRatio;
    flow.massFlux = point.massFlux;
    return flow;
}

}  // namespace tharsel
