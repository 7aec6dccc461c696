#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ChemicalSystem.h"
#include "EngineOptions.h"
#include "MixtureProperties.h"
#include "ThermoData.h"

// What the equilibrium holds fixed besides the pressure or the volume: the
// temperature, enthalpy or entropy with the pressure, the temperature or
// internal energy with the volume (a closed vessel).
enum class Held { Temperature, Enthalpy, Entropy, Energy };

struct Conditions {
    Held held = Held::Enthalpy;
    double pressure = 1.0;      // bar, held unless the volume is
    // m3/kg of the whole mixture, held in place of the pressure when above 0
    // (the gases fill it, the condensed phases taking no room, as NASA's CEA
    // has them); the pressure is then the gases' n R T / V.  Held with the
    // temperature or the internal energy.
    double volume = 0.0;
    double temperature = 0.0;   // K, when held (else the first estimate, 0 for the default)
    double enthalpy = 0.0;      // J/g, when held
    double entropy = 0.0;       // J/(g K), when held
    double energy = 0.0;        // J/g, internal energy, when held
};

// The pressure (bar) of N mol/g of gas at T (K) in V (m3/kg).
double PressureOfVolume(double gasMoles, double temperature, double volume);

struct EquilibriumResult {
    bool converged = false;
    std::string failure;             // why not, in words
    Composition composition;
    MixtureProperties properties;
    int iterations = 0;
};

// Minimises the Gibbs energy at the conditions.  A start composition (of the
// same system) is taken as the first estimate; otherwise every gas starts
// equal and no condensed species is in the set.
EquilibriumResult SolveEquilibrium(const ChemicalSystem& system, const Conditions& conditions,
                                   const Composition* start = nullptr, const EngineOptions& options = {});

// The first estimate of the state that follows `last` and `before` it in a
// series of evenly stepped inputs: ln T, ln n and the gases' ln n_j carried
// on by their last step (of at most a factor e), the condensed amounts by
// theirs (to no less than half).  A warm start from it is nearer the answer
// than one from `last`, by about the change of the step.  `last` itself
// where the two differ in their condensed set or lack the iteration's
// logarithms.
Composition Extrapolated(const Composition& last, const Composition& before);
