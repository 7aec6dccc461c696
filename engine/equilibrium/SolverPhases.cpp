#include "Solver.h"

#include <algorithm>
#include <cmath>

namespace {

// A condensed phase is used a little past its fitted range, so that two
// phases meeting at a transition temperature can both stand there.
bool InRange(const Species& species, double t, double tolerance)
{
    return t >= species.LowestTemperature() - tolerance && t <= species.HighestTemperature() + tolerance;
}

}  // namespace

void Solver::Deactivate(std::size_t j)
{
    m_x.active[j] = 0;
    m_x.moles[j] = 0.0;
}

// Into `list`, whose storage the Newton step keeps from one step to the next.
void Solver::ListActiveCondensed(std::vector<std::size_t>& list) const
{
    list.clear();
    for (std::size_t j = m_s.gasCount; j < m_s.SpeciesCount(); ++j) {
        if (m_x.active[j])
            list.push_back(j);
    }
}

std::vector<std::size_t> Solver::ActiveCondensed() const
{
    std::vector<std::size_t> list;
    ListActiveCondensed(list);
    return list;
}

bool Solver::TwoPhasesOfOne(const std::vector<std::size_t>& cond) const
{
    for (std::size_t a = 0; a < cond.size(); ++a) {
        for (std::size_t b = a + 1; b < cond.size(); ++b) {
            if (m_s.phaseGroup[cond[a]] == m_s.phaseGroup[cond[b]])
                return true;
        }
    }
    return false;
}

// Replaces a condensed phase whose range the temperature has left by the
// phase of the same substance that covers it, and, within rangeTolerance
// of a transition, by the one of lower Gibbs energy there: the fits of
// two phases cross a little off the nominal end of their ranges (Fe's
// alpha and gamma at 1183.91 K, not 1184), and a state of the wrong one
// up to the tolerance inside the other's range is no equilibrium.  A
// swap that would undo an earlier one keeps both phases: they then meet
// at their transition, unless another pair does already.
bool Solver::FixPhaseRanges()
{
    const double t = m_x.temperature;
    for (std::size_t c : ActiveCondensed()) {
        const Species& species = *m_s.species[c];
        const bool inRange = InRange(species, t, m_o.rangeTolerance) || AboveTopPhase(c, t);
        std::size_t other = kNone;
        double least = HUGE_VAL;
        if (inRange) {
            const SpeciesProperties p = PropertiesAt(species, t);
            least = p.h - p.s - kPhaseMargin;
        }
        // Records of one name are one phase (alpha iron either side of its
        // Curie point, 1042 K): the record whose range covers T is taken,
        // whatever the fits' last digits say, for its Cp is the phase's (the
        // other's, taken 0.2 K past its end, was 0.1 % off in the mixture).
        const bool covers = Covers(species, t);
        for (std::size_t k = m_s.gasCount; k < m_s.SpeciesCount() && !covers; ++k) {
            if (k != c && m_s.phaseGroup[k] == m_s.phaseGroup[c] && m_s.species[k]->name == species.name &&
                Covers(*m_s.species[k], t) && !m_x.active[k]) {
                const SpeciesProperties p = PropertiesAt(*m_s.species[k], t);
                least = p.h - p.s;
                other = k;
            }
        }
        for (std::size_t k = m_s.gasCount; k < m_s.SpeciesCount(); ++k) {
            if (k == c || m_s.phaseGroup[k] != m_s.phaseGroup[c] ||
                !(inRange ? InRange(*m_s.species[k], t, m_o.rangeTolerance) : Covers(*m_s.species[k], t)) ||
                (covers && m_s.species[k]->name == species.name))
                continue;
            const SpeciesProperties p = PropertiesAt(*m_s.species[k], t);
            if (p.h - p.s < least) {
                least = p.h - p.s;
                other = k;
            }
        }
        // In a nozzle's expansion (the entropy held) the temperature left
        // the range by cooling through it; in a chamber's or a fixed
        // state's iteration it may be a first guess far off (291 K on the
        // way to 1254 K), and the phase is dropped, to come back if wanted.
        if (!inRange && other == kNone && !TakenOn(c, t) && m_c.held == Held::Entropy)
            other = EdgePhase(c, t);
        if (other == kNone && (inRange || TakenOn(c, t)))
            continue;
        if (other == kNone || m_x.active[other]) {
            if (other != kNone)
                m_x.moles[other] += m_x.moles[c];
            Deactivate(c);
            return true;
        }
        // Two phases of one substance pin the temperature at their
        // transition; a second pair would pin it at another, and the
        // equations would be singular.
        const bool pinned = TwoPhasesOfOne(ActiveCondensed());
        m_x.active[other] = 1;
        m_x.moles[other] = m_x.moles[c];
        if (m_swaps.count({other, c}) != 0 && !pinned) {
            m_x.moles[other] *= 0.5;
            m_x.moles[c] *= 0.5;
        } else {
            Deactivate(c);
        }
        m_swaps.insert({c, other});
        return true;
    }
    return false;
}

