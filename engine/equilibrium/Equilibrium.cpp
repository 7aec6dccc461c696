#include "Equilibrium.h"

#include <algorithm>
#include <cmath>

#include "Solver.h"

EquilibriumResult Solver::Run()
{
    EquilibriumResult result;
    for (int round = 0; round < m_o.maxRounds; ++round) {
        const Step step = Newton();
        if ((step == Step::Removed && m_newcomerOut) || (step == Step::Singular && m_lastInserted != kNone)) {
            if (ReplaceInstead())
                continue;
        }
        if ((step == Step::Singular || step == Step::RunAway) && LeaveTransitionFor())
            continue;
        if (step == Step::Removed)
            continue;
        if (step == Step::Stuck && (PastTheEndOfTheData() || InsertCondensed()))
            continue;
        if (step == Step::RunAway && RetrySparingTheNewcomer())
            continue;
        if (step == Step::RunAway && !ReplaceInstead())
            DropNewcomer();
        if (step == Step::RunAway)
            continue;
        if (step == Step::Singular && m_lastInserted != kNone) {
            DropNewcomer();
            continue;
        }
        if (step != Step::Converged) {
            result.failure = step == Step::Singular
                                 ? "the equilibrium equations became singular"
                                 : "the equilibrium did not converge";
            return Finish(std::move(result));
        }
        m_lastInserted = kNone;
        // A set of phases met again means the insertions go round in a
        // circle, a phase thrown out at the first steps after another
        // came each time: the next insertion lets amounts go below zero
        // until the iteration converges, as CEA does.
        m_deferRemoval = !m_setsMet.insert(ActiveCondensed()).second;
        m_spareNewcomer = false;
        if (FixPhaseRanges() || InsertCondensed() || ReadmitExcluded() || Refine())
            continue;
        if (const std::size_t wanted = StillWanted(); wanted != kNone) {
            result.failure = "the state found wants " + m_s.species[wanted]->name + ", which could not be brought in";
            return Finish(std::move(result));
        }
        result.converged = true;
        return Finish(std::move(result));
    }
    result.failure = "the set of condensed species did not settle";
    return Finish(std::move(result));
}

// The solver's last act: its state goes into the result.
EquilibriumResult Solver::Finish(EquilibriumResult&& result)
{
    SyncMoles();
    result.iterations = m_iterations;
    result.properties = PropertiesOf(m_s, m_x, result.converged);
    result.composition = std::move(m_x);
    return std::move(result);
}

void Solver::SyncMoles()
{
    double sum = 0.0;
    for (std::size_t j = 0; j < m_s.gasCount; ++j) {
        m_x.moles[j] = std::exp(m_lnN[j]);
        sum += m_x.moles[j];
    }
    // In a held volume n is the gases' sum, the traces held out and the
    // charge's last correction included, and the pressure is theirs.
    if (m_volume && sum > 0.0) {
        m_lnn = std::log(sum);
        TakePressureOfVolume();
    }
    m_x.gasMoles = std::exp(m_lnn);
    m_x.lnMoles = m_lnN;
}

namespace {

// A state of the nozzle with next to no gas (a metal-rich exit found at
// 2700 K with every gas condensed, hotter than its chamber) is none: the
// expansion holds the chamber's gas.  It is not taken; the other starts are
// tried.
bool Usable(EquilibriumResult& result, const Conditions& conditions, const EngineOptions& options)
{
    if (result.converged && conditions.held == Held::Entropy && !(result.properties.gasMoles >= options.leastGasMoles)) {
        result.converged = false;
        result.failure = "almost no gas remained in the state found";
    }
    return result.converged;
}

EquilibriumResult SolveFrom(const ChemicalSystem& system, const Conditions& conditions, const Composition* start,
                            const EngineOptions& options)
{
    EquilibriumResult result = Solver(system, conditions, start, options).Run();
    if (Usable(result, conditions, options) || conditions.held == Held::Temperature)
        return result;
    // Mostly condensed products can leave the gases alone without a state of
    // the held enthalpy or entropy, and the first estimate then leads nowhere.
    // An equilibrium at a fixed temperature always exists and brings the
    // condensed phases in; it is the better start.
    std::vector<double> guesses(std::begin(options.seedTemperatures), std::end(options.seedTemperatures));
    if (start != nullptr)
        guesses.insert(guesses.begin(), start->temperature);
    for (double temperature : guesses) {
        Conditions fixed = conditions;
        fixed.held = Held::Temperature;
        fixed.temperature = temperature;
        const EquilibriumResult seed = Solver(system, fixed, nullptr, options).Run();
        if (!seed.converged)
            continue;
        EquilibriumResult again = Solver(system, conditions, &seed.composition, options).Run();
        again.iterations += result.iterations + seed.iterations;
        if (Usable(again, conditions, options))
            return again;
    }
    return result;
}

}  // namespace

double PressureOfVolume(double gasMoles, double temperature, double volume)
{
    // n mol/g, 1000 g/kg, over V m3/kg: Pa, and 1e5 Pa a bar.
    return gasMoles * 1000.0 * kGasConstant * temperature / volume / 1e5;
}

