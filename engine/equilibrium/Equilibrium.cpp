#include "Equilibrium.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <utility>

#include "LinearProgramme.h"
#include "LinearSystem.h"

namespace {

// ln(n_j/n) below which a gas counts as a trace: its step is limited so that
// it cannot jump out of the traces in one iteration.
constexpr double kTraceLog = -18.420681;
// The floor of ln(n_j/n): far below anything that matters, and above underflow.
constexpr double kFloorLog = -87.0;
// The charge balance, as a part of the charges present, and the steps and
// the largest step of the electron's potential that set it.  With charges
// of one sign alone above the floor it cannot be met: they fall there.
constexpr double kChargeBalance = 1e-9;
constexpr int kChargeSteps = 60;
constexpr double kLargestChargeStep = 5.0;
// Each element is balanced to elementBalance of its own amount, down to
// this part of the largest element's.
constexpr double kElementFloor = 1e-9;
// A gas holding more than this part of one of its elements stays in the
// iteration, however little of the gases it is; a held-out one that comes
// to ten times more is brought back.
constexpr double kElementShare = 1e-6;
constexpr double kElementShareReturn = 1e-5;
// An element under this part of the largest is an additive's trace.
constexpr double kTraceElement = 1e-4;
// The part of its row's largest entry added to the diagonal of an element
// row that has next to none, where the equations are singular without it.
constexpr double kRegularisation = 1e-10;
// n_c/n (of the gas moles) under which a condensed phase is left out of the
// equilibrium derivatives.
constexpr double kNegligibleCondensed = 1e-9;
// n_j/n under which a gas is left out of the mixture's properties.
constexpr double kNegligibleFraction = 1e-14;
// A condensed phase under this part of all moles makes a state converge
// once more, its tolerances times kRefinement, before it is taken.
constexpr double kSlightCondensed = 1e-6;
constexpr double kRefinement = 0.01;
// How much lower in mu/RT another phase of a substance must be for a swap to
// it within the tolerance of a transition (two phases standing together
// there are equal to the iteration's accuracy).
constexpr double kPhaseMargin = 1e-7;
// How far above the top of its range a condensed phase is taken on, as a
// factor, where no phase of its substance covers the temperature (CEA's).
constexpr double kBeyondTop = 1.2;
// How far (G/RT per mole) a condensed species left out may still lower a
// state about to be accepted: phases left out on the border of their
// stability lower it by far less.
constexpr double kStillWanted = 1e-4;
// The condensed species' convergence, as a part of the composition's, when
// two phases of one substance stand together.
constexpr double kSplitConvergence = 1e-3;

// An element symbol of one or two letters as one number, so that the
// species of the data are picked by their elements without comparing
// strings; 0 for anything longer, which no element is.
std::uint16_t SymbolKey(const std::string& symbol)
{
    if (symbol.empty() || symbol.size() > 2)
        return 0;
    const unsigned first = static_cast<unsigned char>(symbol[0]);
    const unsigned second = symbol.size() == 2 ? static_cast<unsigned char>(symbol[1]) : 0u;
    return static_cast<std::uint16_t>(first | second << 8);
}

// Where an element stands in a list of keys; the list's size when not there.
std::size_t IndexOf(const std::vector<std::uint16_t>& keys, std::uint16_t key)
{
    return static_cast<std::size_t>(std::find(keys.begin(), keys.end(), key) - keys.begin());
}

bool UsesOnly(const Species& species, const std::vector<std::uint16_t>& elements)
{
    for (const FormulaTerm& term : species.formula) {
        const std::uint16_t key = SymbolKey(term.element);
        if (key == 0 || IndexOf(elements, key) == elements.size())
            return false;
    }
    return true;
}

// A condensed phase is used a little past its fitted range, so that two
// phases meeting at a transition temperature can both stand there.
bool InRange(const Species& species, double t, double tolerance)
{
    return t >= species.LowestTemperature() - tolerance && t <= species.HighestTemperature() + tolerance;
}

bool SameFormula(const Species& a, const Species& b)
{
    if (a.formula.size() != b.formula.size())
        return false;
    for (const FormulaTerm& term : a.formula) {
        if (std::fabs(CountOf(b.formula, term.element) - term.count) > 1e-9)
            return false;
    }
    return true;
}

// The nonzero atoms of each gas, listed once per system.
GasTerms TermsOf(const ChemicalSystem& s)
{
    GasTerms terms;
    terms.start.reserve(s.gasCount + 1);
    terms.element.reserve(4 * s.gasCount);
    terms.count.reserve(4 * s.gasCount);
    terms.pairStart.reserve(s.gasCount + 1);
    for (std::size_t j = 0; j < s.gasCount; ++j) {
        terms.start.push_back(terms.element.size());
        for (std::size_t i = 0; i < s.ElementCount(); ++i) {
            if (s.Atoms(j, i) != 0.0) {
                terms.element.push_back(i);
                terms.count.push_back(s.Atoms(j, i));
            }
        }
    }
    terms.start.push_back(terms.element.size());
    for (double count : terms.count)
        terms.largestCount = std::max(terms.largestCount, std::fabs(count));
    std::size_t pairs = 0;
    for (std::size_t j = 0; j < s.gasCount; ++j) {
        terms.pairStart.push_back(pairs);
        const std::size_t n = terms.start[j + 1] - terms.start[j];
        pairs += n * (n + 1) / 2;
    }
    terms.pairStart.push_back(pairs);
    terms.pairRow.resize(pairs);
    terms.pairColumn.resize(pairs);
    terms.pairFirst.resize(pairs);
    terms.pairSecond.resize(pairs);
    for (std::size_t j = 0; j < s.gasCount; ++j) {
        std::size_t t = terms.pairStart[j];
        for (std::size_t p = terms.start[j]; p < terms.start[j + 1]; ++p) {
            for (std::size_t q = p; q < terms.start[j + 1]; ++q, ++t) {
                terms.pairRow[t] = terms.element[p];
                terms.pairColumn[t] = terms.element[q];
                terms.pairFirst[t] = terms.count[p];
                terms.pairSecond[t] = terms.count[q];
            }
        }
    }
    return terms;
}

// The system's list, or, for a system put together by hand without one, a
// list made into `own`.
const GasTerms& TermsOf(const ChemicalSystem& s, GasTerms& own)
{
    if (s.gasTerms && s.gasTerms->start.size() == s.gasCount + 1)
        return *s.gasTerms;
    own = TermsOf(s);
    return own;
}

}  // namespace

std::optional<ChemicalSystem> BuildChemicalSystem(const std::vector<Species>& data,
                                                  const std::vector<std::string>& elements,
                                                  const std::vector<double>& elementMoles,
                                                  bool ions, std::string& message)
{
    ChemicalSystem system;
    system.elements = elements;
    system.elementMoles = elementMoles;
    std::vector<std::uint16_t> allowed;
    for (const std::string& element : elements)
        allowed.push_back(SymbolKey(element));
    if (ions)
        allowed.push_back(SymbolKey("E"));
    // The data hold the species of every element; those of others are passed
    // over by their masks, the rest checked by formula (a species put
    // together by hand has no mask).
    ElementMask allowedMask = MaskOfSymbols(elements);
    if (ions)
        allowedMask |= ElementBit("E");
    std::vector<const Species*> gases, condensed;
    bool anyIon = false;
    for (const Species& species : data) {
        if ((species.elementMask & ~allowedMask) != 0 || !UsesOnly(species, allowed))
            continue;
        const bool ion = species.IsIon();
        if (ion && !ions)
            continue;
        anyIon = anyIon || ion;
        (species.condensed ? condensed : gases).push_back(&species);
    }
    if (ions && anyIon) {
        system.elements.push_back("E");
        system.elementMoles.push_back(0.0);
    } else if (ions) {
        allowed.pop_back();
    }
    system.species = gases;
    system.species.insert(system.species.end(), condensed.begin(), condensed.end());
    system.gasCount = gases.size();
    const std::size_t m = system.elements.size();
    std::vector<double> atoms(system.species.size() * m, 0.0);
    system.phaseGroup.assign(system.species.size(), -1);
    for (std::size_t j = 0; j < system.species.size(); ++j) {
        for (const FormulaTerm& term : system.species[j]->formula) {
            // "E" of count 0 in a species that is no ion, where no ion is
            // in the data, has no column.
            const std::size_t i = IndexOf(allowed, SymbolKey(term.element));
            if (i < m)
                atoms[j * m + i] += term.count;
        }
    }
    system.atoms = std::make_shared<const std::vector<double>>(std::move(atoms));
    std::vector<std::string> missing;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        bool found = false;
        for (std::size_t j = 0; j < system.gasCount && !found; ++j)
            found = system.Atoms(j, i) != 0.0;
        if (!found)
            missing.push_back(elements[i]);
    }
    if (!missing.empty()) {
        message = "no gaseous species of the thermochemical data contains";
        for (const std::string& element : missing)
            message += " " + element;
        return std::nullopt;
    }
    system.gasTerms = std::make_shared<const GasTerms>(TermsOf(system));
    int groups = 0;
    for (std::size_t j = system.gasCount; j < system.species.size(); ++j) {
        for (std::size_t k = system.gasCount; k < j && system.phaseGroup[j] < 0; ++k) {
            if (SameFormula(*system.species[j], *system.species[k]))
                system.phaseGroup[j] = system.phaseGroup[k];
        }
        if (system.phaseGroup[j] < 0)
            system.phaseGroup[j] = groups++;
    }
    return system;
}