// A phase in the set that no phase of its substance covers at T is
// kept outside its fits, as CEA keeps it: the highest up to a fifth
// above the top of its range (the data of a carbide or an oxide often
// end below the temperatures it still stands at; without it there may
// be no equilibrium at all), the lowest at any temperature below its
// range.  It is brought in only within its range: a liquid's fit taken
// past its top would make water liquid above its critical point.  The
// report says so.
bool Solver::TakenOn(std::size_t j, double t) const
{
    const Species& species = *m_s.species[j];
    if (t > species.HighestTemperature() && t > kBeyondTop * species.HighestTemperature())
        return false;
    for (std::size_t k = m_s.gasCount; k < m_s.SpeciesCount(); ++k) {
        if (k == j || m_s.phaseGroup[k] != m_s.phaseGroup[j])
            continue;
        const Species& other = *m_s.species[k];
        if (t > species.HighestTemperature() ? other.HighestTemperature() > species.HighestTemperature()
                                             : other.LowestTemperature() < species.LowestTemperature())
            return false;
    }
    return true;
}

// The phase of j's substance kept at T past the end of the substance's
// data (see TakenOn), kNone if none is.  A phase that the temperature left
// for beyond that end goes over to it, as the substance would: lead
// fluoride's cubic crystal, cooled in a nozzle from 800 K to 273 K, becomes
// the rhombic one below its range rather than leaving fluorine to the gas
// and lead as metal (an exit 27 kJ/kg above the equilibrium).
std::size_t Solver::EdgePhase(std::size_t j, double t) const
{
    for (std::size_t k = m_s.gasCount; k < m_s.SpeciesCount(); ++k) {
        if (k != j && m_s.phaseGroup[k] == m_s.phaseGroup[j] && TakenOn(k, t))
            return k;
    }
    return kNone;
}

// A phase in the set that the temperature has left beyond the end of its
// substance's data goes over to the phase kept there (see EdgePhase) even
// before the iteration converges, when it stalls: its fit taken hundreds
// of kelvin outside its range misleads the iteration (lead fluoride's
// cubic crystal at 233 K threw the fluoride out for the metal).  Phases
// whose substance has another phase at T wait for convergence, as the
// temperature of an iteration under way may come back.  True when one
// went over.
bool Solver::PastTheEndOfTheData()
{
    if (m_c.held != Held::Entropy)
        return false;   // not a flow cooling through the range (see FixPhaseRanges)
    const double t = m_x.temperature;
    for (std::size_t c : ActiveCondensed()) {
        if (InRange(*m_s.species[c], t, m_o.rangeTolerance) || TakenOn(c, t) || AboveTopPhase(c, t))
            continue;
        bool covered = false;
        for (std::size_t k = m_s.gasCount; k < m_s.SpeciesCount() && !covered; ++k)
            covered = m_s.phaseGroup[k] == m_s.phaseGroup[c] && Covers(*m_s.species[k], t);
        const std::size_t edge = covered ? kNone : EdgePhase(c, t);
        if (edge == kNone || m_x.active[edge])
            continue;
        m_x.active[edge] = 1;
        m_x.moles[edge] = m_x.moles[c];
        Deactivate(c);
        return true;
    }
    return false;
}

