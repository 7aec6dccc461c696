#include "Rocket.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "SpeciesName.h"

namespace {


// "2345 K"; a diverged iterate's NaN is never cast to an integer.
std::string Kelvin(double temperature)
{
    if (!std::isfinite(temperature))
        return "no finite temperature";
    char text[32];
    std::snprintf(text, sizeof text, "%.0f K", temperature);
    return text;
}

// Fluxes within this part of each other are the same maximum: each point
// is an equilibrium solved to about 1e-6 of its amounts.
constexpr double kSameFlux = 1e-5;

// "0.35 bar".
std::string Bar(double pressure)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4g bar", pressure);
    return text;
}

// Velocity from the enthalpy drop, J/g to m/s.
double Velocity(double chamberEnthalpy, double enthalpy)
{
    const double drop = chamberEnthalpy - enthalpy;
    return drop > 0.0 ? std::sqrt(2000.0 * drop) : 0.0;
}

// Where the derivative equations of a state are singular (its condensed
// phases fix the temperature at the pressure: silicon carbide, silica,
// lithia and graphite, whose reactions make the gas, in a nearly gasless
// chamber), the isentropic exponent is the isentrope's own, dln P/dln rho
// between two neighbouring states on it, and the sound speed follows; Cp is
// unbounded there (shown as 0).  The frozen exponent stood in before: 1.004
// for 0.54, and the throat, where the flow meets the sound speed, lay at
// half the pressure of the largest mass flux (c* 50 % high, as CEA's is).
void ExponentFromTheIsentrope(const ChemicalSystem& system, double entropy, EquilibriumResult& state,
                              const EngineOptions& options)
{
    if (!state.converged || state.properties.derivatives)
        return;
    constexpr double kStep = 1e-3;   // of the pressure, either side
    Conditions conditions;
    conditions.held = Held::Entropy;
    conditions.entropy = entropy;
    conditions.pressure = state.properties.pressure * (1.0 + kStep);
    const EquilibriumResult above = SolveEquilibrium(system, conditions, &state.composition, options);
    conditions.pressure = state.properties.pressure * (1.0 - kStep);
    const EquilibriumResult below = SolveEquilibrium(system, conditions, &state.composition, options);
    if (!above.converged || !below.converged)
        return;
    const double gamma = std::log(above.properties.pressure / below.properties.pressure) /
                         std::log(above.properties.density / below.properties.density);
    if (!(gamma > 0.0) || !std::isfinite(gamma))
        return;
    MixtureProperties& r = state.properties;
    r.gammaEquilibrium = gamma;
    r.soundSpeed = std::sqrt(gamma * r.pressure * 1e5 / r.density);
    r.cpEquilibrium = 0.0;
}

// The velocities of the nozzle come from drops in enthalpy, which the
// equilibria carry to their convergence on the amounts: about that part of
// the mixture's enthalpy.  Where the drop to the throat, about n R T / 2,
// is a small part of |H| (an almost gasless propellant: zirconia and
// dicyandiamide, 9 kJ/kg of 7,900), the nozzle's states are converged
// further in proportion, so that the drop keeps its precision (c* was
// 0.06 % off with ions, which shifted where the iteration stopped).
EngineOptions NozzleOptions(const EquilibriumResult& chamber, EngineOptions options)
{
    const MixtureProperties& c = chamber.properties;
    const double drop = c.gasMoles * kGasConstant * c.temperature / 2.0;   // kJ/kg
    if (std::fabs(c.enthalpy) > 0.0 && drop > 0.0)
        options.convergence *= std::clamp(10.0 * drop / std::fabs(c.enthalpy), 1e-3, 1.0);
    return options;
}

// The search for the largest flux compares fluxes that differ by parts in
// a million near a flat top (an almost gasless flow of 49 m/s at its
// throat): a flux carries the error of its enthalpy drop, which the
// nozzle's convergence leaves at some 1e-5, enough to move the throat found
// by 0.4 % of its pressure.  Its states are converged a hundred times
// further.
EngineOptions SearchOptions(EngineOptions options)
{
    options.convergence *= 1e-2;
    options.temperatureConvergence *= 1e-2;
    return options;
}

