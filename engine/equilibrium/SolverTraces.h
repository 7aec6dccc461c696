#pragma once

// The trace gases held out of the Newton step, and brought back: member
// functions of the solver defined inline here, to be built into the Newton
// step (SolverNewton.cpp) and the set-up (SolverSetUp.cpp).

#include "Solver.h"

#include <algorithm>
#include <cmath>

// Gases far below anything that matters (mole fraction under
// traceGasFraction, and no notable part of any of their elements) are
// held out of the Newton system: they add nothing to its sums but their
// cost.  A gas brought back stays in.
inline void Solver::HoldOutTraces()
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
inline double Solver::LeastCarrierLog() const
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
inline bool Solver::Carries(std::size_t j, double share) const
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
inline void Solver::KeepACarrierOfEachElement()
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
inline bool Solver::ReturnTraces(const std::vector<double>& x)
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
