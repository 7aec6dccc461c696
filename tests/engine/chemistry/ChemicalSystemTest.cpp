#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ChemicalSystem.h"
#include "Elements.h"
#include "Propellant.h"
#include "TestPropellant.h"

namespace {

struct MixCase {
    const char* name;
    std::vector<int> ingredients;
    std::vector<double> masses;
};

std::ostream& operator<<(std::ostream& out, const MixCase& c) { return out << c.name; }

const std::vector<MixCase> kMixCases = {
    {"ap_htpb_al", {41, 42, 1}, {68, 14, 18}},
    {"kno3_sucrose", {20, 11}, {65, 35}},
    {"nc_ng", {48, 50}, {55, 45}},
    {"an_mg", {18, 2}, {70, 30}},
};

class Mixing : public testing::TestWithParam<MixCase> {};

// The element amounts of a propellant are per gram: each element's moles
// times its atomic weight sum to one gram; the density is the components'
// by volume.  Catches amounts per 100 g or per mole of formula, and a
// density averaged by mass.
TEST_P(Mixing, ElementsWeighOneGram)
{
    const TestPropellant p = MakeTestPropellant(GetParam().ingredients, GetParam().masses);
    double grams = 0.0;
    for (std::size_t i = 0; i < p.propellant.elements.size(); ++i)
        grams += p.propellant.elementMoles[i] * AtomicWeight(p.propellant.elements[i]).value();
    EXPECT_NEAR(grams, 1.0, 1e-12);
    double volume = 0.0, total = 0.0;
    for (double mass : GetParam().masses)
        total += mass;
    for (std::size_t k = 0; k < GetParam().ingredients.size(); ++k)
        volume += GetParam().masses[k] / total / ShippedIngredients()[GetParam().ingredients[k] - 1].density;
    EXPECT_NEAR(p.propellant.density, 1.0 / volume, 1e-12);
}

// The system's species counted as the data's records: a record held as
// its parts (split at a step of its fit) counts once, by its first part.
std::size_t RecordsOfTheData(const ChemicalSystem& s)
{
    std::size_t records = 0;
    for (const Species* species : s.species) {
        for (const Species& record : ShippedSpecies()) {
            if (record.name == species->name && record.LowestTemperature() == species->LowestTemperature() &&
                record.condensed == species->condensed) {
                ++records;
                break;
            }
        }
    }
    return records;
}

// A record whose fit steps in enthalpy between two of its intervals is
// held as its parts, which meet at the step with the same Gibbs energy
// and tile the record's range: liquid aluminium nitride's at 2700 K, 68
// kJ/mol.  Catches the step left inside one record (an expansion through
// it never converged) and parts that lose or overlap a range.
TEST(ChemicalSystem, RecordSteppingInEnthalpyHeldAsItsParts)
{
    std::string message;
    const std::optional<ChemicalSystem> s =
        BuildChemicalSystem(ShippedSpecies(), {"AL", "N", "C", "H", "O"}, {0.01, 0.01, 0.01, 0.01, 0.01}, false, message);
    ASSERT_TRUE(s) << message;
    std::vector<std::size_t> parts;
    for (std::size_t j = s->gasCount; j < s->SpeciesCount(); ++j) {
        if (s->species[j]->name == "ALN(L)")
            parts.push_back(j);
    }
    ASSERT_EQ(parts.size(), 2u);
    const Species& below = *s->species[parts[0]];
    const Species& above = *s->species[parts[1]];
    EXPECT_EQ(below.LowestTemperature(), 1800.0);
    EXPECT_EQ(below.HighestTemperature(), 2700.0);
    EXPECT_EQ(above.LowestTemperature(), 2700.0);
    EXPECT_EQ(above.HighestTemperature(), 6000.0);
    EXPECT_EQ(s->phaseGroup[parts[0]], s->phaseGroup[parts[1]]);
    const SpeciesProperties low = PropertiesAt(below, 2700.0), high = PropertiesAt(above, 2700.0);
    EXPECT_NEAR(high.h - low.h, 68000.0 / (kGasConstant * 2700.0), 0.01);  // the step, in H/RT
    EXPECT_NEAR(high.h - high.s, low.h - low.s, 1e-6);                   // G/RT continuous
}

// The products' system holds every species of the data made of the
// propellant's elements alone, gases first, and no other; without ions no
// charged species.  Catches a species of another element let in (an
// element the balance cannot hold) or one of the propellant's left out.
TEST_P(Mixing, SystemHoldsTheSpeciesOfItsElements)
{
    const TestPropellant p = MakeTestPropellant(GetParam().ingredients, GetParam().masses);
    const ChemicalSystem& s = p.system;
    const auto ofTheElements = [&](const Species& species) {
        return std::all_of(species.formula.begin(), species.formula.end(), [&](const FormulaTerm& term) {
            return std::find(s.elements.begin(), s.elements.end(), term.element) != s.elements.end();
        });
    };
    std::size_t expected = 0;
    for (const Species& species : ShippedSpecies())
        expected += ofTheElements(species) && !species.IsIon() ? 1 : 0;
    EXPECT_EQ(RecordsOfTheData(s), expected);
    for (std::size_t j = 0; j < s.SpeciesCount(); ++j) {
        EXPECT_TRUE(ofTheElements(*s.species[j])) << s.species[j]->name;
        EXPECT_EQ(s.species[j]->condensed, s.IsCondensed(j)) << s.species[j]->name;
        EXPECT_FALSE(s.species[j]->IsIon()) << s.species[j]->name;
    }
}

INSTANTIATE_TEST_SUITE_P(Propellants, Mixing, testing::ValuesIn(kMixCases),
                         [](const testing::TestParamInfo<MixCase>& row) { return std::string(row.param.name); });

// The species of a system are those of the data made of the propellant's
// elements (and the electron, with ions), found by their element masks; a
// species without a mask (put together by hand) is judged by its formula.
// The same lists with and without masks, and as counted by formula here.
// Catches a mask with a bit too many (a product lost) or too few (a foreign
// species taken), and a filter that trusts a missing mask.
TEST(ChemicalSystem, SystemHoldsTheSpeciesOfItsElements)
{
    std::vector<Species> unmasked = ShippedSpecies();
    for (Species& species : unmasked)
        species.elementMask = 0;
    const std::vector<std::vector<std::string>> cases{
        {"C", "H", "O", "N", "CL", "AL"}, {"LI", "CL", "O", "C", "H"}, {"MG", "C", "F"}, {"SR", "N", "O"}, {"H", "O"}};
    for (const std::vector<std::string>& elements : cases) {
        for (bool ions : {false, true}) {
            SCOPED_TRACE(testing::PrintToString(elements) + (ions ? " with ions" : ""));
            const std::vector<double> amounts(elements.size(), 0.01);
            std::string message;
            const std::optional<ChemicalSystem> masked =
                BuildChemicalSystem(ShippedSpecies(), elements, amounts, ions, message);
            const std::optional<ChemicalSystem> byFormula = BuildChemicalSystem(unmasked, elements, amounts, ions, message);
            ASSERT_TRUE(masked && byFormula) << message;
            std::size_t expected = 0;
            for (const Species& species : ShippedSpecies()) {
                bool inside = ions || !species.IsIon();
                for (const FormulaTerm& term : species.formula)
                    inside = inside && (std::find(elements.begin(), elements.end(), term.element) != elements.end() ||
                                        (ions && term.element == "E"));
                expected += inside ? 1 : 0;
            }
            ASSERT_EQ(RecordsOfTheData(*masked), expected);
            ASSERT_EQ(masked->SpeciesCount(), byFormula->SpeciesCount());
            for (std::size_t j = 0; j < masked->SpeciesCount(); ++j)
                EXPECT_EQ(masked->species[j]->name, byFormula->species[j]->name);
        }
    }
}

// An element that no gas of the data contains is refused by name before any
// iteration: bismuth, an element the atomic weights know and the data lack,
// and thorium, whose only species in the data are condensed.  Catches a
// singular system reported as non-convergence.
TEST(ChemicalSystem, ElementWithoutSpeciesIsNamed)
{
    for (const std::string element : {"BI", "TH"}) {
        std::string message;
        const std::optional<ChemicalSystem> system =
            BuildChemicalSystem(ShippedSpecies(), {"C", element}, {0.01, 0.01}, false, message);
        EXPECT_FALSE(system) << element;
        EXPECT_EQ(message, "no gaseous species of the thermochemical data contains " + element);
    }
}

}  // namespace