// A flow whose drop to the throat is under a hundredth of |H| (the
// 49 m/s throat: 1.2 kJ/kg of 2,370) takes every point so converged: the
// nozzle's convergence left its points' fluxes 7e-5 apart from the
// search's, with ions on, where the solution from a neighbouring point
// converges slowly.
bool AlmostGasless(const EquilibriumResult& chamber)
{
    const MixtureProperties& c = chamber.properties;
    return c.gasMoles * kGasConstant * c.temperature / 2.0 < 0.01 * std::fabs(c.enthalpy);
}

class Expansion {
public:
    Expansion(const ChemicalSystem& system, const EquilibriumResult& chamber, bool frozen,
              const EngineOptions& options)
        : m_s(system), m_chamber(chamber), m_frozen(frozen), m_options(NozzleOptions(chamber, options)),
          m_searchOptions(SearchOptions(m_options)), m_precise(AlmostGasless(chamber)) {}

    std::string failure;
    std::string note;

    // The state at pressure P (bar) on the chamber's isentrope.  Where one
    // solution from the start does not reach it, the isentrope is followed
    // there in steps, unless `march` is off (a start that is only a guess).
    bool At(double pressure, const Composition* start, FlowPoint& point, bool march = true)
    {
        return m_frozen ? Frozen(pressure, point) : Shifting(pressure, start, point, march);
    }

    double Sound(const FlowPoint& point) const
    {
        return m_frozen ? point.properties.frozenSoundSpeed : point.properties.soundSpeed;
    }

    // The throat: the greatest mass flux along the isentrope.  Where the
    // flow is smooth there u equals the sound speed, which a secant finds in
    // a few steps.  Where a condensed phase melts or freezes the flux has a
    // kink, or a second maximum inside the melting plateau, and the greatest
    // is searched for directly around that point.
    bool Throat(FlowPoint& throat, const Performance* previous, const Performance* before)
    {
        // From the previous rocket's throat where there is one (carried on
        // by the series' step where there is one before it too); where that
        // fails or may meet a kink, as without it.
        double lnP = previous != nullptr ? PreviousThroatEstimate(*previous) : 0.0;
        if (previous != nullptr) {
            Composition onward;
            const Composition* start = &previous->throat.composition;
            if (before != nullptr) {
                onward = Extrapolated(previous->throat.composition, before->throat.composition);
                start = &onward;
            }
            if (SonicPoint(lnP, start, throat) && !MayKink(throat))
                return LargestAlongTheWay(throat);
        }
        failure.clear();
        lnP = FirstThroatEstimate();
        const bool sonic = SonicPoint(lnP, &m_chamber.composition, throat);
        if (sonic && !MayKink(throat))
            return LargestAlongTheWay(throat);
        failure.clear();
        // Near a kink the maximum is searched for among sampled fluxes; the
        // sonic point stands where the search finds no more than its own
        // flux to the accuracy of the solutions (it is the more precise).
        FlowPoint searched;
        if (!MaximumFlux(BestSample(lnP), searched))
            return sonic && LargestAlongTheWay(throat);
        if (!sonic || searched.massFlux > AsSearched(throat).massFlux * (1.0 + kSameFlux))
            throat = std::move(searched);
        return LargestAlongTheWay(throat);
    }

