#include "Transport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <memory_resource>
#include <numeric>

namespace {

// A call's work is done in vectors drawn from a buffer on its stack, large
// enough for CEA's 30 gases (more draw from the heap): a call allocates
// nothing.
using Doubles = std::pmr::vector<double>;
using Indices = std::pmr::vector<std::size_t>;
using Memory = std::pmr::memory_resource*;

template <std::size_t Bytes>
struct WorkBuffer {
    std::array<std::byte, Bytes> bytes;
    std::pmr::monotonic_buffer_resource memory{bytes.data(), bytes.size()};
};

// CEA's constants (CODATA 1986, as its BLOCK DATA has them): the gas
// constant in J/(kmol K), pi, and Avogadro's and Boltzmann's numbers in
// units of 1e23 and 1e-23.
constexpr double kGasConstant = 8314.51;
constexpr double kPi = 3.14159265;
constexpr double kAvogadro = 6.0221367;
constexpr double kBoltzmann = 1.380658;
constexpr double kMicropoise = 1e-7;            // Pa s
constexpr double kMicrowattPerCmK = 1e-4;       // W/(m K)
// A gas under this mole fraction takes no part in the reactions (CEA's).
constexpr double kTrace = 1e-10;
// The lowest threshold of CEA's choice of gases, as a mole fraction: no gas
// under it is ever taken but as a component.
constexpr double kLeastChosen = 1e-12;

// The constant of the estimated viscosity, sqrt(M T) / omega micropoise.
double ViscosityConstant()
{
    static const double constant = 0.3125 * std::sqrt(1e5 * kBoltzmann / (kPi * kAvogadro));
    return constant;
}

// Eucken's estimate of a gas's conductivity from its viscosity, with CEA's
// factors; microwatts/(cm K) from micropoise.
double EuckenConductivity(double viscosity, double cpR, double molarMass)
{
    return viscosity * kGasConstant * (0.00375 + 0.00132 * (cpR - 2.5)) / molarMass;
}

// The span of some gases' element vectors, built one gas at a time
// (Gram-Schmidt, done twice for rounding): tells whether a gas is
// independent of those taken, and writes a gas's elements as a combination of
// theirs.
class ElementSpan {
public:
    ElementSpan(std::size_t dimension, Memory memory)
        : m_dimension(dimension), m_basis(dimension * dimension, memory), m_upper(dimension * (dimension + 1) / 2, memory),
          m_v(dimension, memory), m_r(dimension, memory), m_solution(memory)
    {
    }

    std::size_t Rank() const { return m_rank; }

    // Takes the vector when it is independent of those taken.
    bool Take(const double* vector)
    {
        if (m_rank == m_dimension)
            return false;
        std::copy(vector, vector + m_dimension, m_v.begin());
        std::fill(m_r.begin(), m_r.begin() + static_cast<std::ptrdiff_t>(m_rank), 0.0);
        const double size = Norm();
        if (!(size > 0.0))
            return false;
        for (int pass = 0; pass < 2; ++pass) {
            for (std::size_t k = 0; k < m_rank; ++k) {
                const double* q = &m_basis[k * m_dimension];
                const double dot = std::inner_product(m_v.begin(), m_v.end(), q, 0.0);
                m_r[k] += dot;
                for (std::size_t i = 0; i < m_dimension; ++i)
                    m_v[i] -= dot * q[i];
            }
        }
        const double rest = Norm();
        if (rest <= 1e-9 * size)
            return false;
        double* q = &m_basis[m_rank * m_dimension];
        for (std::size_t i = 0; i < m_dimension; ++i)
            q[i] = m_v[i] / rest;
        // Column m_rank of R, upper triangular, kept by columns.
        double* column = &m_upper[m_rank * (m_rank + 1) / 2];
        std::copy(m_r.begin(), m_r.begin() + static_cast<std::ptrdiff_t>(m_rank), column);
        column[m_rank] = rest;
        ++m_rank;
        return true;
    }

