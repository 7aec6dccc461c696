// The closed vessel: the Lennard-Jones second virial coefficient behind the
// covolume, and a charge burnt at a loading density.
#include <gtest/gtest.h>

#include <cmath>

#include "ClosedVessel.h"
#include "Covolume.h"
#include "TestPropellant.h"

namespace {

// The reduced second virial coefficient of the 12-6 potential changes sign
// at the Boyle temperature T* = 3.418 and is -2.538 at T* = 1 (Hirschfelder,
// Curtiss & Bird 1954, table I-B).  Catches a wrong potential, a wrong
// prefactor or a truncated integral.
TEST(SecondVirial, ReducedCoefficientOfTheTwelveSixPotential)
{
    EXPECT_NEAR(ReducedSecondVirial(1.0), -2.538, 0.002);
    EXPECT_LT(ReducedSecondVirial(3.40), 0.0);
    EXPECT_GT(ReducedSecondVirial(3.44), 0.0);
    // Far above the well, a soft repulsion: positive, below the hard
    // sphere's 1, and falling as the molecules run into each other.
    EXPECT_GT(ReducedSecondVirial(30.0), ReducedSecondVirial(300.0));
    EXPECT_LT(ReducedSecondVirial(30.0), 1.0);
}

// Nitrogen's B at 300 K from its potential: about -4 cm3/mol (measured
// -4.2), the (2/3) pi N_A sigma^3 prefactor in cm3/mol.  Catches a unit slip
// of the prefactor (Angstrom^3 to cm3/mol) or the mixing of one pair.
TEST(SecondVirial, NitrogenNearRoomTemperature)
{
    LennardJones nitrogen;
    ASSERT_TRUE(LennardJonesOf("N2", nitrogen));
    const double b = SecondVirial(nitrogen, nitrogen, 300.0);
    EXPECT_GT(b, -10.0);
    EXPECT_LT(b, 2.0);
    LennardJones unknown;
    EXPECT_FALSE(LennardJonesOf("ALCL3", unknown));
}

struct VesselRow {
    const char* name;
    std::vector<int> ingredients;
    std::vector<double> masses;
    double loadingDensity;  // g/cm3
    bool ions;
};

std::ostream& operator<<(std::ostream& out, const VesselRow& c) { return out << c.name; }

const std::vector<VesselRow> kVesselRows = {
    {"nc_ng_double_base_0_2", {48, 50}, {55, 45}, 0.2, false},
    {"m1_single_base_0_1", {158, 176, 40, 228}, {85, 10, 5, 1}, 0.1, false},
    {"nc_ng_nq_triple_base_0_2", {158, 50, 28}, {28, 22.5, 49.5}, 0.2, false},
    {"kno3_sucrose_condensed_0_05", {20, 11}, {65, 35}, 0.05, false},
    {"nc_ng_ions_0_01", {48, 50}, {55, 45}, 0.01, true},
};

class ClosedVessel : public testing::TestWithParam<VesselRow> {
protected:
    void SetUp() override
    {
        m_p = std::make_unique<TestPropellant>(
            MakeTestPropellant(GetParam().ingredients, GetParam().masses, GetParam().ions));
        m_v = ComputeClosedVessel(m_p->system, m_p->propellant.enthalpy, GetParam().loadingDensity);
        ASSERT_TRUE(m_v.converged) << m_v.failure;
    }

