#pragma once

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tharsel/Data.h>
#include <tharsel/Rocket.h>

namespace tharsel {

// The best mixture of 2 to 10 ingredients, weights in percent between a
// minimum and a maximum each and summing to 100, for Isp, density-Isp, c* or
// vacuum Isp, shifting or frozen, the chamber temperature optionally capped.
enum class Objective { Isp, DensityIsp, Cstar, Ivac };

// "isp", "density-isp", "cstar", "ivac"; nothing for any other name.
std::optional<Objective> ObjectiveNamed(std::string_view name);
std::string ObjectiveName(Objective objective);
// The objective's column, with its unit: "isp_m_s", "frozen_cstar_m_s" ...
std::string ObjectiveColumn(Objective objective, bool frozen);
// For people: "Isp (m/s)", "density-Isp (m/s × g/cm3)" ...
std::string ObjectiveTitle(Objective objective, bool frozen);

inline constexpr std::size_t kFewestOptimised = 2;
inline constexpr std::size_t kMostOptimised = 10;

// An ingredient by its number, between bounds in weight percent.
struct IngredientBounds {
    int ingredient = 0;
    double min = 0.0;
    double max = 100.0;
};

struct OptimiseProblem {
    std::vector<IngredientBounds> ingredients;
    Objective objective = Objective::Isp;
    bool frozen = false;
    std::optional<double> maxChamberTemperature;  // K
    // The pressures, the propellant's initial temperature and heat capacity,
    // and ions; its components are not used, and the exit always computed.
    RocketCase conditions;
};

// Why the problem cannot be optimised with the ingredients of `data`
// (shipped and own; null: the numbers are not checked); empty when it can.
std::string ProblemFault(const OptimiseProblem& problem, const Data* data);

// One composition's figures.  Isp, vacuum Isp and c* are in m/s; density-Isp
// is the Isp in m/s times the density in g/cm3, as the trade quotes it.
struct CompositionFigures {
    bool ok = false;                  // computed
    std::vector<double> weights;      // percent, in the problem's order
    double objective = 0.0;           // as ObjectiveColumn names it
    double chamberTemperature = 0.0;  // K
    double isp = 0.0;                 // m/s, shifting or frozen as the problem says
    double densityIsp = 0.0;          // m/s times g/cm3
    std::string failure;              // why not, when not computed
};

struct OptimiseProgress {
    double fraction = 0.0;  // 0 to 1, an estimate
    int evaluations = 0;
};

struct OptimiseControl {
    // Called on the optimising thread between batches of evaluations.
    std::function<void(const OptimiseProgress&)> progress;
    // Set from any thread: the work stops after the evaluations under way.
    const std::atomic<bool>* cancel = nullptr;
    unsigned threads = 0;  // 0: one per core
};

struct OptimiseResult {
    enum class Status { Found, NoneWithinCap, NoneComputed, Cancelled, BadProblem };
    Status status = Status::BadProblem;
    std::string message;      // why not, unless found
    CompositionFigures best;  // the optimum, when found
    int evaluations = 0;
    int starts = 0;           // local ascents made
};

OptimiseResult Optimise(const Data& data, const OptimiseProblem& problem, const OptimiseControl& control = {});

// The figures along ingredient `which`'s share over its feasible range
// through the composition `through`, the others keeping their proportions
// where the bounds allow; in order of that share.
std::vector<CompositionFigures> ShareSweep(const Data& data, const OptimiseProblem& problem,
                                           const std::vector<double>& through, std::size_t which, int points,
                                           const OptimiseControl& control = {});

// Compositions spread over the bounds (a lattice of about `points`), each
// computed; those over the temperature cap left out.
std::vector<CompositionFigures> TradeOffSample(const Data& data, const OptimiseProblem& problem, int points,
                                               const OptimiseControl& control = {});

// The computed points no other beats in both Isp and density-Isp, by
// rising Isp.
std::vector<std::size_t> ParetoFront(const std::vector<CompositionFigures>& points);

// Weights rounded to `decimals` places that still sum to 100.
std::vector<double> RoundedWeights(const std::vector<double>& weights, int decimals);

// The program's --optimise: its arguments after the program's name, the data
// of setup.kal in the current directory (or the installed ones), the optimum
// as CSV on `out`, complaints on `errors`.  Status 0: found; 1: no
// composition meets the cap or computes; 2: wrong arguments or unusable data.
int RunOptimiseCommand(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* errors);

}  // namespace tharsel
