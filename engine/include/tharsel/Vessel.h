#pragma once

#include <optional>
#include <string>

#include <tharsel/Data.h>
#include <tharsel/Propellant.h>
#include <tharsel/Result.h>
#include <tharsel/State.h>

namespace tharsel {

// A charge burnt in a closed vessel (a gun's chamber before the shot moves,
// a gas generator, a calorimetric bomb).
struct VesselConditions {
    // kg/m3: the charge's mass over the vessel's volume (0.2 g/cm3 is 200).
    double loadingDensity = 200.0;
    bool ions = false;                   // ions and the electron among the products
    bool transport = false;              // the gases' transport properties, when the data hold them
};

// What the interior ballistician and the gas generator's designer take from
// it.  The products are in equilibrium at the charge's internal energy in the
// vessel's volume, the gases ideal and filling it, the condensed phases
// taking no room (as NASA's CEA has them).
struct VesselResult {
    double loadingDensity = 0.0;         // kg/m3
    double volume = 0.0;                 // m3/kg of the charge
    State state;                         // the isochoric flame: temperature, ideal-gas pressure, composition
    double gasMoles = 0.0;               // mol/kg
    double force = 0.0;                  // J/kg: n R T, the impetus
    double idealPressure = 0.0;          // Pa: n R T / V
    // m3/kg: the Noble-Abel covolume eta = n B(T), B the gases' second
    // virial coefficient (covolumeSource tells the method and the data).
    double covolume = 0.0;
    double secondVirial = 0.0;           // m3/mol, the gases'
    double covolumeCoverage = 0.0;       // the part of the gas moles with a potential in the table
    // Pa: n R T / (V - eta); nothing when the covolume fills the vessel.
    std::optional<double> nobleAbelPressure;
    // J/kg: the heat the products give off, their composition that of the
    // flame, cooled at constant volume to 298.15 K, the water condensed to
    // liquid or left as gas.
    double heatOfExplosionWaterLiquid = 0.0;
    double heatOfExplosionWaterGas = 0.0;
    std::string covolumeSource;
};

// A failure of kind BadConditions for a loading density not above 0 (or
// above 2000 kg/m3, denser than any charge), NoConvergence where the
// equilibrium was not found, and the propellant's failures as Equilibrium's.
Result<VesselResult> ClosedVessel(const Data& data, const Propellant& propellant, const VesselConditions& conditions);

}  // namespace tharsel
