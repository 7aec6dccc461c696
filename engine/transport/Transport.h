#pragma once

// Transport properties of a gas mixture as NASA's CEA computes them (Gordon
// and McBride, NASA RP-1311, 1994, chapter 5; CEA's TRANIN and TRANP): the
// viscosity of each gas from its fit, or estimated; the interactions of pairs
// from their fits, or by the rigid-sphere analogy; Wilke's mixing rule for
// the viscosity and its form with Mason and Saxena's factor for the frozen
// conductivity; and the part the equilibrium reactions add to the heat
// capacity and the conductivity (Butler and Brokaw), over the independent
// reactions among the gases taken into account.

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "TransportData.h"

// The gases of a mixture, as the choice of the gases that carry its
// transport properties needs them.
struct GasAmounts {
    std::span<const double> moles;  // of every gas, any unit
    std::span<const double> atoms;  // gas j's count of element i at [j * elementCount + i]
    std::size_t elementCount = 0;
    // The element that counts electrons when the mixture holds ions (then
    // an element of total 0, the charge balance), or -1.
    int electronElement = -1;
};

// CEA caps the gases of a transport calculation at 30.
inline constexpr std::size_t kMostTransportGases = 30;

// The gases CEA takes into account, as indices into GasAmounts: first one
// gas for each element, the most abundant that are independent in their
// elements (neutral ones; with ions, the electron for the charge), then the
// others in their order down to mole fractions of 1e-11, in steps of a
// tenth, until the gases taken hold all but 1e-9 of the moles, at most 30.
std::vector<std::size_t> ChooseTransportGases(const GasAmounts& gases);

// One gas of the mixture whose properties are computed.
struct TransportGas {
    std::string_view name;    // its name in the thermochemical data, which the fits use too
    double molarMass = 0.0;   // g/mol
    double moles = 0.0;       // any unit; only the proportions count
    double cpR = 0.0;         // Cp/R at the temperature
    double hRT = 0.0;         // H/(RT) at the temperature (the reactions' heats)
    int charge = 0;           // in elementary charges; the electron -1
};

struct TransportMixture {
    double temperature = 0.0;           // K
    std::vector<TransportGas> gases;
    // The gases' elements, [j * elementCount + i], charge counted as an
    // element where there are ions: the equilibrium reactions among the gases
    // are those that keep every element.
    std::vector<double> atoms;
    std::size_t elementCount = 0;
    bool reactions = true;              // with the equilibrium reactions' part
};

// In SI units.  Cp and the conductivity "with reactions" hold the part of
// the equilibrium reactions; the frozen ones the composition's alone.
struct TransportProperties {
    double viscosity = 0.0;             // Pa s
    double frozenConductivity = 0.0;    // W/(m K)
    double conductivity = 0.0;          // W/(m K), with equilibrium reactions
    double frozenCp = 0.0;              // J/(kg K), of the gases alone
    double cp = 0.0;                    // J/(kg K), with equilibrium reactions
    double frozenPrandtl = 0.0;
    double prandtl = 0.0;
    std::size_t gases = 0;              // gases taken into account
    std::size_t estimated = 0;          // of them, with an estimated viscosity
    std::size_t reactions = 0;          // independent reactions among them
};

TransportProperties ComputeTransport(const TransportData& data, const TransportMixture& mixture);