    // The point where the area ratio to the throat is the one asked for, on
    // the supersonic side.
    bool AtAreaRatio(double areaRatio, const FlowPoint& throat, FlowPoint& point)
    {
        // For a perfect gas, ln(Pt/P) grows about as gamma ln(A/At) far out;
        // start from there and correct by the local slope.
        const double gamma = m_frozen ? throat.properties.gammaFrozen : throat.properties.gammaEquilibrium;
        double lnP = std::log(throat.properties.pressure) - (gamma * std::log(areaRatio) + 0.3 * gamma);
        const Composition* start = &throat.composition;
        double lastLnP = std::log(throat.properties.pressure), lastF = -std::log(areaRatio);
        for (int k = 0; k < m_options.areaIterations; ++k) {
            if (!At(std::exp(lnP), start, point))
                return false;
            start = &point.composition;
            point.areaRatio = throat.massFlux / point.massFlux;
            const double f = std::log(point.areaRatio) - std::log(areaRatio);
            if (std::fabs(f) < m_options.areaTolerance)
                return true;
            const double next = lnP - f * (lnP - lastLnP) / (f - lastF);
            lastLnP = lnP;
            lastF = f;
            lnP = next;
        }
        failure = "the area ratio " + std::to_string(areaRatio) + " was not reached";
        return false;
    }

private:
    // The pressure where u equals the sound speed, by secant steps on ln P
    // from the perfect gas's estimate.
    bool SonicPoint(double& lnP, const Composition* start, FlowPoint& throat)
    {
        const double top = std::log(m_chamber.properties.pressure) - 1e-6;
        double lastLnP = 0.0, lastF = 0.0;
        for (int k = 0; k < m_options.throatIterations; ++k) {
            if (!At(std::exp(lnP), start, throat))
                return false;
            start = &throat.composition;
            const double a = Sound(throat);
            const double f = (throat.velocity * throat.velocity - a * a) / (a * a);
            if (std::fabs(f) < m_options.throatTolerance)
                return true;
            double next;
            if (k == 0 || f == lastF) {
                const MixtureProperties& p = throat.properties;
                const double slope = (ChamberGamma() + 1.0) * p.gasMoles * 1000.0 * kGasConstant * p.temperature / (a * a);
                next = lnP + f / slope;
            } else {
                next = lnP - f * (lnP - lastLnP) / (f - lastF);
            }
            lastLnP = lnP;
            lastF = f;
            lnP = std::isfinite(next) ? std::min(next, top) : top;
        }
        failure = "the throat was not found";
        return false;
    }

    double ChamberGamma() const
    {
        const MixtureProperties& c = m_chamber.properties;
        const double gamma = m_frozen ? c.gammaFrozen : c.gammaEquilibrium;
        return gamma > 1.0 && std::isfinite(gamma) ? gamma : 1.2;
    }

    // The previous rocket's ratio of chamber to throat pressure: runs of a
    // series differ a little, and so do their ratios.
    double PreviousThroatEstimate(const Performance& previous) const
    {
        const double ratio = previous.throat.properties.pressure / previous.chamber.properties.pressure;
        return std::log(m_chamber.properties.pressure) + std::log(std::min(ratio, 1.0 - 1e-6));
    }

    double FirstThroatEstimate() const
    {
        const double gamma = ChamberGamma();
        return std::log(m_chamber.properties.pressure) - gamma / (gamma - 1.0) * std::log((gamma + 1.0) / 2.0);
    }

    // The flux can have a kink, or u = a a wrong sound speed, only where a
    // condensed product in equilibrium is near the end of its phase's range
    // (melting, freezing); frozen compositions and gases are smooth.
    bool MayKink(const FlowPoint& point) const
    {
        if (m_frozen)
            return false;
        const double t = point.properties.temperature, window = m_options.throatKinkWindow;
        for (std::size_t j = m_s.gasCount; j < m_s.SpeciesCount(); ++j) {
            const Species& species = *m_s.species[j];
            if (point.composition.moles[j] > 0.0 &&
                (std::fabs(t - species.LowestTemperature()) < window ||
                 std::fabs(t - species.HighestTemperature()) < window))
                return true;
        }
        return false;
    }

    // Where a condensed phase vanishes or appears between the chamber and
    // the throat found (KCl boiling off an aluminium-rich chamber, the end
    // of aluminium's freezing), the flux can have two maxima, and u = a
    // holds at each: the throat is the larger.  The flux rises while the
    // flow is subsonic, so between two points sampled from the chamber to
    // a little past the throat where the Mach number passes 1 lies a
    // maximum: each is searched for, and the largest is the throat.  Always
    // true: the throat found stands where none is higher.
    bool LargestAlongTheWay(FlowPoint& throat)
    {
        if (m_frozen || !SetChanges(m_chamber.composition, throat.composition))
            return true;
        const double top = std::log(m_chamber.properties.pressure), bottom = std::log(throat.properties.pressure);
        const int samples = m_options.throatPathSamples;
        Probe last, next;
        last.lnP = top;
        last.point.composition = m_chamber.composition;
        last.point.mach = 0.0;
        std::vector<double> rising;   // ln P of the last subsonic sample before each passing of Mach 1
        for (int k = 1; k <= samples + 2; ++k) {
            if (!Probed(top - (top - bottom) * k / (samples + 1), last, next))
                continue;
            if (last.point.mach < 1.0 && next.point.mach >= 1.0)
                rising.push_back(last.lnP);
            last = std::move(next);
        }
        const double sonicFlux = rising.empty() ? 0.0 : AsSearched(throat).massFlux;
        double largest = sonicFlux;
        for (double lnP : rising) {
            FlowPoint found;
            failure.clear();
            // The same maximum found again differs in the solutions' last
            // digits only; the sonic point found first is the more precise.
            if (MaximumFlux(lnP, found) && found.massFlux > sonicFlux * (1.0 + kSameFlux) &&
                found.massFlux > largest) {
                largest = found.massFlux;
                throat = found;
            }
        }
        failure.clear();
        return true;
    }