// Liquids whose fit runs to the end of the data (6000 K) are taken on
// above it: the fit extrapolates better than the substance can be left
// out; such a liquid is also brought in there.
bool Solver::AboveTopPhase(std::size_t j, double t) const
{
    const Species& species = *m_s.species[j];
    if (t <= species.HighestTemperature() || species.HighestTemperature() < m_o.topOfData)
        return false;
    for (std::size_t k = m_s.gasCount; k < m_s.SpeciesCount(); ++k) {
        if (m_s.phaseGroup[k] == m_s.phaseGroup[j] &&
            m_s.species[k]->HighestTemperature() > species.HighestTemperature())
            return false;
    }
    return true;
}

// A condensed species that would lower the Gibbs energy by far more than
// the iteration's remaining error: it is brought in without waiting for
// the gases alone to converge to a state it then overturns (the gases of
// an aluminised propellant settle 600 K too cold without alumina).  Once
// per solution, and never one that has left the set before.
bool Solver::StronglyWanted() const
{
    double value = 0.0;
    const std::size_t best = BestCandidate(&value);
    return best != kNone && value < -m_o.earlyInsertMargin && m_removals[best] == 0;
}

// Brings in the condensed species that lowers the Gibbs energy most.
bool Solver::InsertCondensed()
{
    const std::size_t best = BestCandidate();
    if (best == kNone)
        return false;
    Insert(best);
    return true;
}

void Solver::Insert(std::size_t j)
{
    m_beforeInsert = m_x;
    m_beforeInsert.lnMoles = m_lnN;
    m_beforeInsert.gasMoles = m_lnn;
    m_newcomerOut = false;
    m_x.active[j] = 1;
    m_x.moles[j] = 0.0;
    m_lastInserted = j;
    // A swap back after the set has changed otherwise is no sign of two
    // phases meeting at their transition (Cr2O3's records either side of
    // 335 K, the temperature moved by water coming in).
    m_swaps.clear();
}

// A species made of condensed ones in the set (a spinel of alumina and
// magnesia; aluminium of its carbide and graphite) can stand beside all
// of them only at the one temperature where it forms from them: so it
// does (Al, Al4C3 and C at 2684 K in a chamber), or the first steps
// throw it out again, the equations near singular (the spinel at a cold
// exit).  Then the state before it came is taken back and it takes the
// place of the one its forming uses up first, their atoms moved into
// it, so that the elements stay balanced.  True when it did.
bool Solver::ReplaceInstead()
{
    const std::size_t added = m_lastInserted;
    if (added == kNone || m_beforeInsert.moles.size() != m_x.moles.size())
        return false;
    // One phase for each substance of the set, with the substance's
    // amount: two phases at their transition have one formula.
    std::vector<std::size_t> set;
    std::vector<double> held;
    for (std::size_t c = m_s.gasCount; c < m_s.SpeciesCount(); ++c) {
        if (!m_beforeInsert.active[c])
            continue;
        std::size_t k = 0;
        while (k < set.size() && m_s.phaseGroup[set[k]] != m_s.phaseGroup[c])
            ++k;
        if (k == set.size()) {
            set.push_back(c);
            held.push_back(0.0);
        }
        held[k] += m_beforeInsert.moles[c];
    }
    std::vector<double> made;
    if (!MadeOf(added, set, made))
        return false;
    std::size_t first = kNone;
    for (std::size_t k = 0; k < set.size(); ++k) {
        if (made[k] > 1e-9 && (first == kNone || held[k] / made[k] < held[first] / made[first]))
            first = k;
    }
    if (first == kNone)
        return false;
    m_x = m_beforeInsert;
    m_lnN = m_beforeInsert.lnMoles;
    m_lnn = m_beforeInsert.gasMoles;
    m_x.lnMoles.clear();
    SyncMoles();
    const double amount = held[first] / made[first];
    // Each substance gives its share, its phases in proportion.
    for (std::size_t c = m_s.gasCount; c < m_s.SpeciesCount(); ++c) {
        if (!m_x.active[c])
            continue;
        for (std::size_t k = 0; k < set.size(); ++k) {
            if (m_s.phaseGroup[set[k]] == m_s.phaseGroup[c] && held[k] > 0.0)
                m_x.moles[c] -= made[k] * amount * m_x.moles[c] / held[k];
        }
        if (m_s.phaseGroup[c] == m_s.phaseGroup[set[first]])
            Deactivate(c);
    }
    m_x.active[added] = 1;
    m_x.moles[added] = amount;
    if (m_removals[added] > 0)
        --m_removals[added];
    m_excluded[added] = 0;
    m_lastInserted = kNone;
    m_newcomerOut = false;
    return true;
}