namespace {

// The part of the equations that the iteration and the derivatives share:
// the coefficients of pi_i, dn_c and dln n in the element rows, of pi_i in
// the condensed rows and in the gas-mole row.  Unknowns and rows are ordered
// elements, condensed species, gas moles.  Only the listed gases are summed;
// `gasElements` holds their sums a_ij n_j, which the caller has made anyway.
void AssembleComposition(const ChemicalSystem& s, const GasTerms& terms, const std::vector<std::size_t>& gases,
                         const double* gasMoles, const double* gasElements, const std::vector<std::size_t>& cond,
                         LinearSystem& ls)
{
    const std::size_t m = s.ElementCount(), nc = cond.size(), iN = m + nc, size = ls.Size();
    // The innermost loop runs about a thousand times an iteration: one flat
    // run over each gas's pairs of elements, on plain pointers.
    double* const a = &ls.A(0, 0);
    const std::size_t* const row = terms.pairRow.data();
    const std::size_t* const column = terms.pairColumn.data();
    const double* const first = terms.pairFirst.data();
    const double* const second = terms.pairSecond.data();
    for (std::size_t j : gases) {
        const double nj = gasMoles[j];
        if (nj == 0.0)
            continue;
        for (std::size_t t = terms.pairStart[j]; t < terms.pairStart[j + 1]; ++t)
            a[row[t] * size + column[t]] += first[t] * nj * second[t];
    }
    // The pairs fill the upper triangle of the element block only.
    for (std::size_t k = 0; k < m; ++k) {
        for (std::size_t l = 0; l < k; ++l)
            a[k * size + l] = a[l * size + k];
        a[k * size + iN] = gasElements[k];
        a[iN * size + k] = gasElements[k];
    }
    for (std::size_t q = 0; q < nc; ++q) {
        for (std::size_t i = 0; i < m; ++i) {
            ls.A(i, m + q) = s.Atoms(cond[q], i);
            ls.A(m + q, i) = s.Atoms(cond[q], i);
        }
    }
}

// Elements that condensed phases alone carry, their gases all far below the
// floor (oxygen and aluminium only in an inert alumina), leave their rows
// alike but for traces some 1e-26 in size: the equations are singular to
// working precision, though consistent, and their potentials apart matter
// to those traces only.  A small term on the diagonals of such rows picks
// the step that leaves those potentials' difference alone.  Where the
// unknowns are the potentials themselves (the Newton step), the same term
// times the last potentials goes to the right-hand side, so that it vanishes
// at convergence: on its own it moved the balance of such an element by
// 1e-10 of its potential (chromium in an oxide alone, 1.7e-6 of its amount:
// never converged).  True when any row took one: only then is solving again
// of use.
bool RegulariseElements(LinearSystem& ls, std::size_t elements, const std::vector<double>* potentials = nullptr,
                        const std::vector<char>* alsoRows = nullptr)
{
    bool any = false;
    for (std::size_t i = 0; i < elements; ++i) {
        double largest = 0.0;
        for (std::size_t c = 0; c < ls.Size(); ++c)
            largest = std::max(largest, std::fabs(ls.A(i, c)));
        if ((alsoRows != nullptr && (*alsoRows)[i]) || std::fabs(ls.A(i, i)) < kRegularisation * largest) {
            ls.A(i, i) += kRegularisation * largest;
            if (potentials != nullptr)
                ls.B(i) += kRegularisation * largest * (*potentials)[i];
            any = true;
        }
    }
    return any;
}

// The elements whose atoms stand in one ratio in every one of `species`:
// their rows of the equations are alike (lithium and chlorine where LiCl,
// Li2Cl2 and liquid LiCl hold them and their other gases are traces).
std::vector<char> AlikeElements(const ChemicalSystem& s, const std::vector<std::size_t>& species)
{
    const std::size_t m = s.ElementCount();
    std::vector<char> alike(m, 0);
    for (std::size_t i = 0; i < m; ++i) {
        for (std::size_t k = i + 1; k < m; ++k) {
            double ratio = 0.0;
            bool same = true, any = false;
            for (std::size_t j : species) {
                const double a = s.Atoms(j, i), b = s.Atoms(j, k);
                if (a == 0.0 && b == 0.0)
                    continue;
                if (a == 0.0 || b == 0.0 || (any && std::fabs(b / a - ratio) > 1e-12 * std::fabs(ratio))) {
                    same = false;
                    break;
                }
                ratio = b / a;
                any = true;
            }
            if (same && any)
                alike[i] = alike[k] = 1;
        }
    }
    return alike;
}

class Solver {
public:
    Solver(const ChemicalSystem& system, const Conditions& conditions, const Composition* start,
           const EngineOptions& options, std::size_t leftOut = kNone)
        : m_s(system), m_c(conditions), m_o(options), m_terms(TermsOf(system, m_ownTerms))
    {
        const std::size_t count = system.SpeciesCount();
        m_excluded.assign(count, 0);
        if (leftOut != kNone)
            m_excluded[leftOut] = 1;
        m_removals.assign(count, 0);
        // Charge is balanced by traces alone: ions and the electron stay in.
        m_kept.assign(system.gasCount, 0);
        const auto charge = std::find(system.elements.begin(), system.elements.end(), "E");
        if (charge != system.elements.end()) {
            m_charge = static_cast<std::size_t>(charge - system.elements.begin());
            for (std::size_t j = 0; j < system.gasCount; ++j)
                m_kept[j] = system.Atoms(j, m_charge) != 0.0 ? 1 : 0;
        }
        if (start != nullptr && start->moles.size() == count) {
            m_x = *start;
        } else {
            m_x.temperature = conditions.temperature > 0.0 ? conditions.temperature : options.startTemperature;
            m_x.moles.assign(count, 0.0);
            m_x.active.assign(count, 0);
            if (!options.linearStart || !StartFromLinearProgramme()) {
                m_x.gasMoles = 0.1;
                for (std::size_t j = 0; j < system.gasCount; ++j)
                    m_x.moles[j] = 0.1 / static_cast<double>(system.gasCount);
                StartTraceElementsSmall();
            }
        }
        if (conditions.held == Held::Temperature)
            m_x.temperature = conditions.temperature;
        m_x.pressure = conditions.pressure;
        m_x.lagrange.assign(system.ElementCount(), 0.0);
        m_lnn = std::log(std::max(m_x.gasMoles, 1e-12));
        if (m_x.lnMoles.size() == system.gasCount) {
            m_lnN = m_x.lnMoles;
        } else {
            m_lnN.assign(system.gasCount, 0.0);
            for (std::size_t j = 0; j < system.gasCount; ++j)
                m_lnN[j] = m_x.moles[j] > 0.0 ? std::log(m_x.moles[j]) : m_lnn + kFloorLog;
        }
        m_gases.reserve(system.gasCount);
        m_leastCarrierLog = LeastCarrierLog();
        m_holdOut = options.traceGasFraction > 0.0;
        m_holdOutLog = m_holdOut ? std::log(options.traceGasFraction) : 0.0;
        m_returnLog = m_holdOut ? std::log(options.traceGasReturn) : 0.0;
        m_gases.clear();
        for (std::size_t j = 0; j < system.gasCount; ++j)
            m_gases.push_back(j);
        HoldOutTraces();
    }

