#include "Optimiser.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdio>
#include <map>
#include <thread>

namespace {

using Vector = std::vector<double>;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// --- names -------------------------------------------------------------

struct ObjectiveNames {
    OptimiseObjective objective;
    const char* name;
    const char* column;
    const char* title;
};

constexpr ObjectiveNames kObjectives[] = {
    {OptimiseObjective::Isp, "isp", "isp_m_s", "Isp (m/s)"},
    {OptimiseObjective::DensityIsp, "density-isp", "density_isp_m_s_g_cm3", "density-Isp (m/s × g/cm3)"},
    {OptimiseObjective::Cstar, "cstar", "cstar_m_s", "c* (m/s)"},
    {OptimiseObjective::Ivac, "ivac", "isp_vacuum_m_s", "vacuum Isp (m/s)"},
};

const ObjectiveNames& NamesOf(OptimiseObjective objective)
{
    for (const ObjectiveNames& names : kObjectives) {
        if (names.objective == objective)
            return names;
    }
    return kObjectives[0];
}

// --- small vector algebra ----------------------------------------------

double Dot(const Vector& a, const Vector& b)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += a[i] * b[i];
    return sum;
}

double MaxNorm(const Vector& a)
{
    double most = 0.0;
    for (double value : a)
        most = std::max(most, std::fabs(value));
    return most;
}

Vector Sum(const Vector& a, const Vector& b)
{
    Vector c(a);
    for (std::size_t i = 0; i < c.size(); ++i)
        c[i] += b[i];
    return c;
}

// A square matrix, row by row.
struct Matrix {
    std::size_t n = 0;
    Vector cells;
    explicit Matrix(std::size_t size) : n(size), cells(size * size, 0.0) {}
    double& at(std::size_t i, std::size_t j) { return cells[i * n + j]; }
    double at(std::size_t i, std::size_t j) const { return cells[i * n + j]; }
    Vector Times(const Vector& x) const
    {
        Vector y(n, 0.0);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j)
                y[i] += at(i, j) * x[j];
        return y;
    }
};

// The part of a gradient along compositions of unchanged total: moves that
// keep the weights summing to 100 see only this part.
Vector Tangential(const Vector& g)
{
    double mean = 0.0;
    for (double value : g)
        mean += value;
    mean /= static_cast<double>(g.size());
    Vector t(g);
    for (double& value : t)
        value -= mean;
    return t;
}

Matrix Tangential(const Matrix& h)
{
    const std::size_t n = h.n;
    Vector rowMean(n, 0.0), columnMean(n, 0.0);
    double mean = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            rowMean[i] += h.at(i, j) / static_cast<double>(n);
            columnMean[j] += h.at(i, j) / static_cast<double>(n);
            mean += h.at(i, j) / static_cast<double>(n * n);
        }
    }
    Matrix t(n);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            t.at(i, j) = h.at(i, j) - rowMean[i] - columnMean[j] + mean;
    return t;
}

// --- projections ---------------------------------------------------------

