#pragma once

#include <optional>

#include <tharsel/Data.h>
#include <tharsel/Propellant.h>
#include <tharsel/Result.h>
#include <tharsel/State.h>
#include <tharsel/Units.h>

namespace tharsel {

// What the equilibrium holds fixed: a property with the pressure, or with
// the volume (a closed vessel's internal energy, or its temperature).
enum class Held {
    TemperaturePressure,
    EnthalpyPressure,
    EntropyPressure,
    EnergyVolume,
    TemperatureVolume,
};

struct EquilibriumConditions {
    Held held = Held::EnthalpyPressure;
    double pressure = kPascalPerAtm;     // Pa, held with the pressure
    // m3/kg of the products, held for EnergyVolume and TemperatureVolume:
    // the gases fill it (ideal), the condensed phases take no room.
    double volume = 0.0;
    // K; held for TemperaturePressure and TemperatureVolume, elsewhere a
    // first estimate (0: the solver's own).
    double temperature = 0.0;
    // J/kg, held for EnthalpyPressure; without it the propellant's own at
    // its initial temperature (its combustion at constant pressure).
    std::optional<double> enthalpy;
    double entropy = 0.0;                // J/(kg K), held for EntropyPressure
    // J/kg, held for EnergyVolume; without it the propellant's own at its
    // initial temperature (a solid's internal energy is its enthalpy to
    // within P v): its combustion in a closed vessel.
    std::optional<double> energy;
    bool ions = false;                   // ions and the electron among the products
    bool transport = true;               // the gases' transport properties, when the data hold them
};

// The propellant's products in equilibrium.  Pressures enter the engine as
// psia, as a deck's do.  With a held volume the state's pressure is the
// gases' n R T / V.
Result<State> Equilibrium(const Data& data, const Propellant& propellant, const EquilibriumConditions& conditions);

}  // namespace tharsel