namespace {

// The condensed species of a state taken outside its fitted range (see
// Solver::TakenOn); none when every one lies within its range.
std::size_t TakenOutside(const ChemicalSystem& s, const Composition& x, const EngineOptions& options)
{
    for (std::size_t j = s.gasCount; j < s.SpeciesCount(); ++j) {
        const Species& species = *s.species[j];
        if (x.moles[j] > 0.0 && species.HighestTemperature() < options.topOfData &&
            (x.temperature > species.HighestTemperature() + options.rangeTolerance ||
             x.temperature < species.LowestTemperature() - options.rangeTolerance))
            return j;
    }
    return static_cast<std::size_t>(-1);
}

// Whether state a is the better equilibrium of the held property: the
// larger entropy at the same enthalpy or internal energy, the smaller
// enthalpy at the same entropy, the smaller Gibbs (Helmholtz, in a held
// volume) energy at the same temperature.
bool Better(const EquilibriumResult& a, const EquilibriumResult& b, Held held, bool inVolume)
{
    const MixtureProperties& p = a.properties;
    const MixtureProperties& q = b.properties;
    switch (held) {
    case Held::Enthalpy:
    case Held::Energy:
        return p.entropy > q.entropy * (1.0 + 1e-9);
    case Held::Entropy:
        return p.enthalpy < q.enthalpy - 1e-9 * std::fabs(q.enthalpy);
    case Held::Temperature:
        break;
    }
    // At a held volume the Helmholtz energy U - T S, else the Gibbs energy.
    const double g = (inVolume ? p.energy : p.enthalpy) - p.temperature * p.entropy;
    const double h = (inVolume ? q.energy : q.enthalpy) - q.temperature * q.entropy;
    return g < h - 1e-9 * std::fabs(h);
}

// A phase kept outside its range makes the state found depend on the way
// there: where it was brought in below its top, it stays above; where the
// temperature rose above the top first, it never came.  The state without
// it is solved too, and the better equilibrium kept (aluminium and
// graphite rather than the carbide 7 K above its range).
EquilibriumResult WithoutTakenOutside(const ChemicalSystem& system, const Conditions& conditions,
                                      EquilibriumResult&& result, const EngineOptions& options)
{
    if (!result.converged)
        return std::move(result);
    const std::size_t outside = TakenOutside(system, result.composition, options);
    if (outside == static_cast<std::size_t>(-1))
        return std::move(result);
    Composition start = result.composition;
    start.moles[outside] = 0.0;
    start.active[outside] = 0;
    EquilibriumResult other = Solver(system, conditions, &start, options, outside).Run();
    other.iterations += result.iterations;
    if (other.converged && (conditions.held != Held::Entropy || other.properties.gasMoles >= options.leastGasMoles) &&
        Better(other, result, conditions.held, conditions.volume > 0.0))
        return other;
    return std::move(result);
}

}  // namespace

EquilibriumResult SolveEquilibrium(const ChemicalSystem& system, const Conditions& conditions,
                                   const Composition* start, const EngineOptions& options)
{
    const bool volume = conditions.volume > 0.0;
    const bool fits = volume ? conditions.held == Held::Energy || conditions.held == Held::Temperature
                             : conditions.held != Held::Energy;
    if (!fits) {
        EquilibriumResult refused;
        refused.failure = volume ? "a held volume goes with a held temperature or internal energy"
                                 : "a held internal energy goes with a held volume";
        return refused;
    }
    EquilibriumResult result =
        WithoutTakenOutside(system, conditions, SolveFrom(system, conditions, start, options), options);
    if (start != nullptr || !options.linearStart ||
        (result.converged && result.properties.gasMoles >= options.leastGasMoles))
        return result;
    // From cold, a propellant of mostly condensed products can be led by the
    // linear programme's start where equal amounts of the gases do not: to
    // condensed phases that took the gas, or nowhere.  That start is tried
    // too, and the state with more gas kept.
    EngineOptions equal = options;
    equal.linearStart = false;
    EquilibriumResult other = SolveFrom(system, conditions, nullptr, equal);
    other.iterations += result.iterations;
    const bool better = other.converged && (!result.converged || other.properties.gasMoles > result.properties.gasMoles);
    return better ? other : result;
}

Composition Extrapolated(const Composition& last, const Composition& before)
{
    if (last.lnMoles.empty() || last.lnMoles.size() != before.lnMoles.size() ||
        last.moles.size() != before.moles.size() || last.active != before.active ||
        !(last.temperature > 0.0 && before.temperature > 0.0 && last.gasMoles > 0.0 && before.gasMoles > 0.0))
        return last;
    // A step of more than a factor e between runs is no trend to follow.
    const auto onward = [](double a, double b) { return a + std::clamp(a - b, -1.0, 1.0); };
    Composition next = last;
    next.temperature = std::exp(onward(std::log(last.temperature), std::log(before.temperature)));
    next.gasMoles = std::exp(onward(std::log(last.gasMoles), std::log(before.gasMoles)));
    const std::size_t gases = last.lnMoles.size();
    for (std::size_t j = 0; j < gases; ++j) {
        next.lnMoles[j] = onward(last.lnMoles[j], before.lnMoles[j]);
        next.moles[j] = std::exp(next.lnMoles[j]);
    }
    for (std::size_t j = gases; j < last.moles.size(); ++j) {
        if (last.active[j])
            next.moles[j] = std::max(2.0 * last.moles[j] - before.moles[j], 0.5 * last.moles[j]);
    }
    return next;
}