// x_i = clamp(y_i - shift, lo_i, hi_i) with the shift that makes the x sum to
// total: the sum falls piecewise linearly with the shift, so the shift lies
// between two of its breakpoints and is found there exactly.
Vector ShiftToTotal(const Vector& y, const Vector& lo, const Vector& hi, double total)
{
    const std::size_t n = y.size();
    auto sumAt = [&](double shift) {
        double sum = 0.0;
        for (std::size_t i = 0; i < n; ++i)
            sum += std::clamp(y[i] - shift, lo[i], hi[i]);
        return sum;
    };
    Vector breaks;
    breaks.reserve(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        breaks.push_back(y[i] - hi[i]);
        breaks.push_back(y[i] - lo[i]);
    }
    std::sort(breaks.begin(), breaks.end());
    double shift = breaks.front();
    if (sumAt(breaks.front()) <= total) {
        shift = breaks.front();
    } else if (sumAt(breaks.back()) >= total) {
        shift = breaks.back();
    } else {
        for (std::size_t k = 1; k < breaks.size(); ++k) {
            const double a = breaks[k - 1], b = breaks[k];
            const double sa = sumAt(a), sb = sumAt(b);
            if (sb <= total) {
                shift = sa == sb ? a : a + (sa - total) / (sa - sb) * (b - a);
                break;
            }
        }
    }
    Vector x(n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = std::clamp(y[i] - shift, lo[i], hi[i]);
    return x;
}

// A linear cut a . x <= b.
struct Cut {
    Vector a;
    double b = 0.0;
};

// The nearest point to y within the bounds, at the total and under the cut:
// x(nu) = ShiftToTotal(y - nu a) with the least nu >= 0 that meets the cut
// (a . x(nu) falls as nu grows).  Where no point meets it, the point that
// comes nearest.
Vector Project(const Vector& y, const Vector& lo, const Vector& hi, double total, const Cut* cut)
{
    Vector x = ShiftToTotal(y, lo, hi, total);
    if (cut == nullptr || Dot(cut->a, x) <= cut->b)
        return x;
    auto at = [&](double nu) {
        Vector shifted(y);
        for (std::size_t i = 0; i < y.size(); ++i)
            shifted[i] -= nu * cut->a[i];
        return ShiftToTotal(shifted, lo, hi, total);
    };
    const double scale = std::max(Dot(cut->a, cut->a), 1e-300);
    double low = 0.0, high = 1.0 / scale;
    for (int k = 0; k < 200 && Dot(cut->a, at(high)) > cut->b; ++k)
        high *= 4.0;
    for (int k = 0; k < 80; ++k) {
        const double middle = 0.5 * (low + high);
        (Dot(cut->a, at(middle)) > cut->b ? low : high) = middle;
    }
    return at(high);
}

// --- evaluations ---------------------------------------------------------

double ObjectiveOf(const CaseResult& r, const OptimiseProblem& problem)
{
    const Performance& frozen = r.run.rocket.frozen;
    const double isp = problem.frozen ? r.frozenIsp : r.isp;
    switch (problem.objective) {
    case OptimiseObjective::Isp:
        return isp;
    case OptimiseObjective::DensityIsp:
        return isp * r.density;
    case OptimiseObjective::Cstar:
        return problem.frozen ? frozen.cstar : r.cstar;
    case OptimiseObjective::Ivac:
        return problem.frozen ? r.frozenIspVacuum : r.ispVacuum;
    }
    return 0.0;
}

// Evaluates batches of compositions on the threads allowed, counting them
// and stopping on the cancel flag.
class Evaluator {
public:
    Evaluator(const EngineData& data, const OptimiseProblem& problem, const OptimiseControl& control)
        : m_data(data), m_problem(problem), m_control(control)
    {
        m_threads = control.threads != 0 ? control.threads : std::max(1u, std::thread::hardware_concurrency());
    }

    bool Cancelled() const { return m_control.cancel != nullptr && m_control.cancel->load(); }
    int Count() const { return m_count; }

    // Figures of each composition (masses in any total); none is ok once
    // the work is cancelled.
    std::vector<CompositionFigures> Batch(const std::vector<Vector>& points)
    {
        std::vector<CompositionFigures> figures(points.size());
        std::atomic<std::size_t> next{0};
        auto work = [&] {
            for (std::size_t k = next++; k < points.size(); k = next++) {
                if (Cancelled())
                    return;
                figures[k] = EvaluateComposition(m_data, m_problem, points[k]);
            }
        };
        const std::size_t helpers = std::min<std::size_t>(m_threads, points.size());
        std::vector<std::thread> threads;
        for (std::size_t t = 1; t < helpers; ++t)
            threads.emplace_back(work);
        work();
        for (std::thread& thread : threads)
            thread.join();
        m_count += static_cast<int>(points.size());
        Report();
        return figures;
    }

    CompositionFigures One(const Vector& point) { return Batch({point}).front(); }

    // Evaluations expected in all, for the progress fraction.
    void Expect(int evaluations) { m_expected = std::max(evaluations, 1); }

    void Report() const
    {
        if (m_control.progress)
            m_control.progress({std::min(0.99, static_cast<double>(m_count) / m_expected), m_count});
    }

private:
    const EngineData& m_data;
    const OptimiseProblem& m_problem;
    const OptimiseControl& m_control;
    unsigned m_threads = 1;
    int m_count = 0;
    int m_expected = 1;
};

// --- the lattice ---------------------------------------------------------

std::size_t Binomial(std::size_t n, std::size_t k)
{
    double value = 1.0;
    for (std::size_t i = 1; i <= k; ++i)
        value = value * static_cast<double>(n - k + i) / static_cast<double>(i);
    return static_cast<std::size_t>(std::llround(value));
}

struct Bounds {
    Vector lo, hi;
    double Excess() const
    {
        double sum = 0.0;
        for (double value : lo)
            sum += value;
        return 100.0 - sum;
    }
};

Bounds BoundsOf(const OptimiseProblem& problem)
{
    Bounds bounds;
    for (const IngredientBounds& b : problem.ingredients) {
        bounds.lo.push_back(b.min);
        bounds.hi.push_back(b.max);
    }
    return bounds;
}

// Steps of the lattice whose point count stays within the budget.
int LatticeSteps(std::size_t n, std::size_t budget)
{
    int steps = 1;
    while (steps < 40 && Binomial(static_cast<std::size_t>(steps + 1) + n - 1, n - 1) <= budget)
        ++steps;
    return steps;
}

void Compositions(int left, std::size_t index, std::vector<int>& parts, std::vector<std::vector<int>>& all)
{
    if (index + 1 == parts.size()) {
        parts[index] = left;
        all.push_back(parts);
        return;
    }
    for (int k = 0; k <= left; ++k) {
        parts[index] = k;
        Compositions(left - k, index + 1, parts, all);
    }
}

// The lattice over the bounded simplex: the excess over the minimums shared
// out in `steps` equal parts every way, each point brought within the
// maximums; duplicates dropped.
std::vector<Vector> Lattice(const Bounds& bounds, int steps)
{
    const std::size_t n = bounds.lo.size();
    std::vector<std::vector<int>> parts;
    std::vector<int> scratch(n, 0);
    Compositions(steps, 0, scratch, parts);
    const double excess = bounds.Excess();
    std::map<std::vector<long long>, bool> seen;
    std::vector<Vector> points;
    for (const std::vector<int>& part : parts) {
        Vector y(n);
        for (std::size_t i = 0; i < n; ++i)
            y[i] = bounds.lo[i] + excess * part[i] / steps;
        Vector x = ProjectOntoBounds(y, bounds.lo, bounds.hi, 100.0);
        std::vector<long long> key(n);
        for (std::size_t i = 0; i < n; ++i)
            key[i] = std::llround(x[i] * 1e6);
        if (seen.emplace(key, true).second)
            points.push_back(std::move(x));
    }
    return points;
}

// --- the ascent ------------------------------------------------------------

// The quadratic model of the score about a point, and the chamber
// temperature's gradient, all along compositions of total 100.  An
// ingredient whose stencil points could not be computed is held where it is.
struct Model {
    Vector gradient;
    Matrix hessian{0};
    Vector temperatureGradient;
    std::vector<bool> movable;
    double Gain(const Vector& d) const
    {
        const Vector hd = hessian.Times(d);
        return Dot(gradient, d) + 0.5 * Dot(d, hd);
    }
};

// A bound on how fast the model's slope changes (the Hessian's Frobenius
// norm, above its spectral norm): steps of 1 / bound never overshoot.  A
// flat model gets a tiny bound, so its step goes straight to the bounds.
double SlopeBound(const Model& model)
{
    double sum = 0.0;
    for (double value : model.hessian.cells)
        sum += value * value;
    return std::max(std::sqrt(sum), 1e-9 * (MaxNorm(model.gradient) + 1.0));
}

// One-sided differences in added mass: the figures of a composition do not
// change when every mass is scaled, so adding h percent of one ingredient is
// a real mixture however small its weight.  The points: w + h e_i and
// w + 2h e_i for each i (at 2i and 2i + 1), then w + h e_i + h e_j for each
// i < j.  They give the gradient to second order and the Hessian to first.
std::vector<Vector> Stencil(const Vector& w, double h)
{
    const std::size_t n = w.size();
    std::vector<Vector> points;
    for (std::size_t i = 0; i < n; ++i) {
        for (double k : {1.0, 2.0}) {
            points.push_back(w);
            points.back()[i] += k * h;
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            points.push_back(w);
            points.back()[i] += h;
            points.back()[j] += h;
        }
    }
    return points;
}

// The model of n ingredients from the score f0 and temperature t0 at the
// point and f and t at the stencil's points (infinite where not computed).
Model ModelFromStencil(std::size_t n, double f0, double t0, const Vector& f, const Vector& t, double h)
{
    Vector g(n, 0.0), gt(n, 0.0);
    Matrix hessian(n);
    Model model;
    model.movable.assign(n, true);
    for (std::size_t i = 0; i < n; ++i) {
        const double f1 = f[2 * i], f2 = f[2 * i + 1];
        if (!std::isfinite(f1) || !std::isfinite(f2)) {
            model.movable[i] = false;
            continue;
        }
        g[i] = (-3.0 * f0 + 4.0 * f1 - f2) / (2.0 * h);
        hessian.at(i, i) = (f0 - 2.0 * f1 + f2) / (h * h);
        gt[i] = (-3.0 * t0 + 4.0 * t[2 * i] - t[2 * i + 1]) / (2.0 * h);
    }
    std::size_t k = 2 * n;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j, ++k) {
            double value = 0.0;
            if (model.movable[i] && model.movable[j] && std::isfinite(f[k]))
                value = (f[k] - f[2 * i] - f[2 * j] + f0) / (h * h);
            hessian.at(i, j) = hessian.at(j, i) = value;
        }
    }
    model.gradient = Tangential(g);
    model.hessian = Tangential(hessian);
    model.temperatureGradient = Tangential(gt);
    return model;
}

