#include "Transport.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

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
    explicit ElementSpan(std::size_t dimension) : m_dimension(dimension), m_v(dimension), m_r(dimension + 1)
    {
        m_basis.reserve(dimension * dimension);
        m_upper.reserve(dimension * (dimension + 1) / 2);
    }

    std::size_t Rank() const { return m_rank; }

    // Takes the vector when it is independent of those taken.
    bool Take(const double* vector)
    {
        std::copy(vector, vector + m_dimension, m_v.begin());
        std::fill(m_r.begin(), m_r.end(), 0.0);
        const double size = Norm();
        if (!(size > 0.0) || m_rank == m_dimension)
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
        for (double& value : m_v)
            value /= rest;
        m_basis.insert(m_basis.end(), m_v.begin(), m_v.end());
        // Column m_rank of R, upper triangular, kept by columns.
        m_upper.insert(m_upper.end(), m_r.begin(), m_r.begin() + static_cast<std::ptrdiff_t>(m_rank));
        m_upper.push_back(rest);
        ++m_rank;
        return true;
    }

    // The coefficients y with vector = sum y_k taken_k, for a vector within
    // the span; y must hold Rank() values.  No vector may be taken after.
    void Coefficients(const double* vector, double* y)
    {
        if (m_solution.size() != m_rank * m_dimension)
            Invert();
        for (std::size_t k = 0; k < m_rank; ++k)
            y[k] = std::inner_product(vector, vector + m_dimension, &m_solution[k * m_dimension], 0.0);
    }

private:
    // R^-1 Q', rank by dimension: the coefficients of a vector are its
    // product with it.
    void Invert()
    {
        m_solution.assign(m_rank * m_dimension, 0.0);
        for (std::size_t i = 0; i < m_dimension; ++i) {
            for (std::size_t k = m_rank; k-- > 0;) {
                double y = m_basis[k * m_dimension + i];
                for (std::size_t l = k + 1; l < m_rank; ++l)
                    y -= Upper(k, l) * m_solution[l * m_dimension + i];
                m_solution[k * m_dimension + i] = y / Upper(k, k);
            }
        }
    }

    double Norm() const { return std::sqrt(std::inner_product(m_v.begin(), m_v.end(), m_v.begin(), 0.0)); }
    // R's entry (row, column), row <= column: column c starts at c (c + 1) / 2.
    double Upper(std::size_t row, std::size_t column) const { return m_upper[column * (column + 1) / 2 + row]; }

    std::size_t m_dimension;
    std::size_t m_rank = 0;
    std::vector<double> m_basis;   // orthonormal vectors, one after the other
    std::vector<double> m_upper;   // R by columns
    std::vector<double> m_v, m_r;  // scratch
    std::vector<double> m_solution;
};