    // Whether the condensed phases of two states differ.
    bool SetChanges(const Composition& a, const Composition& b) const
    {
        for (std::size_t j = m_s.gasCount; j < m_s.SpeciesCount(); ++j) {
            if ((a.moles[j] > 0.0) != (b.moles[j] > 0.0))
                return true;
        }
        return false;
    }

    // A point of the isentrope, as ln P, for the search of the maximum.
    struct Probe {
        double lnP = 0.0;
        FlowPoint point;
    };

    bool Probed(double lnP, const Probe& near, Probe& probe)
    {
        probe.lnP = std::min(lnP, std::log(m_chamber.properties.pressure) - 1e-6);
        m_searching = true;
        const bool found = At(std::exp(probe.lnP), &near.point.composition, probe.point);
        m_searching = false;
        return found;
    }

    // A sonic point compared with the search's maximum: the state again,
    // converged as the search's points are, so that their fluxes compare.
    FlowPoint AsSearched(const FlowPoint& point)
    {
        Probe near, probe;
        near.point = point;
        return Probed(std::log(point.properties.pressure), near, probe) ? probe.point : point;
    }

    // Of points either side of ln P, the one of the largest flux: the start
    // of the search, so that it climbs the highest of two maxima.
    double BestSample(double lnP)
    {
        Probe best, probe;
        best.point.composition = m_chamber.composition;
        double bestLnP = lnP;
        for (int k = -m_options.throatSamples; k <= m_options.throatSamples; ++k) {
            if (Probed(lnP + k * m_options.throatSampleStep, best, probe) && probe.point.massFlux > best.point.massFlux) {
                bestLnP = probe.lnP;
                best = probe;
            }
        }
        return bestLnP;
    }

    // Walks uphill from ln P until the flux falls again, then narrows the
    // bracket by golden sections.
    bool MaximumFlux(double lnP, FlowPoint& throat)
    {
        Probe a, b, c;
        b.point.composition = m_chamber.composition;
        if (!Probed(lnP, b, b) || !Bracket(a, b, c))
            return ThroatNotFound();
        constexpr double kGolden = 0.381966011250105;
        for (int k = 0; k < m_options.throatSearchSteps && c.lnP - a.lnP > m_options.throatSearchTolerance; ++k) {
            const bool right = c.lnP - b.lnP > b.lnP - a.lnP;
            Probe d;
            if (!Probed(right ? b.lnP + kGolden * (c.lnP - b.lnP) : b.lnP - kGolden * (b.lnP - a.lnP), b, d))
                return ThroatNotFound();
            if (d.point.massFlux > b.point.massFlux) {
                (right ? a : c) = std::move(b);
                b = std::move(d);
            } else {
                (right ? c : a) = std::move(d);
            }
        }
        throat = b.point;
        return true;
    }

    // a < b < c in ln P with the flux at b above both.
    bool Bracket(Probe& a, Probe& b, Probe& c)
    {
        double step = m_options.throatBracketStep;
        if (!Probed(b.lnP + step, b, c))
            return false;
        if (c.point.massFlux > b.point.massFlux) {
            std::swap(b, c);
        } else {
            step = -step;
        }
        for (int k = 0; k < m_options.throatSearchSteps; ++k) {
            if (!Probed(b.lnP + step, b, a))
                return false;
            if (a.point.massFlux <= b.point.massFlux) {
                if (a.lnP > c.lnP)
                    std::swap(a, c);
                return true;
            }
            c = std::move(b);
            b = std::move(a);
            step *= 1.6;
        }
        return false;
    }

    bool ThroatNotFound()
    {
        if (failure.empty())
            failure = "the throat was not found";
        return false;
    }