// What an ascent climbs: the objective under the cap, or, to find a point
// under the cap at all, the chamber temperature downwards.
enum class Goal { Objective, Cooler };

struct Scored {
    CompositionFigures figures;
    bool usable = false;  // computed and, for the objective, under the cap
    double score = -kInfinity;
};

class Ascent {
public:
    Ascent(Evaluator& evaluator, const OptimiseProblem& problem, Goal goal)
        : m_evaluator(evaluator), m_problem(problem), m_goal(goal), m_bounds(BoundsOf(problem))
    {
    }

    Scored Score(CompositionFigures figures) const
    {
        Scored s;
        s.figures = std::move(figures);
        if (!s.figures.ok)
            return s;
        if (m_goal == Goal::Cooler) {
            s.usable = true;
            s.score = -s.figures.chamberTemperature;
            return s;
        }
        s.usable = !m_problem.maxChamberTemperature ||
                   s.figures.chamberTemperature <= *m_problem.maxChamberTemperature;
        if (s.usable)
            s.score = s.figures.objective;
        return s;
    }

    // Climbs from a usable point with a first trust radius (weight percent).
    Scored Climb(Scored start, double radius)
    {
        Scored x = std::move(start);
        double trust = radius;
        for (int iteration = 0; iteration < kMostIterations && !m_evaluator.Cancelled(); ++iteration) {
            if (m_goal == Goal::Cooler && UnderCap(x))
                break;
            const Model model = Derivatives(x);
            const Vector step = ModelStep(model, x, trust);
            const double predicted = model.Gain(step);
            if (!(predicted > Enough(x)))
                break;
            Scored trial = Try(model, x, step);
            const double gain = trial.usable ? trial.score - x.score : -kInfinity;
            const double ratio = gain / predicted;
            const double length = MaxNorm(step);
            if (ratio < 0.25)
                trust = 0.25 * length;
            else if (ratio > 0.75 && length > 0.9 * trust)
                trust = 2.0 * trust;
            if (gain > 0.0)
                x = std::move(trial);
            if (trust < kSmallestTrust || (gain > 0.0 && gain < Enough(x) && predicted < 10.0 * Enough(x)))
                break;
        }
        return x;
    }