// A state that a condensed species left out for good would still lower
// by far is no equilibrium: it is not taken (the caller tries its other
// starts, or says the state was not found).  A state of fixed
// temperature is a start only, and taken as it is.
std::size_t Solver::StillWanted() const
{
    if (m_c.held == Held::Temperature)
        return kNone;
    double value = 0.0;
    const std::size_t best = BestCandidate(&value, true);
    return best != kNone && value < -kStillWanted ? best : kNone;
}

// Two phases of a substance stand together only at their transition,
// which pins the temperature.  A newcomer that needs the temperature
// free (magnesium beside magnesium hydride's solid and liquid, sodium
// hydroxide beside sodium carbonate's) makes the equations singular there
// or runs away, and was left out, though it lowers the Gibbs energy by
// far: the state taken was no equilibrium (a throat hotter than its
// chamber).  Then it comes again from the state before it, with the
// substance in its phase of more amount alone.  Once for each newcomer.
bool Solver::LeaveTransitionFor()
{
    const std::size_t added = m_lastInserted;
    if (added == kNone || m_leftTransitionFor.count(added) != 0 ||
        m_beforeInsert.moles.size() != m_x.moles.size())
        return false;
    std::size_t kept = kNone, left = kNone;
    for (std::size_t c = m_s.gasCount; c < m_s.SpeciesCount() && left == kNone; ++c) {
        for (std::size_t k = c + 1; k < m_s.SpeciesCount() && left == kNone; ++k) {
            if (!m_beforeInsert.active[c] || !m_beforeInsert.active[k] || m_s.phaseGroup[c] != m_s.phaseGroup[k])
                continue;
            const bool first = m_beforeInsert.moles[c] >= m_beforeInsert.moles[k];
            kept = first ? c : k;
            left = first ? k : c;
        }
    }
    if (left == kNone)
        return false;
    m_leftTransitionFor.insert(added);
    RestoreBeforeInsert();
    m_x.moles[kept] += m_x.moles[left];
    Deactivate(left);
    Insert(added);
    return true;
}

// A condensed phase of next to no amount in a state about to be accepted
// may be one on its way in, its amount moving slowly along a direction
// the convergence test hardly sees (CaCO3 at 1e-9 beside CaS, where the
// converged state holds 2e-3): the state is converged once more to a
// hundredth of the tolerance before it is taken.  True when it is.
bool Solver::Refine()
{
    if (m_tightening < 1.0)
        return false;
    double total = m_x.gasMoles;
    for (std::size_t c : ActiveCondensed())
        total += m_x.moles[c];
    for (std::size_t c : ActiveCondensed()) {
        if (m_x.moles[c] < kSlightCondensed * total) {
            m_tightening = kRefinement;
            return true;
        }
    }
    return false;
}

// Before a state is accepted, the species left out for good (brought in
// and thrown out too often, or making the equations singular when they
// came) are tested again against the element potentials found: one
// that would lower the Gibbs energy is brought back, a few times per
// solution at most, so that a phase the way there dropped (a spinel
// that came beside both its oxides) cannot leave a state that is no
// equilibrium.
bool Solver::ReadmitExcluded()
{
    if (m_readmissions >= m_o.mostReadmissions ||
        std::find(m_excluded.begin() + static_cast<std::ptrdiff_t>(m_s.gasCount), m_excluded.end(), 1) == m_excluded.end())
        return false;
    const std::size_t best = BestCandidate(nullptr, true);
    if (best == kNone || !m_excluded[best])
        return false;
    ++m_readmissions;
    m_excluded[best] = 0;
    m_removals[best] = 0;
    Insert(best);
    return true;
}

