#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "Propellant.h"
#include "Rocket.h"

// How far the ingredient data let a run's figures be trusted: each
// ingredient line's stated uncertainty of its heat of formation (and of its
// density, for density-Isp) carried to the figures at one standard
// uncertainty, to first order, and combined as a root sum of squares.
//
// The heats of formation reach the computation only through the
// propellant's enthalpy, h = sum_k w_k/M_k DHF_k (+ the solid's heat), so one
// derivative dX/dh serves every ingredient: ingredient k moves X by
// dX/dh w_k/M_k u_k.  dX/dh is one difference of the whole computation,
// the run's rocket again at h + u_h (u_h the combined uncertainty of h),
// started from the run's own converged states.  The density enters
// density-Isp alone: rho = 1 / sum_k w_k/rho_k.

enum class SpreadFigure : std::size_t {
    ChamberTemperature,  // K
    ShiftingCstar,       // m/s
    ShiftingIsp,         // N s/kg
    ShiftingIvac,        // N s/kg
    ShiftingDensityIsp,  // lbf s/lbm (g/cm3)^n, as the report gives it
    FrozenCstar,
    FrozenIsp,
    FrozenIvac,
    FrozenDensityIsp,
};
inline constexpr std::size_t kSpreadFigures = 9;

struct FigureSpread {
    bool computed = false;
    double value = 0.0;                 // the figure itself
    double spread = 0.0;                // one standard uncertainty, the figure's unit
    std::vector<double> contributions;  // each component's part, >= 0; their root sum of squares is spread
};

struct DataUncertainty {
    bool tried = false;
    std::string failure;                // why it could not be computed; empty when it was
    std::array<FigureSpread, kSpreadFigures> figures;
    std::vector<std::size_t> unstated;  // components (from 0) whose line states no uncertainty
    bool anyStated = false;             // some component's line states one: else the spread says nothing

    bool Computed() const { return tried && failure.empty(); }
    const FigureSpread& Of(SpreadFigure figure) const { return figures[static_cast<std::size_t>(figure)]; }
};

// The spread of a computed run's figures.  INPUT is the run's rocket input;
// the difference is computed without the design table.
DataUncertainty PropagateDataUncertainty(const ChemicalSystem& system, const Propellant& propellant,
                                         const RocketResult& rocket, const RocketInput& input,
                                         double densityExponent);

// The components that contribute most to FIGURE, largest first, at most
// COUNT of them, and none that contributes nothing.
std::vector<std::size_t> LargestContributors(const FigureSpread& figure, std::size_t count);