    // The coefficients y with vector = sum y_k taken_k, for a vector within
    // the span; y must hold Rank() values.  No vector may be taken after.
    void Coefficients(const double* vector, double* y)
    {
        if (m_solution.size() != m_rank * m_dimension)
            Invert();
        std::fill(y, y + m_rank, 0.0);
        for (std::size_t i = 0; i < m_dimension; ++i) {
            if (vector[i] == 0.0)
                continue;   // a gas has few of the elements; the others add nothing
            const double* column = &m_solution[i * m_rank];
            for (std::size_t k = 0; k < m_rank; ++k)
                y[k] += vector[i] * column[k];
        }
    }

private:
    // (R^-1 Q')', dimension by rank: the coefficients of a vector are its
    // product with R^-1 Q'.
    void Invert()
    {
        m_solution.assign(m_rank * m_dimension, 0.0);
        for (std::size_t i = 0; i < m_dimension; ++i) {
            double* column = &m_solution[i * m_rank];
            for (std::size_t k = m_rank; k-- > 0;) {
                double y = m_basis[k * m_dimension + i];
                for (std::size_t l = k + 1; l < m_rank; ++l)
                    y -= Upper(k, l) * column[l];
                column[k] = y / Upper(k, k);
            }
        }
    }

    double Norm() const { return std::sqrt(std::inner_product(m_v.begin(), m_v.end(), m_v.begin(), 0.0)); }
    // R's entry (row, column), row <= column: column c starts at c (c + 1) / 2.
    double Upper(std::size_t row, std::size_t column) const { return m_upper[column * (column + 1) / 2 + row]; }

    std::size_t m_dimension;
    std::size_t m_rank = 0;
    Doubles m_basis;   // orthonormal vectors, one after the other, Rank() of them
    Doubles m_upper;   // R by columns, Rank() of them
    Doubles m_v, m_r;  // scratch
    Doubles m_solution;
};

// delh' G^-1 delh for the symmetric positive definite G (n by n, by rows;
// its lower triangle is used and overwritten), by Cholesky's factors
// G = L L': |L^-1 delh|^2.  0 where G is not positive definite to working
// precision.  delh is overwritten too.
double Quadratic(Doubles& g, Doubles& delh)
{
    const std::size_t n = delh.size();
    Doubles& z = delh;
    for (std::size_t j = 0; j < n; ++j) {
        const double* rowJ = &g[j * n];
        double diagonal = rowJ[j];
        for (std::size_t k = 0; k < j; ++k)
            diagonal -= rowJ[k] * rowJ[k];
        if (!(diagonal > 0.0))
            return 0.0;
        const double root = std::sqrt(diagonal);
        g[j * n + j] = root;
        for (std::size_t i = j + 1; i < n; ++i) {
            double* rowI = &g[i * n];
            double sum = rowI[j];
            for (std::size_t k = 0; k < j; ++k)
                sum -= rowI[k] * rowJ[k];
            rowI[j] = sum / root;
        }
    }
    // delh' (L L')^-1 delh = |L^-1 delh|^2, z = L^-1 delh
    double quadratic = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double* rowI = &g[i * n];
        double sum = z[i];
        for (std::size_t k = 0; k < i; ++k)
            sum -= rowI[k] * z[k];
        z[i] = sum / rowI[i];
        quadratic += z[i] * z[i];
    }
    return quadratic;
}

// Ions: the cut-off of the Coulomb cross sections (Debye shielding with
// CEA's ionic distance), from the electrons' mole fraction.
struct Coulomb {
    double qc = 0.0;
    double lnLambda = 0.0;
};

Coulomb CoulombOf(double temperature, double electrons)
{
    const double te = temperature / 1000.0;
    const double ekt = 4.8032 * 4.8032 / (kBoltzmann * te);
    const double xsel = std::max(electrons, 1e-12);
    const double perMole = kGasConstant / kAvogadro * 100.0;
    const double debye = (22.5 / kPi) * perMole * (te / xsel) / (ekt * ekt * ekt);
    const double ionic = std::pow((810.0 / (4.0 * kPi)) * perMole * (te / xsel), 2.0 / 3.0) / (ekt * ekt);
    const double lambda = std::max(std::sqrt(debye + ionic), 2.71828183);
    return {100.0 * ekt * ekt, std::log(lambda)};
}

// Everything the mixing rules and the reactions take of one mixture.
struct Mixture {
    const TransportMixture& m;
    std::size_t n = 0;
    Doubles x;             // mole fractions
    Doubles eta;           // n by n, micropoise; the diagonal each gas's own
    Doubles conductivity;  // each gas's own, microwatts/(cm K)
    std::size_t estimated = 0;
    bool ions = false;

