#pragma once

// What the public interface's files share: the data behind a tharsel::Data,
// and the engine's figures in the interface's units.

#include <string>
#include <vector>

#include <tharsel/Data.h>
#include <tharsel/Nozzle.h>
#include <tharsel/Propellant.h>
#include <tharsel/Result.h>
#include <tharsel/Rocket.h>
#include <tharsel/State.h>

#include "CaseRun.h"
#include "DeckOptions.h"
#include "DeliveredPerformance.h"
#include "EngineData.h"

struct tharsel::Data::Impl {
    EngineData engine;
    std::vector<IngredientInfo> ingredients;  // the engine's, in the interface's units
};

namespace tharsel {

struct DataAccess {
    static const EngineData& Engine(const Data& data) { return data.m_impl->engine; }
    static Data Make(EngineData engine);
};

Failure MakeFailure(FailureKind kind, std::string status, std::string message);

// A run's failure by its status, as the results file gives it.
Failure RunFailure(const std::string& status, const std::string& message);

IngredientInfo InfoOf(const Ingredient& ingredient, int number);

// The propellant as the engine takes it (Cp in cal/(g K)); a failure for no
// component or an ingredient number the data do not hold, told as a deck's
// run tells it.
Result<PropellantInput> EngineInput(const Data& data, const Propellant& propellant);

// A propellant mixed and its products' system.
struct Products {
    ::Propellant propellant;
    ChemicalSystem system;
};

// The same checks and failures as a deck's run: the initial temperature,
// the propellant, an element without products.
Result<Products> ProductsOf(const Data& data, const PropellantInput& input, const Propellant& propellant, bool ions);

// A pressure in Pa as the engine takes it, in bar, through psia as a deck's.
double EngineBar(double pascal);

// The inputs beyond a deck as the engine holds them.
DeckOptions OptionsOf(const NozzleInputs& inputs);

TransportProperties TransportFigures(const ::TransportProperties& properties);
DeliveredPerformance DeliveredFigures(const DeliveredEstimate& estimate);

State StateOf(const ChemicalSystem& system, const MixtureProperties& properties, const Composition& composition);
FlowState FlowStateOf(const ChemicalSystem& system, const FlowPoint& point);

}  // namespace tharsel
