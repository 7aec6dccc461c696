#include "DataUncertainty.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

constexpr double kStandardGravity = 9.80665;  // N s/kg per lbf s/lbm
constexpr double kJoulePerKilojoule = 1000.0;

// What each component's stated uncertainties move: the propellant's
// enthalpy (J/g) and its density (g/cm3).
struct ComponentSpreads {
    std::vector<double> enthalpy;
    std::vector<double> density;
    double enthalpyTotal = 0.0;  // root sum of squares
};

ComponentSpreads SpreadsOf(const Propellant& propellant, std::vector<std::size_t>& unstated, bool& anyStated)
{
    ComponentSpreads spreads;
    double sum = 0.0;
    for (std::size_t k = 0; k < propellant.components.size(); ++k) {
        const PropellantComponent& c = propellant.components[k];
        const Ingredient& ingredient = *c.ingredient;
        if (c.fraction > 0.0 && ingredient.heatOfFormationUncertainty <= 0.0)
            unstated.push_back(k);
        anyStated = anyStated || (c.fraction > 0.0 && ingredient.heatOfFormationUncertainty > 0.0);
        const double dh = c.fraction / ingredient.molarMass * ingredient.heatOfFormationUncertainty * kJoulePerKilojoule;
        // rho = 1 / sum w/rho_k: d rho / d rho_k = rho^2 w / rho_k^2.
        const double drho = propellant.density * propellant.density * c.fraction /
                            (ingredient.density * ingredient.density) * ingredient.densityUncertainty;
        spreads.enthalpy.push_back(dh);
        spreads.density.push_back(drho);
        sum += dh * dh;
    }
    spreads.enthalpyTotal = std::sqrt(sum);
    return spreads;
}

double RootSumOfSquares(const std::vector<double>& parts)
{
    double sum = 0.0;
    for (double part : parts)
        sum += part * part;
    return std::sqrt(sum);
}

// A figure moved by the enthalpy alone: its derivative times each
// component's part of the enthalpy's spread.
FigureSpread ByEnthalpy(double value, double perturbed, double step, const ComponentSpreads& spreads)
{
    FigureSpread figure;
    figure.computed = true;
    figure.value = value;
    const double derivative = step > 0.0 ? (perturbed - value) / step : 0.0;
    for (double dh : spreads.enthalpy)
        figure.contributions.push_back(std::fabs(derivative * dh));
    figure.spread = RootSumOfSquares(figure.contributions);
    return figure;
}

// Density-Isp, D = Isp rho^n in the report's unit: relative parts from Isp
// (through the enthalpy) and n times the density's, the two uncertainties
// of one line taken as independent.
FigureSpread DensityIsp(const FigureSpread& isp, double density, double exponent, const ComponentSpreads& spreads)
{
    FigureSpread figure;
    figure.computed = true;
    figure.value = isp.value / kStandardGravity * std::pow(density, exponent);
    for (std::size_t k = 0; k < isp.contributions.size(); ++k) {
        const double fromIsp = isp.value > 0.0 ? isp.contributions[k] / isp.value : 0.0;
        const double fromDensity = exponent * spreads.density[k] / density;
        figure.contributions.push_back(figure.value * std::hypot(fromIsp, fromDensity));
    }
    figure.spread = RootSumOfSquares(figure.contributions);
    return figure;
}

void Expansion(DataUncertainty& result, const Performance& base, const Performance& moved, double step,
               const ComponentSpreads& spreads, double density, double exponent, bool frozen)
{
    auto at = [&](SpreadFigure figure) -> FigureSpread& {
        return result.figures[static_cast<std::size_t>(figure)];
    };
    using F = SpreadFigure;
    at(frozen ? F::FrozenCstar : F::ShiftingCstar) = ByEnthalpy(base.cstar, moved.cstar, step, spreads);
    const FigureSpread isp = ByEnthalpy(base.isp, moved.isp, step, spreads);
    at(frozen ? F::FrozenIsp : F::ShiftingIsp) = isp;
    at(frozen ? F::FrozenIvac : F::ShiftingIvac) = ByEnthalpy(base.ispVacuum, moved.ispVacuum, step, spreads);
    at(frozen ? F::FrozenDensityIsp : F::ShiftingDensityIsp) = DensityIsp(isp, density, exponent, spreads);
}

}  // namespace

DataUncertainty PropagateDataUncertainty(const ChemicalSystem& system, const Propellant& propellant,
                                         const RocketResult& rocket, const RocketInput& input,
                                         double densityExponent)
{
    DataUncertainty result;
    result.tried = true;
    const ComponentSpreads spreads = SpreadsOf(propellant, result.unstated, result.anyStated);
    const double step = spreads.enthalpyTotal;
    RocketResult moved;
    if (step > 0.0) {
        // The run again at h + u_h from its own converged states: a few
        // Newton steps each for the chamber, the throat and the exit.
        RocketInput again = input;
        again.nozzleTable = false;
        again.chamberStart = &rocket.chamber.composition;
        again.previous = &rocket;
        again.beforePrevious = nullptr;
        moved = ComputeRocket(system, propellant.enthalpy + step, again);
        if (!moved.chamber.converged) {
            result.failure = "the chamber at the enthalpy moved by its uncertainty did not converge: " + moved.message;
            return result;
        }
    } else {
        moved = rocket;
    }
    result.figures[static_cast<std::size_t>(SpreadFigure::ChamberTemperature)] =
        ByEnthalpy(rocket.chamber.properties.temperature, moved.chamber.properties.temperature, step, spreads);
    if (!input.exitCalculations || !rocket.shifting.computed)
        return result;
    if (!moved.ok || !moved.shifting.computed || !moved.frozen.computed) {
        result.failure = "the expansion at the enthalpy moved by its uncertainty failed: " + moved.message;
        return result;
    }
    Expansion(result, rocket.shifting, moved.shifting, step, spreads, propellant.density, densityExponent, false);
    if (rocket.frozen.computed)
        Expansion(result, rocket.frozen, moved.frozen, step, spreads, propellant.density, densityExponent, true);
    return result;
}

std::vector<std::size_t> LargestContributors(const FigureSpread& figure, std::size_t count)
{
    std::vector<std::size_t> order(figure.contributions.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return figure.contributions[a] > figure.contributions[b];
    });
    std::vector<std::size_t> largest;
    for (std::size_t k : order) {
        if (largest.size() == count || !(figure.contributions[k] > 0.0))
            break;
        largest.push_back(k);
    }
    return largest;
}