    // A start from cold near the answer at the start temperature and
    // pressure.  The gases' amounts that minimise the Gibbs energy without
    // its mixing term are a linear programme over the element balances, whose
    // solution holds a gas per element; the element potentials that give
    // those gases their amounts (mixing included) give every other gas its
    // own.  From equal amounts of all gases the iteration takes five steps
    // with all of them before the traces fall away, and a dozen more to
    // settle; from here the traces are held out at once.  Ions and the
    // electron, of no amount to balance, start as traces.  False, for the
    // start from equal amounts, where the programme has no solution.
    bool StartFromLinearProgramme()
    {
        const std::size_t elements = m_s.ElementCount(), gases = m_s.gasCount;
        std::vector<std::size_t> rows, columns;
        for (std::size_t i = 0; i < elements; ++i) {
            if (i != m_charge)
                rows.push_back(i);
        }
        const TemperatureTerms t(m_x.temperature);
        const double lnP = std::log(m_c.pressure);
        std::vector<double> g(gases);   // mu_j / RT of each pure gas at the pressure
        for (std::size_t j = 0; j < gases; ++j) {
            const SpeciesProperties p = PropertiesAt(*m_s.species[j], t);
            g[j] = p.h - p.s + lnP;
            if (m_charge == kNone || m_s.Atoms(j, m_charge) == 0.0)
                columns.push_back(j);
        }
        std::vector<double> a(rows.size() * columns.size()), b(rows.size()), c(columns.size());
        for (std::size_t r = 0; r < rows.size(); ++r) {
            b[r] = m_s.elementMoles[rows[r]];
            for (std::size_t k = 0; k < columns.size(); ++k)
                a[r * columns.size() + k] = m_s.Atoms(columns[k], rows[r]);
        }
        for (std::size_t k = 0; k < columns.size(); ++k)
            c[k] = g[columns[k]];
        const LinearProgrammeSolution lp = MinimiseLinear(a, b, c);
        if (!lp.ok)
            return false;
        double n = 0.0;
        for (double amount : lp.x)
            n += amount;
        if (!(n > 0.0))
            return false;
        // pi_i from the gases of the solution: mu_j / RT = sum_i a_ij pi_i
        // with their mole fractions (one at nothing counted a trace; an
        // element of tiny amount has its gas at its own small fraction).
        LinearSystem ls(rows.size());
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const std::size_t k = lp.basis[r], j = columns[k];
            for (std::size_t q = 0; q < rows.size(); ++q)
                ls.A(r, q) = m_s.Atoms(j, rows[q]);
            const double fraction = lp.x[k] > 0.0 ? std::max(std::log(lp.x[k] / n), kFloorLog) : kTraceLog;
            ls.B(r) = g[j] + fraction;
        }
        std::vector<double> pi;
        if (!ls.Solve(pi))
            return false;
        const double lnn = std::log(n);
        m_x.lnMoles.assign(gases, 0.0);
        m_x.gasMoles = 0.0;
        for (std::size_t j = 0; j < gases; ++j) {
            double relative = -g[j];
            for (std::size_t q = 0; q < rows.size(); ++q)
                relative += m_s.Atoms(j, rows[q]) * pi[q];
            m_x.lnMoles[j] = lnn + std::clamp(relative, kFloorLog, 0.0);
            m_x.moles[j] = std::exp(m_x.lnMoles[j]);
            m_x.gasMoles += m_x.moles[j];
        }
        return std::isfinite(m_x.gasMoles) && m_x.gasMoles > 0.0;
    }

    // An element of tiny amount (an additive at a millionth of the weight)
    // starts with its gases sharing that amount, not at the common start
    // far above it, from which the iteration takes tens of steps down.
    void StartTraceElementsSmall()
    {
        const double largest = *std::max_element(m_s.elementMoles.begin(), m_s.elementMoles.end());
        for (std::size_t i = 0; i < m_s.ElementCount(); ++i) {
            const double amount = m_s.elementMoles[i];
            if (!(amount > 0.0) || amount >= kTraceElement * largest)
                continue;
            std::size_t holders = 0;
            for (std::size_t j = 0; j < m_s.gasCount; ++j)
                holders += m_s.Atoms(j, i) > 0.0 ? 1 : 0;
            for (std::size_t j = 0; j < m_s.gasCount; ++j) {
                const double a = m_s.Atoms(j, i);
                if (a > 0.0)
                    m_x.moles[j] = std::min(m_x.moles[j], amount / (a * static_cast<double>(holders)));
            }
        }
    }

    EquilibriumResult Run()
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
            if (step == Step::Stuck && InsertCondensed())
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

private:
    enum class Step { Converged, Removed, Singular, Stuck, Diverged, RunAway };
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // The solver's last act: its state goes into the result.
    EquilibriumResult Finish(EquilibriumResult&& result)
    {
        SyncMoles();
        result.iterations = m_iterations;
        result.properties = PropertiesOf(m_s, m_x, result.converged);
        result.composition = std::move(m_x);
        return std::move(result);
    }

    void SyncMoles()
    {
        m_x.gasMoles = std::exp(m_lnn);
        for (std::size_t j = 0; j < m_s.gasCount; ++j)
            m_x.moles[j] = std::exp(m_lnN[j]);
        m_x.lnMoles = m_lnN;
    }

    void Deactivate(std::size_t j)
    {
        m_x.active[j] = 0;
        m_x.moles[j] = 0.0;
    }

    // Into `list`, whose storage the Newton step keeps from one step to the next.
    void ListActiveCondensed(std::vector<std::size_t>& list) const
    {
        list.clear();
        for (std::size_t j = m_s.gasCount; j < m_s.SpeciesCount(); ++j) {
            if (m_x.active[j])
                list.push_back(j);
        }
    }

    std::vector<std::size_t> ActiveCondensed() const
    {
        std::vector<std::size_t> list;
        ListActiveCondensed(list);
        return list;
    }

    // The values one Newton iteration is built from.
    struct Terms {
        std::vector<SpeciesProperties> p;
        std::vector<double> mu;        // mu_j / RT
        std::vector<double> nj;        // gas moles
        std::vector<double> sigma;     // S_j / R of each gas in the mixture
        std::vector<double> b;         // element amounts of the current moles
        std::vector<double> gasB;      // those of the gases alone
        std::vector<double> gasMu, gasH, gasSigma;  // per element: sums of a_ij n_j mu_j, .. h_j, .. sigma_j
        std::vector<std::size_t> cond; // active condensed species
        double n = 0.0, sumN = 0.0, total = 0.0;
        double sumNH = 0.0, sumNMu = 0.0, sumNHMu = 0.0, sumNHH = 0.0, sumNCp = 0.0;
        double sumNS = 0.0, sumNSMu = 0.0, sumNHS = 0.0, sumNHAll = 0.0, sumNSAll = 0.0;
    };

