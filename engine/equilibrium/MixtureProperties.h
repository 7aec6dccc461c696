#pragma once

#include <vector>

#include "ChemicalSystem.h"

// An equilibrium composition: mol per gram of every species; condensed
// species outside the current set have 0 and are not active.
struct Composition {
    double temperature = 0.0;
    double pressure = 1.0;           // bar
    double gasMoles = 0.0;           // n, mol/g
    std::vector<double> moles;
    std::vector<char> active;        // condensed species in the set
    std::vector<double> lagrange;    // pi_i of the last iteration, one per element
    // ln n_j of the gases as the iteration left them, empty when not known:
    // a warm start and the mixture's entropy take them rather than a
    // logarithm of every gas.  Whoever changes `moles` clears them.
    std::vector<double> lnMoles;
};

// The mixture's properties at its composition.
struct MixtureProperties {
    double temperature = 0.0;        // K
    double pressure = 0.0;           // bar
    double gasMoles = 0.0;           // mol/g
    double molecularWeight = 0.0;    // g per mole of gas (1/n)
    double enthalpy = 0.0;           // J/g
    double energy = 0.0;             // J/g, internal: H - n R T (the condensed phases' P V left out)
    double entropy = 0.0;            // J/(g K)
    double density = 0.0;            // kg/m3, gas volume only
    double cpEquilibrium = 0.0;      // J/(g K)
    double cpFrozen = 0.0;           // J/(g K)
    double gammaEquilibrium = 0.0;   // isentropic exponent of the reacting mixture
    double gammaFrozen = 0.0;
    double dLnVdLnT = 1.0;           // at constant pressure
    double dLnVdLnP = -1.0;          // at constant temperature
    double soundSpeed = 0.0;         // m/s, equilibrium
    double frozenSoundSpeed = 0.0;   // m/s
    // False where the derivative equations are singular (the condensed
    // phases fix the temperature at the pressure, as many as the elements):
    // the equilibrium Cp, gamma and sound speed above are then the frozen
    // ones, and the nozzle takes gamma from the isentrope itself.
    bool derivatives = true;
};

// Properties of a composition, the equilibrium derivatives included when
// the composition is an equilibrium; frozen ones otherwise.
MixtureProperties PropertiesOf(const ChemicalSystem& system, const Composition& composition,
                               bool equilibrium);

// The entropy and frozen heat capacity of one fixed composition at any
// temperature and pressure, for the frozen expansion's search of its
// temperature: the fits of the species are summed, weighted by their
// amounts, into one fit of the mixture, which holds as long as no species
// changes its fit interval; each temperature then costs one polynomial, not
// one per species.  The system and the composition must outlive it.
class FixedMixture {
public:
    FixedMixture(const ChemicalSystem& system, const Composition& composition);

    // S in J/(g K) and Cp in J/(g K) at T (K) and ln P (P in bar).
    void At(double temperature, double lnP, double& entropy, double& cp);

    // The frozen mixture's properties at T (K) and P (bar), as PropertiesOf
    // gives them for the composition without its equilibrium derivatives.
    MixtureProperties State(double temperature, double pressure);

private:
    void Combine(double temperature);
    // The record of species j's phase whose range covers T: j, or a record
    // of the same name (a magnetic transition splits alpha iron's data in
    // two at 1042 K); j where none covers it.
    std::size_t RecordAt(std::size_t j, double temperature) const;
    // Cp/R, H/RT and S/R (at 1 bar, unmixed) of the mixture per gram.
    void Sums(double temperature, double& cpR, double& hRT, double& sR);

    const ChemicalSystem& m_s;
    const Composition& m_x;
    double m_gasMoles = 0.0;
    double m_mixing = 0.0;   // -sum n_j ln(n_j / n) over the gases
    double m_low = 1.0, m_high = 0.0;  // where the summed fit holds: (low, high]
    double m_a[7] = {};
    double m_b0 = 0.0, m_b1 = 0.0;
    std::vector<std::vector<std::size_t>> m_namesakes;   // of each condensed species held, the other records of its name
};

// Mole fractions of every species relative to all moles, condensed included.
std::vector<double> MoleFractions(const Composition& composition);