    double& Eta(std::size_t i, std::size_t j) { return eta[i * n + j]; }
    double Mass(std::size_t i) const { return m.gases[i].molarMass; }
    bool SinglyCharged(std::size_t i) const { return ions && std::abs(m.gases[i].charge) == 1; }
};

// The gases' own viscosities and conductivities, and those of the pairs the
// data hold, at the mixture's temperature.
void TakeFits(const TransportData& data, Mixture& mix, Memory memory)
{
    const std::size_t n = mix.n;
    Indices place(data.NameCount(), n, memory), number(n, memory);
    for (std::size_t i = 0; i < n; ++i) {
        number[i] = data.NameNumber(mix.m.gases[i].name);
        if (number[i] != TransportData::kUnknown)
            place[number[i]] = i;
    }
    const double t = mix.m.temperature, lnT = std::log(t);
    for (std::size_t i = 0; i < n; ++i) {
        const TransportRecord* own = number[i] == TransportData::kUnknown ? nullptr : data.Own(number[i]);
        if (own == nullptr || place[number[i]] != i)
            continue;
        if (!own->viscosity.empty())
            mix.Eta(i, i) = FitValue(own->viscosity, t, lnT);
        if (!own->conductivity.empty())
            mix.conductivity[i] = FitValue(own->conductivity, t, lnT);
    }
    // The data hold no conductivity of a pair; CEA would take one as the
    // second gas's own, so such a fit is passed over.
    for (std::size_t k : data.Pairs()) {
        const TransportRecord& record = data.Records()[k];
        const std::size_t a = place[record.first], b = place[record.second];
        if (a != n && b != n && !record.viscosity.empty())
            mix.Eta(a, b) = mix.Eta(b, a) = FitValue(record.viscosity, t, lnT);
    }
}

// CEA's estimates where the data have none: a gas's viscosity from its
// molar mass, its conductivity by Eucken's rule; with ions, the collisions
// of charged gases with each other (Coulomb, shielded) and with neutral ones.
// The remaining unlike pairs are left for the rigid-sphere rule.
void Estimate(Mixture& mix)
{
    const std::size_t n = mix.n;
    const double t = mix.m.temperature, lnT = std::log(t);
    for (std::size_t i = 0; i < n; ++i) {
        const TransportGas& g = mix.m.gases[i];
        if (mix.SinglyCharged(i) && mix.Eta(i, i) == 0.0)
            continue;  // estimated with the ions below
        if (mix.Eta(i, i) == 0.0) {
            // ln(50 M^4.6 / T^1.4), at least 1
            const double omega = std::max(std::log(50.0) + 4.6 * std::log(g.molarMass) - 1.4 * lnT, 1.0);
            mix.Eta(i, i) = ViscosityConstant() * std::sqrt(g.molarMass * t) / omega;
            ++mix.estimated;
        }
        if (mix.conductivity[i] == 0.0)
            mix.conductivity[i] = EuckenConductivity(mix.Eta(i, i), g.cpR, g.molarMass);
    }
    if (!mix.ions)
        return;
    double electrons = 0.0;
    for (std::size_t i = 0; i < n; ++i)
        electrons += mix.Mass(i) < 1.0 ? mix.x[i] : 0.0;
    const Coulomb coulomb = CoulombOf(t, electrons);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i; j < n; ++j) {
            const bool ion1 = mix.SinglyCharged(i), ion2 = mix.SinglyCharged(j);
            if (mix.Eta(i, j) != 0.0 || !(ion1 || ion2))
                continue;
            const double mi = mix.Mass(i), mj = mix.Mass(j);
            double omega = ion1 && ion2 ? 1.36 * coulomb.qc * coulomb.lnLambda : 0.0;
            if ((ion1 && mj < 1.0) || (ion2 && mi < 1.0))
                omega = 1.29 * coulomb.qc * coulomb.lnLambda;  // an electron with a charged gas
            if (ion1 != ion2)
                omega = std::exp(6.776 - 0.4 * lnT);           // a charged gas with a neutral one
            const double reduced = std::sqrt(2.0 * t * mi * mj / (mi + mj));
            mix.Eta(i, j) = mix.Eta(j, i) = ViscosityConstant() * reduced * kPi / omega;
            if (i == j) {
                mix.conductivity[i] = EuckenConductivity(mix.Eta(i, i), mix.m.gases[i].cpR, mi);
                ++mix.estimated;
            }
        }
    }
}