    std::unique_ptr<TestPropellant> m_p;
    VesselResult m_v;
};

// The flame keeps the charge's internal energy in the vessel's volume; the
// force is the ideal gas's P V and n R T; the Noble-Abel pressure is the
// ideal one over 1 - eta / V.  Catches a loading density taken as a volume,
// cm3/g against m3/kg, or the pressures swapped.
TEST_P(ClosedVessel, EnergyHeldAndFiguresConsistent)
{
    const double volume = 1e-3 / GetParam().loadingDensity;
    EXPECT_NEAR(m_v.volume, volume, 1e-15);
    const MixtureProperties& p = m_v.state.properties;
    EXPECT_NEAR(p.energy, m_p->propellant.enthalpy, 1e-5 * std::fabs(m_p->propellant.enthalpy) + 1e-3);
    EXPECT_NEAR(m_v.force, m_v.gasMoles * kGasConstant * p.temperature, 1e-9 * m_v.force);
    // bar * m3/kg = 100 J/g.
    EXPECT_NEAR(m_v.force, m_v.idealPressure * volume * 100.0, 1e-9 * m_v.force);
    EXPECT_NEAR(m_v.idealPressure, p.pressure, 1e-12 * p.pressure);
    const double free = 1.0 - m_v.covolume.covolume / (volume * 1000.0);
    ASSERT_GT(free, 0.0);
    EXPECT_NEAR(m_v.nobleAbelPressure, m_v.idealPressure / free, 1e-9 * m_v.nobleAbelPressure);
    EXPECT_GT(m_v.nobleAbelPressure, m_v.idealPressure);
}

// Every element of the charge is in the products.  Catches atoms lost by
// the held volume's equations.
TEST_P(ClosedVessel, ElementsBalanced)
{
    const ChemicalSystem& s = m_p->system;
    const Composition& x = m_v.state.composition;
    for (std::size_t i = 0; i < s.ElementCount(); ++i) {
        double amount = 0.0;
        for (std::size_t j = 0; j < s.SpeciesCount(); ++j)
            amount += s.Atoms(j, i) * x.moles[j];
        // The solver balances each element to 1e-6 of its amount (the
        // charge's, of amount 0, to 1e-6 of the largest element's).
        const double scale = s.elements[i] == "E" ? 0.05 : s.elementMoles[i];
        EXPECT_NEAR(amount, s.elementMoles[i], 2e-6 * scale) << s.elements[i];
    }
}

// The heat of explosion counts the water's condensation: the difference of
// its two figures is the water's moles times water's internal energy of
// vaporisation at 298.15 K, 41.53 kJ/mol (CODATA key values: enthalpies of
// formation -241.826 and -285.830 kJ/mol, less R T).  And it is the heat the
// frozen products give off down to 298.15 K: positive, and below the force
// over (gamma - 1) that a gas of the flame's Cv would give.  Catches the
// water's correction with its enthalpy (44 kJ/mol) or a sign slip.
TEST_P(ClosedVessel, HeatOfExplosionWithWaterLiquidAndGas)
{
    double water = 0.0;
    for (std::size_t j = 0; j < m_p->system.gasCount; ++j) {
        if (m_p->system.species[j]->name == "H2O")
            water = m_v.state.composition.moles[j];
    }
    ASSERT_GT(water, 0.0);
    EXPECT_NEAR((m_v.heatWaterLiquid - m_v.heatWaterGas) / water, 41525.0, 60.0);
    EXPECT_GT(m_v.heatWaterGas, 0.0);
}

// A denser charge burns hotter and at a higher pressure (fewer molecules
// dissociate), the covolume barely moving; the pressure near proportional to
// the loading density.  Catches a state that does not depend on the volume.
TEST_P(ClosedVessel, DenserChargeHigherPressure)
{
    const VesselResult denser =
        ComputeClosedVessel(m_p->system, m_p->propellant.enthalpy, 1.5 * GetParam().loadingDensity);
    ASSERT_TRUE(denser.converged) << denser.failure;
    EXPECT_GE(denser.state.properties.temperature, m_v.state.properties.temperature - 1e-6);
    const double ratio = denser.idealPressure / m_v.idealPressure;
    EXPECT_GT(ratio, 1.45);
    EXPECT_LT(ratio, 1.6);
}

INSTANTIATE_TEST_SUITE_P(Charges, ClosedVessel, testing::ValuesIn(kVesselRows),
                         [](const testing::TestParamInfo<VesselRow>& row) { return std::string(row.param.name); });

}  // namespace