    bool UnderCap(const Scored& x) const
    {
        return x.figures.ok && (!m_problem.maxChamberTemperature ||
                                x.figures.chamberTemperature <= *m_problem.maxChamberTemperature);
    }

private:
    static constexpr int kMostIterations = 60;
    static constexpr double kStencil = 0.1;          // weight percent added per difference step
    static constexpr double kSmallestTrust = 1e-5;   // weight percent

    // A gain too small to climb for: a hundredth of the promised accuracy.
    double Enough(const Scored& x) const { return 0.01 * kOptimiseTolerance * std::max(std::fabs(x.score), 1.0); }

    // The model about x from the stencil's compositions (see Stencil).
    Model Derivatives(const Scored& x)
    {
        const std::vector<CompositionFigures> figures = m_evaluator.Batch(Stencil(x.figures.weights, kStencil));
        Vector scores(figures.size()), temperatures(figures.size());
        for (std::size_t k = 0; k < figures.size(); ++k) {
            const CompositionFigures& f = figures[k];
            scores[k] = !f.ok ? kInfinity : m_goal == Goal::Cooler ? -f.chamberTemperature : f.objective;
            temperatures[k] = f.ok ? f.chamberTemperature : kInfinity;
        }
        return ModelFromStencil(x.figures.weights.size(), x.score, x.figures.chamberTemperature, scores,
                                temperatures, kStencil);
    }