// The independent reactions among the gases that are no traces: each gas
// but the components (the largest gases independent in their elements)
// formed from the components.  The reactions' gases are numbered in slots:
// the components first, in the mixture's order, then each reaction's own
// gas (the one it forms), in the order of the reactions.
struct Reactions {
    std::size_t count = 0;
    std::size_t components = 0;
    Indices gas;     // the gas of each slot, an index into the mixture
    Doubles y;       // count by components: each reaction's coefficients of them, 0 for none
    // Reaction r's nonzero coefficients in the mixture's order of their
    // gases, its own gas's (1) among them: slot and value at [start[r], start[r + 1]).
    Indices start, slot;
    Doubles value;

    explicit Reactions(Memory memory) : gas(memory), y(memory), start(memory), slot(memory), value(memory) {}
    std::size_t Slots() const { return gas.size(); }
};

// Lists reaction row's nonzero coefficients, its components' and its own
// gas's, in the mixture's order of their gases.
void ListCoefficients(Reactions& r, std::size_t row)
{
    const std::size_t c = r.components, own = r.gas[c + row];
    const double* coefficients = &r.y[row * c];
    bool ownListed = false;
    for (std::size_t q = 0; q < c; ++q) {
        if (!ownListed && own < r.gas[q]) {
            r.slot.push_back(c + row);
            r.value.push_back(1.0);
            ownListed = true;
        }
        if (coefficients[q] != 0.0) {
            r.slot.push_back(q);
            r.value.push_back(coefficients[q]);
        }
    }
    if (!ownListed) {
        r.slot.push_back(c + row);
        r.value.push_back(1.0);
    }
    r.start.push_back(r.slot.size());
}

// taking: the gases that take part, in the mixture's order.
Reactions ReactionsOf(const Mixture& mix, const Indices& taking, Memory memory)
{
    const std::size_t e = mix.m.elementCount;
    Indices order(taking, memory);
    // The largest first, of equal ones the first.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return mix.x[a] > mix.x[b] || (mix.x[a] == mix.x[b] && a < b);
    });
    ElementSpan span(e, memory);
    Indices taken(memory), others(memory);   // taken: the components in the order taken
    taken.reserve(e);
    others.reserve(taking.size());
    for (std::size_t i : order)
        (span.Take(&mix.m.atoms[i * e]) ? taken : others).push_back(i);
    Reactions r(memory);
    r.count = others.size();
    r.components = taken.size();
    r.gas.reserve(taking.size());
    r.gas = taken;
    std::sort(r.gas.begin(), r.gas.end());
    r.gas.insert(r.gas.end(), others.begin(), others.end());
    const std::size_t c = r.components;
    Indices slotTaken(c, memory);   // the slot of each component in the order taken
    for (std::size_t t = 0; t < c; ++t)
        slotTaken[t] = static_cast<std::size_t>(std::lower_bound(r.gas.begin(), r.gas.begin() + static_cast<std::ptrdiff_t>(c), taken[t]) - r.gas.begin());
    r.y.assign(r.count * c, 0.0);
    r.start.reserve(r.count + 1);
    r.slot.reserve(r.count * (c + 1));
    r.value.reserve(r.count * (c + 1));
    r.start.push_back(0);
    Doubles y(c, memory);
    for (std::size_t row = 0; row < r.count; ++row) {
        const std::size_t own = others[row];
        double* coefficients = &r.y[row * c];
        span.Coefficients(&mix.m.atoms[own * e], y.data());
        for (std::size_t t = 0; t < c; ++t) {
            if (std::fabs(y[t]) > 1e-9)
                coefficients[slotTaken[t]] = -y[t];
        }
        ListCoefficients(r, row);
    }
    return r;
}

