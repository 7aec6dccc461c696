#include "Solver.h"
#include "SolverTraces.h"

#include <algorithm>
#include <cmath>

#include "LinearProgramme.h"

Solver::Solver(const ChemicalSystem& system, const Conditions& conditions, const Composition* start,
               const EngineOptions& options, std::size_t leftOut)
    : m_s(system), m_c(conditions), m_o(options), m_volume(conditions.volume > 0.0),
      m_terms(TermsOf(system, m_ownTerms))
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
        if (m_volume)
            m_c.pressure = PressureOfVolume(FirstGasMoles(), m_x.temperature, conditions.volume);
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
    if (m_volume)
        TakePressureOfVolume();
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

// A guess of the gas moles per gram before any is known, for the pressure
// of a first estimate in a held volume: about one gas molecule for every two
// atoms, as CO, H2O, N2 and H2 make of a propellant of C, H, N and O.  The
// iteration corrects it in a few steps.
double Solver::FirstGasMoles() const
{
    double atoms = 0.0;
    for (double amount : m_s.elementMoles)
        atoms += std::fabs(amount);
    return 0.5 * atoms;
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
bool Solver::StartFromLinearProgramme()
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
void Solver::StartTraceElementsSmall()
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
