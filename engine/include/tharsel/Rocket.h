#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <tharsel/Data.h>
#include <tharsel/Nozzle.h>
#include <tharsel/Propellant.h>
#include <tharsel/Result.h>
#include <tharsel/State.h>
#include <tharsel/Units.h>

namespace tharsel {

struct RocketOptions {
    bool ions = false;              // ions and the electron among the products
    bool exitCalculations = true;   // false: the chamber alone
    bool nozzleTable = false;       // the table over area and pressure ratios
    // The gases' transport properties at the chamber and the shifting
    // expansion's throat and exit, when the data hold them (as a deck run).
    bool transport = true;
    // The figures' spread from the ingredient data (RocketResult::uncertainty):
    // one more rocket, at the propellant's enthalpy moved by its uncertainty.
    bool uncertainty = false;
};

// A propellant burnt at the chamber pressure and expanded to the exit
// pressure.  Pressures enter the engine as psia, as a deck's do, so a case
// given with PascalFromPsia(p) computes as the deck with p.
struct RocketCase {
    Propellant propellant;
    double chamberPressure = PascalFromPsia(1000.0);  // Pa
    double exitPressure = PascalFromPsia(14.696);     // Pa
    RocketOptions options;
    // With a nozzle (half-angle and throat diameter), the estimate of the
    // delivered specific impulse, as a deck with those inputs gets it.
    NozzleInputs nozzle;
};

// A point of the flow through the nozzle.
struct FlowState {
    State state;
    double velocity = 0.0;   // m/s
    double mach = 0.0;
    double areaRatio = 0.0;  // A/At
    double massFlux = 0.0;   // kg/(m2 s)
};

// The expansion to the exit pressure, shifting or frozen.
struct Performance {
    FlowState throat;
    FlowState exit;
    double cstar = 0.0;      // m/s
    double cf = 0.0;
    double isp = 0.0;        // N s/kg at the exit pressure
    double ispVacuum = 0.0;  // N s/kg
    double areaRatio = 0.0;  // Ae/At
    std::string note;        // a caveat the report gives, or nothing
};

// One line of the nozzle table (shifting equilibrium).
struct NozzlePoint {
    FlowState point;
    double isp = 0.0;        // N s/kg at the point's pressure
    double ispVacuum = 0.0;  // N s/kg
    double cf = 0.0;
};

// How far the ingredient data let a figure be trusted: each component's
// stated uncertainty of its heat of formation carried to the figure at one
// standard uncertainty, to first order, combined as a root sum of squares.
struct FigureUncertainty {
    bool computed = false;
    double uncertainty = 0.0;           // the figure's unit
    std::vector<double> contributions;  // each component's part, in the propellant's order
};

struct DataUncertainties {
    FigureUncertainty chamberTemperature;  // K
    FigureUncertainty shiftingCstar;       // m/s
    FigureUncertainty shiftingIsp;         // N s/kg
    FigureUncertainty shiftingIspVacuum;   // N s/kg
    FigureUncertainty frozenCstar;
    FigureUncertainty frozenIsp;
    FigureUncertainty frozenIspVacuum;
    // Components (from 0) whose line states no uncertainty: not counted.
    std::vector<std::size_t> unstated;
    // Whether any component states one; else the figures say nothing.
    bool anyStated = false;
};

struct RocketResult {
    State chamber;
    bool expanded = false;               // the expansions computed (exit calculations on)
    Performance shifting;
    Performance frozen;                  // empty where the frozen expansion failed
    std::vector<NozzlePoint> nozzleTable;
    std::optional<DeliveredPerformance> delivered;  // with a nozzle, when the expansions were computed
    // With options.uncertainty, when the run computed and so did its spread.
    std::optional<DataUncertainties> uncertainty;
    double density = 0.0;                // kg/m3 of the propellant
    // "ok", or "subsonic", as the results file; "frozen-failed" where the
    // frozen expansion failed and the shifting one stands (the run failed in
    // part, as the program counts it), `message` saying why.
    std::string status;
    std::string message;
};

Result<RocketResult> Rocket(const Data& data, const RocketCase& rocketCase);

}  // namespace tharsel