// v M v' for the reactions v and the symmetric matrix M over their slots
// (by rows), over each reaction's few nonzero coefficients; its lower
// triangle by rows, as Quadratic takes it.  Reaction a's row of v M is
// needed only where the reactions from a on have coefficients: at the
// components and at the own gases of reactions a on.
Doubles ReactionMatrix(const Reactions& r, const Doubles& m, Memory memory)
{
    const std::size_t nr = r.count, c = r.components, p = r.Slots();
    Doubles g(nr * nr, memory), row(p, memory);
    for (std::size_t a = 0; a < nr; ++a) {
        std::fill(row.begin(), row.end(), 0.0);
        for (std::size_t at = r.start[a]; at < r.start[a + 1]; ++at) {
            const double coefficient = r.value[at];
            const double* mk = &m[r.slot[at] * p];
            for (std::size_t t = 0; t < c; ++t)
                row[t] += coefficient * mk[t];
            for (std::size_t t = c + a; t < p; ++t)
                row[t] += coefficient * mk[t];
        }
        for (std::size_t b = a; b < nr; ++b) {
            double sum = 0.0;
            for (std::size_t at = r.start[b]; at < r.start[b + 1]; ++at)
                sum += row[r.slot[at]] * r.value[at];
            g[b * nr + a] = sum;
        }
    }
    return g;
}

// t' K^-1 t for the symmetric nonsingular K (m by m, by rows; overwritten),
// which may be indefinite: Gaussian elimination with partial pivoting.  Not
// a number where K is singular to working precision.
double InverseQuadratic(Doubles& k, const Doubles& t, Memory memory)
{
    const std::size_t m = t.size();
    Doubles w(t, memory);
    for (std::size_t j = 0; j < m; ++j) {
        std::size_t pivot = j;
        for (std::size_t i = j + 1; i < m; ++i) {
            if (std::fabs(k[i * m + j]) > std::fabs(k[pivot * m + j]))
                pivot = i;
        }
        if (k[pivot * m + j] == 0.0)
            return std::nan("");
        std::swap_ranges(&k[j * m], &k[j * m] + m, &k[pivot * m]);
        std::swap(w[j], w[pivot]);
        for (std::size_t i = j + 1; i < m; ++i) {
            const double factor = k[i * m + j] / k[j * m + j];
            for (std::size_t l = j; l < m; ++l)
                k[i * m + l] -= factor * k[j * m + l];
            w[i] -= factor * w[j];
        }
    }
    double quadratic = 0.0;
    for (std::size_t j = m; j-- > 0;) {
        double sum = w[j];
        for (std::size_t l = j + 1; l < m; ++l)
            sum -= k[j * m + l] * w[l];
        w[j] = sum / k[j * m + j];
        quadratic += t[j] * w[j];
    }
    return quadratic;
}

// delh' G1^-1 delh for G1 = v (diag(d) - W) v' with W = 1 off the diagonal
// (d over the slots), solved at the size of the components rather than of
// the reactions.  In the slots' order v = [y I], so
//   G1 = E + U C U',  E = diag(d_own + 1),  U = [y s],  C = diag(d_components + 1, -1),
// s_a the sum of reaction a's coefficients, and by the Sherman-Morrison-
// Woodbury identity
//   delh' G1^-1 delh = delh' E^-1 delh - t' K^-1 t,  t = U' E^-1 delh,  K = C^-1 + U' E^-1 U.
// 0 where G1 is not positive definite to working precision.
double UnitQuadratic(const Reactions& r, const Doubles& d, const Doubles& delh, Memory memory)
{
    const std::size_t nr = r.count, c = r.components, m = c + 1;
    Doubles k(m * m, 0.0, memory), t(m, 0.0, memory), u(m, memory);
    for (std::size_t q = 0; q < c; ++q)
        k[q * m + q] = 1.0 / (d[q] + 1.0);
    k[c * m + c] = -1.0;
    double direct = 0.0;
    for (std::size_t a = 0; a < nr; ++a) {
        const double inverse = 1.0 / (d[c + a] + 1.0);
        std::copy(&r.y[a * c], &r.y[a * c] + c, u.begin());
        u[c] = 0.0;
        for (std::size_t at = r.start[a]; at < r.start[a + 1]; ++at)
            u[c] += r.value[at];
        direct += delh[a] * delh[a] * inverse;
        for (std::size_t q = 0; q < m; ++q) {
            if (u[q] == 0.0)
                continue;
            const double scaled = u[q] * inverse;
            t[q] += scaled * delh[a];
            for (std::size_t l = 0; l <= q; ++l)
                k[q * m + l] += scaled * u[l];
        }
    }
    for (std::size_t q = 0; q < m; ++q) {
        for (std::size_t l = 0; l < q; ++l)
            k[l * m + q] = k[q * m + l];
    }
    const double quadratic = direct - InverseQuadratic(k, t, memory);
    return quadratic > 0.0 ? quadratic : 0.0;
}

