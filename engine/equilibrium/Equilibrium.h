#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EngineOptions.h"
#include "ThermoData.h"

// The gas constant in J/(mol K), as NASA's thermochemical data use it.
inline constexpr double kGasConstant = 8.314510;

// The elements each gas holds, with their counts: gas j's are entries
// start[j] to start[j + 1] - 1.  Sums over the gases visit only these.
struct GasTerms {
    std::vector<std::size_t> start;
    std::vector<std::size_t> element;
    std::vector<double> count;
    // The products a_kj a_lj (k <= l) each gas adds to the element block of
    // the equations, entries pairStart[j] to pairStart[j + 1] - 1: row k,
    // column l and the two counts, kept apart as the sums multiply n_j by
    // the first and then by the second.
    std::vector<std::size_t> pairStart, pairRow, pairColumn;
    std::vector<double> pairFirst, pairSecond;
    double largestCount = 1.0;   // the most atoms of one element in a gas
};

// The species and elements of one propellant's products: every species of the
// data whose elements all occur in the propellant.  Amounts are per gram of
// propellant.
struct ChemicalSystem {
    std::vector<std::string> elements;     // capitals; "E" when ions are included
    std::vector<double> elementMoles;      // b0: mol of each element per gram
    std::vector<const Species*> species;   // gases first, then condensed
    std::size_t gasCount = 0;
    // (*atoms)[j * elements + i]; shared, as gasTerms, by the runs' copies.
    std::shared_ptr<const std::vector<double>> atoms;
    std::vector<int> phaseGroup;           // condensed: one number per formula; gases -1
    // The nonzero atoms of each gas, from atoms; shared by the copies the
    // runs of a deck make, which change the element amounts alone.
    std::shared_ptr<const GasTerms> gasTerms;

    std::size_t ElementCount() const { return elements.size(); }
    std::size_t SpeciesCount() const { return species.size(); }
    double Atoms(std::size_t j, std::size_t i) const { return (*atoms)[j * elements.size() + i]; }
    bool IsCondensed(std::size_t j) const { return j >= gasCount; }
};

// Builds the system of a propellant with the given element amounts.  With
// ions, charged species and the electron are included and charge is balanced
// as an element "E" of amount zero.  Fails, naming them, when an element has
// no species in the data.
std::optional<ChemicalSystem> BuildChemicalSystem(const std::vector<Species>& data,
                                                  const std::vector<std::string>& elements,
                                                  const std::vector<double>& elementMoles,
                                                  bool ions, std::string& message);

// What the equilibrium holds fixed besides the pressure.
enum class Held { Temperature, Enthalpy, Entropy };

struct Conditions {
    Held held = Held::Enthalpy;
    double pressure = 1.0;      // bar
    double temperature = 0.0;   // K, when held (else the first estimate, 0 for the default)
    double enthalpy = 0.0;      // J/g, when held
    double entropy = 0.0;       // J/(g K), when held
};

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
    // Cp/R, H/RT and S/R (at 1 bar, unmixed) of the mixture per gram.
    void Sums(double temperature, double& cpR, double& hRT, double& sR);

    const ChemicalSystem& m_s;
    const Composition& m_x;
    double m_gasMoles = 0.0;
    double m_mixing = 0.0;   // -sum n_j ln(n_j / n) over the gases
    double m_low = 1.0, m_high = 0.0;  // where the summed fit holds: (low, high]
    double m_a[7] = {};
    double m_b0 = 0.0, m_b1 = 0.0;
};

// Mole fractions of every species relative to all moles, condensed included.
std::vector<double> MoleFractions(const Composition& composition);

// The first estimate of the state that follows `last` and `before` it in a
// series of evenly stepped inputs: ln T, ln n and the gases' ln n_j carried
// on by their last step (of at most a factor e), the condensed amounts by
// theirs (to no less than half).  A warm start from it is nearer the answer
// than one from `last`, by about the change of the step.  `last` itself
// where the two differ in their condensed set or lack the iteration's
// logarithms.
Composition Extrapolated(const Composition& last, const Composition& before);