    // The step's bounds: the ingredients' bounds and the trust region.
    void StepBounds(const Model& model, const Scored& x, double trust, Vector& lo, Vector& hi) const
    {
        const std::size_t n = x.figures.weights.size();
        lo.assign(n, 0.0);
        hi.assign(n, 0.0);
        for (std::size_t i = 0; i < n; ++i) {
            if (!model.movable[i])
                continue;
            lo[i] = std::min(0.0, std::max(m_bounds.lo[i] - x.figures.weights[i], -trust));
            hi[i] = std::max(0.0, std::min(m_bounds.hi[i] - x.figures.weights[i], trust));
        }
    }

    // The linearised temperature cap, Tc(x) + gt . d <= cap, with `offset`
    // added to the temperature at x.
    std::optional<Cut> CapCut(const Model& model, const Scored& x, double offset) const
    {
        if (m_goal != Goal::Objective || !m_problem.maxChamberTemperature)
            return std::nullopt;
        return Cut{model.temperatureGradient,
                   *m_problem.maxChamberTemperature - x.figures.chamberTemperature - offset};
    }

    // The step that maximises the model within its bounds, by projected
    // gradient ascent with momentum (restarted whenever the model falls):
    // the model is cheap, so many iterations cost nothing next to one
    // composition.
    Vector ModelStep(const Model& model, const Scored& x, double trust) const
    {
        Vector lo, hi;
        StepBounds(model, x, trust, lo, hi);
        const std::optional<Cut> cut = CapCut(model, x, 0.0);
        const Cut* cutPointer = cut ? &*cut : nullptr;
        const double lipschitz = SlopeBound(model);
        Vector d = Project(Vector(lo.size(), 0.0), lo, hi, 0.0, cutPointer);
        Vector y = d;
        double momentum = 1.0;
        double value = model.Gain(d);
        for (int k = 0; k < 3000; ++k) {
            const Vector slope = Sum(model.gradient, model.hessian.Times(y));
            Vector ahead(y);
            for (std::size_t i = 0; i < y.size(); ++i)
                ahead[i] += slope[i] / lipschitz;
            Vector next = Project(ahead, lo, hi, 0.0, cutPointer);
            const double nextValue = model.Gain(next);
            if (nextValue < value) {
                if (y == d)
                    break;
                y = d;
                momentum = 1.0;
                continue;
            }
            const double nextMomentum = 0.5 * (1.0 + std::sqrt(1.0 + 4.0 * momentum * momentum));
            Vector change(next);
            for (std::size_t i = 0; i < next.size(); ++i)
                change[i] -= d[i];
            for (std::size_t i = 0; i < next.size(); ++i)
                y[i] = next[i] + (momentum - 1.0) / nextMomentum * change[i];
            momentum = nextMomentum;
            d = std::move(next);
            value = nextValue;
            if (MaxNorm(change) < 1e-10)
                break;
        }
        return d;
    }

    // The composition of a step; over the cap, once more with the cap
    // linearised at the trial point (a second-order correction).
    Scored Try(const Model& model, const Scored& x, const Vector& step)
    {
        Scored trial = Score(m_evaluator.One(Moved(x, step)));
        if (trial.usable || !trial.figures.ok || m_goal != Goal::Objective)
            return trial;
        const double miss = trial.figures.chamberTemperature - x.figures.chamberTemperature -
                            Dot(model.temperatureGradient, step);
        Vector lo, hi;
        StepBounds(model, x, std::max(MaxNorm(step), kSmallestTrust), lo, hi);
        const std::optional<Cut> cut = CapCut(model, x, miss);
        const Vector corrected = Project(step, lo, hi, 0.0, &*cut);
        return Score(m_evaluator.One(Moved(x, corrected)));
    }

    Vector Moved(const Scored& x, const Vector& step) const
    {
        return ProjectOntoBounds(Sum(x.figures.weights, step), m_bounds.lo, m_bounds.hi, 100.0);
    }

    Evaluator& m_evaluator;
    const OptimiseProblem& m_problem;
    Goal m_goal;
    Bounds m_bounds;
};