    // Fills the terms anew; their vectors keep their storage from one
    // iteration to the next.
    void Evaluate(Terms& e) const
    {
        const std::size_t count = m_s.SpeciesCount(), m = m_s.ElementCount();
        const double lnP = std::log(m_x.pressure);
        const TemperatureTerms t(m_x.temperature);
        ClearSums(e);
        // Only the entries of the gases in the system and of the active
        // condensed species are read: the others need no clearing.
        e.p.resize(count);
        e.mu.resize(count);
        e.nj.resize(m_s.gasCount);
        e.sigma.resize(m_s.gasCount);
        e.b.assign(m, 0.0);
        e.gasMu.assign(m, 0.0);
        e.gasH.assign(m, 0.0);
        e.gasSigma.assign(m, 0.0);
        ListActiveCondensed(e.cond);
        e.n = std::exp(m_lnn);
        for (std::size_t j : m_gases) {
            const SpeciesProperties& p = e.p[j] = PropertiesAt(*m_s.species[j], t);
            const double nj = e.nj[j] = std::exp(m_lnN[j]);
            e.mu[j] = p.h - p.s + m_lnN[j] - m_lnn + lnP;
            e.sigma[j] = p.s - (m_lnN[j] - m_lnn) - lnP;
            e.sumN += nj;
            e.sumNH += nj * p.h;
            e.sumNMu += nj * e.mu[j];
            e.sumNHMu += nj * p.h * e.mu[j];
            e.sumNHH += nj * p.h * p.h;
            e.sumNCp += nj * p.cp;
            e.sumNS += nj * e.sigma[j];
            e.sumNSMu += nj * e.sigma[j] * e.mu[j];
            e.sumNHS += nj * p.h * e.sigma[j];
            for (std::size_t term = m_terms.start[j]; term < m_terms.start[j + 1]; ++term) {
                const std::size_t i = m_terms.element[term];
                const double a = m_terms.count[term];
                e.b[i] += a * nj;
                e.gasMu[i] += a * nj * e.mu[j];
                e.gasH[i] += a * nj * p.h;
                e.gasSigma[i] += a * nj * e.sigma[j];
            }
        }
        e.gasB = e.b;
        e.total = e.sumN;
        e.sumNHAll = e.sumNH;
        e.sumNSAll = e.sumNS;
        for (std::size_t c : e.cond) {
            const SpeciesProperties& p = e.p[c] = PropertiesAt(*m_s.species[c], t);
            const double nc = m_x.moles[c];
            e.mu[c] = p.h - p.s;
            e.sumNCp += nc * p.cp;
            e.sumNHAll += nc * p.h;
            e.sumNSAll += nc * p.s;
            e.total += nc;
            AddAtoms(c, nc, e.b);
        }
    }

    static void ClearSums(Terms& e)
    {
        e.n = e.sumN = e.total = 0.0;
        e.sumNH = e.sumNMu = e.sumNHMu = e.sumNHH = e.sumNCp = 0.0;
        e.sumNS = e.sumNSMu = e.sumNHS = e.sumNHAll = e.sumNSAll = 0.0;
    }

    void AddAtoms(std::size_t j, double amount, std::vector<double>& b) const
    {
        for (std::size_t i = 0; i < b.size(); ++i)
            b[i] += m_s.Atoms(j, i) * amount;
    }

    // Unknowns: pi_i, then dn_c of each active condensed species, dln n and,
    // unless the temperature is held, dln T.  Rows in the same order: the
    // elements, the condensed species, the gas moles, the held property.
    void Assemble(const Terms& e, bool withT, LinearSystem& ls) const
    {
        const std::size_t m = m_s.ElementCount(), nc = e.cond.size();
        const std::size_t iN = m + nc, iT = m + nc + 1;
        AssembleComposition(m_s, m_terms, m_gases, e.nj.data(), e.gasB.data(), e.cond, ls);
        for (std::size_t k = 0; k < m; ++k) {
            ls.B(k) = m_s.elementMoles[k] - e.b[k] + e.gasMu[k];
            if (withT)
                ls.A(k, iT) = e.gasH[k];
        }
        for (std::size_t q = 0; q < nc; ++q) {
            if (withT)
                ls.A(m + q, iT) = e.p[e.cond[q]].h;
            ls.B(m + q) = e.mu[e.cond[q]];
        }
        ls.A(iN, iN) = e.sumN - e.n;
        if (withT)
            ls.A(iN, iT) = e.sumNH;
        ls.B(iN) = e.n - e.sumN + e.sumNMu;
        if (m_c.held == Held::Enthalpy)
            AssembleEnthalpyRow(e, ls);
        else if (m_c.held == Held::Entropy)
            AssembleEntropyRow(e, ls);
    }


    void AssembleEnthalpyRow(const Terms& e, LinearSystem& ls) const
    {
        const std::size_t m = m_s.ElementCount(), nc = e.cond.size(), iN = m + nc, iT = m + nc + 1;
        for (std::size_t i = 0; i < m; ++i)
            ls.A(iT, i) = e.gasH[i];
        for (std::size_t q = 0; q < nc; ++q)
            ls.A(iT, m + q) = e.p[e.cond[q]].h;
        ls.A(iT, iN) = e.sumNH;
        ls.A(iT, iT) = e.sumNCp + e.sumNHH;
        ls.B(iT) = m_c.enthalpy / (kGasConstant * m_x.temperature) - e.sumNHAll + e.sumNHMu;
    }

    void AssembleEntropyRow(const Terms& e, LinearSystem& ls) const
    {
        const std::size_t m = m_s.ElementCount(), nc = e.cond.size(), iN = m + nc, iT = m + nc + 1;
        for (std::size_t i = 0; i < m; ++i)
            ls.A(iT, i) = e.gasSigma[i];
        for (std::size_t q = 0; q < nc; ++q)
            ls.A(iT, m + q) = e.p[e.cond[q]].s;
        ls.A(iT, iN) = e.sumNS;
        ls.A(iT, iT) = e.sumNCp + e.sumNHS;
        ls.B(iT) = m_c.entropy / kGasConstant - e.sumNSAll + e.n - e.sumN + e.sumNSMu;
    }

    // The changes of ln n_j of the gases from the solution.
    void GasSteps(const Terms& e, const std::vector<double>& x, double dlnn, double dlnT,
                  std::vector<double>& dlnN) const
    {
        dlnN.resize(m_s.gasCount);
        for (std::size_t j : m_gases) {
            double sum = 0.0;
            for (std::size_t t = m_terms.start[j]; t < m_terms.start[j + 1]; ++t)
                sum += m_terms.count[t] * x[m_terms.element[t]];
            dlnN[j] = -e.mu[j] + sum + dlnn + e.p[j].h * dlnT;
        }
    }

    bool Converged(const Terms& e, const std::vector<double>& x, const std::vector<double>& dlnN,
                   double dlnn, double dlnT) const
    {
        const double tolerance = m_o.convergence * m_tightening;
        if (e.n * std::fabs(dlnn) / e.total > tolerance || std::fabs(dlnT) > m_o.temperatureConvergence * m_tightening)
            return false;
        for (std::size_t j : m_gases) {
            if (e.nj[j] * std::fabs(dlnN[j]) / e.total > tolerance)
                return false;
        }
        const std::size_t m = m_s.ElementCount();
        // Two phases of one substance standing together share it by the
        // held energy or entropy alone: their split is converged further.
        const double condensed = TwoPhasesOfOne(e.cond) ? tolerance * kSplitConvergence : tolerance;
        for (std::size_t q = 0; q < e.cond.size(); ++q) {
            if (std::fabs(x[m + q]) / e.total > condensed)
                return false;
        }
        const double largest = *std::max_element(m_s.elementMoles.begin(), m_s.elementMoles.end());
        for (std::size_t k = 0; k < m; ++k) {
            const double scale = k == m_charge ? largest : std::max(m_s.elementMoles[k], kElementFloor * largest);
            if (std::fabs(m_s.elementMoles[k] - e.b[k]) > m_o.elementBalance * scale)
                return false;
        }
        return true;
    }

