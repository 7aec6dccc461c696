#pragma once

#include <optional>

#include <tharsel/Data.h>
#include <tharsel/Propellant.h>
#include <tharsel/Result.h>
#include <tharsel/State.h>
#include <tharsel/Units.h>

namespace tharsel {

// What the equilibrium holds fixed.  A closed vessel's (U, V) and (T, V) are
// to join these.
enum class Held {
    TemperaturePressure,
    EnthalpyPressure,
    EntropyPressure,
};

struct EquilibriumConditions {
    Held held = Held::EnthalpyPressure;
    double pressure = kPascalPerAtm;     // Pa
    // K; held for TemperaturePressure, elsewhere a first estimate (0: the
    // solver's own).
    double temperature = 0.0;
    // J/kg, held for EnthalpyPressure; without it the propellant's own at
    // its initial temperature (its combustion at constant pressure).
    std::optional<double> enthalpy;
    double entropy = 0.0;                // J/(kg K), held for EntropyPressure
    bool ions = false;                   // ions and the electron among the products
    bool transport = true;               // the gases' transport properties, when the data hold them
};

// The propellant's products in equilibrium.  Pressures enter the engine as
// psia, as a deck's do.
Result<State> Equilibrium(const Data& data, const Propellant& propellant, const EquilibriumConditions& conditions);

}  // namespace tharsel
