// The engine against NASA CEA (the Glenn program of Gordon and McBride, NASA
// RP-1311), as Debian's rocketcea package runs it.  CEA was given the same
// formulas and heats of formation as data/kalcoded.daf, initial temperature
// 298.15 K, infinite-area combustor; bench/print-references printed these
// figures from CEA's output (CEA of 18 October 2002, thermo.inp of 9/09/04,
// Debian rocketcea 1.1.18+dfsg-3).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "CaseRun.h"  // kBarPerPsi
#include "Rocket.h"
#include "ShippedData.h"

namespace {

struct ChamberReference {
    double temperature;          // K
    double molecularWeight;      // M, (1/n)
    double gamma;                // GAMMAs
    double cp;                   // kJ/(kg K), equilibrium
    std::map<std::string, double> mainSpecies;  // mole fractions of 1 % and more
};

struct ExpansionReference {
    double throatTemperature;    // K
    double exitTemperature;      // K
    double areaRatio;            // Ae/At
    double cstar;                // m/s
    double cf;
    double isp;                  // m/s at the exhaust pressure
    double ispVacuum;            // m/s
};

struct CeaCase {
    const char* name;
    std::vector<int> ingredients;
    std::vector<double> masses;
    double chamberPsia;
    double exhaustPsia;
    ChamberReference chamber;
    ExpansionReference shifting;
    // CEA stops a frozen expansion whose exit lies more than 50 K below the
    // range of a condensed product; then only the throat's c* is compared.
    bool frozenExit;
    ExpansionReference frozen;
    bool ions = false;     // option 2; CEA then had "ions" on its problem line
};

std::ostream& operator<<(std::ostream& out, const CeaCase& c) { return out << c.name; }

const std::vector<CeaCase> kCeaCases = {
    {"AP/HTPB/Al 68/14/18", {41, 42, 1}, {68, 14, 18}, 1000, 14.696,
     {3402.45, 27.923, 1.1338, 3.6770, {{"AL2O3(L)", 0.07764}, {"CO", 0.24549}, {"H", 0.03036}, {"H2", 0.31046}, {"H2O", 0.09401}, {"HCL", 0.12776}, {"N2", 0.07551}}},
     {3209.42, 2143.99, 10.309, 1583.2, 1.6335, 2586.2, 2826.1},
     false, {3113.81, 0, 0, 1558.9, 0, 0, 0}},
    {"AP/HTPB 80/20", {41, 42}, {80, 20}, 1000, 14.696,
     {2342.87, 22.087, 1.2385, 1.9790, {{"CO", 0.25963}, {"CO2", 0.05239}, {"H2", 0.21332}, {"H2O", 0.24684}, {"HCL", 0.15005}, {"N2", 0.07657}}},
     {2089.87, 1010.11, 8.049, 1430.1, 1.5685, 2243.1, 2412.2},
     true, {2081.41, 940.98, 7.593, 1426.7, 1.5595, 2225.0, 2384.2}},
    {"AN/HTPB 80/20", {18, 42}, {80, 20}, 1000, 14.696,
     {1341.02, 18.427, 1.2331, 3.0245, {{"CO", 0.18517}, {"CO2", 0.07047}, {"H2", 0.31947}, {"H2O", 0.23460}, {"N2", 0.18504}}},
     {1221.83, 817.17, 9.681, 1192.8, 1.6199, 1932.1, 2101.8},
     true, {1173.25, 485.18, 7.055, 1170.4, 1.5414, 1804.1, 1925.4}},
    {"KNO3/sucrose 65/35", {20, 11}, {65, 35}, 1000, 14.696,
     {1720.79, 41.993, 1.1235, 2.2976, {{"CO", 0.19831}, {"CO2", 0.14426}, {"H2", 0.11644}, {"H2O", 0.29655}, {"K2CO3(L)", 0.11395}, {"N2", 0.11958}}},
     {1626.89, 1144.56, 10.873, 921.9, 1.6484, 1519.7, 1667.0},
     false, {1612.50, 0, 0, 918.6, 0, 0, 0}},
    {"NC/NG 55/45", {48, 50}, {55, 45}, 1000, 14.696,
     {3179.49, 27.185, 1.1496, 3.2813, {{"CO", 0.26880}, {"CO2", 0.22214}, {"H2", 0.04452}, {"H2O", 0.28513}, {"N2", 0.14636}, {"OH", 0.01767}}},
     {2975.16, 1658.16, 8.890, 1542.3, 1.6006, 2468.6, 2670.2},
     true, {2879.27, 1487.49, 8.483, 1516.7, 1.5864, 2406.1, 2595.2}},
    {"HMX/GAP 70/30", {25, 46}, {70, 30}, 1000, 14.696,
     {2328.08, 20.175, 1.2782, 1.9085, {{"CO", 0.36144}, {"CO2", 0.01245}, {"H2", 0.28672}, {"H2O", 0.05619}, {"N2", 0.28229}}},
     {2039.51, 997.17, 8.006, 1474.7, 1.5541, 2291.8, 2465.3},
     true, {2034.32, 850.03, 7.119, 1472.6, 1.5441, 2273.8, 2427.9}},
    {"AP/HTPB/Al 68/14/18 500 psia", {41, 42, 1}, {68, 14, 18}, 500, 1,
     {3345.33, 27.738, 1.1305, 4.0500, {{"AL2O3(L)", 0.07689}, {"CL", 0.01012}, {"CO", 0.24392}, {"H", 0.03709}, {"H2", 0.30574}, {"H2O", 0.09335}, {"HCL", 0.12578}, {"N2", 0.07506}}},
     {3164.20, 1558.39, 48.154, 1576.9, 1.8796, 2964.0, 3115.9},
     false, {3058.99, 0, 0, 1550.0, 0, 0, 0}},
};

// The same propellants with ions (bench/print-references --ions).
const std::vector<CeaCase> kCeaIonCases = {
    {"AP/HTPB/Al 68/14/18", {41, 42, 1}, {68, 14, 18}, 1000, 14.696,
     {3402.41, 27.923, 1.1338, 3.6777, {{"AL2O3(L)", 0.07764}, {"CO", 0.24549}, {"H", 0.03036}, {"H2", 0.31046}, {"H2O", 0.09401}, {"HCL", 0.12775}, {"N2", 0.07551}}},
     {3209.40, 2143.99, 10.309, 1583.2, 1.6335, 2586.2, 2826.1},
     false, {3113.77, 0, 0, 1558.9, 0, 0, 0}, true},
    {"NC/NG 55/45", {48, 50}, {55, 45}, 1000, 14.696,
     {3179.49, 27.185, 1.1496, 3.2813, {{"CO", 0.26880}, {"CO2", 0.22214}, {"H2", 0.04452}, {"H2O", 0.28513}, {"N2", 0.14636}, {"OH", 0.01767}}},
     {2975.16, 1658.16, 8.890, 1542.4, 1.6006, 2468.6, 2670.2},
     true, {2879.27, 1487.49, 8.483, 1516.7, 1.5864, 2406.1, 2595.2}, true},
};

// Points where a solver goes wrong, each row named for its trap
// (bench/print-references --traps).  Two phases of one oxide pin the
// temperature at its melting point, at the throat or in the chamber: there
// the throat is not where u meets a sound speed from one phase's derivatives,
// and gamma is the isothermal one.  A cold exit brings ice and graphite in.
// The ingredients are ones whose data are settled (AN, metals, graphite,
// polyethylene), so that the traps stay where they are.
// CEA stops the frozen expansions of these before the throat.
const std::vector<CeaCase> kCeaTrapCases = {
    {"MgO melting at the throat: AN/Mg 70/30 100 psia", {18, 2}, {70, 30}, 100, 14.7,
     {3180.48, 34.291, 1.0904, 8.9355, {{"H", 0.02714}, {"H2", 0.09751}, {"H2O", 0.29838}, {"Mg", 0.01605}, {"MgO(L)", 0.26859}, {"N2", 0.21667}, {"OH", 0.03390}}},
     {3100.00, 2900.15, 1.993, 1425.2, 1.1881, 1693.3, 2110.9},
     false, {0, 0, 0, 0, 0, 0, 0}},
    {"ZrO2 melting at the throat: AN/Zr 70/30", {18, 4}, {70, 30}, 1000, 14.7,
     {3046.59, 35.788, 1.1288, 2.6850, {{"H2", 0.01808}, {"H2O", 0.52542}, {"N2", 0.27438}, {"NO", 0.01124}, {"O2", 0.02989}, {"OH", 0.03017}, {"ZrO2(L)", 0.10529}}},
     {2983.00, 1935.08, 9.865, 1370.8, 1.6146, 2213.3, 2412.1},
     false, {0, 0, 0, 0, 0, 0, 0}},
    {"Al2O3 melting at the throat: AN/Al/C 80/8.75/11.25", {18, 1, 8}, {80, 8.75, 11.25}, 1000, 14.7,
     {2492.88, 25.392, 1.1882, 2.1054, {{"AL2O3(L)", 0.03950}, {"CO", 0.17162}, {"CO2", 0.05681}, {"H2", 0.15982}, {"H2O", 0.32667}, {"N2", 0.24372}}},
     {2327.00, 1268.55, 8.813, 1416.9, 1.5958, 2261.1, 2444.6},
     false, {0, 0, 0, 0, 0, 0, 0}},
    {"Al2O3 melting in the chamber: AN/Al/C 80/7.4/12.6", {18, 1, 8}, {80, 7.4, 12.6}, 1000, 14.7,
     {2327.00, 24.699, 0.9998, 0.0000, {{"AL2O3(L)", 0.02961}, {"CO", 0.19029}, {"CO2", 0.06033}, {"H2", 0.17024}, {"H2O", 0.30682}, {"N2", 0.23875}}},
     {2174.56, 1142.40, 8.586, 1386.8, 1.5839, 2196.4, 2371.5},
     false, {0, 0, 0, 0, 0, 0, 0}},
    {"Cold exit with ice and graphite: AN/PE 85/15 10000 psia", {18, 38}, {85, 15}, 10000, 0.01,
     {1547.90, 19.083, 1.2292, 3.0013, {{"CO", 0.13127}, {"CO2", 0.06575}, {"H2", 0.24714}, {"H2O", 0.34513}, {"N2", 0.20160}}},
     {1405.33, 245.11, 23566.100, 1257.9, 2.1765, 2737.8, 2767.4},
     false, {1369.27, 0, 0, 1244.2, 0, 0, 0}},
};

class CeaReference : public testing::TestWithParam<CeaCase> {
protected:
    void SetUp() override
    {
        const CeaCase& c = GetParam();
        m_propellant = std::make_unique<TestPropellant>(MakeTestPropellant(c.ingredients, c.masses, c.ions));
        RocketInput input;
        input.chamberPressure = c.chamberPsia * kBarPerPsi;
        input.exitPressure = c.exhaustPsia * kBarPerPsi;
        m_result = ComputeRocket(m_propellant->system, m_propellant->propellant.enthalpy, input);
        ASSERT_TRUE(m_result.ok) << m_result.message;
    }