    bool Finish(Composition&& composition, const MixtureProperties& properties, FlowPoint& point)
    {
        point.composition = std::move(composition);
        point.properties = properties;
        point.velocity = Velocity(m_chamber.properties.enthalpy, properties.enthalpy);
        point.mach = point.velocity / Sound(point);
        point.massFlux = properties.density * point.velocity;
        return true;
    }

    EquilibriumResult OnIsentrope(double pressure, const Composition* start) const
    {
        Conditions conditions;
        conditions.held = Held::Entropy;
        conditions.pressure = pressure;
        conditions.entropy = m_chamber.properties.entropy;
        if (m_searching || m_precise) {
            // Where the solution cannot be carried that far (aluminium
            // boiling with KCl), the point is taken as the nozzle's others.
            EquilibriumResult precise = SolveEquilibrium(m_s, conditions, start, m_searchOptions);
            if (precise.converged)
                return precise;
        }
        return SolveEquilibrium(m_s, conditions, start, m_options);
    }

    bool Shifting(double pressure, const Composition* start, FlowPoint& point, bool march)
    {
        EquilibriumResult result = OnIsentrope(pressure, start);
        if (!result.converged && start != nullptr && march)
            result = Marched(pressure, *start, result);
        if (!result.converged) {
            failure = result.failure;
            if (result.properties.temperature <= m_options.lowestTemperature + 0.5)
                failure += " (the temperature fell to " + Kelvin(m_options.lowestTemperature) +
                           ", the lowest the data hold)";
            return false;
        }
        ExponentFromTheIsentrope(m_s, m_chamber.properties.entropy, result, m_options);
        return Finish(std::move(result.composition), result.properties, point);
    }

    // A far colder state (ice and graphite at a cold exit) can lie beyond the
    // reach of one solution from the start: the isentrope is followed there
    // in steps of pressure, each solution the next one's start.
    EquilibriumResult Marched(double pressure, const Composition& start, const EquilibriumResult& failed) const
    {
        for (int steps : m_options.marchSteps) {
            EquilibriumResult result;
            const Composition* from = &start;
            for (int k = 1; k <= steps; ++k) {
                const double fraction = static_cast<double>(k) / steps;
                result = OnIsentrope(start.pressure * std::pow(pressure / start.pressure, fraction), from);
                if (!result.converged)
                    break;
                from = &result.composition;
            }
            if (result.converged)
                return result;
        }
        return failed;
    }

    // Frozen: the chamber's composition, at the temperature where its
    // entropy at this pressure is the chamber's.  The search starts from the
    // temperature of the last frozen point, the nearest known; its steps and
    // the point's properties use the mixture's summed fit.  The entropy of a
    // fixed composition rises with its temperature, so the temperatures
    // tried bracket the answer: a Newton step that leaves the bracket (a
    // fit's step between intervals, a fit extrapolated far from its range)
    // halves it instead, in ln T.
    bool Frozen(double pressure, FlowPoint& point)
    {
        if (!m_fixed)
            m_fixed.emplace(m_s, m_chamber.composition);
        const double target = m_chamber.properties.entropy, lnP = std::log(pressure);
        double t = m_frozenStart > 0.0 ? m_frozenStart : m_chamber.composition.temperature;
        double below = 0.0, above = HUGE_VAL;   // K, where the entropy lies below and above the target
        for (int k = 0; k < m_options.frozenIterations; ++k) {
            double entropy = 0.0, cp = 0.0;
            m_fixed->At(t, lnP, entropy, cp);
            (entropy < target ? below : above) = t;
            const double step = cp > 0.0 ? (target - entropy) / cp : (entropy < target ? 0.5 : -0.5);
            double next = t * std::exp(std::clamp(step, -0.5, 0.5));
            if (std::fabs(step) < m_options.frozenTolerance)
                return FrozenAt(next, pressure, point);
            if (below > 0.0 && above < HUGE_VAL) {
                if (above / below - 1.0 < m_options.frozenTolerance)
                    return FrozenAcrossStep(below, above, pressure, point);
                if (!(next > below && next < above))
                    next = std::sqrt(below * above);
            }
            t = next;
        }
        failure = "the frozen expansion found no temperature of the chamber's entropy at " + Bar(pressure) +
                  OutOfRange(t);
        return false;
    }

