// The gases' transport properties and the condensed phases of computed runs:
// physics first (the reacting heat capacity is the thermodynamic one, mass
// adds up), then NASA CEA's figures for the same propellants.
#include <gtest/gtest.h>

#include <cmath>

#include "DataFiles.h"
#include "GasTransport.h"
#include "OneCase.h"
#include "PhaseSplit.h"
#include "ShippedData.h"

namespace {

const EngineData& Data()
{
    static const EngineData data = [] {
        std::string message;
        std::optional<EngineData> loaded = EngineData::Load(DataPath("kalcoded.daf"), DataPath("jannaf.daf"), message);
        if (!loaded)
            throw std::runtime_error(message);
        return std::move(*loaded);
    }();
    return data;
}

CaseResult Compute(const std::vector<int>& ingredients, const std::vector<double>& masses, double chamberPsia,
                   double exitPsia, bool ions = false)
{
    CaseInput input;
    for (std::size_t k = 0; k < ingredients.size(); ++k)
        input.components.push_back({ingredients[k], masses[k]});
    input.chamberPsia = chamberPsia;
    input.exitPsia = exitPsia;
    input.options.ions = ions;
    return ComputeOneCase(Data(), input);
}

// CEA's "trans" output at one station, in its units: viscosity millipoise,
// Cp kJ/(kg K), conductivity mW/(cm K).
struct TransportRow {
    double viscosity;
    double cp, conductivity, prandtl;                    // with equilibrium reactions
    double frozenCp, frozenConductivity, frozenPrandtl;  // frozen
};

struct TransportCase {
    const char* name;
    std::vector<int> ingredients;
    std::vector<double> masses;
    double chamberPsia;
    double exhaustPsia;
    bool ions;
    TransportRow chamber, throat, exit;
};

std::ostream& operator<<(std::ostream& out, const TransportCase& c) { return out << c.name; }

// Printed by bench/print-references --transport (--ions for the last row)
// from CEA of 18 October 2002 with trans.inp, as Debian's rocketcea 1.1.18
// runs it, the same formulas and heats of formation as data/kalcoded.daf.
const std::vector<TransportCase> kTransportCases = {
    {"AP/HTPB/Al 68/14/18", {41, 42, 1}, {68, 14, 18}, 1000, 14.696, false,
     {0.98794, 3.5979, 10.831, 0.3282, 2.0519, 4.1533, 0.4881},
     {0.94436, 3.4313, 9.7751, 0.3315, 2.0557, 3.9621, 0.4900},
     {0.70607, 2.2273, 3.5976, 0.4371, 1.9746, 2.7583, 0.5054}},
    {"KNO3/sucrose 65/35", {20, 11}, {65, 35}, 1000, 14.696, false,
     {0.65244, 1.912, 1.8665, 0.6683, 1.8212, 1.7766, 0.6688},
     {0.62688, 1.9089, 1.796, 0.6663, 1.8127, 1.7008, 0.6681},
     {0.48798, 1.9451, 1.4849, 0.6392, 1.7193, 1.3031, 0.6438}},
    {"NC/NG 55/45", {48, 50}, {55, 45}, 1000, 14.696, false,
     {1.009, 3.2821, 5.8692, 0.5643, 1.7827, 2.6733, 0.6729},
     {0.96421, 2.8094, 4.7411, 0.5714, 1.7727, 2.5251, 0.6769},
     {0.63913, 1.6937, 1.5861, 0.6825, 1.6391, 1.5006, 0.6981}},
    {"HMX/GAP 70/30", {25, 46}, {70, 30}, 1000, 14.696, false,
     {0.72847, 1.9085, 2.6942, 0.5160, 1.8577, 2.4871, 0.5441},
     {0.66478, 1.8533, 2.2877, 0.5385, 1.8276, 2.2187, 0.5476},
     {0.41298, 4.2475, 2.6833, 0.6537, 1.6456, 1.2348, 0.5504}},
    {"AP/HTPB/Al 68/14/18 with ions", {41, 42, 1}, {68, 14, 18}, 1000, 14.696, true,
     {0.98791, 3.5979, 10.831, 0.3282, 2.052, 4.1534, 0.4881},
     {0.94436, 3.4312, 9.7749, 0.3315, 2.0558, 3.9622, 0.4900},
     {0.70607, 2.2273, 3.5976, 0.4371, 1.9746, 2.7583, 0.5054}},
};

class TransportAgainstCea : public testing::TestWithParam<TransportCase> {};

// Our figures in CEA's units, station by station, within 0.1 %: CEA prints
// five digits (0.01 %), the compositions agree to about 0.02 %, and a
// dropped reaction or a wrong mixing rule is off by several percent.
void ExpectRow(const TransportProperties& t, const TransportRow& cea, const char* station)
{
    SCOPED_TRACE(station);
    const double tolerance = 1e-3;
    auto near = [&](double ours, double theirs, const char* what) {
        EXPECT_NEAR(ours / theirs, 1.0, tolerance) << what << ": ours " << ours << ", CEA " << theirs;
    };
    near(t.viscosity * 1e4, cea.viscosity, "viscosity, millipoise");
    near(t.cp / 1000.0, cea.cp, "Cp with reactions");
    near(t.conductivity * 10.0, cea.conductivity, "conductivity with reactions, mW/(cm K)");
    near(t.prandtl, cea.prandtl, "Prandtl number with reactions");
    near(t.frozenCp / 1000.0, cea.frozenCp, "frozen Cp");
    near(t.frozenConductivity * 10.0, cea.frozenConductivity, "frozen conductivity, mW/(cm K)");
    near(t.frozenPrandtl, cea.frozenPrandtl, "frozen Prandtl number");
}

TEST_P(TransportAgainstCea, ChamberThroatAndExit)
{
    const TransportCase& c = GetParam();
    const CaseResult result = Compute(c.ingredients, c.masses, c.chamberPsia, c.exhaustPsia, c.ions);
    ASSERT_TRUE(result.ok) << result.message;
    ASSERT_TRUE(result.run.transport.has_value());
    const RunTransport& t = *result.run.transport;
    ASSERT_TRUE(t.exits);
    ExpectRow(t.chamber, c.chamber, "chamber");
    ExpectRow(t.throat, c.throat, "throat");
    ExpectRow(t.exit, c.exit, "exit");
}

INSTANTIATE_TEST_SUITE_P(Cea, TransportAgainstCea, testing::ValuesIn(kTransportCases),
                         [](const testing::TestParamInfo<TransportCase>& row) {
                             std::string name;
                             for (const char* c = row.param.name; *c != '\0'; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

struct GasStation {
    const char* name;
    std::vector<int> ingredients;
    std::vector<double> masses;
    int station;  // 0 chamber, 1 throat, 2 exit
};

std::ostream& operator<<(std::ostream& out, const GasStation& c) { return out << c.name; }

class TransportOfGasOnly : public testing::TestWithParam<GasStation> {};

// Where the products are all gas, the heat capacity with the equilibrium
// reactions (from the reactions among the gases taken, Butler and Brokaw) is
// the mixture's equilibrium Cp that the solver finds from the derivatives of
// the whole equilibrium, and the frozen one the mixture's frozen Cp.  Within
// 0.1 %: the transport leaves out the gases beyond CEA's 30 and those under
// 1e-10.  Catches a reaction lost, a wrong heat of reaction or a wrong
// reaction matrix, without CEA.
TEST_P(TransportOfGasOnly, ReactingHeatCapacityIsTheEquilibriumOne)
{
    const GasStation& c = GetParam();
    const CaseResult result = Compute(c.ingredients, c.masses, 1000.0, 14.696);
    ASSERT_TRUE(result.ok) << result.message;
    ASSERT_TRUE(result.run.transport.has_value());
    const Performance& s = result.run.rocket.shifting;
    const FlowPoint* points[3] = {&s.chamber, &s.throat, &s.exit};
    const TransportProperties* transport[3] = {&result.run.transport->chamber, &result.run.transport->throat,
                                                &result.run.transport->exit};
    const FlowPoint& point = *points[c.station];
    ASSERT_EQ(PhaseSplitOf(*result.run.system, point.composition).condensedMassFraction, 0.0);
    const TransportProperties& t = *transport[c.station];
    EXPECT_NEAR(t.cp / (1000.0 * point.properties.cpEquilibrium), 1.0, 1e-3);
    EXPECT_NEAR(t.frozenCp / (1000.0 * point.properties.cpFrozen), 1.0, 1e-6);
    EXPECT_GT(t.reactions, 0u);
    EXPECT_GT(t.conductivity, t.frozenConductivity);
}

INSTANTIATE_TEST_SUITE_P(Stations, TransportOfGasOnly,
                         testing::Values(GasStation{"nc_ng_chamber", {48, 50}, {55, 45}, 0},
                                         GasStation{"nc_ng_throat", {48, 50}, {55, 45}, 1},
                                         GasStation{"ap_htpb_chamber", {41, 42}, {80, 20}, 0},
                                         GasStation{"an_htpb_exit", {18, 42}, {80, 20}, 2},
                                         GasStation{"ap_htpb_exit", {41, 42}, {80, 20}, 2}),
                         [](const testing::TestParamInfo<GasStation>& row) { return row.param.name; });

// With condensed products the transport's frozen Cp is that of the gases
// alone, the same as the gas phase's frozen Cp of the condensed-phase
// account, to 1e-4: the transport's 30 gases leave out some 1e-5 of the
// gas here.  Catches the two parts of the report disagreeing on "the gas"
// (the condensed phases counted in one of them).
TEST(TransportWithCondensed, FrozenCpIsTheGasPhases)
{
    const CaseResult result = Compute({41, 42, 1}, {68, 14, 18}, 1000.0, 14.696);
    ASSERT_TRUE(result.ok) << result.message;
    const PhaseSplit split = PhaseSplitOf(*result.run.system, result.run.rocket.shifting.chamber.composition);
    ASSERT_GT(split.condensedMassFraction, 0.2);
    EXPECT_NEAR(result.run.transport->chamber.frozenCp / (1000.0 * split.gasCp), 1.0, 1e-4);
}

// Without asking, the library computes no transport properties (the
// optimiser does not), and the outcome says nothing is missing.
TEST(TransportWithCondensed, LeftOutWhenNotAsked)
{
    CaseInput input;
    input.components = {{41, 68.0}, {42, 14.0}, {1, 18.0}};
    input.transportProperties = false;
    const CaseResult result = ComputeOneCase(Data(), input);
    ASSERT_TRUE(result.ok);
    EXPECT_FALSE(result.run.transport.has_value());
}

struct CondensedCase {
    const char* name;
    std::vector<int> ingredients;
    std::vector<double> masses;
    int station;
    double fraction;     // condensed mass fraction
    double tolerance;
};

std::ostream& operator<<(std::ostream& out, const CondensedCase& c) { return out << c.name; }

class CondensedFraction : public testing::TestWithParam<CondensedCase> {};

// The condensed mass fraction, and the mass of the mixture split between gas
// and condensed phases, the shares adding up.
TEST_P(CondensedFraction, MassAddsUpAndMatches)
{
    const CondensedCase& c = GetParam();
    const CaseResult result = Compute(c.ingredients, c.masses, 1000.0, 14.696);
    ASSERT_TRUE(result.ok) << result.message;
    const Performance& s = result.run.rocket.shifting;
    const FlowPoint* points[3] = {&s.chamber, &s.throat, &s.exit};
    const Composition& x = points[c.station]->composition;
    const PhaseSplit split = PhaseSplitOf(*result.run.system, x);
    EXPECT_NEAR(split.condensedMassFraction, c.fraction, c.tolerance);
    double shares = 0.0;
    for (const CondensedShare& share : split.condensed) {
        EXPECT_TRUE(result.run.system->IsCondensed(share.species));
        shares += share.massFraction;
    }
    EXPECT_NEAR(shares, split.condensedMassFraction, 1e-12);
    // The gas's mass over its moles, and the whole per gram of propellant.
    double gasMoles = 0.0;
    for (std::size_t j = 0; j < result.run.system->gasCount; ++j)
        gasMoles += x.moles[j];
    EXPECT_NEAR(split.gasMolecularWeight * gasMoles + split.condensedMassFraction, 1.0, 1e-6);
    EXPECT_NEAR(split.gasMolecularWeight, (1.0 - split.condensedMassFraction) * points[c.station]->properties.molecularWeight,
                1e-4);
}

// Fractions: from CEA's mole fractions and molecular weights (its output for
// the runs of bench/cea_cases.py): x(AL2O3(L)) 0.07764 x 101.9613 / MW 25.755
// = 0.30737 and x(K2CO3(L)) 0.11395 x 138.2055 / MW 37.208 = 0.42325, to
// CEA's five printed digits; at the exit all the aluminium is alumina but
// for the few 1e-5 of it still in gases: 0.18 x 101.9613 / (2 x 26.9815) =
// 0.34011.  An all-gas exhaust has none.
INSTANTIATE_TEST_SUITE_P(
    Runs, CondensedFraction,
    testing::Values(CondensedCase{"ap_htpb_al_chamber", {41, 42, 1}, {68, 14, 18}, 0, 0.30737, 0.0002},
                    CondensedCase{"ap_htpb_al_exit", {41, 42, 1}, {68, 14, 18}, 2, 0.34011, 0.0003},
                    CondensedCase{"kno3_sucrose_chamber", {20, 11}, {65, 35}, 0, 0.42325, 0.0002},
                    CondensedCase{"ap_htpb_all_gas", {41, 42}, {80, 20}, 2, 0.0, 0.0}),
    [](const testing::TestParamInfo<CondensedCase>& row) { return row.param.name; });

// The gas alone of an all-gas mixture is the mixture: its molecular weight
// 1/n and its gamma the frozen one, to 1e-6 (1/n takes the propellant's
// gram, the gas's mass its species' molar masses).  Catches a gas-only gamma
// of another definition than the report states.
TEST(GasAlone, OfAnAllGasMixtureIsTheMixture)
{
    const CaseResult result = Compute({48, 50}, {55, 45}, 1000.0, 14.696);
    ASSERT_TRUE(result.ok);
    const FlowPoint& chamber = result.run.rocket.shifting.chamber;
    const PhaseSplit split = PhaseSplitOf(*result.run.system, chamber.composition);
    EXPECT_EQ(split.condensedMassFraction, 0.0);
    EXPECT_TRUE(split.condensed.empty());
    EXPECT_NEAR(split.gasMolecularWeight / chamber.properties.molecularWeight, 1.0, 1e-6);
    EXPECT_NEAR(split.gasGamma / chamber.properties.gammaFrozen, 1.0, 1e-6);
}

// The transport file lies beside the thermochemical data, whichever way the
// path separates its folders.  Catches a Windows path of setup.kal losing
// its folder.
TEST(TransportPath, BesideTheThermoData)
{
    EXPECT_EQ(TransportPathBeside("/work/jannaf.daf"), "/work/transport.daf");
    EXPECT_EQ(TransportPathBeside("C:\\WORK\\jannaf.daf"), "C:\\WORK\\transport.daf");
    EXPECT_EQ(TransportPathBeside("jannaf.daf"), "transport.daf");
    EXPECT_EQ(TransportPathBeside("/jannaf.daf"), "/transport.daf");
}

}  // namespace