    // The charge, of amount zero, is held by traces alone.  Its balance,
    // measured against the largest element, passes at any amounts of them,
    // and a Newton step sets it only to first order: a charge without its
    // counterpart falls by a factor e a step.  So at convergence the
    // electron's potential pi_E alone is corrected, by Newton steps on
    // sum_j a_Ej n_j exp(a_Ej d) = 0, which rises with d: each ion's amount
    // goes as exp(a_Ej pi_E).  Ions are a few parts in 1e8 at the most; no
    // other balance moves by more than that.
    void BalanceCharge()
    {
        if (m_charge == kNone)
            return;
        const double floor = m_lnn + kFloorLog;
        for (int step = 0; step < kChargeSteps; ++step) {
            double net = 0.0, slope = 0.0, charges = 0.0;
            for (std::size_t j : m_gases) {
                const double charge = m_s.Atoms(j, m_charge);
                if (charge == 0.0)
                    continue;
                const double n = std::exp(m_lnN[j]);
                net += charge * n;
                slope += charge * charge * n;
                charges += std::fabs(charge) * n;
            }
            if (!(slope > 0.0) || std::fabs(net) <= kChargeBalance * charges)
                return;
            const double d = std::clamp(-net / slope, -kLargestChargeStep, kLargestChargeStep);
            for (std::size_t j : m_gases) {
                const double charge = m_s.Atoms(j, m_charge);
                if (charge != 0.0)
                    m_lnN[j] = std::max(m_lnN[j] + charge * d, floor);
            }
            m_x.lagrange[m_charge] += d;
        }
    }

    bool TwoPhasesOfOne(const std::vector<std::size_t>& cond) const
    {
        for (std::size_t a = 0; a < cond.size(); ++a) {
            for (std::size_t b = a + 1; b < cond.size(); ++b) {
                if (m_s.phaseGroup[cond[a]] == m_s.phaseGroup[cond[b]])
                    return true;
            }
        }
        return false;
    }

    // The damping of the step: no gas of weight may grow more than e^2 and the
    // temperature and total moles not more than e^0.4 in one step, and a trace
    // species may not rise out of the traces (ln(n_j/n) past -9.2).
    double StepSize(const std::vector<double>& dlnN, double dlnn, double dlnT) const
    {
        double largest = std::max(5.0 * std::fabs(dlnT), 5.0 * std::fabs(dlnn));
        double trace = 1.0;
        for (std::size_t j : m_gases) {
            const double relative = m_lnN[j] - m_lnn;
            if (relative > kTraceLog) {
                if (dlnN[j] > 0.0)
                    largest = std::max(largest, dlnN[j]);
            } else if (dlnN[j] >= 0.0 && dlnN[j] - dlnn != 0.0) {
                trace = std::min(trace, std::fabs((-relative - 9.2103404) / (dlnN[j] - dlnn)));
            }
        }
        return std::min({1.0, largest > 2.0 ? 2.0 / largest : 1.0, trace});
    }

    // Applies a step.  A condensed amount may go below zero on the way
    // (see m_deferRemoval).
    void Apply(const Terms& e, const std::vector<double>& x, const std::vector<double>& dlnN, double dlnn,
               double dlnT, double lambda)
    {
        m_lnn += lambda * dlnn;
        for (std::size_t j : m_gases)
            m_lnN[j] = std::max(m_lnN[j] + lambda * dlnN[j], m_lnn + kFloorLog);
        if (m_c.held != Held::Temperature) {
            m_x.temperature = std::clamp(m_x.temperature * std::exp(lambda * dlnT), m_o.lowestTemperature,
                                         m_o.highestTemperature);
        }
        const std::size_t m = m_s.ElementCount();
        for (std::size_t q = 0; q < e.cond.size(); ++q)
            m_x.moles[e.cond[q]] += lambda * x[m + q];
    }

    // Condensed amounts beyond all the propellant's atoms: the phase brought
    // in last made the equations near singular with those in the set.
    bool CondensedRunAway() const
    {
        double atoms = 0.0;
        for (double amount : m_s.elementMoles)
            atoms += std::fabs(amount);
        for (std::size_t c : ActiveCondensed()) {
            if (std::fabs(m_x.moles[c]) > atoms)
                return true;
        }
        return false;
    }

    // The phase of the most negative amount leaves the set, one at a time as
    // CEA removes them: at once, or at convergence where removals are
    // deferred; true when one did.
    bool RemoveNegative(std::size_t spared = kNone)
    {
        std::size_t worst = kNone;
        for (std::size_t c = m_s.gasCount; c < m_s.SpeciesCount(); ++c) {
            if (c != spared && m_x.active[c] && m_x.moles[c] <= 0.0 &&
                (worst == kNone || m_x.moles[c] < m_x.moles[worst]))
                worst = c;
        }
        if (worst == kNone)
            return false;
        Deactivate(worst);
        // A phase that keeps being brought in and thrown out lies on the
        // border of stability; it stays out.
        if (++m_removals[worst] >= m_o.mostRemovals)
            m_excluded[worst] = 1;
        m_newcomerOut = m_newcomerOut || worst == m_lastInserted;
        return true;
    }

    // Gases far below anything that matters (mole fraction under
    // traceGasFraction, and no notable part of any of their elements) are
    // held out of the Newton system: they add nothing to its sums but their
    // cost.  A gas brought back stays in.
    void HoldOutTraces()
    {
        if (!m_holdOut)
            return;
        const double floor = m_lnn + m_holdOutLog;
        const std::size_t before = m_gases.size();
        const auto trace = [&](std::size_t j) {
            return !m_kept[j] && m_lnN[j] < floor && !Carries(j, kElementShare);
        };
        m_gases.erase(std::remove_if(m_gases.begin(), m_gases.end(), trace), m_gases.end());
        if (m_gases.size() != before)
            KeepACarrierOfEachElement();
    }

    // ln n_j under which no gas holds kElementShare of any element: most
    // gases held out are far under it, and are told so without exp.
    double LeastCarrierLog() const
    {
        double least = HUGE_VAL;
        for (double amount : m_s.elementMoles) {
            if (amount > 0.0)
                least = std::min(least, amount);
        }
        return std::log(kElementShare * least / m_terms.largestCount);
    }

    // Whether gas j holds more than `share` of one of its elements' amount:
    // a gas of an element of tiny amount (an additive at a millionth of the
    // weight) is a trace of the gases and yet that element's balance.
    bool Carries(std::size_t j, double share) const
    {
        if (m_lnN[j] < m_leastCarrierLog)
            return false;
        const double amount = std::exp(m_lnN[j]);
        for (std::size_t t = m_terms.start[j]; t < m_terms.start[j + 1]; ++t) {
            if (m_terms.count[t] * amount > share * m_s.elementMoles[m_terms.element[t]])
                return true;
        }
        return false;
    }

    // An element all of whose gases are traces (an ingredient at 1e-15 of
    // the weight brings one) keeps its largest gas in the iteration: with
    // none its row of the equations would be empty, and they singular.
    void KeepACarrierOfEachElement()
    {
        std::vector<char> carried(m_s.ElementCount(), 0);
        for (std::size_t j : m_gases) {
            for (std::size_t t = m_terms.start[j]; t < m_terms.start[j + 1]; ++t)
                carried[m_terms.element[t]] = 1;
        }
        for (std::size_t i = 0; i < carried.size(); ++i) {
            if (carried[i])
                continue;
            std::size_t largest = kNone;
            for (std::size_t j = 0; j < m_s.gasCount; ++j) {
                if (m_s.Atoms(j, i) != 0.0 && (largest == kNone || m_lnN[j] > m_lnN[largest]))
                    largest = j;
            }
            if (largest == kNone)
                continue;
            m_kept[largest] = 1;
            m_gases.insert(std::lower_bound(m_gases.begin(), m_gases.end(), largest), largest);
        }
    }