// Up to `count` of the best usable points, each at least `apart` (weight
// percent, largest difference) from those taken before it.
std::vector<Scored> SeparatedBest(std::vector<Scored> points, std::size_t count, double apart)
{
    std::sort(points.begin(), points.end(), [](const Scored& a, const Scored& b) { return a.score > b.score; });
    std::vector<Scored> taken;
    for (Scored& point : points) {
        if (!point.usable || taken.size() == count)
            continue;
        bool far = true;
        for (const Scored& t : taken) {
            Vector difference(point.figures.weights);
            for (std::size_t i = 0; i < difference.size(); ++i)
                difference[i] -= t.figures.weights[i];
            far = far && MaxNorm(difference) >= apart;
        }
        if (far)
            taken.push_back(std::move(point));
    }
    return taken;
}

constexpr std::size_t kStartBudget = 250;  // lattice points for the start
constexpr std::size_t kStarts = 3;         // ascents from separated lattice points

OptimiseResult Fail(OptimiseResult::Status status, std::string message, int evaluations)
{
    OptimiseResult result;
    result.status = status;
    result.message = std::move(message);
    result.evaluations = evaluations;
    return result;
}

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}  // namespace

std::optional<OptimiseObjective> ObjectiveNamed(std::string_view name)
{
    for (const ObjectiveNames& names : kObjectives) {
        if (name == names.name)
            return names.objective;
    }
    return std::nullopt;
}

const char* ObjectiveName(OptimiseObjective objective)
{
    return NamesOf(objective).name;
}

std::string ObjectiveColumn(OptimiseObjective objective, bool frozen)
{
    return std::string(frozen ? "frozen_" : "") + NamesOf(objective).column;
}

std::string ObjectiveTitle(OptimiseObjective objective, bool frozen)
{
    return std::string(frozen ? "frozen " : "") + NamesOf(objective).title;
}

namespace {

// Why ingredient NUMBER cannot be optimised with; empty when it can.
std::string NumberFault(const std::vector<Ingredient>& ingredients, int number)
{
    const std::string fault = IngredientNumberFault(ingredients, number);
    if (fault.empty())
        return "";
    const std::string name = "ingredient " + std::to_string(number);
    if (number > kOwnNumberBase || FindIngredient(ingredients, number) != nullptr)
        return name + " cannot be used: " + fault;
    std::size_t shipped = 0;
    while (shipped < ingredients.size() && ingredients[shipped].number <= kMostShippedIngredients)
        ++shipped;
    return name + " is not in the database (lines 1 to " + std::to_string(shipped) + ")";
}

}  // namespace

std::string ProblemFault(const OptimiseProblem& problem, const std::vector<Ingredient>* ingredients)
{
    const std::size_t n = problem.ingredients.size();
    if (n < kFewestOptimised || n > kMostOptimised)
        return "give 2 to 10 ingredients to optimise, not " + std::to_string(n);
    double mins = 0.0, maxs = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        const IngredientBounds& b = problem.ingredients[k];
        const std::string name = "ingredient " + std::to_string(b.ingredient);
        if (ingredients != nullptr) {
            const std::string fault = NumberFault(*ingredients, b.ingredient);
            if (!fault.empty())
                return fault;
        }
        for (std::size_t j = 0; j < k; ++j) {
            if (problem.ingredients[j].ingredient == b.ingredient)
                return name + " is given twice";
        }
        if (!std::isfinite(b.min) || !std::isfinite(b.max) || b.min < 0.0 || b.max > 100.0)
            return "the bounds of " + name + " must lie between 0 and 100 %";
        if (b.min > b.max)
            return "the minimum of " + name + " (" + Number(b.min) + " %) is above its maximum (" +
                   Number(b.max) + " %)";
        mins += b.min;
        maxs += b.max;
    }
    if (mins > 100.0 + 1e-9)
        return "the minimums sum to " + Number(mins) + " %: the weights cannot sum to 100";
    if (maxs < 100.0 - 1e-9)
        return "the maximums sum to " + Number(maxs) + " %: the weights cannot sum to 100";
    const CaseInput& c = problem.conditions;
    if (!(c.chamberPsia > 0.0) || !(c.exitPsia > 0.0) || !(c.exitPsia < c.chamberPsia))
        return "the chamber pressure must be above the exit pressure, both above 0";
    if (problem.maxChamberTemperature && !(*problem.maxChamberTemperature > 0.0))
        return "the chamber temperature cap must be above 0 K";
    return "";
}