    bool FrozenAt(double t, double pressure, FlowPoint& point)
    {
        Composition x = m_chamber.composition;
        x.pressure = pressure;
        x.temperature = t;
        m_frozenStart = t;
        NoteRange(x);
        return Finish(std::move(x), m_fixed->State(t, pressure), point);
    }

    // The entropy steps up at `above` (a species' fit changes there with a
    // step in its enthalpy and entropy, as a phase change would): the
    // composition passes it at that temperature, its enthalpy shared between
    // the two sides as its entropy is, the temperature held while it does
    // (Cp unbounded, shown as 0, and the isentropic exponent 1).
    bool FrozenAcrossStep(double below, double above, double pressure, FlowPoint& point)
    {
        const MixtureProperties low = m_fixed->State(below, pressure), high = m_fixed->State(above, pressure);
        const double share = (m_chamber.properties.entropy - low.entropy) / (high.entropy - low.entropy);
        MixtureProperties p = low;
        p.entropy = m_chamber.properties.entropy;
        p.enthalpy = low.enthalpy + share * (high.enthalpy - low.enthalpy);
        p.cpFrozen = p.cpEquilibrium = 0.0;
        p.gammaFrozen = p.gammaEquilibrium = 1.0;
        p.frozenSoundSpeed = p.soundSpeed = std::sqrt(p.gasMoles * 1000.0 * kGasConstant * below);
        Composition x = m_chamber.composition;
        x.pressure = pressure;
        x.temperature = below;
        m_frozenStart = below;
        if (note.empty())
            note = "the frozen composition is held at " + Kelvin(below) + ", where the data of" + StepsAt(below) +
                   " step in enthalpy and entropy";
        return Finish(std::move(x), p, point);
    }

    // The condensed products whose fit changes interval at T, as " A, B".
    std::string StepsAt(double t) const
    {
        std::string names;
        for (std::size_t j = m_s.gasCount; j < m_s.SpeciesCount(); ++j) {
            if (m_chamber.composition.moles[j] <= 0.0)
                continue;
            const std::vector<ThermoInterval>& intervals = m_s.species[j]->intervals;
            for (std::size_t k = 0; k + 1 < intervals.size(); ++k) {
                if (std::fabs(intervals[k].high - t) <= 1e-6 * t)
                    names += (names.empty() ? " " : ", ") + m_s.species[j]->name;
            }
            // A record held as its parts (see BuildChemicalSystem) steps
            // where one part meets the next.
            const auto [low, high] = RangeOfItsRecords(j);
            const Species& part = *m_s.species[j];
            if ((part.LowestTemperature() > low && std::fabs(part.LowestTemperature() - t) <= 1e-6 * t) ||
                (part.HighestTemperature() < high && std::fabs(part.HighestTemperature() - t) <= 1e-6 * t))
                names += (names.empty() ? " " : ", ") + part.name;
        }
        return names.empty() ? " a product" : names;
    }

    // Why no frozen state was found: the condensed product of the chamber
    // that lies furthest outside its fitted range at T, where one does.
    std::string OutOfRange(double t) const
    {
        double furthest = 50.0;
        std::string text;
        for (std::size_t j = m_s.gasCount; j < m_s.SpeciesCount(); ++j) {
            const Species& species = *m_s.species[j];
            if (m_chamber.composition.moles[j] <= 0.0)
                continue;
            const auto [low, high] = RangeOfItsRecords(j);
            const double under = low - t, over = t - high;
            if (std::max(under, over) > furthest) {
                furthest = std::max(under, over);
                text = ": frozen " + species.name + ", fitted " + Kelvin(low) + " to " + Kelvin(high) +
                       ", would be taken far outside its range";
            }
        }
        return text;
    }

    // A frozen exit below the range of a condensed product, or of a gas of
    // weight (extrapolated fits, as far as 50 K at a cold exit), is noted.
    void NoteRange(const Composition& x)
    {
        for (std::size_t j = m_s.gasCount; j < m_s.SpeciesCount(); ++j)
            NoteRange(x, j, 0.0);
        for (std::size_t j = 0; j < m_s.gasCount; ++j)
            NoteRange(x, j, 1e-6 * x.gasMoles);
    }

