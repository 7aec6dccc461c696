#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tharsel/Data.h>

namespace tharsel {

// A species of the thermochemical data as chemists write it, as the report
// and the results window show it: "AlCl", "Al(OH)2", "Al2O3(L)" of the data's
// "ALCL", "AL(OH)2", "AL2O3(L)".
std::string ChemistsSpeciesName(std::string_view dataName);

// One species of the products.
struct SpeciesAmount {
    std::string name;                   // as chemists write it: "CO", "Al2O3(L)"
    std::string dataName;               // as the thermochemical data write it: "AL2O3(L)"
    bool condensed = false;
    double moles = 0.0;                 // mol per kg of propellant
    double moleFraction = 0.0;          // of all moles, condensed ones included, as the report gives it
    std::vector<ElementCount> formula;
};

// The gases' transport properties, as NASA's CEA computes them (the
// condensed phases take no part): with the equilibrium reactions among the
// gases, and with their composition frozen.
struct TransportProperties {
    double viscosity = 0.0;             // Pa s
    double conductivity = 0.0;          // W/(m K), with the equilibrium reactions
    double frozenConductivity = 0.0;    // W/(m K)
    double cp = 0.0;                    // J/(kg K) of the gases, with the equilibrium reactions
    double frozenCp = 0.0;              // J/(kg K) of the gases
    double prandtl = 0.0;
    double frozenPrandtl = 0.0;
};

// An equilibrium (or a frozen composition) and the mixture's properties
// there.
struct State {
    double temperature = 0.0;           // K
    double pressure = 0.0;              // Pa
    double enthalpy = 0.0;              // J/kg
    double energy = 0.0;                // J/kg, internal: H - n R T of the gases
    double entropy = 0.0;               // J/(kg K)
    double density = 0.0;               // kg/m3 of the gas's volume
    double molecularWeight = 0.0;       // kg per mole of gas
    double gasMoles = 0.0;              // mol of gas per kg
    double cpEquilibrium = 0.0;         // J/(kg K), the composition shifting
    double cpFrozen = 0.0;              // J/(kg K)
    double gammaEquilibrium = 0.0;      // isentropic exponent, the composition shifting
    double gammaFrozen = 0.0;
    double soundSpeed = 0.0;            // m/s, the composition shifting
    double frozenSoundSpeed = 0.0;      // m/s
    double dLnVdLnT = 1.0;              // at constant pressure
    double dLnVdLnP = -1.0;             // at constant temperature
    std::vector<SpeciesAmount> species; // every species present, in the data's order (gases first)
    // When asked for and the data hold transport data (transport.daf beside
    // the thermochemical data); a frozen expansion's states have none.
    std::optional<TransportProperties> transport;
};

}  // namespace tharsel