    // At convergence each held-out gas takes the amount its chemical
    // potential gives with the element potentials just found,
    // mu_j / RT = sum_i a_ij pi_i; one that comes to more than
    // traceGasReturn of the gas moles is brought back into the system and
    // the iteration goes on.  True when any came back.
    bool ReturnTraces(const std::vector<double>& x)
    {
        if (!m_holdOut || m_gases.size() == m_s.gasCount)
            return false;
        const double lnP = std::log(m_x.pressure);
        const TemperatureTerms t(m_x.temperature);
        bool returned = false;
        std::size_t next = 0;  // m_gases is in order: the gases held out lie between its entries
        for (std::size_t j = 0; j < m_s.gasCount; ++j) {
            if (next < m_gases.size() && m_gases[next] == j) {
                ++next;
                continue;
            }
            const SpeciesProperties p = PropertiesAt(*m_s.species[j], t);
            double sum = 0.0;
            for (std::size_t k = m_terms.start[j]; k < m_terms.start[j + 1]; ++k)
                sum += m_terms.count[k] * x[m_terms.element[k]];
            const double relative = sum - (p.h - p.s) - lnP;
            // Capped at the gas moles: a gas that would be more is a sign of
            // a state far off, which the iteration corrects from there.
            m_lnN[j] = m_lnn + std::clamp(relative, kFloorLog, 0.0);
            if (relative > m_returnLog || Carries(j, kElementShareReturn)) {
                m_kept[j] = 1;
                returned = true;
            }
        }
        if (returned) {
            m_gases.clear();
            for (std::size_t j = 0; j < m_s.gasCount; ++j) {
                if (m_kept[j] || m_lnN[j] >= m_lnn + m_holdOutLog || Carries(j, kElementShare))
                    m_gases.push_back(j);
            }
        }
        return returned;
    }

    // The step again where the equations are singular: with the rows of
    // elements that condensed phases alone carry regularised, and then the
    // rows of elements that always come together too, each term vanishing at
    // convergence.  Lithium and chlorine as LiCl, Li2Cl2 and liquid LiCl at
    // 900 K, their other gases all traces, leave two rows alike: the
    // difference of their potentials matters to the traces alone.
    bool SolveRegularised(const Terms& e, bool withT, LinearSystem& ls, std::vector<double>& x)
    {
        const std::size_t m = m_s.ElementCount(), size = m + e.cond.size() + 1 + (withT ? 1 : 0);
        ls.Reset(size);
        Assemble(e, withT, ls);
        if (RegulariseElements(ls, m, &m_x.lagrange) && ls.Solve(x))
            return true;
        // A newcomer that makes the equations singular is dealt with as such
        // (see ReplaceInstead, DropNewcomer).
        if (m_lastInserted != kNone)
            return false;
        const std::vector<char> alike = AlikeElements(e);
        if (std::find(alike.begin(), alike.end(), 1) == alike.end())
            return false;
        ls.Reset(size);
        Assemble(e, withT, ls);
        return RegulariseElements(ls, m, &m_x.lagrange, &alike) && ls.Solve(x);
    }

    // AlikeElements over the gases over traceGasFraction of the gas and the
    // condensed phases of the set.
    std::vector<char> AlikeElements(const Terms& e) const
    {
        std::vector<std::size_t> noted(e.cond);
        for (std::size_t j : m_gases) {
            if (e.nj[j] > m_o.traceGasFraction * e.n)
                noted.push_back(j);
        }
        return ::AlikeElements(m_s, noted);
    }

    Step Newton()
    {
        const std::size_t m = m_s.ElementCount();
        const bool withT = m_c.held != Held::Temperature;
        Terms e;
        std::vector<double> x, dlnN;
        LinearSystem ls(0);
        for (int iteration = 0; iteration < m_o.maxIterations; ++iteration) {
            ++m_iterations;
            Evaluate(e);
            const std::size_t nc = e.cond.size();
            ls.Reset(m + nc + 1 + (withT ? 1 : 0));
            Assemble(e, withT, ls);
            if (!ls.Solve(x) && !SolveRegularised(e, withT, ls, x))
                return Step::Singular;
            const double dlnn = x[m + nc];
            const double dlnT = withT ? x[m + nc + 1] : 0.0;
            GasSteps(e, x, dlnn, dlnT, dlnN);
            // The first step after a phase came may barely move it, its amount
            // set by traces held out of the step (BaCO3 beside BaCl2, the
            // chlorine gases all traces): convergence is looked for from the
            // second.
            const bool converged = (iteration > 0 || m_lastInserted == kNone) && Converged(e, x, dlnN, dlnn, dlnT);
            std::copy(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(m), m_x.lagrange.begin());
            Apply(e, x, dlnN, dlnn, dlnT, StepSize(dlnN, dlnn, dlnT));
            if (!std::isfinite(m_lnn) || !std::isfinite(m_x.temperature))
                return Step::Diverged;
            const bool deferring = m_deferRemoval && m_lastInserted != kNone;
            const bool sparing = m_spareNewcomer && m_lastInserted != kNone && !converged;
            if ((converged || !deferring) && RemoveNegative(sparing ? m_lastInserted : kNone))
                return Step::Removed;
            if ((deferring || sparing) && CondensedRunAway())
                return Step::RunAway;
            if (converged && !ReturnTraces(x)) {
                BalanceCharge();
                return Step::Converged;
            }
            if (!converged)
                HoldOutTraces();
            if (iteration + 1 == m_o.stuckIterations && HasInsertCandidate())
                return Step::Stuck;
            if (iteration + 1 >= m_o.earlyInsertIterations && !m_insertedEarly && StronglyWanted()) {
                m_insertedEarly = true;
                return Step::Stuck;
            }
        }
        return Step::Diverged;
    }

    // Replaces a condensed phase whose range the temperature has left by the
    // phase of the same substance that covers it, and, within rangeTolerance
    // of a transition, by the one of lower Gibbs energy there: the fits of
    // two phases cross a little off the nominal end of their ranges (Fe's
    // alpha and gamma at 1183.91 K, not 1184), and a state of the wrong one
    // up to the tolerance inside the other's range is no equilibrium.  A
    // swap that would undo an earlier one keeps both phases: they then meet
    // at their transition, unless another pair does already.
    bool FixPhaseRanges()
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
            for (std::size_t k = m_s.gasCount; k < m_s.SpeciesCount(); ++k) {
                if (k == c || m_s.phaseGroup[k] != m_s.phaseGroup[c] ||
                    !(inRange ? InRange(*m_s.species[k], t, m_o.rangeTolerance) : Covers(*m_s.species[k], t)))
                    continue;
                const SpeciesProperties p = PropertiesAt(*m_s.species[k], t);
                if (p.h - p.s < least) {
                    least = p.h - p.s;
                    other = k;
                }
            }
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
    bool TakenOn(std::size_t j, double t) const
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

    // Liquids whose fit runs to the end of the data (6000 K) are taken on
    // above it: the fit extrapolates better than the substance can be left
    // out; such a liquid is also brought in there.
    bool AboveTopPhase(std::size_t j, double t) const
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

    bool HasInsertCandidate() const { return BestCandidate() != kNone; }

    // A condensed species that would lower the Gibbs energy by far more than
    // the iteration's remaining error: it is brought in without waiting for
    // the gases alone to converge to a state it then overturns (the gases of
    // an aluminised propellant settle 600 K too cold without alumina).  Once
    // per solution, and never one that has left the set before.
    bool StronglyWanted() const
    {
        double value = 0.0;
        const std::size_t best = BestCandidate(&value);
        return best != kNone && value < -m_o.earlyInsertMargin && m_removals[best] == 0;
    }

    // Brings in the condensed species that lowers the Gibbs energy most.
    bool InsertCondensed()
    {
        const std::size_t best = BestCandidate();
        if (best == kNone)
            return false;
        Insert(best);
        return true;
    }

    void Insert(std::size_t j)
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
    bool ReplaceInstead()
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
    std::size_t StillWanted() const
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
    bool LeaveTransitionFor()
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
    bool Refine()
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
    bool ReadmitExcluded()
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
    bool RetrySparingTheNewcomer()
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

    void RestoreBeforeInsert()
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
    void DropNewcomer()
    {
        const std::size_t newcomer = m_lastInserted;
        RestoreBeforeInsert();
        Deactivate(newcomer);
        m_excluded[newcomer] = 1;
        m_lastInserted = kNone;
    }

    // Whether species j's formula is a combination of those of `set`:
    // a_j = sum_k made_k a_k, by the normal equations, to 1e-9 of its atoms.
    bool MadeOf(std::size_t j, const std::vector<std::size_t>& set, std::vector<double>& made) const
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
    std::size_t BestCandidate(double* bestValueOut = nullptr, bool excludedToo = false) const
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