// The part of the equilibrium reactions (Butler and Brokaw): in the heat
// capacity, R delh' G1^-1 delh per mole of gas, and in the conductivity,
// 0.6 R delh' G2^-1 delh, where delh is the reactions' heats over RT and
// each pair k, m of gases adds to G, for reactions r and s,
//   w_km (x_m v_rk - x_k v_rm)(x_m v_sk - x_k v_sm) / (x_k x_m),
// w = 1 for G1 and M_k M_m / (1.1 eta_km (M_k + M_m)) for G2 (the binary
// diffusion of the pair).  Summed over the pairs, G = v (D - W) v' with
// D_kk = sum_m w_km x_m / x_k, which costs the reactions' few gases rather
// than every pair.
struct ReactionParts {
    double cpR = 0.0;            // per mole of gas, in units of R
    double conductivity = 0.0;   // microwatts/(cm K)
    std::size_t reactions = 0;
};

// taking: the gases that take part, in the mixture's order; diffusion:
// D - W of G2 over the reactions' slots (by rows).
ReactionParts ReactionPartsOf(const Mixture& mix, const Indices& taking, const Reactions& r, const Doubles& diffusion,
                              Memory memory)
{
    ReactionParts parts;
    parts.reactions = r.count;
    if (r.count == 0)
        return parts;
    const std::size_t p = r.Slots();
    double inTaking = 0.0;
    for (std::size_t i : taking)
        inTaking += mix.x[i];
    Doubles d1(p, memory);
    for (std::size_t k = 0; k < p; ++k)
        d1[k] = (inTaking - mix.x[r.gas[k]]) / mix.x[r.gas[k]];
    Doubles delh(r.count, 0.0, memory);   // overwritten by the second quadratic
    for (std::size_t row = 0; row < r.count; ++row) {
        for (std::size_t at = r.start[row]; at < r.start[row + 1]; ++at)
            delh[row] += r.value[at] * mix.m.gases[r.gas[r.slot[at]]].hRT;
    }
    parts.cpR = UnitQuadratic(r, d1, delh, memory);
    Doubles g2 = ReactionMatrix(r, diffusion, memory);
    parts.conductivity = 0.6 * (kGasConstant / 1000.0) * Quadratic(g2, delh);
    return parts;
}

// Wilke's rule for the viscosity and its form with Mason and Saxena's factor
// for the conductivity, each gas's sums over the others,
//   x_i + sum_j phi_ij x_j  and  x_i + sum_j psi_ij x_j,
// and D - W of the reactions' G2 over their slots (slot: a gas's, or n for
// none), D_kk = sum_m w_km x_m / x_k.  Each pair once, its terms added to
// both gases' sums; every sum takes its terms in the order of the other gas.
struct PairSums {
    Doubles viscosity, conductivity;
    Doubles diffusion;
};