    static void ExpectWithin(double ours, double cea, double fraction, const char* what)
    {
        EXPECT_NEAR(ours, cea, fraction * std::fabs(cea)) << what;
    }

    std::unique_ptr<TestPropellant> m_propellant;
    RocketResult m_result;
};

// Chamber temperature and molecular weight within 0.1 % of CEA's, the main
// species' mole fractions within 1 % of theirs.  Catches wrong thermodynamic
// data, a wrong propellant enthalpy or a missing product.
TEST_P(CeaReference, ChamberAgrees)
{
    const ChamberReference& cea = GetParam().chamber;
    const MixtureProperties& ours = m_result.chamber.properties;
    ExpectWithin(ours.temperature, cea.temperature, 0.001, "chamber temperature");
    ExpectWithin(ours.molecularWeight, cea.molecularWeight, 0.001, "molecular weight");
    ExpectWithin(ours.gammaEquilibrium, cea.gamma, 0.002, "gamma");
    ExpectWithin(ours.cpEquilibrium, cea.cp, 0.005, "equilibrium cp");
    const std::vector<double> fractions = MoleFractions(m_result.chamber.composition);
    for (const auto& [name, fraction] : cea.mainSpecies) {
        const int j = SpeciesIndex(m_propellant->system, name);
        ASSERT_GE(j, 0) << name;
        ExpectWithin(fractions[j], fraction, 0.01, name.c_str());
    }
}

// Shifting equilibrium: c* and Isp within 0.1 %, exit temperature within
// 0.3 %, Ae/At within 0.5 %.  Catches a wrong throat, a wrong isentrope or a
// wrong condensed phase in the nozzle.
TEST_P(CeaReference, ShiftingExpansionAgrees)
{
    const ExpansionReference& cea = GetParam().shifting;
    const Performance& ours = m_result.shifting;
    ASSERT_TRUE(ours.computed) << ours.failure;
    ExpectWithin(ours.throat.properties.temperature, cea.throatTemperature, 0.001, "throat temperature");
    ExpectWithin(ours.exit.properties.temperature, cea.exitTemperature, 0.003, "exit temperature");
    ExpectWithin(ours.exit.areaRatio, cea.areaRatio, 0.005, "area ratio");
    ExpectWithin(ours.cstar, cea.cstar, 0.001, "c*");
    ExpectWithin(ours.cf, cea.cf, 0.001, "CF");
    ExpectWithin(ours.isp, cea.isp, 0.001, "Isp");
    ExpectWithin(ours.ispVacuum, cea.ispVacuum, 0.001, "vacuum Isp");
}

// Frozen composition: every value within 0.3 %.  Catches a frozen sound
// speed or entropy with equilibrium terms in it.
TEST_P(CeaReference, FrozenExpansionAgrees)
{
    const ExpansionReference& cea = GetParam().frozen;
    const Performance& ours = m_result.frozen;
    ASSERT_TRUE(ours.computed) << ours.failure;
    if (cea.cstar == 0.0)
        return;  // CEA stopped before the throat: nothing to compare
    ExpectWithin(ours.throat.properties.temperature, cea.throatTemperature, 0.003, "throat temperature");
    ExpectWithin(ours.cstar, cea.cstar, 0.003, "c*");
    if (!GetParam().frozenExit)
        return;
    ExpectWithin(ours.exit.properties.temperature, cea.exitTemperature, 0.003, "exit temperature");
    ExpectWithin(ours.exit.areaRatio, cea.areaRatio, 0.003, "area ratio");
    ExpectWithin(ours.cf, cea.cf, 0.003, "CF");
    ExpectWithin(ours.isp, cea.isp, 0.003, "Isp");
    ExpectWithin(ours.ispVacuum, cea.ispVacuum, 0.003, "vacuum Isp");
}

double MassFluxAt(const ChemicalSystem& system, const EquilibriumResult& chamber, double pressure,
                  const Composition& start)
{
    Conditions conditions;
    conditions.held = Held::Entropy;
    conditions.pressure = pressure;
    conditions.entropy = chamber.properties.entropy;
    const EquilibriumResult r = SolveEquilibrium(system, conditions, &start);
    EXPECT_TRUE(r.converged) << r.failure;
    const double velocity = std::sqrt(2000.0 * (chamber.properties.enthalpy - r.properties.enthalpy));
    return r.properties.density * velocity;
}

// Physics before the reference: throat and exit keep the chamber's entropy
// and the propellant's atoms, and the throat holds the largest mass flux of
// the isentrope (a sweep of pressures around it, 0.5 % to 50 % away, finds
// none larger: no area ratio below 1).  Catches a throat placed where u
// meets a sound speed that is wrong at a melting point, or on the lower of
// two maxima of the flux.
TEST_P(CeaReference, ThroatIsTheFluxMaximumOnTheIsentrope)
{
    const ChemicalSystem& s = m_propellant->system;
    const EquilibriumResult& chamber = m_result.chamber;
    for (const FlowPoint* point : {&m_result.shifting.throat, &m_result.shifting.exit}) {
        EXPECT_NEAR(point->properties.entropy, chamber.properties.entropy, 1e-6);
        for (std::size_t i = 0; i < s.ElementCount(); ++i) {
            double amount = 0.0;
            for (std::size_t j = 0; j < s.SpeciesCount(); ++j)
                amount += s.Atoms(j, i) * point->composition.moles[j];
            EXPECT_NEAR(amount, s.elementMoles[i], 1e-6 * 0.04 + 1e-7 * s.elementMoles[i]) << s.elements[i];
        }
    }
    const FlowPoint& throat = m_result.shifting.throat;
    for (double factor : {0.5, 0.7, 0.8, 0.9, 0.95, 0.98, 0.995, 1.005, 1.02, 1.05, 1.1, 1.2, 1.3, 1.45}) {
        const double pressure = throat.properties.pressure * factor;
        if (pressure >= chamber.properties.pressure)
            continue;
        EXPECT_LE(MassFluxAt(s, chamber, pressure, throat.composition), throat.massFlux)
            << "at " << factor << " of the throat's pressure";
    }
}

std::string CaseName(const testing::TestParamInfo<CeaCase>& row)
{
    std::string name;
    for (const char* p = row.param.name; *p != '\0'; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Propellants, CeaReference, testing::ValuesIn(kCeaCases), CaseName);
INSTANTIATE_TEST_SUITE_P(PropellantsWithIons, CeaReference, testing::ValuesIn(kCeaIonCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Traps, CeaReference, testing::ValuesIn(kCeaTrapCases), CaseName);

}  // namespace

namespace {

// The design table's row at Ae/At = 40 against CEA's supersonic area-ratio
// point of AP/HTPB/Al 68/14/18 at 1000 psia (T 1612.70 K, Isp 2932.5 m/s,
// Ivac 3091.4 m/s, Pc/P 398.66).  Catches a table point found on the wrong
// side of the throat or at the wrong area.
TEST(CeaReferenceTable, AreaRatio40)
{
    const TestPropellant p = MakeTestPropellant({41, 42, 1}, {68, 14, 18});
    RocketInput input;
    input.chamberPressure = 1000 * kBarPerPsi;
    input.exitPressure = 14.696 * kBarPerPsi;
    input.nozzleTable = true;
    const RocketResult r = ComputeRocket(p.system, p.propellant.enthalpy, input);
    ASSERT_TRUE(r.ok) << r.message;
    const NozzleRow* row = nullptr;
    for (const NozzleRow& candidate : r.table) {
        if (std::fabs(candidate.point.areaRatio - 40.0) < 1e-4)
            row = &candidate;
    }
    ASSERT_NE(row, nullptr);
    EXPECT_NEAR(row->point.properties.temperature, 1612.70, 0.003 * 1612.70);
    EXPECT_NEAR(row->isp, 2932.5, 0.001 * 2932.5);
    EXPECT_NEAR(row->ispVacuum, 3091.4, 0.001 * 3091.4);
    EXPECT_NEAR(r.chamber.properties.pressure / row->point.properties.pressure, 398.66, 0.005 * 398.66);
}

// The ions of AP/HTPB 80/20, 1000 to 14.696 psia, at a few parts in 1e10
// to 1e36 of the moles: CEA's with its "ions" keyword and "trace=1e-30" on
// the output line (bench/print-references prints only the main species).
// Charge is balanced by these traces alone, so it is measured against the
// charges present; measured against the element amounts it passes at any
// ion amounts, and the chamber's electrons came out 45 times too few.
// Catches a charge balance left unconverged and ions held out of the
// iteration as traces.
const char* const kStations[] = {"chamber", "throat", "exit"};

RocketResult RocketOf(const TestPropellant& p, double chamberPsia, double exhaustPsia)
{
    RocketInput input;
    input.chamberPressure = chamberPsia * kBarPerPsi;
    input.exitPressure = exhaustPsia * kBarPerPsi;
    return ComputeRocket(p.system, p.propellant.enthalpy, input);
}

std::vector<const Composition*> Stations(const RocketResult& r)
{
    return {&r.chamber.composition, &r.shifting.throat.composition, &r.shifting.exit.composition};
}

// The net charge of the gases against the charges present.
void ExpectChargeBalanced(const ChemicalSystem& s, const std::vector<const Composition*>& stations)
{
    const auto charge = std::find(s.elements.begin(), s.elements.end(), "E");
    ASSERT_NE(charge, s.elements.end());
    const std::size_t e = static_cast<std::size_t>(charge - s.elements.begin());
    for (std::size_t k = 0; k < stations.size(); ++k) {
        double net = 0.0, charges = 0.0;
        for (std::size_t j = 0; j < s.gasCount; ++j) {
            net += s.Atoms(j, e) * stations[k]->moles[j];
            charges += std::fabs(s.Atoms(j, e)) * stations[k]->moles[j];
        }
        ASSERT_GT(charges, 0.0) << kStations[k];
        // The balance is set to 1e-9 of the charges; the amounts as the
        // report takes them round it a little.
        EXPECT_LE(std::fabs(net), 1e-8 * charges) << kStations[k];
    }
}

TEST(CeaReferenceIons, TraceIonsAsCea)
{
    const TestPropellant p = MakeTestPropellant({41, 42}, {80, 20}, true);
    const RocketResult r = RocketOf(p, 1000, 14.696);
    ASSERT_TRUE(r.ok) << r.message;
    const std::vector<const Composition*> stations = Stations(r);
    ExpectChargeBalanced(p.system, stations);
    const std::map<std::string, std::vector<double>> cea = {
        {"e-", {3.528e-13, 1.837e-14, 1.010e-25}},
        {"H3O+", {5.187e-10, 5.696e-11, 5.598e-22}},
        {"NH4+", {1.733e-11, 4.048e-12, 8.737e-19}},
        {"NO+", {7.251e-14, 1.127e-15, 4.402e-36}},
    };
    for (const auto& [name, fractions] : cea) {
        const int j = SpeciesIndex(p.system, name);
        ASSERT_GE(j, 0) << name;
        for (std::size_t k = 0; k < stations.size(); ++k) {
            // Ions go as exp(-E/RT): 1 % holds them to a temperature within
            // about 0.03 %, and CEA prints four digits.
            const double ours = MoleFractions(*stations[k])[static_cast<std::size_t>(j)];
            EXPECT_NEAR(ours, fractions[k], 0.01 * fractions[k]) << name << " at the " << kStations[k];
        }
    }
}

// A cold exit (AN/PE 85/15, 10000 to 0.01 psia, 245 K) holds ions far
// under the floor of the amounts: there the charges of one sign cannot
// fall further to meet the others.  Catches a charge balance demanded of
// them, under which the exit no longer converges.
TEST(CeaReferenceIons, ColdExitWithIonsConverges)
{
    const TestPropellant p = MakeTestPropellant({18, 38}, {85, 15}, true);
    const RocketResult r = RocketOf(p, 10000, 0.01);
    ASSERT_TRUE(r.ok) << r.message;
    // CEA's exit: 244.91 K with ice and graphite (the trap row without ions).
    EXPECT_NEAR(r.shifting.exit.properties.temperature, 244.91, 0.003 * 244.91);
    const std::vector<const Composition*> stations = Stations(r);
    ExpectChargeBalanced(p.system, {stations[0], stations[1]});
}

}  // namespace