    const ChemicalSystem& m_s;
    Conditions m_c;
    const EngineOptions& m_o;
    Composition m_x;
    double m_lnn = 0.0;
    std::vector<double> m_lnN;
    std::vector<char> m_excluded;
    std::vector<int> m_removals;
    std::set<std::pair<std::size_t, std::size_t>> m_swaps;
    std::size_t m_lastInserted = kNone;
    int m_readmissions = 0;            // species left out for good and brought back
    double m_tightening = 1.0;         // the convergence tolerances' factor (see Refine)
    Composition m_beforeInsert;        // the state before the last insertion (gasMoles: ln n; lnMoles: ln n_j)
    bool m_newcomerOut = false;        // the last species brought in was thrown out since
    // The sets of condensed phases the iteration has converged with; and
    // whether, one having come round again, amounts may go below zero until
    // convergence after the next insertion (a phase thrown out at the first
    // steps is often one the converged state holds: magnesia beside a
    // spinel and sodium aluminate).
    std::set<std::vector<std::size_t>> m_setsMet;
    bool m_deferRemoval = false;
    bool m_spareNewcomer = false;
    std::set<std::size_t> m_leftTransitionFor;  // newcomers for which a transition was left (see LeaveTransitionFor)      // the newcomer may go below zero until convergence (see RetrySparingTheNewcomer)
    std::size_t m_charge = kNone;      // the element "E" where ions are included
    bool m_insertedEarly = false;
    int m_iterations = 0;
    std::vector<std::size_t> m_gases;  // the gases in the Newton system, in order
    std::vector<char> m_kept;          // gases brought back, never held out again
    bool m_holdOut = false;
    double m_holdOutLog = 0.0, m_returnLog = 0.0;
    double m_leastCarrierLog = 0.0;
    GasTerms m_ownTerms;
    const GasTerms& m_terms;
};

// Solves the derivative equations of an equilibrium: d(pi)/dx, d(n_c)/dx and
// d(ln n)/dx, x being ln T (into dT) and ln P (into dP).  The two share their
// matrix, which is assembled and reduced once for both right-hand sides.
bool SolveDerivatives(const ChemicalSystem& s, const GasTerms& terms, const std::vector<std::size_t>& gases,
                      const Composition& x, const std::vector<std::size_t>& cond,
                      const std::vector<SpeciesProperties>& p, std::vector<double>& dT, std::vector<double>& dP,
                      bool regularise = false)
{
    const std::size_t m = s.ElementCount(), nc = cond.size(), iN = m + nc;
    LinearSystem ls(m + nc + 1);
    dP.assign(m + nc + 1, 0.0);
    double totalT = 0.0, totalP = 0.0;
    for (std::size_t j : gases) {
        const double rhsT = -x.moles[j] * p[j].h, rhsP = x.moles[j];
        for (std::size_t t = terms.start[j]; t < terms.start[j + 1]; ++t) {
            ls.B(terms.element[t]) += terms.count[t] * rhsT;
            dP[terms.element[t]] += terms.count[t] * rhsP;
        }
        totalT += rhsT;
        totalP += rhsP;
    }
    // The right side in ln P is the gases' element sums, as in the matrix.
    AssembleComposition(s, terms, gases, x.moles.data(), dP.data(), cond, ls);
    for (std::size_t q = 0; q < nc; ++q)
        ls.B(m + q) = -p[cond[q]].h;
    ls.B(iN) = totalT;
    dP[iN] = totalP;
    // An element no species of the sums holds (the charge, when every ion
    // is a trace below the sums' floor) has an empty row and column: its
    // potential is held, rather than leaving the equations singular.
    for (std::size_t i = 0; i < m; ++i) {
        bool held = ls.A(i, i) != 0.0;
        for (std::size_t q = 0; q < nc && !held; ++q)
            held = ls.A(i, m + q) != 0.0;
        if (!held)
            ls.A(i, i) = 1.0;
    }
    if (regularise) {
        // Rows alike too: the derivatives of their potentials' difference
        // matter to the traces alone (see AlikeElements).
        std::vector<std::size_t> noted(cond);
        for (std::size_t j : gases) {
            if (x.moles[j] > 1e-10 * x.gasMoles)
                noted.push_back(j);
        }
        const std::vector<char> alike = AlikeElements(s, noted);
        if (!RegulariseElements(ls, m, nullptr, &alike))
            return false;
    }
    if (ls.Solve(dT, dP))
        return true;
    return !regularise && SolveDerivatives(s, terms, gases, x, cond, p, dT, dP, true);
}

// The condensed species of the derivatives: one phase of each substance, as
// two phases at their transition make the equations singular.  Tells whether
// two phases of one substance stand together.
std::vector<std::size_t> OnePhaseEach(const ChemicalSystem& s, const Composition& x, double least, bool& coexisting)
{
    std::vector<std::size_t> cond;
    for (std::size_t j = s.gasCount; j < s.SpeciesCount(); ++j) {
        if (!x.active[j] || x.moles[j] <= least)
            continue;
        bool replaced = false;
        for (std::size_t& c : cond) {
            if (s.phaseGroup[c] == s.phaseGroup[j]) {
                if (x.moles[j] > x.moles[c])
                    c = j;
                replaced = true;
                coexisting = true;
            }
        }
        if (!replaced)
            cond.push_back(j);
    }
    return cond;
}

// The properties of a mixture of fixed composition from its sums per gram:
// gas moles n, Cp/R, H/RT and S/R (mixed, at the pressure); the equilibrium
// ones are the frozen ones.
MixtureProperties FrozenProperties(double t, double pressure, double n, double cpR, double hRT, double sR)
{
    MixtureProperties r;
    r.temperature = t;
    r.pressure = pressure;
    r.gasMoles = n;
    r.molecularWeight = 1.0 / n;
    r.enthalpy = hRT * kGasConstant * t;
    r.entropy = sR * kGasConstant;
    r.density = pressure * 1e5 / (n * 1000.0 * kGasConstant * t);
    r.cpFrozen = cpR * kGasConstant;
    r.gammaFrozen = cpR / (cpR - n);
    r.frozenSoundSpeed = std::sqrt(r.gammaFrozen * n * 1000.0 * kGasConstant * t);
    r.cpEquilibrium = r.cpFrozen;
    r.gammaEquilibrium = r.gammaFrozen;
    r.soundSpeed = r.frozenSoundSpeed;
    return r;
}

// Two phases of one substance pin the temperature: the heat of the phase
// change makes Cp unbounded (shown as 0, as CEA does), the volume does not
// change with temperature along the isentrope, and the isentropic exponent
// is the isothermal one, -1 / (dln V/dln P)_T, with the composition shifting.
MixtureProperties& AtCoexistence(MixtureProperties& r, double gasMoles, double dlnnDlnP)
{
    r.cpEquilibrium = 0.0;
    r.dLnVdLnT = 0.0;
    r.dLnVdLnP = -1.0 + dlnnDlnP;
    r.gammaEquilibrium = -1.0 / r.dLnVdLnP;
    r.soundSpeed = std::sqrt(r.gammaEquilibrium * gasMoles * 1000.0 * kGasConstant * r.temperature);
    return r;
}

}  // namespace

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
// larger entropy at the same enthalpy, the smaller enthalpy at the same
// entropy, the smaller Gibbs energy at the same temperature.
bool Better(const EquilibriumResult& a, const EquilibriumResult& b, Held held)
{
    const MixtureProperties& p = a.properties;
    const MixtureProperties& q = b.properties;
    switch (held) {
    case Held::Enthalpy:
        return p.entropy > q.entropy * (1.0 + 1e-9);
    case Held::Entropy:
        return p.enthalpy < q.enthalpy - 1e-9 * std::fabs(q.enthalpy);
    case Held::Temperature:
        break;
    }
    const double g = p.enthalpy - p.temperature * p.entropy, h = q.enthalpy - q.temperature * q.entropy;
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
        Better(other, result, conditions.held))
        return other;
    return std::move(result);
}

}  // namespace