PairSums PairSumsOf(const Mixture& mix, const Indices& slot, std::size_t slots, Memory memory)
{
    const std::size_t n = mix.n;
    // Rigid spheres: a pair without data from the two gases' own,
    //   1 / eta_ij = (a_i + a_j)^2 sqrt((M_i + M_j) / (M_i M_j)) / (4 sqrt(2)),  a = M^(1/4) / sqrt(eta),
    // CEA's eta_ij = 5.656854 eta_i sqrt(M_j / (M_i + M_j)) / (1 + sqrt(sqrt(M_j / M_i) eta_i / eta_j))^2
    // rearranged.
    Doubles a(n, memory), rootInverse(n, memory);
    for (std::size_t i = 0; i < n; ++i) {
        a[i] = std::sqrt(std::sqrt(mix.Mass(i)) / mix.eta[i * n + i]);
        rootInverse[i] = 1.0 / std::sqrt(mix.Mass(i));
    }
    PairSums sums{Doubles(mix.x, memory), Doubles(mix.x, memory), Doubles(slots * slots, memory)};
    Doubles diagonal(slots, 0.0, memory);   // sum_m w_km x_m
    const Doubles& x = mix.x;
    for (std::size_t i = 0; i < n; ++i) {
        const double mi = mix.Mass(i), etaI = mix.eta[i * n + i];
        const bool reacts = slot[i] != n;
        // Gas i's own sums, the terms of the gases before it already in.
        double viscosityI = sums.viscosity[i], conductivityI = sums.conductivity[i];
        double diagonalI = reacts ? diagonal[slot[i]] : 0.0;
        for (std::size_t j = i + 1; j < n; ++j) {
            const double mj = mix.Mass(j), sum = mi + mj;
            double inverseEta = 0.0;
            if (mix.eta[i * n + j] != 0.0) {
                inverseEta = 1.0 / mix.eta[i * n + j];
            } else {
                const double ab = a[i] + a[j];
                inverseEta = ab * ab * std::sqrt(sum) * rootInverse[i] * rootInverse[j] * (1.0 / 5.656854);
            }
            const double inverseSum = 1.0 / sum;
            const double twice = 2.0 * inverseEta * inverseSum;   // 2 / (eta_ij (M_i + M_j))
            const double phiIJ = twice * mj * etaI, phiJI = twice * mi * mix.eta[j * n + j];
            const double squared = inverseSum * inverseSum;
            const double psiIJ = phiIJ * (1.0 + 2.41 * (mi - mj) * (mi - 0.142 * mj) * squared);
            const double psiJI = phiJI * (1.0 + 2.41 * (mj - mi) * (mj - 0.142 * mi) * squared);
            viscosityI += phiIJ * x[j];
            sums.viscosity[j] += phiJI * x[i];
            conductivityI += psiIJ * x[j];
            sums.conductivity[j] += psiJI * x[i];
            if (reacts && slot[j] != n) {
                // M_k M_m / (1.1 eta_km (M_k + M_m)), of the pair's binary diffusion
                const double w = mi * mj * twice / 2.2;
                sums.diffusion[slot[i] * slots + slot[j]] = sums.diffusion[slot[j] * slots + slot[i]] = -w;
                diagonalI += w * x[j];
                diagonal[slot[j]] += w * x[i];
            }
        }
        sums.viscosity[i] = viscosityI;
        sums.conductivity[i] = conductivityI;
        if (reacts)
            diagonal[slot[i]] = diagonalI;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (slot[i] != n)
            sums.diffusion[slot[i] * slots + slot[i]] = diagonal[slot[i]] / mix.x[i];
    }
    return sums;
}

}  // namespace

std::vector<std::size_t> ChooseTransportGases(const GasAmounts& gases)
{
    const std::size_t n = gases.moles.size();
    const std::size_t e = gases.elementCount;
    double total = 0.0;
    for (double moles : gases.moles)
        total += moles;
    std::vector<std::size_t> chosen;
    if (n == 0 || !(total > 0.0))
        return chosen;
    WorkBuffer<8 * 1024> work;
    const Memory memory = &work.memory;
    const int electron = gases.electronElement;
    auto charged = [&](std::size_t j) { return electron >= 0 && gases.atoms[j * e + static_cast<std::size_t>(electron)] != 0.0; };
    // The gases that can be taken: none under the lowest threshold but as a
    // component, when one must come from them.
    Indices order(memory);
    order.reserve(n);
    for (std::size_t j = 0; j < n; ++j) {
        if (gases.moles[j] >= kLeastChosen * total)
            order.push_back(j);
    }
    std::pmr::vector<char> taken(n, 0, memory);
    chosen.reserve(kMostTransportGases);
    // One gas per element, the largest independent neutral ones (of equal
    // amounts the first), from the few largest gases when they suffice.
    ElementSpan span(e, memory);
    const std::size_t elements = e - (electron >= 0 ? 1 : 0);
    auto larger = [&](std::size_t a, std::size_t b) {
        return gases.moles[a] > gases.moles[b] || (gases.moles[a] == gases.moles[b] && a < b);
    };
    auto takeComponents = [&](const Indices& candidates) {
        for (std::size_t j : candidates) {
            if (span.Rank() == elements)
                return;
            if (!taken[j] && !charged(j) && gases.moles[j] > 0.0 && span.Take(&gases.atoms[j * e])) {
                chosen.push_back(j);
                taken[j] = 1;
            }
        }
    };
    // The few largest suffice but where an element's gases are all small;
    // then every gas, largest first.
    Indices largest(memory);
    const std::size_t few = 2 * elements + 8;
    largest.reserve(few + 1);
    for (std::size_t j : order) {
        if (largest.size() == few && !larger(j, largest.back()))
            continue;
        largest.insert(std::upper_bound(largest.begin(), largest.end(), j, larger), j);
        if (largest.size() > few)
            largest.pop_back();
    }
    takeComponents(largest);
    if (span.Rank() < elements) {
        Indices all(n, memory);
        std::iota(all.begin(), all.end(), std::size_t{0});
        std::sort(all.begin(), all.end(), larger);
        takeComponents(all);
    }
    // With ions, the electron stands for the charge.
    for (std::size_t j = 0; j < n && electron >= 0; ++j) {
        double others = 0.0;
        for (std::size_t i = 0; i < e; ++i)
            others += static_cast<int>(i) == electron ? 0.0 : std::fabs(gases.atoms[j * e + i]);
        if (others == 0.0 && gases.atoms[j * e + static_cast<std::size_t>(electron)] == 1.0 && !taken[j]) {
            chosen.push_back(j);
            taken[j] = 1;
        }
    }
    double sum = 0.0;
    for (std::size_t j : chosen)
        sum += gases.moles[j];
    // Then down in tenths from 1/n of the moles, each step in the gases' order.
    double threshold = 1.0 / static_cast<double>(n);
    for (std::size_t pass = 0; sum <= 0.999999999 * total && pass <= n; ++pass) {
        threshold /= 10.0;
        for (std::size_t j : order) {
            if (taken[j] || gases.moles[j] < threshold * total)
                continue;
            if (chosen.size() >= kMostTransportGases)
                return chosen;
            chosen.push_back(j);
            taken[j] = 1;
            sum += gases.moles[j];
        }
        if (threshold <= 1e-11)
            break;
    }
    return chosen;
}

