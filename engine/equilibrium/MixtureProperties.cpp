#include "MixtureProperties.h"

#include <algorithm>
#include <cmath>

#include "EquilibriumEquations.h"
#include "LinearSystem.h"

namespace {

// n_c/n (of the gas moles) under which a condensed phase is left out of the
// equilibrium derivatives.
constexpr double kNegligibleCondensed = 1e-9;
// n_j/n under which a gas is left out of the mixture's properties.
constexpr double kNegligibleFraction = 1e-14;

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
    r.energy = (hRT - n) * kGasConstant * t;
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
    m_namesakes.resize(s.SpeciesCount());
    for (std::size_t j = s.gasCount; j < s.SpeciesCount(); ++j) {
        for (std::size_t k = s.gasCount; k < s.SpeciesCount() && x.moles[j] > 0.0; ++k) {
            if (k != j && s.phaseGroup[k] == s.phaseGroup[j] && s.species[k]->name == s.species[j]->name)
                m_namesakes[j].push_back(k);
        }
    }
}

std::size_t FixedMixture::RecordAt(std::size_t j, double t) const
{
    if (j < m_s.gasCount || Covers(*m_s.species[j], t))
        return j;
    for (std::size_t k : m_namesakes[j]) {
        if (Covers(*m_s.species[k], t))
            return k;
    }
    return j;
}

// The species' fits at T summed with their amounts, and the temperatures
// between which every species keeps the interval it has at T.  A phase
// whose data come as records of one name takes the record covering T: the
// composition is frozen, the phase is the same, only its fit changes (held
// to the chamber's record, alpha iron's Cp above its Curie point, taken 35 K
// below it at a frozen throat, came out 20 % high).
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
        const Species& record = *m_s.species[RecordAt(j, t)];
        if (!m_namesakes[j].empty()) {
            m_low = std::max(m_low, record.LowestTemperature());
            m_high = std::min(m_high, record.HighestTemperature());
        }
        // The interval PropertiesAt takes: the first whose top is at or
        // above T, else the last.
        const std::vector<ThermoInterval>& intervals = record.intervals;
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