CompositionFigures EvaluateComposition(const EngineData& data, const OptimiseProblem& problem,
                                       const std::vector<double>& weights)
{
    CaseInput input = problem.conditions;
    input.options.deleteExitCalculations = false;
    input.options.boostAndNozzle = false;
    input.options.listAllSpecies = false;
    input.transportProperties = false;  // no objective uses them; they would cost a share of each case
    input.components.clear();
    for (std::size_t k = 0; k < problem.ingredients.size() && k < weights.size(); ++k)
        input.components.push_back({problem.ingredients[k].ingredient, weights[k]});
    const CaseResult result = ComputeOneCase(data, input);
    CompositionFigures figures;
    figures.weights = weights;
    figures.chamberTemperature = result.chamberTemperature;
    // A run whose frozen expansion failed still has its shifting figures.
    const Performance& expansion = problem.frozen ? result.run.rocket.frozen : result.run.rocket.shifting;
    if (!expansion.computed) {
        figures.failure = result.message.empty() ? result.status : result.message;
        return figures;
    }
    figures.objective = ObjectiveOf(result, problem);
    figures.isp = problem.frozen ? result.frozenIsp : result.isp;
    figures.densityIsp = figures.isp * result.density;
    figures.ok = std::isfinite(figures.objective) && figures.objective > 0.0;
    if (!figures.ok)
        figures.failure = "no objective";
    return figures;
}

std::vector<double> ProjectOntoBounds(const std::vector<double>& target, const std::vector<double>& min,
                                      const std::vector<double>& max, double total)
{
    return ShiftToTotal(target, min, max, total);
}

OptimiseResult Optimise(const EngineData& data, const OptimiseProblem& problem, const OptimiseControl& control)
{
    const std::string fault = ProblemFault(problem, &data.Ingredients());
    if (!fault.empty())
        return Fail(OptimiseResult::Status::BadProblem, fault, 0);
    const std::size_t n = problem.ingredients.size();
    const Bounds bounds = BoundsOf(problem);
    const int steps = LatticeSteps(n, kStartBudget);
    const std::vector<Vector> lattice = Lattice(bounds, steps);
    const int stencil = static_cast<int>(2 * n + n * (n - 1) / 2 + 1);
    Evaluator evaluator(data, problem, control);
    evaluator.Expect(static_cast<int>(lattice.size()) + static_cast<int>(kStarts) * 12 * stencil);

    Ascent ascent(evaluator, problem, Goal::Objective);
    std::vector<Scored> scored;
    for (CompositionFigures& figures : evaluator.Batch(lattice))
        scored.push_back(ascent.Score(std::move(figures)));
    if (evaluator.Cancelled())
        return Fail(OptimiseResult::Status::Cancelled, "cancelled", evaluator.Count());

    const double spacing = std::max(bounds.Excess() / steps, 1e-3);
    std::vector<Scored> starts = SeparatedBest(scored, kStarts, 2.0 * spacing);
    if (starts.empty()) {
        // No lattice point under the cap: climb down in temperature from
        // the coolest one computed until the cap is met.
        Ascent cooler(evaluator, problem, Goal::Cooler);
        std::vector<Scored> coolest;
        for (const Scored& s : scored)
            coolest.push_back(cooler.Score(s.figures));
        coolest = SeparatedBest(coolest, 1, 0.0);
        if (coolest.empty())
            return Fail(OptimiseResult::Status::NoneComputed,
                        "the engine computed no composition within the bounds", evaluator.Count());
        Scored cool = cooler.Climb(coolest.front(), spacing);
        if (evaluator.Cancelled())
            return Fail(OptimiseResult::Status::Cancelled, "cancelled", evaluator.Count());
        if (!cooler.UnderCap(cool))
            return Fail(OptimiseResult::Status::NoneWithinCap,
                        "no composition within the bounds has a chamber temperature at or below " +
                            Number(*problem.maxChamberTemperature) + " K (the coolest found: " +
                            Number(cool.figures.chamberTemperature) + " K)",
                        evaluator.Count());
        starts.push_back(ascent.Score(cool.figures));
    }

    OptimiseResult result;
    Scored best;
    for (Scored& start : starts) {
        Scored top = ascent.Climb(std::move(start), spacing);
        ++result.starts;
        if (evaluator.Cancelled())
            return Fail(OptimiseResult::Status::Cancelled, "cancelled", evaluator.Count());
        if (top.score > best.score)
            best = std::move(top);
    }
    result.status = OptimiseResult::Status::Found;
    result.best = std::move(best.figures);
    result.evaluations = evaluator.Count();
    if (control.progress)
        control.progress({1.0, result.evaluations});
    return result;
}