// A newcomer whose amounts ran away while removals were deferred is
// brought in once more from the state before it, the phases that go
// below zero leaving at once but itself only at convergence: copper that
// comes beside cuprite and graphite turns the cuprite into copper, yet
// goes below zero at its first step.  With the cuprite held, the
// temperature ran off; with the copper thrown out at once, it never
// stayed; and a state of cuprite beside graphite, which wants copper,
// was taken.
bool Solver::RetrySparingTheNewcomer()
{
    if (!m_deferRemoval || m_lastInserted == kNone)
        return false;
    const std::size_t newcomer = m_lastInserted;
    RestoreBeforeInsert();
    m_deferRemoval = false;
    m_spareNewcomer = true;
    Insert(newcomer);
    return true;
}

void Solver::RestoreBeforeInsert()
{
    if (m_beforeInsert.moles.size() == m_x.moles.size()) {
        m_x = m_beforeInsert;
        m_lnN = m_beforeInsert.lnMoles;
        m_lnn = m_beforeInsert.gasMoles;
        m_x.lnMoles.clear();
        SyncMoles();
    }
}

// The last phase brought in made the equations singular, or its amounts
// run away: the state before it came is taken back, and it stays out.
void Solver::DropNewcomer()
{
    const std::size_t newcomer = m_lastInserted;
    RestoreBeforeInsert();
    Deactivate(newcomer);
    m_excluded[newcomer] = 1;
    m_lastInserted = kNone;
}

// Whether species j's formula is a combination of those of `set`:
// a_j = sum_k made_k a_k, by the normal equations, to 1e-9 of its atoms.
bool Solver::MadeOf(std::size_t j, const std::vector<std::size_t>& set, std::vector<double>& made) const
{
    const std::size_t m = m_s.ElementCount(), n = set.size();
    if (n == 0 || n > m)
        return false;
    LinearSystem ls(n);
    for (std::size_t k = 0; k < n; ++k) {
        for (std::size_t l = 0; l < n; ++l) {
            for (std::size_t i = 0; i < m; ++i)
                ls.A(k, l) += m_s.Atoms(set[k], i) * m_s.Atoms(set[l], i);
        }
        for (std::size_t i = 0; i < m; ++i)
            ls.B(k) += m_s.Atoms(set[k], i) * m_s.Atoms(j, i);
    }
    if (!ls.Solve(made))
        return false;
    double atoms = 0.0, residual = 0.0;
    for (std::size_t i = 0; i < m; ++i) {
        double sum = 0.0;
        for (std::size_t k = 0; k < n; ++k)
            sum += made[k] * m_s.Atoms(set[k], i);
        atoms += std::fabs(m_s.Atoms(j, i));
        residual += std::fabs(sum - m_s.Atoms(j, i));
    }
    return residual <= 1e-9 * atoms;
}

// The condensed species that lowers the Gibbs energy most, of those
// not in the set whose substance is not there either; with
// `excludedToo`, those left out for good compete as well.
std::size_t Solver::BestCandidate(double* bestValueOut, bool excludedToo) const
{
    const double t = m_x.temperature;
    const std::size_t m = m_s.ElementCount();
    std::set<int> present;
    for (std::size_t c : ActiveCondensed())
        present.insert(m_s.phaseGroup[c]);
    std::size_t best = kNone;
    double bestValue = -1e-9;
    for (std::size_t j = m_s.gasCount; j < m_s.SpeciesCount(); ++j) {
        if (m_x.active[j] || (m_excluded[j] && !excludedToo) || present.count(m_s.phaseGroup[j]) != 0)
            continue;
        const Species& species = *m_s.species[j];
        if (!Covers(species, t) && !AboveTopPhase(j, t))
            continue;
        const SpeciesProperties p = PropertiesAt(species, t);
        double value = p.h - p.s;
        for (std::size_t i = 0; i < m; ++i)
            value -= m_s.Atoms(j, i) * m_x.lagrange[i];
        if (value < bestValue) {
            bestValue = value;
            best = j;
        }
    }
    if (bestValueOut != nullptr)
        *bestValueOut = bestValue;
    return best;
}
