#include "Covolume.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

namespace {

struct NamedPotential {
    const char* name;  // as the thermochemical data name the gas, in capitals
    LennardJones potential;
};

// gri30_tran.dat (GRI-Mech 3.0): epsilon/k in K, sigma in Angstrom.
const NamedPotential kPotentials[] = {
    {"H2", {38.0, 2.92}},      {"H", {145.0, 2.05}},      {"O", {80.0, 2.75}},
    {"O2", {107.4, 3.458}},    {"OH", {80.0, 2.75}},      {"H2O", {572.4, 2.605}},
    {"HO2", {107.4, 3.458}},   {"H2O2", {107.4, 3.458}},  {"C", {71.4, 3.298}},
    {"CH", {80.0, 2.75}},      {"CH2", {144.0, 3.8}},     {"CH3", {144.0, 3.8}},
    {"CH4", {141.4, 3.746}},   {"CO", {98.1, 3.65}},      {"CO2", {244.0, 3.763}},
    {"HCO", {498.0, 3.59}},    {"CH2O", {498.0, 3.59}},   {"CH3OH", {481.8, 3.626}},
    {"C2H2,ACETYLENE", {209.0, 4.1}},                     {"C2H4", {280.8, 3.971}},
    {"C2H6", {252.3, 4.302}},  {"N", {71.4, 3.298}},      {"NH", {80.0, 2.65}},
    {"NH2", {80.0, 2.65}},     {"NH3", {481.0, 2.92}},    {"NO", {97.53, 3.621}},
    {"NO2", {200.0, 3.5}},     {"N2O", {232.4, 3.828}},   {"HNO", {116.7, 3.492}},
    {"CN", {75.0, 3.856}},     {"HCN", {569.0, 3.63}},    {"HNCO", {232.4, 3.828}},
    {"NCO", {232.4, 3.828}},   {"N2", {97.53, 3.621}},    {"AR", {136.5, 3.33}},
};

std::string Capitals(const std::string& text)
{
    std::string upper = text;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

// 1 - exp(-phi*/T*) of the reduced 12-6 potential at x = r / sigma.
double Mayer(double x, double reducedTemperature)
{
    const double x2 = x * x;
    const double x6 = 1.0 / (x2 * x2 * x2);
    return -std::expm1(-4.0 * (x6 * x6 - x6) / reducedTemperature);
}

// Avogadro's number times (2/3) pi, in cm3/mol per cubic Angstrom.
constexpr double kHardSphere = 2.0 / 3.0 * std::numbers::pi * 6.02214076e23 * 1e-24;

}  // namespace

bool LennardJonesOf(const std::string& speciesName, LennardJones& potential)
{
    const std::string name = Capitals(speciesName);
    for (const NamedPotential& entry : kPotentials) {
        if (name == entry.name) {
            potential = entry.potential;
            return true;
        }
    }
    return false;
}

double ReducedSecondVirial(double reducedTemperature)
{
    // Below x = start the repulsion is so steep that 1 - exp(-u) is 1 to
    // double precision (u/T* > 16 up to T* = 1000 at 0.5, up to 1e5 at
    // 0.3): that part is x^3 exactly.  Simpson's rule from there to x = 6,
    // where the potential is a slight attraction whose part beyond is
    // integrated as exp(-u) ~ 1 - u.  600 steps hold B* to 1e-12.
    const double start = reducedTemperature <= 1000.0 ? 0.5 : 0.3;
    constexpr double end = 6.0;
    constexpr int steps = 600;
    const double h = (end - start) / steps;
    double sum = 0.0;
    for (int k = 0; k <= steps; ++k) {
        const double x = start + k * h;
        const double weight = (k == 0 || k == steps) ? 1.0 : (k % 2 == 1 ? 4.0 : 2.0);
        sum += weight * Mayer(x, reducedTemperature) * x * x;
    }
    const double inner = start * start * start + sum * h;  // 3 * (h / 3) * sum
    const double tail = 12.0 / reducedTemperature * (std::pow(end, -9.0) / 9.0 - std::pow(end, -3.0) / 3.0);
    return inner + tail;
}

double SecondVirial(const LennardJones& a, const LennardJones& b, double temperature)
{
    const double well = std::sqrt(a.wellDepth * b.wellDepth);
    const double diameter = 0.5 * (a.diameter + b.diameter);
    return kHardSphere * diameter * diameter * diameter * ReducedSecondVirial(temperature / well);
}

CovolumeResult CovolumeOf(const ChemicalSystem& system, const Composition& composition)
{
    struct Known {
        LennardJones potential;
        double moles;
    };
    std::vector<Known> known;
    double gas = 0.0, covered = 0.0;
    for (std::size_t j = 0; j < system.gasCount; ++j) {
        const double moles = composition.moles[j];
        gas += moles;
        LennardJones potential;
        // Traces add nothing the covolume's figures show.
        if (moles > 1e-9 * composition.gasMoles && LennardJonesOf(system.species[j]->name, potential)) {
            known.push_back({potential, moles});
            covered += moles;
        }
    }
    CovolumeResult result;
    if (!(gas > 0.0) || !(covered > 0.0))
        return result;
    const double t = composition.temperature;
    double b = 0.0;
    for (std::size_t i = 0; i < known.size(); ++i) {
        for (std::size_t k = i; k < known.size(); ++k) {
            const double pair = known[i].moles * known[k].moles *
                                SecondVirial(known[i].potential, known[k].potential, t);
            b += k == i ? pair : 2.0 * pair;
        }
    }
    result.secondVirial = b / (covered * covered);
    result.covered = covered / gas;
    result.covolume = gas * result.secondVirial;
    return result;
}
