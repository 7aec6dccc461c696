#pragma once

#include <string>

#include "ChemicalSystem.h"
#include "Covolume.h"
#include "EngineOptions.h"
#include "Equilibrium.h"

// A charge burnt in a closed vessel: the products in equilibrium at the
// charge's internal energy in the vessel's volume (the gases fill it, the
// condensed phases taking no room), and what the interior ballistician and
// the gas generator's designer take from them.
struct VesselResult {
    bool converged = false;
    std::string failure;               // why not, in words
    double loadingDensity = 0.0;       // g/cm3: the charge's mass over the vessel's volume
    double volume = 0.0;               // m3/kg of the charge
    EquilibriumResult state;           // the isochoric flame: temperature, pressure (ideal gas), composition
    double gasMoles = 0.0;             // mol/g
    double force = 0.0;                // J/g: n R T, the impetus
    CovolumeResult covolume;           // cm3/g (CovolumeOf)
    double idealPressure = 0.0;        // bar: n R T / V
    // bar: Noble-Abel, n R T / (V - eta); not defined (0) when the covolume
    // fills the vessel.
    double nobleAbelPressure = 0.0;
    // J/g: the heat given off as the products, their composition that of
    // the flame, cool at constant volume to 298.15 K, the water as a gas and
    // condensed to liquid.
    double heatWaterGas = 0.0;
    double heatWaterLiquid = 0.0;
};

// The charge's products in a vessel at LOADINGDENSITY (g/cm3), the
// charge's enthalpy (J/g; a solid's internal energy is its enthalpy to
// within P v, a few J/kg at 1 atm) held as internal energy.  START, when
// given, is a first estimate (the previous run of a series).
VesselResult ComputeClosedVessel(const ChemicalSystem& system, double chargeEnthalpy, double loadingDensity,
                                 const Composition* start = nullptr, const EngineOptions& options = EngineOptions{});

// The volume per kilogram of charge (m3/kg) of a loading density (g/cm3).
inline double VesselVolume(double loadingDensity) { return 1e-3 / loadingDensity; }

// The temperature the heat of explosion is counted down to, K.
inline constexpr double kCalorimeterTemperature = 298.15;