std::vector<CompositionFigures> ShareSweep(const EngineData& data, const OptimiseProblem& problem,
                                           const std::vector<double>& through, std::size_t which, int points,
                                           const OptimiseControl& control)
{
    const Bounds bounds = BoundsOf(problem);
    const std::size_t n = bounds.lo.size();
    if (which >= n || through.size() != n || points < 2)
        return {};
    double othersLo = 0.0, othersHi = 0.0;
    for (std::size_t j = 0; j < n; ++j) {
        if (j != which) {
            othersLo += bounds.lo[j];
            othersHi += bounds.hi[j];
        }
    }
    const double from = std::max(bounds.lo[which], 100.0 - othersHi);
    const double to = std::min(bounds.hi[which], 100.0 - othersLo);
    std::vector<Vector> compositions;
    for (int k = 0; k < points; ++k) {
        const double share = from + (to - from) * k / (points - 1);
        const double rest = 100.0 - through[which];
        Vector y(through);
        for (std::size_t j = 0; j < n; ++j) {
            if (j != which)
                y[j] = rest > 1e-9 ? through[j] * (100.0 - share) / rest : (100.0 - share) / static_cast<double>(n - 1);
        }
        Vector lo(bounds.lo), hi(bounds.hi);
        lo[which] = hi[which] = y[which] = share;
        compositions.push_back(ProjectOntoBounds(y, lo, hi, 100.0));
    }
    Evaluator evaluator(data, problem, control);
    evaluator.Expect(static_cast<int>(compositions.size()));
    return evaluator.Batch(compositions);
}

std::vector<CompositionFigures> TradeOffSample(const EngineData& data, const OptimiseProblem& problem, int points,
                                               const OptimiseControl& control)
{
    const Bounds bounds = BoundsOf(problem);
    const std::vector<Vector> lattice =
        Lattice(bounds, LatticeSteps(bounds.lo.size(), static_cast<std::size_t>(std::max(points, 2))));
    Evaluator evaluator(data, problem, control);
    evaluator.Expect(static_cast<int>(lattice.size()));
    std::vector<CompositionFigures> kept;
    for (CompositionFigures& figures : evaluator.Batch(lattice)) {
        if (figures.ok && (!problem.maxChamberTemperature ||
                           figures.chamberTemperature <= *problem.maxChamberTemperature))
            kept.push_back(std::move(figures));
    }
    return kept;
}

std::vector<std::size_t> ParetoFront(const std::vector<CompositionFigures>& points)
{
    std::vector<std::size_t> order;
    for (std::size_t k = 0; k < points.size(); ++k) {
        if (points[k].ok)
            order.push_back(k);
    }
    // By falling Isp: a point is on the front when its density-Isp beats
    // every point of higher Isp.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return points[a].isp != points[b].isp ? points[a].isp > points[b].isp
                                              : points[a].densityIsp > points[b].densityIsp;
    });
    std::vector<std::size_t> front;
    double bestDensityIsp = -kInfinity;
    for (std::size_t k : order) {
        if (points[k].densityIsp > bestDensityIsp) {
            front.push_back(k);
            bestDensityIsp = points[k].densityIsp;
        }
    }
    std::reverse(front.begin(), front.end());
    return front;
}

std::vector<double> RoundedWeights(const std::vector<double>& weights, int decimals)
{
    const double unit = std::pow(10.0, decimals);
    std::vector<long long> units(weights.size());
    std::vector<std::size_t> order(weights.size());
    long long sum = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        units[i] = static_cast<long long>(std::floor(weights[i] * unit));
        sum += units[i];
        order[i] = i;
    }
    auto lost = [&](std::size_t i) { return weights[i] * unit - static_cast<double>(units[i]); };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return lost(a) > lost(b); });
    const long long target = std::llround(100.0 * unit);
    for (std::size_t k = 0; sum < target && k < order.size(); ++k, ++sum)
        ++units[order[k]];
    std::vector<double> rounded(weights.size());
    for (std::size_t i = 0; i < weights.size(); ++i)
        rounded[i] = static_cast<double>(units[i]) / unit;
    return rounded;
}