// delh' A^-1 delh for the symmetric positive definite matrix A (n by n,
// by rows; overwritten), by Cholesky's factors; 0 where A is not positive
// definite to working precision.
double Quadratic(std::vector<double>& a, const std::vector<double>& delh)
{
    const std::size_t n = delh.size();
    for (std::size_t j = 0; j < n; ++j) {
        double diagonal = a[j * n + j];
        for (std::size_t k = 0; k < j; ++k)
            diagonal -= a[j * n + k] * a[j * n + k];
        if (!(diagonal > 0.0))
            return 0.0;
        const double root = std::sqrt(diagonal);
        a[j * n + j] = root;
        for (std::size_t i = j + 1; i < n; ++i) {
            double sum = a[i * n + j];
            for (std::size_t k = 0; k < j; ++k)
                sum -= a[i * n + k] * a[j * n + k];
            a[i * n + j] = sum / root;
        }
    }
    // delh' (L L')^-1 delh = |L^-1 delh|^2.
    double quadratic = 0.0;
    std::vector<double> z(n);
    for (std::size_t i = 0; i < n; ++i) {
        double sum = delh[i];
        for (std::size_t k = 0; k < i; ++k)
            sum -= a[i * n + k] * z[k];
        z[i] = sum / a[i * n + i];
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
    std::vector<double> x;             // mole fractions
    std::vector<double> eta;           // n by n, micropoise; the diagonal each gas's own
    std::vector<double> conductivity;  // each gas's own, microwatts/(cm K)
    std::size_t estimated = 0;
    bool ions = false;

    double& Eta(std::size_t i, std::size_t j) { return eta[i * n + j]; }
    double Mass(std::size_t i) const { return m.gases[i].molarMass; }
    bool SinglyCharged(std::size_t i) const { return ions && std::abs(m.gases[i].charge) == 1; }
};

// The gases' own viscosities and conductivities, and those of the pairs the
// data hold, at the mixture's temperature.
void TakeFits(const TransportData& data, Mixture& mix)
{
    const std::size_t n = mix.n;
    std::vector<std::size_t> place(data.NameCount(), n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t number = data.NameNumber(mix.m.gases[i].name);
        if (number != TransportData::kUnknown)
            place[number] = i;
    }
    const double t = mix.m.temperature, lnT = std::log(t);
    for (const TransportRecord& record : data.Records()) {
        const std::size_t a = place[record.first], b = place[record.second];
        if (a == n || b == n)
            continue;
        if (!record.viscosity.empty())
            mix.Eta(a, b) = mix.Eta(b, a) = FitValue(record.viscosity, t, lnT);
        // The data hold no conductivity of a pair; CEA would take one as the
        // second gas's own, so such a fit is passed over.
        if (!record.IsPair() && !record.conductivity.empty())
            mix.conductivity[a] = FitValue(record.conductivity, t, lnT);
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

// The independent reactions among the gases that are no traces, as rows of
// coefficients over the gases taken (dense, the few nonzero ones listed):
// each gas but the components (the largest gases independent in their
// elements) formed from the components.
struct Reactions {
    std::size_t count = 0;
    std::size_t width = 0;                 // gases taken
    std::vector<double> v;                 // count by width
    std::vector<std::size_t> start, gas;   // row r's nonzero columns: gas[start[r]] .. gas[start[r + 1] - 1]
};

Reactions ReactionsOf(const Mixture& mix, const std::vector<std::size_t>& taking)
{
    const std::size_t p = taking.size();
    const std::size_t e = mix.m.elementCount;
    std::vector<std::size_t> order(p);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return mix.x[taking[a]] > mix.x[taking[b]]; });
    ElementSpan span(e);
    std::vector<std::size_t> components, others;
    components.reserve(e);
    others.reserve(p);
    for (std::size_t k : order)
        (span.Take(&mix.m.atoms[taking[k] * e]) ? components : others).push_back(k);
    Reactions r;
    r.count = others.size();
    r.width = p;
    r.v.assign(r.count * p, 0.0);
    r.start.reserve(r.count + 1);
    r.gas.reserve(r.count * (components.size() + 1));
    r.start.push_back(0);
    std::vector<double> y(components.size());
    for (std::size_t row = 0; row < r.count; ++row) {
        const std::size_t j = others[row];
        r.v[row * p + j] = 1.0;
        span.Coefficients(&mix.m.atoms[taking[j] * e], y.data());
        for (std::size_t k = 0; k < components.size(); ++k) {
            if (std::fabs(y[k]) > 1e-9)
                r.v[row * p + components[k]] = -y[k];
        }
        for (std::size_t k = 0; k < p; ++k) {
            if (r.v[row * p + k] != 0.0)
                r.gas.push_back(k);
        }
        r.start.push_back(r.gas.size());
    }
    return r;
}

// v M v' for the reactions v and the symmetric p by p matrix M (by rows),
// over each row's few nonzero coefficients.
std::vector<double> ReactionMatrix(const Reactions& r, const std::vector<double>& m)
{
    const std::size_t p = r.width, nr = r.count;
    std::vector<double> g(nr * nr, 0.0), row(p);
    for (std::size_t a = 0; a < nr; ++a) {
        // row = v_a M
        std::fill(row.begin(), row.end(), 0.0);
        for (std::size_t at = r.start[a]; at < r.start[a + 1]; ++at) {
            const std::size_t k = r.gas[at];
            const double coefficient = r.v[a * p + k];
            for (std::size_t l = 0; l < p; ++l)
                row[l] += coefficient * m[k * p + l];
        }
        for (std::size_t b = a; b < nr; ++b) {
            double sum = 0.0;
            for (std::size_t at = r.start[b]; at < r.start[b + 1]; ++at)
                sum += row[r.gas[at]] * r.v[b * p + r.gas[at]];
            g[a * nr + b] = g[b * nr + a] = sum;
        }
    }
    return g;
}

// The same for M = diag(d) - W with W = 1 off the diagonal:
// v_a M v_b' = sum_k v_ak v_bk (d_k + 1) - (sum_k v_ak)(sum_k v_bk).
std::vector<double> UnitReactionMatrix(const Reactions& r, const std::vector<double>& d)
{
    const std::size_t p = r.width, nr = r.count;
    std::vector<double> g(nr * nr, 0.0), sums(nr, 0.0);
    for (std::size_t a = 0; a < nr; ++a) {
        for (std::size_t at = r.start[a]; at < r.start[a + 1]; ++at)
            sums[a] += r.v[a * p + r.gas[at]];
    }
    for (std::size_t a = 0; a < nr; ++a) {
        for (std::size_t b = a; b < nr; ++b) {
            double sum = 0.0;
            for (std::size_t at = r.start[b]; at < r.start[b + 1]; ++at) {
                const std::size_t k = r.gas[at];
                sum += r.v[a * p + k] * r.v[b * p + k] * (d[k] + 1.0);
            }
            g[a * nr + b] = g[b * nr + a] = sum - sums[a] * sums[b];
        }
    }
    return g;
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

ReactionParts ReactionPartsOf(const Mixture& mix, const std::vector<std::size_t>& taking,
                              const std::vector<double>& w2)
{
    const Reactions r = ReactionsOf(mix, taking);
    ReactionParts parts;
    parts.reactions = r.count;
    if (r.count == 0)
        return parts;
    const std::size_t p = taking.size();
    double inTaking = 0.0;
    for (std::size_t k : taking)
        inTaking += mix.x[k];
    std::vector<double> d1(p), m2(p * p, 0.0);
    for (std::size_t a = 0; a < p; ++a) {
        const double xa = mix.x[taking[a]];
        double d2 = 0.0;
        for (std::size_t b = 0; b < p; ++b) {
            m2[a * p + b] = -w2[a * p + b];
            d2 += w2[a * p + b] * mix.x[taking[b]];
        }
        d1[a] = (inTaking - xa) / xa;
        m2[a * p + a] = d2 / xa;
    }
    std::vector<double> delh(r.count, 0.0);
    for (std::size_t row = 0; row < r.count; ++row) {
        for (std::size_t at = r.start[row]; at < r.start[row + 1]; ++at)
            delh[row] += r.v[row * p + r.gas[at]] * mix.m.gases[taking[r.gas[at]]].hRT;
    }
    std::vector<double> g1 = UnitReactionMatrix(r, d1), g2 = ReactionMatrix(r, m2);
    parts.cpR = Quadratic(g1, delh);
    parts.conductivity = 0.6 * (kGasConstant / 1000.0) * Quadratic(g2, delh);
    return parts;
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
    const int electron = gases.electronElement;
    auto charged = [&](std::size_t j) { return electron >= 0 && gases.atoms[j * e + static_cast<std::size_t>(electron)] != 0.0; };
    // The gases that can be taken: none under the lowest threshold but as a
    // component, when one must come from them.
    std::vector<std::size_t> order;
    order.reserve(n);
    for (std::size_t j = 0; j < n; ++j) {
        if (gases.moles[j] >= kLeastChosen * total)
            order.push_back(j);
    }
    std::vector<char> taken(n, 0);
    chosen.reserve(kMostTransportGases);
    // One gas per element, the largest independent neutral ones (of equal
    // amounts the first), from the few largest gases when they suffice.
    ElementSpan span(e);
    const std::size_t elements = e - (electron >= 0 ? 1 : 0);
    auto larger = [&](std::size_t a, std::size_t b) {
        return gases.moles[a] > gases.moles[b] || (gases.moles[a] == gases.moles[b] && a < b);
    };
    auto takeComponents = [&](const std::vector<std::size_t>& candidates) {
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
    std::vector<std::size_t> largest;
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
        std::vector<std::size_t> all(n);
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
    Mixture mix{m, n, std::vector<double>(n), std::vector<double>(n * n, 0.0), std::vector<double>(n, 0.0), 0, false};
    for (std::size_t i = 0; i < n; ++i) {
        mix.x[i] = m.gases[i].moles / total;
        mix.ions = mix.ions || m.gases[i].charge != 0;
    }
    TakeFits(data, mix);
    Estimate(mix);
    // The gases that take part in the reactions, and where each stands
    // among them.
    std::vector<std::size_t> taking, place(n, n);
    for (std::size_t i = 0; i < n; ++i) {
        if (m.reactions && mix.x[i] >= kTrace) {
            place[i] = taking.size();
            taking.push_back(i);
        }
    }
    // Rigid spheres: a pair without data from the two gases' own,
    //   1 / eta_ij = (a_i + a_j)^2 sqrt((M_i + M_j) / (M_i M_j)) / (4 sqrt(2)),  a = M^(1/4) / sqrt(eta),
    // CEA's eta_ij = 5.656854 eta_i sqrt(M_j / (M_i + M_j)) / (1 + sqrt(sqrt(M_j / M_i) eta_i / eta_j))^2
    // rearranged.
    std::vector<double> a(n), rootInverse(n);
    for (std::size_t i = 0; i < n; ++i) {
        a[i] = std::sqrt(std::sqrt(mix.Mass(i)) / mix.Eta(i, i));
        rootInverse[i] = 1.0 / std::sqrt(mix.Mass(i));
    }
    // Wilke's rule for the viscosity, with Mason and Saxena's factor for the
    // conductivity; each pair once.
    const std::size_t width = taking.size();
    std::vector<double> sumViscosity(mix.x), sumConductivity(mix.x), w2(width * width, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        const double mi = mix.Mass(i);
        for (std::size_t j = i + 1; j < n; ++j) {
            const double mj = mix.Mass(j), sum = mi + mj;
            double inverseEta = 0.0;
            if (mix.Eta(i, j) != 0.0) {
                inverseEta = 1.0 / mix.Eta(i, j);
            } else {
                const double ab = a[i] + a[j];
                inverseEta = ab * ab * std::sqrt(sum) * rootInverse[i] * rootInverse[j] * (1.0 / 5.656854);
            }
            const double inverseSum = 1.0 / sum;
            const double twice = 2.0 * inverseEta * inverseSum;   // 2 / (eta_ij (M_i + M_j))
            const double phiIJ = twice * mj * mix.Eta(i, i), phiJI = twice * mi * mix.Eta(j, j);
            const double squared = inverseSum * inverseSum;
            const double psiIJ = phiIJ * (1.0 + 2.41 * (mi - mj) * (mi - 0.142 * mj) * squared);
            const double psiJI = phiJI * (1.0 + 2.41 * (mj - mi) * (mj - 0.142 * mi) * squared);
            sumViscosity[i] += phiIJ * mix.x[j];
            sumViscosity[j] += phiJI * mix.x[i];
            sumConductivity[i] += psiIJ * mix.x[j];
            sumConductivity[j] += psiJI * mix.x[i];
            // M_k M_m / (1.1 eta_km (M_k + M_m)), the pair's binary diffusion
            if (place[i] != n && place[j] != n)
                w2[place[i] * width + place[j]] = w2[place[j] * width + place[i]] = mi * mj * twice / 2.2;
        }
    }
    double viscosity = 0.0, conductivity = 0.0, cpR = 0.0, molarMass = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        viscosity += mix.Eta(i, i) * mix.x[i] / sumViscosity[i];
        conductivity += mix.conductivity[i] * mix.x[i] / sumConductivity[i];
        cpR += mix.x[i] * m.gases[i].cpR;
        molarMass += mix.x[i] * mix.Mass(i);
    }
    const ReactionParts reacting = taking.size() > 1 ? ReactionPartsOf(mix, taking, w2) : ReactionParts{};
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