    void NoteRange(const Composition& x, std::size_t j, double least)
    {
        if (x.moles[j] <= least || !note.empty() || x.temperature >= m_s.species[j]->LowestTemperature() - 50.0)
            return;
        const double low = RangeOfItsRecords(j).first;
        if (x.temperature < low - 50.0)
            note = "frozen " + ChemistsSpeciesName(m_s.species[j]->name) +
                   " is taken below its temperature range (from " + Kelvin(low) + ")";
    }

    // The range that the records of species j's name cover together (the
    // frozen mixture takes the one covering the temperature).
    std::pair<double, double> RangeOfItsRecords(std::size_t j) const
    {
        const Species& species = *m_s.species[j];
        double low = species.LowestTemperature(), high = species.HighestTemperature();
        for (std::size_t k = m_s.gasCount; k < m_s.SpeciesCount() && j >= m_s.gasCount; ++k) {
            if (m_s.phaseGroup[k] == m_s.phaseGroup[j] && m_s.species[k]->name == species.name) {
                low = std::min(low, m_s.species[k]->LowestTemperature());
                high = std::max(high, m_s.species[k]->HighestTemperature());
            }
        }
        return {low, high};
    }

    const ChemicalSystem& m_s;
    const EquilibriumResult& m_chamber;
    bool m_frozen;
    const EngineOptions m_options;
    const EngineOptions m_searchOptions;
    bool m_searching = false;   // m_searchOptions in force
    const bool m_precise;       // m_searchOptions for every point
    std::optional<FixedMixture> m_fixed;   // the chamber's composition, frozen
    double m_frozenStart = 0.0;            // K, the last frozen point's temperature
};

void Complete(Performance& performance, double chamberPressure)
{
    const FlowPoint& t = performance.throat;
    FlowPoint& e = performance.exit;
    performance.cstar = chamberPressure * 1e5 / t.massFlux;
    e.areaRatio = t.massFlux / e.massFlux;
    performance.isp = e.velocity;
    performance.ispVacuum = e.velocity + e.properties.pressure * 1e5 / e.massFlux;
    performance.cf = e.velocity / performance.cstar;
    performance.computed = true;
}

Performance Expand(const ChemicalSystem& system, const EquilibriumResult& chamber, double exitPressure,
                   bool frozen, const EngineOptions& options, const Performance* previous, const Performance* before)
{
    if (previous != nullptr && !previous->computed)
        previous = nullptr;
    if (previous == nullptr || before == nullptr || !before->computed)
        before = nullptr;
    Performance performance;
    Expansion expansion(system, chamber, frozen, options);
    performance.chamber.properties = chamber.properties;
    performance.chamber.composition = chamber.composition;
    performance.chamber.areaRatio = 0.0;
    if (!expansion.Throat(performance.throat, previous, before)) {
        performance.failure = expansion.failure;
        return performance;
    }
    performance.throat.areaRatio = 1.0;
    // The previous rocket's exit, where it is of the same pressure, lies
    // nearer than the throat.
    const bool nearExit = previous != nullptr && previous->exit.properties.pressure == exitPressure;
    Composition onward;
    const Composition* exitStart = nearExit ? &previous->exit.composition : nullptr;
    if (nearExit && before != nullptr && before->exit.properties.pressure == exitPressure) {
        onward = Extrapolated(previous->exit.composition, before->exit.composition);
        exitStart = &onward;
    }
    if (nearExit && expansion.At(exitPressure, exitStart, performance.exit, false)) {
        expansion.failure.clear();
    } else if (!expansion.At(exitPressure, &performance.throat.composition, performance.exit)) {
        performance.failure = expansion.failure;
        return performance;
    }
    Complete(performance, chamber.properties.pressure);
    performance.note = expansion.note;
    return performance;
}

NozzleRow RowOf(const FlowPoint& point, const Performance& reference)
{
    NozzleRow row;
    row.point = point;
    row.isp = point.velocity;
    row.ispVacuum = point.velocity + point.properties.pressure * 1e5 / point.massFlux;
    row.cf = point.velocity / reference.cstar;
    return row;
}