EquilibriumResult SolveEquilibrium(const ChemicalSystem& system, const Conditions& conditions,
                                   const Composition* start, const EngineOptions& options)
{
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

MixtureProperties PropertiesOf(const ChemicalSystem& s, const Composition& x, bool equilibrium)
{
    const double t = x.temperature;
    std::vector<SpeciesProperties> p(s.SpeciesCount());
    double n = 0.0, h = 0.0, entropy = 0.0, cp = 0.0, nh = 0.0, nhh = 0.0;
    for (std::size_t j = 0; j < s.gasCount; ++j)
        n += x.moles[j];
    const double lnP = std::log(x.pressure);
    const TemperatureTerms terms(t);
    // ln(n_j / n) from the iteration's own logarithms where it left them.
    const bool logs = x.lnMoles.size() == s.gasCount;
    const double lnn = std::log(n);
    // Gases under kNegligibleFraction of the gas moles change no sum here
    // beyond its 13th digit; they are left out, the iteration's traces.
    const double least = std::max(n * kNegligibleFraction, 0.0);
    std::vector<std::size_t> gases;
    gases.reserve(s.gasCount);
    for (std::size_t j = 0; j < s.SpeciesCount(); ++j) {
        const double amount = x.moles[j];
        if (amount <= 0.0 || (!s.IsCondensed(j) && amount <= least))
            continue;
        if (!s.IsCondensed(j))
            gases.push_back(j);
        p[j] = PropertiesAt(*s.species[j], terms);
        h += amount * p[j].h;
        cp += amount * p[j].cp;
        if (s.IsCondensed(j)) {
            entropy += amount * p[j].s;
        } else {
            entropy += amount * (p[j].s - (logs ? x.lnMoles[j] - lnn : std::log(amount / n)) - lnP);
            nh += amount * p[j].h;
            nhh += amount * p[j].h * p[j].h;
        }
    }
    MixtureProperties r = FrozenProperties(t, x.pressure, n, cp, h, entropy);
    if (!equilibrium)
        return r;
    bool coexisting = false;
    // A phase of next to no amount stands at the border of its stability
    // (K2CO3(L) at 3e-10 of the moles, brought in by ions of 1e-12): in the
    // derivatives it would let itself grow or vanish with any change, and
    // take Cp from 1.6 to 6 kJ/(kg K); it is left out of them, as the gases
    // under the floor are.
    const std::vector<std::size_t> cond = OnePhaseEach(s, x, kNegligibleCondensed * n, coexisting);
    std::vector<double> dT, dP;
    GasTerms own;
    const GasTerms& gasTerms = TermsOf(s, own);
    if (!SolveDerivatives(s, gasTerms, gases, x, cond, p, dT, dP)) {
        r.derivatives = false;
        return r;
    }
    if (coexisting)
        return AtCoexistence(r, n, dP[s.ElementCount() + cond.size()]);
    const std::size_t m = s.ElementCount(), iN = m + cond.size();
    double cpEq = cp + nhh + nh * dT[iN];
    std::vector<double> sums(m, 0.0);   // sum over the gases of a_ij n_j h_j
    for (std::size_t j : gases) {
        for (std::size_t k = gasTerms.start[j]; k < gasTerms.start[j + 1]; ++k)
            sums[gasTerms.element[k]] += gasTerms.count[k] * x.moles[j] * p[j].h;
    }
    for (std::size_t i = 0; i < m; ++i)
        cpEq += sums[i] * dT[i];
    for (std::size_t q = 0; q < cond.size(); ++q)
        cpEq += p[cond[q]].h * dT[m + q];
    r.dLnVdLnT = 1.0 + dT[iN];
    r.dLnVdLnP = -1.0 + dP[iN];
    const double cv = cpEq + n * r.dLnVdLnT * r.dLnVdLnT / r.dLnVdLnP;
    r.cpEquilibrium = cpEq * kGasConstant;
    r.gammaEquilibrium = -(cpEq / cv) / r.dLnVdLnP;
    r.soundSpeed = std::sqrt(r.gammaEquilibrium * n * 1000.0 * kGasConstant * t);
    return r;
}

FixedMixture::FixedMixture(const ChemicalSystem& s, const Composition& x) : m_s(s), m_x(x)
{
    for (std::size_t j = 0; j < s.gasCount; ++j)
        m_gasMoles += x.moles[j];
    const bool logs = x.lnMoles.size() == s.gasCount;
    const double lnn = std::log(m_gasMoles);
    for (std::size_t j = 0; j < s.gasCount; ++j) {
        if (x.moles[j] > 0.0)
            m_mixing -= x.moles[j] * (logs ? x.lnMoles[j] - lnn : std::log(x.moles[j] / m_gasMoles));
    }
}

// The species' fits at T summed with their amounts, and the temperatures
// between which every species keeps the interval it has at T.
void FixedMixture::Combine(double t)
{
    std::fill(std::begin(m_a), std::end(m_a), 0.0);
    m_b0 = m_b1 = 0.0;
    m_low = -HUGE_VAL;
    m_high = HUGE_VAL;
    for (std::size_t j = 0; j < m_s.SpeciesCount(); ++j) {
        const double amount = m_x.moles[j];
        if (amount <= 0.0)
            continue;
        // The interval PropertiesAt takes: the first whose top is at or
        // above T, else the last.
        const std::vector<ThermoInterval>& intervals = m_s.species[j]->intervals;
        std::size_t k = 0;
        while (k + 1 < intervals.size() && t > intervals[k].high)
            ++k;
        if (k > 0)
            m_low = std::max(m_low, intervals[k - 1].high);
        if (k + 1 < intervals.size())
            m_high = std::min(m_high, intervals[k].high);
        for (int c = 0; c < 7; ++c)
            m_a[c] += amount * intervals[k].a[c];
        m_b0 += amount * intervals[k].b[0];
        m_b1 += amount * intervals[k].b[1];
    }
}

void FixedMixture::Sums(double t, double& cpR, double& hRT, double& sR)
{
    if (!(t > m_low && t <= m_high))
        Combine(t);
    const TemperatureTerms terms(t);
    const double* a = m_a;
    const double it = terms.inverse, it2 = terms.inverse2, t2 = terms.t2, t3 = terms.t3, t4 = terms.t4;
    constexpr double kThird = 1.0 / 3.0;
    cpR = a[0] * it2 + a[1] * it + a[2] + a[3] * t + a[4] * t2 + a[5] * t3 + a[6] * t4;
    hRT = -a[0] * it2 + a[1] * terms.lnT * it + a[2] + a[3] * t * 0.5 + a[4] * t2 * kThird + a[5] * t3 * 0.25 +
          a[6] * t4 * 0.2 + m_b0 * it;
    sR = -a[0] * it2 * 0.5 - a[1] * it + a[2] * terms.lnT + a[3] * t + a[4] * t2 * 0.5 + a[5] * t3 * kThird +
         a[6] * t4 * 0.25 + m_b1;
}

void FixedMixture::At(double t, double lnP, double& entropy, double& cp)
{
    double cpR = 0.0, hRT = 0.0, sR = 0.0;
    Sums(t, cpR, hRT, sR);
    cp = cpR * kGasConstant;
    entropy = (sR + m_mixing - m_gasMoles * lnP) * kGasConstant;
}

MixtureProperties FixedMixture::State(double t, double pressure)
{
    double cpR = 0.0, hRT = 0.0, sR = 0.0;
    Sums(t, cpR, hRT, sR);
    return FrozenProperties(t, pressure, m_gasMoles, cpR, hRT, sR + m_mixing - m_gasMoles * std::log(pressure));
}

std::vector<double> MoleFractions(const Composition& x)
{
    double total = 0.0;
    for (double amount : x.moles)
        total += amount;
    std::vector<double> fractions(x.moles.size(), 0.0);
    for (std::size_t j = 0; j < x.moles.size(); ++j)
        fractions[j] = total > 0.0 ? x.moles[j] / total : 0.0;
    return fractions;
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