TransportProperties ComputeTransport(const TransportData& data, const TransportMixture& m)
{
    TransportProperties p;
    const std::size_t n = m.gases.size();
    double total = 0.0;
    for (const TransportGas& g : m.gases)
        total += g.moles;
    if (n == 0 || !(total > 0.0) || !(m.temperature > 0.0))
        return p;
    WorkBuffer<48 * 1024> work;
    const Memory memory = &work.memory;
    Mixture mix{m, n, Doubles(n, memory), Doubles(n * n, 0.0, memory), Doubles(n, 0.0, memory), 0, false};
    for (std::size_t i = 0; i < n; ++i) {
        mix.x[i] = m.gases[i].moles / total;
        mix.ions = mix.ions || m.gases[i].charge != 0;
    }
    TakeFits(data, mix, memory);
    Estimate(mix);
    // The gases that take part in the reactions, and the slot of each.
    Indices taking(memory), slot(n, n, memory);
    taking.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (m.reactions && mix.x[i] >= kTrace)
            taking.push_back(i);
    }
    const Reactions reactions = taking.size() > 1 ? ReactionsOf(mix, taking, memory) : Reactions(memory);
    for (std::size_t k = 0; k < reactions.Slots(); ++k)
        slot[reactions.gas[k]] = k;
    const PairSums sums = PairSumsOf(mix, slot, reactions.Slots(), memory);
    double viscosity = 0.0, conductivity = 0.0, cpR = 0.0, molarMass = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        viscosity += mix.Eta(i, i) * mix.x[i] / sums.viscosity[i];
        conductivity += mix.conductivity[i] * mix.x[i] / sums.conductivity[i];
        cpR += mix.x[i] * m.gases[i].cpR;
        molarMass += mix.x[i] * mix.Mass(i);
    }
    const ReactionParts reacting = ReactionPartsOf(mix, taking, reactions, sums.diffusion, memory);
    const double perKg = kGasConstant / molarMass;   // J/(kg K) per unit of Cp/R
    p.viscosity = viscosity * kMicropoise;
    p.frozenConductivity = conductivity * kMicrowattPerCmK;
    p.conductivity = (conductivity + reacting.conductivity) * kMicrowattPerCmK;
    p.frozenCp = cpR * perKg;
    p.cp = (cpR + reacting.cpR) * perKg;
    p.frozenPrandtl = p.viscosity * p.frozenCp / p.frozenConductivity;
    p.prandtl = p.viscosity * p.cp / p.conductivity;
    p.gases = n;
    p.estimated = mix.estimated;
    p.reactions = reacting.reactions;
    return p;
}
