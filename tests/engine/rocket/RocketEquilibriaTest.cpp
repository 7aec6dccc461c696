// The states of a rocket are equilibria whatever CEA makes of the
// propellant: no condensed species of the data would lower the Gibbs energy
// of the chamber, the throat or the exit (each priced at the element
// potentials found), the atoms of the propellant are all there, and the
// temperature falls along the expansion.  The rows are propellants of the
// whole ingredient database where CEA finds no state or agrees with ours;
// each led the solver to a state that was no equilibrium.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "CaseRun.h"  // kBarPerPsi
#include "Rocket.h"
#include "TestPropellant.h"

namespace {

struct RocketCase {
    const char* name;
    std::vector<int> ingredients;
    std::vector<double> masses;
    double chamberPsia;
    double exitPsia;
    bool ions = false;
};

std::ostream& operator<<(std::ostream& out, const RocketCase& c) { return out << c.name; }

const std::vector<RocketCase> kCases = {
    // Sodium carbonate's solid and liquid pinned the chamber at 1131 K, where
    // sodium hydroxide was wanted and could not come: the throat came out
    // hotter than the chamber.
    {"Na2CO3 melting pins a chamber that wants NaOH: PbCO3/NaH/MgCO3 32.8/28.3/38.9 with ions", {214, 111, 202},
     {32.766051, 28.34547, 38.888479}, 152.942412, 0.165301, true},
    // Lithium hydride's solid and liquid pinned the chamber at 965 K, where
    // barium oxide was wanted by 27 per mole.
    {"LiH melting pins a chamber that wants BaO: Li/BaO2/EC/DBP 42.5/40.0/11.1/6.4 with ions", {101, 79, 37, 40},
     {42.464225, 39.979411, 11.112363, 6.444002}, 1078.461156, 0.234567, true},
    // Aluminium's solid and liquid held the exit at 933.61 K, where lithium
    // was wanted.
    {"Aluminium melting holds an exit that wants lithium: LiAlH4/sucrose/AlLi 18.0/11.0/71.0", {113, 11, 125},
     {18.043766, 10.959372, 70.996862}, 55.20751, 0.10709},
    // Chromium held by its oxide alone: the regularised element row moved its
    // balance by more than the tolerance, and the exit never converged.
    {"Chromium in its oxide alone: copper chromite/Ni/PB/shellac/KClO4 91.5/0.04/2.9/5.5/0.02", {15, 103, 146, 289, 19},
     {91.5447, 0.035766, 2.86052, 5.53527, 0.023703}, 3339.96, 1.13728},
    // Copper beside cuprite and graphite ran away and was left out: a cold
    // exit of cuprite 214 kJ/kg above its equilibrium.
    {"Copper that cuprite beside graphite wants: basic copper carbonate/PE/BDNPF/PBAN 87.1/2.6/3.0/7.3",
     {299, 38, 249, 43}, {87.0892, 2.58917, 3.03754, 7.28406}, 223.373, 0.438341},
};

class RocketStatesAreEquilibria : public testing::TestWithParam<RocketCase> {};

// mu_j/RT - sum_i a_ij pi_i of the condensed species that lowers the state
// most, and its name: no species of a phase present is looked at (two
// phases of one substance overlap at their transition).
double MostWanted(const ChemicalSystem& s, const Composition& x, std::string& name)
{
    double most = 0.0;
    for (std::size_t j = s.gasCount; j < s.SpeciesCount(); ++j) {
        const Species& species = *s.species[j];
        if (!Covers(species, x.temperature))
            continue;
        bool present = false;
        for (std::size_t k = s.gasCount; k < s.SpeciesCount(); ++k)
            present = present || (x.moles[k] > 0.0 && s.phaseGroup[k] == s.phaseGroup[j]);
        if (present)
            continue;
        const SpeciesProperties p = PropertiesAt(species, x.temperature);
        double value = p.h - p.s;
        for (std::size_t i = 0; i < s.ElementCount(); ++i)
            value -= s.Atoms(j, i) * x.lagrange[i];
        if (value < most) {
            most = value;
            name = species.name;
        }
    }
    return most;
}

TEST_P(RocketStatesAreEquilibria, EveryStationIsAnEquilibrium)
{
    const RocketCase& c = GetParam();
    const TestPropellant p = MakeTestPropellant(c.ingredients, c.masses, c.ions);
    RocketInput input;
    input.chamberPressure = c.chamberPsia * kBarPerPsi;
    input.exitPressure = c.exitPsia * kBarPerPsi;
    const RocketResult r = ComputeRocket(p.system, p.propellant.enthalpy, input);
    ASSERT_TRUE(r.shifting.computed) << r.message;
    const ChemicalSystem& s = p.system;
    const std::vector<std::pair<const char*, const Composition*>> stations{
        {"chamber", &r.chamber.composition}, {"throat", &r.shifting.throat.composition},
        {"exit", &r.shifting.exit.composition}};
    for (const auto& [station, x] : stations) {
        for (std::size_t i = 0; i < s.ElementCount(); ++i) {
            double amount = 0.0;
            for (std::size_t j = 0; j < s.SpeciesCount(); ++j)
                amount += s.Atoms(j, i) * x->moles[j];
            // The solver's balance: 1e-6 of the element (of the largest for
            // the charge, of amount zero).
            EXPECT_NEAR(amount, s.elementMoles[i], 1e-6 * std::max(s.elementMoles[i], 0.04))
                << station << " " << s.elements[i];
        }
        std::string name;
        // Species left out on the border of their stability lower a state
        // by far less than 1e-4 per mole; the faults this catches, by 0.3 to 27.
        EXPECT_GE(MostWanted(s, *x, name), -1e-4) << station << " at " << x->temperature << " K wants " << name;
    }
    // dT/dP at constant entropy is T v alpha / Cp, above zero in any stable state.
    EXPECT_LE(r.shifting.throat.properties.temperature, r.chamber.properties.temperature + 1e-6);
    EXPECT_LE(r.shifting.exit.properties.temperature, r.shifting.throat.properties.temperature + 1e-6);
}

std::string CaseName(const testing::TestParamInfo<RocketCase>& row)
{
    std::string name;
    for (const char* q = row.param.name; *q != '\0'; ++q)
        name += std::isalnum(static_cast<unsigned char>(*q)) ? *q : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(FoundByTheDrawnComparison, RocketStatesAreEquilibria, testing::ValuesIn(kCases), CaseName);

}  // namespace

namespace {

// An almost gasless propellant (zirconia and dicyandiamide, M 245) drops
// 9 kJ/kg of its 7,900 to the throat: equilibria converged to their usual
// part of the enthalpy left that drop 0.1 % off with ions on, the throat's
// velocity off its sound speed and c* 0.06 % off CEA's.  Physics first: at a
// smooth throat the flow speed is the sound speed; then CEA's c* (the
// drawn comparison's, read from its common blocks).
TEST(RocketStatesAreEquilibria, AlmostGaslessThroatIsSonic)
{
    const TestPropellant p = MakeTestPropellant({199, 286}, {88.5926, 11.4074}, true);
    RocketInput input;
    input.chamberPressure = 212.549 * kBarPerPsi;
    input.exitPressure = 66.7761 * kBarPerPsi;
    const RocketResult r = ComputeRocket(p.system, p.propellant.enthalpy, input);
    ASSERT_TRUE(r.ok) << r.message;
    const FlowPoint& throat = r.shifting.throat;
    EXPECT_NEAR(throat.velocity, throat.properties.soundSpeed, 1e-4 * throat.properties.soundSpeed);
    EXPECT_NEAR(r.shifting.cstar, 215.62048, 1e-4 * 215.62048);
}

}  // namespace

namespace {

// Silicon carbide and lithium peroxide: the chamber's four condensed phases
// fix the temperature at each pressure, and their reactions make the gas
// along the nozzle (M from 5,000 to 1,000).  The throat is the largest mass
// flux of the isentrope: none of its neighbours, 2 % to 20 % away in
// pressure, carries more.  With the frozen exponent standing in for the
// equilibrium one the throat lay at 18 bar, the largest flux at 34 (CEA's
// throat lies at 18.8 bar too).
TEST(RocketStatesAreEquilibria, ThroatIsTheLargestFluxWherePhasesFixTheTemperature)
{
    const TestPropellant p = MakeTestPropellant({297, 92}, {52.3185, 47.6815});
    RocketInput input;
    input.chamberPressure = 596.277 * kBarPerPsi;
    input.exitPressure = 7.8478 * kBarPerPsi;
    const RocketResult r = ComputeRocket(p.system, p.propellant.enthalpy, input);
    ASSERT_TRUE(r.ok) << r.message;
    const FlowPoint& throat = r.shifting.throat;
    auto at = [&](double factor) {
        Conditions conditions;
        conditions.held = Held::Entropy;
        conditions.entropy = r.chamber.properties.entropy;
        conditions.pressure = throat.properties.pressure * factor;
        const EquilibriumResult state = SolveEquilibrium(p.system, conditions, &throat.composition);
        EXPECT_TRUE(state.converged) << state.failure;
        return state.properties;
    };
    for (double factor : {0.8, 0.9, 0.98, 1.02, 1.1, 1.2}) {
        const MixtureProperties state = at(factor);
        const double velocity = std::sqrt(2000.0 * (r.chamber.properties.enthalpy - state.enthalpy));
        EXPECT_LE(state.density * velocity, throat.massFlux) << "at " << factor << " of its pressure";
    }
    // The exponent the throat reports is the isentrope's, dln P/dln rho.
    const MixtureProperties above = at(1.002), below = at(1 / 1.002);
    const double exponent = std::log(above.pressure / below.pressure) / std::log(above.density / below.density);
    EXPECT_NEAR(throat.properties.gammaEquilibrium, exponent, 0.002 * exponent);
}

}  // namespace