std::vector<NozzleRow> DesignTable(const ChemicalSystem& system, const EquilibriumResult& chamber,
                                   const Performance& shifting, const EngineOptions& options)
{
    std::vector<NozzleRow> rows;
    Expansion expansion(system, chamber, false, options);
    for (double ratio : kTableAreaRatios) {
        FlowPoint point;
        if (ratio == 1.0) {
            point = shifting.throat;
        } else if (!expansion.AtAreaRatio(ratio, shifting.throat, point)) {
            continue;
        }
        rows.push_back(RowOf(point, shifting));
    }
    for (double ratio : kTablePressureRatios) {
        FlowPoint point;
        if (!expansion.At(chamber.properties.pressure / ratio, &shifting.throat.composition, point))
            continue;
        point.areaRatio = shifting.throat.massFlux / point.massFlux;
        rows.push_back(RowOf(point, shifting));
    }
    return rows;
}

const char kNoGas[] = "almost no gas forms: the products are nearly all condensed";

// What a failed chamber's last estimate suggests about the propellant.
std::string FailureHint(const MixtureProperties& last, const EngineOptions& options)
{
    if (last.gasMoles < options.leastGasMoles)
        return std::string("; ") + kNoGas;
    if (last.temperature <= options.lowestTemperature + 0.5)
        return "; the temperature fell to the lower end of the data: the propellant releases too little energy";
    return "";
}

// A chamber of nearly only condensed products is refused, and keeps nothing
// that could be shown as a state.
RocketResult& NoGas(RocketResult& result)
{
    result.ok = false;
    result.status = "no-gas";
    result.message = std::string("chamber: ") + kNoGas;
    result.chamber = EquilibriumResult();
    result.chamber.failure = kNoGas;
    return result;
}

}  // namespace

const std::vector<double> kTableAreaRatios = {1.0, 2.0, 4.0, 6.0, 8.0, 10.0, 15.0, 20.0, 30.0, 40.0, 50.0, 75.0, 100.0};
const std::vector<double> kTablePressureRatios = {10.0, 20.0, 34.0, 50.0, 68.046, 100.0, 200.0, 500.0, 1000.0};

RocketResult ComputeRocket(const ChemicalSystem& system, double enthalpy, const RocketInput& input)
{
    RocketResult result;
    Conditions conditions;
    conditions.held = Held::Enthalpy;
    conditions.pressure = input.chamberPressure;
    conditions.enthalpy = enthalpy;
    result.chamber = SolveEquilibrium(system, conditions, input.chamberStart, input.options);
    if (!result.chamber.converged) {
        result.status = "no-convergence";
        result.message = "chamber: " + result.chamber.failure + " (last estimate " +
                         Kelvin(result.chamber.properties.temperature) + ")" +
                         FailureHint(result.chamber.properties, input.options);
        return result;
    }
    if (!(result.chamber.properties.gasMoles >= input.options.leastGasMoles))
        return NoGas(result);
    ExponentFromTheIsentrope(system, result.chamber.properties.entropy, result.chamber, input.options);
    result.ok = true;
    if (!input.exitCalculations)
        return result;
    if (!(input.exitPressure > 0.0) || !(input.exitPressure < input.chamberPressure)) {
        result.ok = false;
        result.status = "bad-exit-pressure";
        result.message = "the exhaust pressure must lie above 0 and below the chamber pressure";
        return result;
    }
    const RocketResult* previous = input.previous;
    const RocketResult* before = input.beforePrevious;
    result.shifting = Expand(system, result.chamber, input.exitPressure, false, input.options,
                             previous != nullptr ? &previous->shifting : nullptr,
                             before != nullptr ? &before->shifting : nullptr);
    if (!result.shifting.computed) {
        result.ok = false;
        result.status = "no-convergence";
        result.message = "shifting expansion: " + result.shifting.failure;
        return result;
    }
    // A frozen expansion that fails leaves the shifting one standing: the
    // run is reported, and counts as failed in part.
    result.frozen = Expand(system, result.chamber, input.exitPressure, true, input.options,
                           previous != nullptr ? &previous->frozen : nullptr, nullptr);
    if (!result.frozen.computed) {
        result.ok = false;
        result.status = "frozen-failed";
        result.message = "frozen expansion: " + result.frozen.failure;
    }
    if (result.shifting.exit.mach < 1.0) {
        char text[120];
        std::snprintf(text, sizeof text, "the exit is subsonic (Mach %.2f): the exhaust pressure lies above the throat's",
                      result.shifting.exit.mach);
        if (result.ok)
            result.status = "subsonic";
        result.shifting.note = text;
    }
    if (input.nozzleTable)
        result.table = DesignTable(system, result.chamber, result.shifting, input.options);
    return result;
}
