#include "Solver.h"
#include "SolverTraces.h"

#include <algorithm>
#include <cmath>

#include "EquilibriumEquations.h"

// Fills the terms anew; their vectors keep their storage from one
// iteration to the next.
void Solver::Evaluate(Terms& e) const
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
    // The sums, the gas's figures and the arrays are held in locals: the
    // call of exp at each gas would otherwise have them read from memory
    // again at each gas, as they are reached through references.
    SpeciesProperties* const properties = e.p.data();
    double* const mus = e.mu.data();
    double* const amounts = e.nj.data();
    double* const sigmas = e.sigma.data();
    double* const b = e.b.data();
    double* const gasMu = e.gasMu.data();
    double* const gasH = e.gasH.data();
    double* const gasSigma = e.gasSigma.data();
    const double* const lnN = m_lnN.data();
    const double lnn = m_lnn;
    double sumN = 0.0, sumNH = 0.0, sumNMu = 0.0, sumNHMu = 0.0, sumNHH = 0.0, sumNCp = 0.0;
    double sumNS = 0.0, sumNSMu = 0.0, sumNHS = 0.0;
    for (std::size_t j : m_gases) {
        const SpeciesProperties p = properties[j] = PropertiesAt(*m_s.species[j], t);
        const double lnNj = lnN[j];
        const double nj = amounts[j] = std::exp(lnNj);
        const double mu = mus[j] = p.h - p.s + lnNj - lnn + lnP;
        const double sigma = sigmas[j] = p.s - (lnNj - lnn) - lnP;
        sumN += nj;
        sumNH += nj * p.h;
        sumNMu += nj * mu;
        sumNHMu += nj * p.h * mu;
        sumNHH += nj * p.h * p.h;
        sumNCp += nj * p.cp;
        sumNS += nj * sigma;
        sumNSMu += nj * sigma * mu;
        sumNHS += nj * p.h * sigma;
        for (std::size_t term = m_terms.start[j]; term < m_terms.start[j + 1]; ++term) {
            const std::size_t i = m_terms.element[term];
            const double a = m_terms.count[term];
            b[i] += a * nj;
            gasMu[i] += a * nj * mu;
            gasH[i] += a * nj * p.h;
            gasSigma[i] += a * nj * sigma;
        }
    }
    e.sumN = sumN;
    e.sumNH = sumNH;
    e.sumNMu = sumNMu;
    e.sumNHMu = sumNHMu;
    e.sumNHH = sumNHH;
    e.sumNCp = sumNCp;
    e.sumNS = sumNS;
    e.sumNSMu = sumNSMu;
    e.sumNHS = sumNHS;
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

void Solver::ClearSums(Terms& e)
{
    e.n = e.sumN = e.total = 0.0;
    e.sumNH = e.sumNMu = e.sumNHMu = e.sumNHH = e.sumNCp = 0.0;
    e.sumNS = e.sumNSMu = e.sumNHS = e.sumNHAll = e.sumNSAll = 0.0;
}

void Solver::AddAtoms(std::size_t j, double amount, std::vector<double>& b) const
{
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] += m_s.Atoms(j, i) * amount;
}

