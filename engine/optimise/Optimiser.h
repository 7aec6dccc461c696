#pragma once

// The best mixture of 2 to 10 ingredients: weights in percent between a
// minimum and a maximum each, summing to 100, that maximise Isp, density-Isp,
// c* or vacuum Isp (shifting or frozen), optionally with the chamber
// temperature held at or below a cap.
//
// The method: a lattice over the bounded simplex for a start, then from the
// best few well-separated lattice points a trust-region Newton ascent with
// finite-difference derivatives (one-sided in added mass, so every stencil
// point is a real mixture), each step the maximum of the quadratic model over
// the bounds, the trust region and the linearised temperature cap.  A
// composition the engine cannot compute is an infeasible point.

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OneCase.h"

enum class OptimiseObjective { Isp, DensityIsp, Cstar, Ivac };

// "isp", "density-isp", "cstar", "ivac"; nothing for any other name.
std::optional<OptimiseObjective> ObjectiveNamed(std::string_view name);
const char* ObjectiveName(OptimiseObjective objective);
// The objective's CSV column, with its unit: "isp_m_s", "frozen_cstar_m_s" ...
std::string ObjectiveColumn(OptimiseObjective objective, bool frozen);
// For people: "Isp (m/s)", "density-Isp (m/s × g/cm3)" ...
std::string ObjectiveTitle(OptimiseObjective objective, bool frozen);

inline constexpr std::size_t kFewestOptimised = 2;
inline constexpr std::size_t kMostOptimised = 10;

// One ingredient by its number (database line, or 1000 + own line), with its
// bounds in weight percent.
struct IngredientBounds {
    int ingredient = 0;
    double min = 0.0;
    double max = 100.0;
};

struct OptimiseProblem {
    std::vector<IngredientBounds> ingredients;
    OptimiseObjective objective = OptimiseObjective::Isp;
    bool frozen = false;
    std::optional<double> maxChamberTemperature;  // K
    // Pressures, initial temperature, the solid's Cp and the options; its
    // components are ignored.  Exit calculations are always made.
    CaseInput conditions;
};

// Why the problem cannot be optimised with these ingredients (in order of
// number, shipped and own); empty when it can.  Without them (null: the data
// not read yet) the ingredient numbers are left to a later check.
std::string ProblemFault(const OptimiseProblem& problem, const std::vector<Ingredient>* ingredients);

// One composition's figures.
struct CompositionFigures {
    bool ok = false;                  // the engine computed it
    std::vector<double> weights;      // percent, in the problem's order
    double objective = 0.0;           // in SI, as ObjectiveColumn says
    double chamberTemperature = 0.0;  // K
    double isp = 0.0;                 // m/s, shifting or frozen as the problem says
    double densityIsp = 0.0;          // that Isp in m/s times the density in g/cm3
    std::string failure;              // why not, when not ok
};

CompositionFigures EvaluateComposition(const EngineData& data, const OptimiseProblem& problem,
                                       const std::vector<double>& weights);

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
    std::string message;           // why not, unless found
    CompositionFigures best;       // the optimum, when found
    int evaluations = 0;
    int starts = 0;                // local ascents made
};

// Relative accuracy the ascent is stopped at: well inside the 1e-4 the
// optimum is promised to.
inline constexpr double kOptimiseTolerance = 1e-4;

OptimiseResult Optimise(const EngineData& data, const OptimiseProblem& problem,
                        const OptimiseControl& control = {});

// The point of the bounds nearest `target` whose weights sum to `total`
// (each weight shifted by one amount, then held in its bounds).
std::vector<double> ProjectOntoBounds(const std::vector<double>& target, const std::vector<double>& min,
                                      const std::vector<double>& max, double total);

// The figures along ingredient `which`'s share over its feasible range
// through the composition `through`: the other ingredients keep their
// proportions where the bounds allow.  Points in order of that share.
std::vector<CompositionFigures> ShareSweep(const EngineData& data, const OptimiseProblem& problem,
                                           const std::vector<double>& through, std::size_t which, int points,
                                           const OptimiseControl& control = {});

// Compositions spread over the bounds (a lattice of about `points`), each
// computed; those over the temperature cap are left out.
std::vector<CompositionFigures> TradeOffSample(const EngineData& data, const OptimiseProblem& problem, int points,
                                               const OptimiseControl& control = {});

// Indices of the computed points that no other beats in both Isp and
// density-Isp, in order of rising Isp.
std::vector<std::size_t> ParetoFront(const std::vector<CompositionFigures>& points);

// Weights rounded to `decimals` places that still sum to 100: the units
// the rounding lost go to the weights that lost the most.
std::vector<double> RoundedWeights(const std::vector<double>& weights, int decimals);
