#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "Transport.h"
#include "TransportData.h"

namespace {

constexpr double kR = 8314.51;  // J/(kmol K), as CEA

const TransportData& Shipped()
{
    static const TransportReading reading = [] {
        std::ifstream file(std::string(WTHARSEL_DATA_DIR) + "/transport.daf", std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return ReadTransportData(text.str());
    }();
    if (!reading.ok())
        throw std::runtime_error("transport.daf line " + std::to_string(reading.line) + ": " + reading.problem);
    return reading.data;
}

TransportData FromText(const char* text)
{
    TransportReading reading = ReadTransportData(text);
    if (!reading.ok())
        throw std::runtime_error(reading.problem);
    return std::move(reading.data);
}

const TransportRecord& Record(const TransportData& data, const std::string& first, const std::string& second)
{
    for (const TransportRecord& r : data.Records()) {
        if ((data.Name(r.first) == first && data.Name(r.second) == second) ||
            (data.Name(r.first) == second && data.Name(r.second) == first))
            return r;
    }
    throw std::runtime_error("no record " + first + " " + second);
}

// A mixture over the elements of the atoms given per gas.
TransportMixture Mixture(double temperature, std::vector<TransportGas> gases, std::vector<std::vector<double>> atoms)
{
    TransportMixture m;
    m.temperature = temperature;
    m.gases = std::move(gases);
    m.elementCount = atoms.empty() ? 0 : atoms[0].size();
    for (const std::vector<double>& row : atoms)
        m.atoms.insert(m.atoms.end(), row.begin(), row.end());
    return m;
}

double Relative(double ours, double expected)
{
    return std::fabs(ours / expected - 1.0);
}

// One gas alone has the viscosity and conductivity of its own fits, its
// heat capacity and no reaction.  Catches a mixing rule that does not
// reduce to the pure gas, or units off by a power of ten.
TEST(TransportMixing, OneGasHasItsOwnFits)
{
    const TransportRecord& n2 = Record(Shipped(), "N2", "N2");
    const double t = 1500.0, cpR = 4.2, mass = 28.0134;
    const TransportProperties p = ComputeTransport(Shipped(), Mixture(t, {{"N2", mass, 1.0, cpR, 0.0, 0}}, {{2.0}}));
    EXPECT_LT(Relative(p.viscosity, FitValue(n2.viscosity, t) * 1e-7), 1e-12);          // micropoise to Pa s
    EXPECT_LT(Relative(p.frozenConductivity, FitValue(n2.conductivity, t) * 1e-4), 1e-12);  // uW/(cm K) to W/(m K)
    EXPECT_LT(Relative(p.frozenCp, cpR * kR / mass), 1e-12);
    EXPECT_EQ(p.cp, p.frozenCp);
    EXPECT_EQ(p.conductivity, p.frozenConductivity);
    EXPECT_LT(Relative(p.frozenPrandtl, p.viscosity * p.frozenCp / p.frozenConductivity), 1e-12);
    EXPECT_EQ(p.reactions, 0u);
    EXPECT_EQ(p.estimated, 0u);
}

struct Twins {
    const char* name;
    const char* first;
    const char* second;
};

std::ostream& operator<<(std::ostream& out, const Twins& t) { return out << t.name; }

class TransportTwins : public testing::TestWithParam<Twins> {};

// Two gases alike in everything mix into what either is alone, whether
// their own properties come from fits or estimates and their pair's from
// rigid spheres: to 1e-7, as CEA's 5.656854 for 4 sqrt(2) leaves 2e-8.
// Catches a Wilke or Mason-Saxena factor, or a rigid-sphere pair viscosity,
// that is not 1 for like gases.
TEST_P(TransportTwins, MixLikeOneGas)
{
    const TransportData data = FromText("species A\n"
                                        "viscosity 200 1000 0.6 -30 -1600 1.7\nviscosity 1000 5000 0.8 500 -170000 -0.4\n"
                                        "conductivity 200 1000 0.85 100 -12000 0.5\nconductivity 1000 5000 0.88 130 -11000 0.2\n"
                                        "species B\n"
                                        "viscosity 200 1000 0.6 -30 -1600 1.7\nviscosity 1000 5000 0.8 500 -170000 -0.4\n"
                                        "conductivity 200 1000 0.85 100 -12000 0.5\nconductivity 1000 5000 0.88 130 -11000 0.2\n");
    const double t = 2500.0, mass = 30.0, cpR = 4.5;
    const TransportProperties alone =
        ComputeTransport(data, Mixture(t, {{GetParam().first, mass, 1.0, cpR, 0.0, 0}}, {{1.0, 0.0}}));
    const TransportProperties mixed = ComputeTransport(
        data, Mixture(t, {{GetParam().first, mass, 0.3, cpR, 0.0, 0}, {GetParam().second, mass, 0.7, cpR, 0.0, 0}},
                      {{1.0, 0.0}, {0.0, 1.0}}));
    EXPECT_LT(Relative(mixed.viscosity, alone.viscosity), 1e-7);
    EXPECT_LT(Relative(mixed.frozenConductivity, alone.frozenConductivity), 1e-7);
    EXPECT_LT(Relative(mixed.frozenCp, alone.frozenCp), 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Gases, TransportTwins,
                         testing::Values(Twins{"fitted", "A", "B"}, Twins{"estimated", "U1", "U2"}),
                         [](const testing::TestParamInfo<Twins>& row) { return row.param.name; });

struct Estimate {
    const char* name;
    double molarMass;
    double temperature;
    double cpR;
    double omega;      // the collision integral CEA's rule gives
};

std::ostream& operator<<(std::ostream& out, const Estimate& e) { return out << e.name; }

class TransportEstimate : public testing::TestWithParam<Estimate> {};

// A gas without fits gets CEA's estimate (TRANIN): the rigid-sphere
// viscosity 0.3125 sqrt(1e5 k / (pi N_A)) sqrt(M T) / omega micropoise with
// omega = ln(50 M^4.6 / T^1.4), at least 1, and Eucken's conductivity
// eta R (0.00375 + 0.00132 (Cp/R - 2.5)) / M.  Catches a wrong constant or
// omega not held at 1.
TEST_P(TransportEstimate, FromMolarMassAndHeatCapacity)
{
    const Estimate& e = GetParam();
    const double omega = std::max(std::log(50.0 * std::pow(e.molarMass, 4.6) / std::pow(e.temperature, 1.4)), 1.0);
    EXPECT_NEAR(omega, e.omega, 1e-4);
    const double constant = 0.3125 * std::sqrt(1e5 * 1.380658 / (3.14159265 * 6.0221367));
    const double eta = constant * std::sqrt(e.molarMass * e.temperature) / omega;
    const double lambda = eta * kR * (0.00375 + 0.00132 * (e.cpR - 2.5)) / e.molarMass;
    const TransportProperties p =
        ComputeTransport(Shipped(), Mixture(e.temperature, {{"NOT-IN-THE-DATA", e.molarMass, 1.0, e.cpR, 0.0, 0}}, {{1.0}}));
    EXPECT_NEAR(p.viscosity / (eta * 1e-7), 1.0, 1e-6);
    EXPECT_NEAR(p.frozenConductivity / (lambda * 1e-4), 1.0, 1e-6);
    EXPECT_EQ(p.estimated, 1u);
}

// omega: ln 50 + 4.6 ln 100 - 1.4 ln 2000 = 3.9120 + 21.1840 - 10.6414 = 14.4546;
// for M 2 at 4000 K the logarithm is -4.51, held at 1.
INSTANTIATE_TEST_SUITE_P(Gases, TransportEstimate,
                         testing::Values(Estimate{"heavy_gas", 100.0, 2000.0, 12.0, 14.4546},
                                         Estimate{"light_gas_hot_omega_held_at_1", 2.0, 4000.0, 4.4, 1.0}),
                         [](const testing::TestParamInfo<Estimate>& row) { return row.param.name; });

// Gases that exchange no atoms have no reaction: both ways are the same.
// Catches a reaction made up among independent gases.
TEST(TransportReactions, NoneWithoutAnExchange)
{
    // elements N, H, O
    const TransportProperties p = ComputeTransport(
        Shipped(), Mixture(2000.0, {{"N2", 28.0134, 0.4, 4.3, 2.0, 0}, {"H2O", 18.0153, 0.6, 6.1, -20.0, 0}},
                           {{2.0, 0.0, 0.0}, {0.0, 2.0, 1.0}}));
    EXPECT_EQ(p.reactions, 0u);
    EXPECT_EQ(p.cp, p.frozenCp);
    EXPECT_EQ(p.conductivity, p.frozenConductivity);
}

// H2 = 2 H, the one reaction of hydrogen's two gases.  Its heat capacity is
// the closed form of an ideal A2 = 2 A at fixed pressure,
//   Cp_r / R = (dH/RT)^2 x_A x_A2 / (x_A + 2 x_A2)^2  per mole of gas,
// and its conductivity Butler and Brokaw's for one reaction,
//   lambda_r = 0.6 R (dH/RT)^2 / G,  G = w (x_A + 2 x_A2)^2 / (x_A x_A2),
//   w = M_A M_A2 / (1.1 eta_A,A2 (M_A + M_A2)),
// with the pair's viscosity from its own fit (pair H H2).  Catches a wrong
// reaction matrix, a factor lost, or the diffusion of another pair.
TEST(TransportReactions, DissociationAsTheClosedForm)
{
    const double t = 3000.0, xH = 0.25, xH2 = 0.75, mH = 1.00794, mH2 = 2.01588;
    const double hH = 11.06, hH2 = 3.56;  // H/RT at 3000 K, near the thermochemical data's
    const double dH = 2.0 * hH - hH2;
    const TransportProperties p = ComputeTransport(
        Shipped(), Mixture(t, {{"H", mH, xH, 2.5, hH, 0}, {"H2", mH2, xH2, 4.4, hH2, 0}}, {{1.0}, {2.0}}));
    ASSERT_EQ(p.reactions, 1u);
    const double massOfMixture = xH * mH + xH2 * mH2;
    const double cpR = dH * dH * xH * xH2 / ((xH + 2.0 * xH2) * (xH + 2.0 * xH2));
    EXPECT_NEAR((p.cp - p.frozenCp) / (cpR * kR / massOfMixture), 1.0, 1e-9);
    const double eta = FitValue(Record(Shipped(), "H", "H2").viscosity, t);
    const double w = mH * mH2 / (1.1 * eta * (mH + mH2));
    const double g = w * (xH + 2.0 * xH2) * (xH + 2.0 * xH2) / (xH * xH2);
    const double lambda = 0.6 * (kR / 1000.0) * dH * dH / g;   // uW/(cm K)
    EXPECT_NEAR((p.conductivity - p.frozenConductivity) / (lambda * 1e-4), 1.0, 1e-9);
}

// A gas under 1e-10 of the moles takes no part in the reactions (CEA's
// cut): one that would form a second reaction leaves both ways as they were
// but for its own tiny share in the mixing.  Catches the cut lost, which
// gives a trace gas the weight of 1/x in the reactions.
TEST(TransportReactions, TracesTakeNoPart)
{
    const std::vector<TransportGas> two{{"H", 1.00794, 0.25, 2.5, 11.06, 0}, {"H2", 2.01588, 0.75, 4.4, 3.56, 0}};
    std::vector<TransportGas> three = two;
    three.push_back({"H3-TRACE", 3.02382, 1e-12, 5.0, 30.0, 0});
    const TransportProperties p2 = ComputeTransport(Shipped(), Mixture(3000.0, two, {{1.0}, {2.0}}));
    const TransportProperties p3 = ComputeTransport(Shipped(), Mixture(3000.0, three, {{1.0}, {2.0}, {3.0}}));
    EXPECT_EQ(p3.reactions, 1u);
    EXPECT_NEAR(p3.cp / p2.cp, 1.0, 1e-9);
    EXPECT_NEAR(p3.conductivity / p2.conductivity, 1.0, 1e-9);
}

// Butler and Brokaw's heat capacity of many reactions, written out from its
// definition: each pair k, m of gases adds to G, for reactions r and s,
//   (x_m v_rk - x_k v_rm)(x_m v_sk - x_k v_sm) / (x_k x_m),
// and Cp_r / R = delh' G^-1 delh per mole of gas.  The quadratic is the same
// for any basis of the reactions, so the test takes its own: H2O, OH, H and
// O each formed from H2 and O2.  Catches a fault in the smaller system the
// computation solves instead (a term of the components or of the sums of
// coefficients lost, a sign).
TEST(TransportReactions, ManyReactionsAsButlerAndBrokawsSum)
{
    // elements H, O; the gases H2, O2, H2O, OH, H, O
    const std::vector<TransportGas> gases{{"H2", 2.01588, 0.20, 4.3, 3.1, 0}, {"O2", 31.9988, 0.05, 4.6, 3.9, 0},
                                          {"H2O", 18.0153, 0.55, 6.2, -20.5, 0}, {"OH", 17.0073, 0.10, 4.4, 4.8, 0},
                                          {"H", 1.00794, 0.06, 2.5, 14.2, 0}, {"O", 15.9994, 0.04, 2.6, 15.1, 0}};
    const std::vector<std::vector<double>> atoms{{2, 0}, {0, 2}, {2, 1}, {1, 1}, {1, 0}, {0, 1}};
    const TransportProperties p = ComputeTransport(Shipped(), Mixture(3500.0, gases, atoms));
    ASSERT_EQ(p.reactions, 4u);
    // v: each reaction forms one gas (1) from H2 and O2 (-coefficients)
    const double v[4][6] = {{-1.0, -0.5, 1, 0, 0, 0}, {-0.5, -0.5, 0, 1, 0, 0}, {-0.5, 0, 0, 0, 1, 0}, {0, -0.5, 0, 0, 0, 1}};
    double total = 0.0, molarMass = 0.0, frozenCpR = 0.0;
    for (const TransportGas& g : gases)
        total += g.moles;
    std::vector<double> x;
    for (const TransportGas& g : gases) {
        x.push_back(g.moles / total);
        molarMass += x.back() * g.molarMass;
        frozenCpR += x.back() * g.cpR;
    }
    double g[4][4] = {}, delh[4] = {};
    for (int r = 0; r < 4; ++r) {
        for (int k = 0; k < 6; ++k)
            delh[r] += v[r][k] * gases[k].hRT;
        for (int s = 0; s < 4; ++s) {
            for (int k = 0; k < 6; ++k) {
                for (int m = k + 1; m < 6; ++m)
                    g[r][s] += (x[m] * v[r][k] - x[k] * v[r][m]) * (x[m] * v[s][k] - x[k] * v[s][m]) / (x[k] * x[m]);
            }
        }
    }
    // delh' G^-1 delh by Gaussian elimination (G is positive definite)
    double z[4] = {delh[0], delh[1], delh[2], delh[3]};
    for (int j = 0; j < 4; ++j) {
        for (int i = j + 1; i < 4; ++i) {
            const double factor = g[i][j] / g[j][j];
            for (int l = j; l < 4; ++l)
                g[i][l] -= factor * g[j][l];
            z[i] -= factor * z[j];
        }
    }
    for (int j = 3; j >= 0; --j) {
        for (int l = j + 1; l < 4; ++l)
            z[j] -= g[j][l] * z[l];
        z[j] /= g[j][j];
    }
    const double reactingCpR = delh[0] * z[0] + delh[1] * z[1] + delh[2] * z[2] + delh[3] * z[3];
    ASSERT_GT(reactingCpR, 1.0);
    EXPECT_LT(Relative(p.frozenCp, frozenCpR * kR / molarMass), 1e-12);
    EXPECT_LT(Relative(p.cp, (frozenCpR + reactingCpR) * kR / molarMass), 1e-12);
}

// More gases than a call's work buffer holds for CEA's 30: eighty gases
// alike in everything (each of its own element, so no reaction) mix into
// what one is alone.  Catches work storage that only fits 30 gases.
TEST(TransportMixing, EightyLikeGasesMixLikeOne)
{
    const std::size_t count = 80;
    const double t = 2500.0, mass = 30.0, cpR = 4.5;
    std::vector<std::string> names;
    for (std::size_t k = 0; k < count; ++k) {
        std::string name = "U";
        name += std::to_string(k);
        names.push_back(std::move(name));
    }
    std::vector<TransportGas> gases;
    std::vector<std::vector<double>> atoms(count, std::vector<double>(count, 0.0));
    for (std::size_t k = 0; k < count; ++k) {
        gases.push_back({names[k], mass, 1.0 + static_cast<double>(k % 7), cpR, 0.0, 0});
        atoms[k][k] = 1.0;
    }
    const TransportProperties alone = ComputeTransport(Shipped(), Mixture(t, {gases[0]}, {{1.0}}));
    const TransportProperties mixed = ComputeTransport(Shipped(), Mixture(t, gases, atoms));
    EXPECT_EQ(mixed.gases, count);
    EXPECT_EQ(mixed.reactions, 0u);
    EXPECT_LT(Relative(mixed.viscosity, alone.viscosity), 1e-7);
    EXPECT_LT(Relative(mixed.frozenConductivity, alone.frozenConductivity), 1e-7);
    EXPECT_LT(Relative(mixed.frozenCp, alone.frozenCp), 1e-12);
}

// The gases a calculation takes.

std::vector<std::size_t> Choose(const std::vector<double>& moles, const std::vector<std::vector<double>>& atoms,
                                int electron = -1)
{
    std::vector<double> flat;
    for (const std::vector<double>& row : atoms)
        flat.insert(flat.end(), row.begin(), row.end());
    GasAmounts gases;
    gases.moles = moles;
    gases.atoms = flat;
    gases.elementCount = atoms.front().size();
    gases.electronElement = electron;
    return ChooseTransportGases(gases);
}

// One gas per element comes first, the largest independent one, however
// small the only gas of an element is; the others follow.  Catches an
// element left without a gas (its reactions would be lost).
TEST(TransportChoice, ComponentsFirstHoweverSmall)
{
    // elements X and Y: X2, X, and Y at 1e-14
    const std::vector<std::size_t> chosen = Choose({0.5, 0.5, 1e-14}, {{2.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}});
    EXPECT_EQ(chosen, (std::vector<std::size_t>{0, 2, 1}));
}

// CEA takes at most 30 gases.  Catches a choice beyond CEA's, whose figures
// then differ from CEA's by up to 0.2 % for aluminized propellants.
TEST(TransportChoice, AtMostThirtyGases)
{
    const std::vector<double> moles(50, 0.02);
    const std::vector<std::vector<double>> atoms(50, std::vector<double>{1.0});
    EXPECT_EQ(Choose(moles, atoms).size(), kMostTransportGases);
}

// The steps down (from 1/12 of the moles here, twelve gases) stop once all
// but a billionth of the moles is taken: a gas of 5e-9 is taken, one of
// 5e-11 after it not.  Catches a choice that goes on to every trace (or
// stops early).
TEST(TransportChoice, StopsWhenAllButABillionthIsTaken)
{
    std::vector<double> moles(12, 0.0);
    moles[0] = 1.0;
    moles[1] = 5e-9;
    moles[2] = 5e-11;
    const std::vector<std::vector<double>> atoms(12, std::vector<double>{1.0});
    EXPECT_EQ(Choose(moles, atoms), (std::vector<std::size_t>{0, 1}));
}

// With ions the electron stands for the charge, however few there are, and
// no charged gas is a component of an element.
TEST(TransportChoice, ElectronStandsForTheCharge)
{
    // elements X and E (electrons): X, X+ and the electron at 1e-15
    const std::vector<std::size_t> chosen = Choose({1.0, 0.5, 1e-15}, {{1.0, 0.0}, {1.0, -1.0}, {0.0, 1.0}}, 1);
    ASSERT_GE(chosen.size(), 3u);
    EXPECT_EQ(chosen[0], 0u);
    EXPECT_EQ(chosen[1], 2u);
    EXPECT_EQ(chosen[2], 1u);
}

}  // namespace