// Unknowns: pi_i, then dn_c of each active condensed species, dln n and,
// unless the temperature is held, dln T.  Rows in the same order: the
// elements, the condensed species, the gas moles, the held property.
void Solver::Assemble(const Terms& e, bool withT, LinearSystem& ls) const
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
    if (m_volume) {
        AssembleVolumeRows(e, withT, ls);
        return;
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

// The volume held (NASA RP-1311, the volume problems): ln n is no unknown,
// the gases' chemical potentials taking ln(n_j R T / V) in place of
// ln(n_j / n) + ln P, so that a gas's change with temperature is U_j/RT =
// H_j/RT - 1, not H_j/RT.  The row and column of dln n are kept, as one on
// the diagonal, so that the unknowns stand where the pressure's do; the
// energy row is that of the internal energy,
//   sum_i (sum_j a_ij n_j U_j/RT) pi_i + sum_c H_c/RT dn_c
//     + (sum_j n_j Cv_j/R + sum_j n_j (U_j/RT)^2 + sum_c n_c Cp_c/R) dln T
//   = (u0 - u)/RT + sum_j n_j (U_j/RT)(mu_j/RT),
// the condensed phases' P V left out, as their volume is.
void Solver::AssembleVolumeRows(const Terms& e, bool withT, LinearSystem& ls) const
{
    const std::size_t m = m_s.ElementCount(), nc = e.cond.size(), iN = m + nc, iT = m + nc + 1;
    for (std::size_t k = 0; k < m; ++k) {
        ls.A(k, iN) = 0.0;
        ls.A(iN, k) = 0.0;
        if (withT)
            ls.A(k, iT) = e.gasH[k] - e.gasB[k];
    }
    ls.A(iN, iN) = 1.0;
    ls.B(iN) = 0.0;
    if (!withT)
        return;
    for (std::size_t i = 0; i < m; ++i)
        ls.A(iT, i) = e.gasH[i] - e.gasB[i];
    for (std::size_t q = 0; q < nc; ++q)
        ls.A(iT, m + q) = e.p[e.cond[q]].h;
    ls.A(iT, iT) = e.sumNCp + e.sumNHH - 2.0 * e.sumNH;
    ls.B(iT) = m_c.energy / (kGasConstant * m_x.temperature) - e.sumNHAll + e.sumN + e.sumNHMu - e.sumNMu;
}

void Solver::AssembleEnthalpyRow(const Terms& e, LinearSystem& ls) const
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

void Solver::AssembleEntropyRow(const Terms& e, LinearSystem& ls) const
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
void Solver::GasSteps(const Terms& e, const std::vector<double>& x, double dlnn, double dlnT,
                      std::vector<double>& dlnN) const
{
    dlnN.resize(m_s.gasCount);
    // With the volume held a gas moves with U_j/RT = H_j/RT - 1.
    const double energyShift = m_volume ? 1.0 : 0.0;
    for (std::size_t j : m_gases) {
        double sum = 0.0;
        for (std::size_t t = m_terms.start[j]; t < m_terms.start[j + 1]; ++t)
            sum += m_terms.count[t] * x[m_terms.element[t]];
        dlnN[j] = -e.mu[j] + sum + dlnn + (e.p[j].h - energyShift) * dlnT;
    }
}

bool Solver::Converged(const Terms& e, const std::vector<double>& x, const std::vector<double>& dlnN,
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
void Solver::BalanceCharge()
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

// The damping of the step: no gas of weight may grow more than e^2 and the
// temperature and total moles not more than e^0.4 in one step, and a trace
// species may not rise out of the traces (ln(n_j/n) past -9.2).
double Solver::StepSize(const std::vector<double>& dlnN, double dlnn, double dlnT) const
{
    double largest = std::max(5.0 * std::fabs(dlnT), 5.0 * std::fabs(dlnn));
    double trace = 1.0;
    for (std::size_t j : m_gases) {
        const double relative = m_lnN[j] - m_lnn;
        if (relative > kTraceLog) {
            if (dlnN[j] > 0.0)
                largest = std::max(largest, dlnN[j]);
        } else if (dlnN[j] >= 0.0 && dlnN[j] - dlnn != 0.0) {
            trace = std::min(trace, std::fabs((kTraceEdgeLog - relative) / (dlnN[j] - dlnn)));
        }
    }
    return std::min({1.0, largest > 2.0 ? 2.0 / largest : 1.0, trace});
}

// The converged step is taken whole, since the test judged the state it
// leads to; only a trace that would rise out of the traces stops at their
// edge, as the damping would stop it.  Damped as a whole by such a trace
// (an ion of 1e-23 whose potential the charge row hardly fixes), the step
// left the state half-way: at a throat 1e-4 of ln T off the isentrope, a
// tenth of a percent in its pressure.
void Solver::HoldTracesAtTheirEdge(std::vector<double>& dlnN, double dlnn) const
{
    for (std::size_t j : m_gases) {
        const double relative = m_lnN[j] - m_lnn;
        if (relative <= kTraceLog)
            dlnN[j] = std::min(dlnN[j], dlnn + kTraceEdgeLog - relative);
    }
}

// Applies a step.  A condensed amount may go below zero on the way
// (see m_deferRemoval).
void Solver::Apply(const Terms& e, const std::vector<double>& x, const std::vector<double>& dlnN, double dlnn,
                   double dlnT, double lambda)
{
    m_lnn += lambda * dlnn;
    for (std::size_t j : m_gases)
        m_lnN[j] = std::max(m_lnN[j] + lambda * dlnN[j], m_lnn + kFloorLog);
    if (m_c.held != Held::Temperature) {
        m_x.temperature = std::clamp(m_x.temperature * std::exp(lambda * dlnT), m_o.lowestTemperature,
                                     m_o.highestTemperature);
    }
    if (m_volume) {
        TakeGasMolesAsTheirSum();
        TakePressureOfVolume();
    }
    const std::size_t m = m_s.ElementCount();
    for (std::size_t q = 0; q < e.cond.size(); ++q)
        m_x.moles[e.cond[q]] += lambda * x[m + q];
}

// Condensed amounts beyond all the propellant's atoms: the phase brought
// in last made the equations near singular with those in the set.
bool Solver::CondensedRunAway() const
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
bool Solver::RemoveNegative(std::size_t spared)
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

// The step again where the equations are singular: with the rows of
// elements that condensed phases alone carry regularised, and then the
// rows of elements that always come together too, each term vanishing at
// convergence.  Lithium and chlorine as LiCl, Li2Cl2 and liquid LiCl at
// 900 K, their other gases all traces, leave two rows alike: the
// difference of their potentials matters to the traces alone.
bool Solver::SolveRegularised(const Terms& e, bool withT, LinearSystem& ls, std::vector<double>& x)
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
std::vector<char> Solver::AlikeElements(const Terms& e) const
{
    std::vector<std::size_t> noted(e.cond);
    for (std::size_t j : m_gases) {
        if (e.nj[j] > m_o.traceGasFraction * e.n)
            noted.push_back(j);
    }
    return ::AlikeElements(m_s, noted);
}

Solver::Step Solver::Newton()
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
        if (converged)
            HoldTracesAtTheirEdge(dlnN, dlnn);
        Apply(e, x, dlnN, dlnn, dlnT, converged ? 1.0 : StepSize(dlnN, dlnn, dlnT));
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

// With the volume held, n is the sum of the gases in the iteration (those
// held out are under 1e-10 of it).
void Solver::TakeGasMolesAsTheirSum()
{
    double sum = 0.0;
    for (std::size_t j : m_gases)
        sum += std::exp(m_lnN[j]);
    if (sum > 0.0)
        m_lnn = std::log(sum);
}

// The pressure of the gases in the held volume, from n and T: the chemical
// potentials ln(n_j / n) + ln P are then ln(n_j R T / V).
void Solver::TakePressureOfVolume()
{
    m_x.pressure = PressureOfVolume(std::exp(m_lnn), m_x.temperature, m_c.volume);
}
