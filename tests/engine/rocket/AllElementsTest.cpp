// Propellants with the elements of the whole thermochemical data file, not
// only those of the shipped ingredients: ingredients given as text in
// memory (the engine's EngineData::FromTexts) with the shipped
// jannaf.daf.  The ingredients' heats of formation here are the test's own
// (LiClO4 from thermo.inp's reactant record, the others round values); CEA
// was given the same formulas and heats (rocketcea, as in
// CeaReferenceTest.cpp), infinite-area combustor, 298.15 K.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "OneCase.h"
#include "ShippedData.h"

namespace {

// The ingredients of the tests; line n is ingredient n.
const char* const kFixedIngredients =
    "Ammonium perchlorate ; N 1 H 4 CL 1 O 4 ; -295.767 ; 1.95\n"       // 1, as the shipped line 41
    "HTPB ; C 7.075 H 10.65 O 0.223 N 0.063 ; -58.0 ; 0.93\n"           // 2, as the shipped line 42
    "Lithium perchlorate ; LI 1 CL 1 O 4 ; -380.7 ; 2.43\n"             // 3
    "PTFE, per C2F4 ; C 2 F 4 ; -810.0 ; 2.2\n"                         // 4
    "Magnesium ; Mg 1 ; 0 ; 1.738\n"                                    // 5
    "Strontium nitrate ; Sr 1 N 2 O 6 ; -978.2 ; 2.99\n"                // 6
    "Titanium ; Ti 1 ; 0 ; 4.506\n"                                     // 7
    "Silicon ; Si 1 ; 0 ; 2.33\n"                                       // 8
    "Potassium nitrate ; K 1 N 1 O 3 ; -494.0 ; 2.11\n"                 // 9
    "Aluminium ; AL 1 ; 0 ; 2.699\n"                                    // 10
    "Caesium nitrate ; Cs 1 N 1 O 3 ; -506.0 ; 3.685\n";                // 11
constexpr int kFixedCount = 11;

// Every element symbol of the data but the electron, with a formula of one
// mole of the element in its reference state (heat of formation 0), or, for
// UA (the data's stand-in for undissociated ammonia), its own record's.
struct ElementRow {
    const char* symbol;
    const char* name;
};
const std::vector<ElementRow> kElementRows = {
    {"AG", "silver"}, {"AL", "aluminium"}, {"AR", "argon"}, {"B", "boron"}, {"BA", "barium"},
    {"BE", "beryllium"}, {"BR", "bromine"}, {"C", "carbon"}, {"CA", "calcium"}, {"CD", "cadmium"},
    {"CL", "chlorine"}, {"CO", "cobalt"}, {"CR", "chromium"}, {"CS", "caesium"}, {"CU", "copper"},
    {"D", "deuterium"}, {"F", "fluorine"}, {"FE", "iron"}, {"GA", "gallium"}, {"GE", "germanium"},
    {"H", "hydrogen"}, {"HE", "helium"}, {"HG", "mercury"}, {"I", "iodine"}, {"IN", "indium"},
    {"K", "potassium"}, {"KR", "krypton"}, {"LI", "lithium"}, {"MG", "magnesium"}, {"MN", "manganese"},
    {"MO", "molybdenum"}, {"N", "nitrogen"}, {"NA", "sodium"}, {"NB", "niobium"}, {"NE", "neon"},
    {"NI", "nickel"}, {"O", "oxygen"}, {"P", "phosphorus"}, {"PB", "lead"}, {"RB", "rubidium"},
    {"RN", "radon"}, {"S", "sulfur"}, {"SC", "scandium"}, {"SI", "silicon"}, {"SN", "tin"},
    {"SR", "strontium"}, {"TA", "tantalum"}, {"TH", "thorium"}, {"TI", "titanium"}, {"U", "uranium"},
    {"UA", "undissociated ammonia"}, {"V", "vanadium"}, {"W", "tungsten"}, {"XE", "xenon"},
    {"ZN", "zinc"}, {"ZR", "zirconium"},
};

std::string ElementIngredientLine(const ElementRow& row)
{
    const std::string heat = std::string(row.symbol) == "UA" ? "-45.94" : "0";
    return std::string(row.name) + " ; " + row.symbol + " 1 ; " + heat + " ; 2\n";
}

// The ingredient number of an element's own line.
int ElementIngredient(const ElementRow& row)
{
    const auto at = std::find_if(kElementRows.begin(), kElementRows.end(), [&](const ElementRow& r) {
        return std::string(r.symbol) == row.symbol;
    });
    return kFixedCount + 1 + static_cast<int>(at - kElementRows.begin());
}

const EngineData& Data()
{
    static const EngineData data = [] {
        std::string database = kFixedIngredients;
        for (const ElementRow& row : kElementRows)
            database += ElementIngredientLine(row);
        std::string message;
        std::optional<EngineData> loaded =
            EngineData::FromTexts(database, ReadTextFile(DataPath("jannaf.daf")), message);
        if (!loaded)
            throw std::runtime_error(message);
        return std::move(*loaded);
    }();
    return data;
}

CaseResult Compute(const std::vector<CaseComponent>& components, bool ions)
{
    CaseInput input;
    input.components = components;
    input.options.ions = ions;
    return ComputeOneCase(Data(), input);
}

// Each element balanced at a state, to 1e-5 of its own amount (the solver
// balances to 1e-6, the gases held out add far less), never looser than 1e-6
// of the largest amount; with ions the charges cancel to 1e-8 of them.
void ExpectBalanced(const ChemicalSystem& s, const Composition& x, const char* where)
{
    const double largest = *std::max_element(s.elementMoles.begin(), s.elementMoles.end());
    for (std::size_t i = 0; i < s.ElementCount(); ++i) {
        double amount = 0.0, charges = 0.0;
        for (std::size_t j = 0; j < s.SpeciesCount(); ++j) {
            amount += s.Atoms(j, i) * x.moles[j];
            charges += std::fabs(s.Atoms(j, i)) * x.moles[j];
        }
        if (s.elements[i] == "E") {
            EXPECT_LE(std::fabs(amount), 1e-8 * charges) << where << ", charge";
            continue;
        }
        const double own = 1e-5 * std::max(s.elementMoles[i], 1e-9 * largest);
        EXPECT_NEAR(amount, s.elementMoles[i], std::min(own, 1e-6 * largest)) << where << ", " << s.elements[i];
    }
}

// At the chamber's minimum of the Gibbs energy every gas above 1e-8 of the
// gas moles and every condensed phase present has the chemical potential its
// atoms' element potentials give it.
void ExpectPotentialsMatch(const ChemicalSystem& s, const Composition& x)
{
    double gas = 0.0;
    for (std::size_t j = 0; j < s.gasCount; ++j)
        gas += x.moles[j];
    for (std::size_t j = 0; j < s.SpeciesCount(); ++j) {
        if (s.IsCondensed(j) ? !x.active[j] : x.moles[j] / gas < 1e-8)
            continue;
        const SpeciesProperties p = PropertiesAt(*s.species[j], x.temperature);
        double potential = p.h - p.s;
        if (!s.IsCondensed(j))
            potential += std::log(x.moles[j] / gas) + std::log(x.pressure);
        double elementSum = 0.0;
        for (std::size_t i = 0; i < s.ElementCount(); ++i)
            elementSum += s.Atoms(j, i) * x.lagrange[i];
        EXPECT_NEAR(potential, elementSum, 1e-3) << s.species[j]->name;
    }
}

void ExpectPhysics(const CaseResult& r)
{
    ASSERT_TRUE(r.run.system.has_value());
    const ChemicalSystem& s = *r.run.system;
    ExpectBalanced(s, r.run.rocket.chamber.composition, "chamber");
    ExpectBalanced(s, r.run.rocket.shifting.throat.composition, "throat");
    ExpectBalanced(s, r.run.rocket.shifting.exit.composition, "exit");
    ExpectPotentialsMatch(s, r.run.rocket.chamber.composition);
    EXPECT_NEAR(r.run.rocket.chamber.properties.enthalpy, r.run.propellant->enthalpy,
                1e-5 * std::fabs(r.run.propellant->enthalpy));
}

// The element table of the tests is the data's: a symbol the data gain or
// lose is seen here.  Catches a data file made for a subset of the elements.
TEST(AllElements, TheTableIsTheDataFilesElements)
{
    std::set<std::string> ofData;
    for (const Species& species : ShippedSpecies()) {
        for (const FormulaTerm& term : species.formula)
            ofData.insert(term.element);
    }
    ofData.erase("E");
    std::set<std::string> ofTable;
    for (const ElementRow& row : kElementRows)
        ofTable.insert(row.symbol);
    EXPECT_EQ(ofData, ofTable);
    EXPECT_EQ(ofData.size(), 56u);  // and the electron: 57 symbols
}

// Each element's atomic weight is the one its atom's record was made with
// (the gas Zn: 65.39 g/mol).  The propellant's element amounts come from
// these weights, the products' masses from the records: a weight of a later
// IUPAC table (zinc's 65.409) put 0.03 % more of a zinc propellant's mass
// into its zinc than its products carry, and moved its mole fractions by 0.2 %
// from CEA's.
TEST(AllElements, EachWeightIsItsAtomsRecord)
{
    int atoms = 0;
    for (const Species& species : ShippedSpecies()) {
        if (species.formula.size() != 1 || species.formula[0].count != 1.0)
            continue;
        const std::string& symbol = species.formula[0].element;
        std::string upper = species.name;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper != symbol)
            continue;  // an ion, a condensed phase, a name of its own
        ++atoms;
        // Records give their weight to seven decimals.
        EXPECT_NEAR(*AtomicWeight(symbol), species.molarMass, 1e-6) << symbol;
    }
    EXPECT_GT(atoms, 40);
}

class EveryElement : public testing::TestWithParam<ElementRow> {};

// AP/HTPB 80/20 with 5 % of the element computes, with and without ions,
// elements balanced at chamber, throat and exit and the chamber's potentials
// those of its element potentials; thorium, whose species in the data are
// all condensed, is refused with its symbol named.  Catches an element the
// atomic weights, the reader or the solver do not handle, and a data record
// that breaks an equilibrium.
TEST_P(EveryElement, ComputesInAPropellant)
{
    const ElementRow& row = GetParam();
    const std::vector<CaseComponent> components{{1, 76.0}, {2, 19.0}, {ElementIngredient(row), 5.0}};
    for (bool ions : {false, true}) {
        SCOPED_TRACE(ions ? "with ions" : "without ions");
        const CaseResult r = Compute(components, ions);
        if (std::string(row.symbol) == "TH") {
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.status, "no-species");
            EXPECT_NE(r.message.find("no gaseous species of the thermochemical data contains TH"), std::string::npos)
                << r.message;
            continue;
        }
        ASSERT_TRUE(r.ok) << r.message;
        ExpectPhysics(r);
        EXPECT_GT(r.isp, 1000.0);
    }
}

INSTANTIATE_TEST_SUITE_P(OfTheData, EveryElement, testing::ValuesIn(kElementRows),
                         [](const testing::TestParamInfo<ElementRow>& row) {
                             std::string name = row.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// Propellants of the new elements against CEA.
struct NewElementCase {
    const char* name;
    std::vector<CaseComponent> components;
    bool ions;
    double chamberTemperature;  // K
    double molecularWeight;
    std::map<std::string, double> mainSpecies;  // chamber mole fractions of 1 % and more
    double exitTemperature;     // K, shifting
    double cstar;               // m/s
    double isp;                 // m/s at 14.696 psia from 1000 psia, shifting
};

std::ostream& operator<<(std::ostream& out, const NewElementCase& c) { return out << c.name; }

const std::vector<NewElementCase> kNewElementCases = {
    {"LiClO4/HTPB/Al 70/15/15", {{3, 70}, {2, 15}, {10, 15}}, false, 3793.49, 37.051,
     {{"AL2O3(L)", 0.08928}, {"CL", 0.01253}, {"CO", 0.30247}, {"CO2", 0.05501}, {"H", 0.03414}, {"H2", 0.07387},
      {"H2O", 0.11652}, {"HCL", 0.04169}, {"LiCL", 0.16339}, {"LiOH", 0.04373}, {"OH", 0.03063}},
     2558.74, 1459.1, 2406.3},
    {"Mg/PTFE 50/50", {{5, 50}, {4, 50}}, false, 3159.56, 67.739,
     {{"C(gr)", 0.32728}, {"Mg", 0.28626}, {"MgF", 0.11758}, {"MgF2", 0.07865}, {"MgF2(L)", 0.18945}},
     2270.70, 992.0, 1654.8},
    {"Sr(NO3)2/Mg/HTPB 65/20/15", {{6, 65}, {5, 20}, {2, 15}}, false, 2525.60, 42.024,
     {{"CO", 0.31060}, {"H2", 0.23535}, {"Mg", 0.07201}, {"MgO(cr)", 0.18097}, {"N2", 0.09051}, {"SrO(cr)", 0.08592}},
     1910.13, 1117.7, 1857.1},
    {"AP/HTPB/Ti 70/15/15", {{1, 70}, {2, 15}, {7, 15}}, false, 2930.81, 27.221,
     {{"CO", 0.25384}, {"CO2", 0.02664}, {"H2", 0.25241}, {"H2O", 0.19218}, {"HCL", 0.15434}, {"N2", 0.08005},
      {"Ti3O5(L)", 0.02705}},
     1566.45, 1475.0, 2373.2},
    {"KNO3/Si/HTPB 70/20/10", {{9, 70}, {8, 20}, {2, 10}}, false, 2699.31, 48.874,
     {{"CO", 0.30210}, {"H2", 0.22678}, {"K", 0.08997}, {"K2Si2O5(L)", 0.10069}, {"N2", 0.14960}, {"SiO", 0.11147}},
     1965.55, 1068.7, 1782.1},
    {"LiClO4/HTPB/Al 70/15/15 with ions", {{3, 70}, {2, 15}, {10, 15}}, true, 3792.30, 37.047,
     {{"AL2O3(L)", 0.08928}, {"CL", 0.01249}, {"CO", 0.30239}, {"CO2", 0.05505}, {"H", 0.03406}, {"H2", 0.07387},
      {"H2O", 0.11661}, {"HCL", 0.04168}, {"LiCL", 0.16322}, {"LiOH", 0.04368}, {"OH", 0.03057}},
     2558.75, 1459.0, 2406.2},
    {"AP/HTPB/CsNO3 70/20/10 with ions", {{1, 70}, {2, 20}, {11, 10}}, true, 2185.18, 23.139,
     {{"CO", 0.27750}, {"CO2", 0.04938}, {"CsCL", 0.01177}, {"H2", 0.23754}, {"H2O", 0.22103}, {"HCL", 0.12590},
      {"N2", 0.07630}},
     980.79, 1346.1, 2114.5},
};

class NewElementPropellant : public testing::TestWithParam<NewElementCase> {};

// Physics first, then CEA's figures: chamber temperature and molecular
// weight within 0.1 %, the main species within 1 % of their fractions, c*
// and Isp within 0.1 %, the exit temperature within 0.3 % (the tolerances
// of CeaReferenceTest.cpp).  Catches a new element's data read wrong (a
// misplaced column, a wrong atomic weight in the ingredient's molar mass)
// and a product of it missing from the system.
TEST_P(NewElementPropellant, AgreesWithCea)
{
    const NewElementCase& c = GetParam();
    const CaseResult r = Compute(c.components, c.ions);
    ASSERT_TRUE(r.ok) << r.message;
    ExpectPhysics(r);
    EXPECT_NEAR(r.chamberTemperature, c.chamberTemperature, 0.001 * c.chamberTemperature);
    EXPECT_NEAR(r.chamberMolecularWeight, c.molecularWeight, 0.001 * c.molecularWeight);
    const ChemicalSystem& s = *r.run.system;
    const std::vector<double> fractions = MoleFractions(r.run.rocket.chamber.composition);
    for (const auto& [name, fraction] : c.mainSpecies) {
        double ours = 0.0;
        bool found = false;
        for (std::size_t j = 0; j < s.SpeciesCount(); ++j) {
            if (s.species[j]->name == name) {
                ours += fractions[j];  // a phase of two records (below and above a lambda point)
                found = true;
            }
        }
        ASSERT_TRUE(found) << name;
        EXPECT_NEAR(ours, fraction, 0.01 * fraction) << name;
    }
    EXPECT_NEAR(r.run.rocket.shifting.exit.properties.temperature, c.exitTemperature, 0.003 * c.exitTemperature);
    EXPECT_NEAR(r.cstar, c.cstar, 0.001 * c.cstar);
    EXPECT_NEAR(r.isp, c.isp, 0.001 * c.isp);
}

INSTANTIATE_TEST_SUITE_P(AgainstCea, NewElementPropellant, testing::ValuesIn(kNewElementCases),
                         [](const testing::TestParamInfo<NewElementCase>& row) {
                             std::string name;
                             for (const char* p = row.param.name; *p != '\0'; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// An ingredient with an element the atomic weights know and the data lack
// (bismuth, as in the burn-rate modifier Bi2O3) is refused naming the
// element and the component; the others of the deck are not blamed.
// Catches a refusal that loses the element's name among 57.
TEST(AllElements, ElementTheDataLackIsNamed)
{
    std::string message;
    const std::optional<EngineData> data = EngineData::FromTexts(
        std::string(kFixedIngredients) + "Bismuth oxide ; BI 2 O 3 ; -573.9 ; 8.9\n",
        ReadTextFile(DataPath("jannaf.daf")), message);
    ASSERT_TRUE(data) << message;
    CaseInput input;
    input.components = {{1, 80.0}, {2, 15.0}, {kFixedCount + 1, 5.0}};
    const CaseResult r = ComputeOneCase(*data, input);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "component 3 (Bismuth oxide): no gaseous species of the thermochemical data contains BI");
}

}  // namespace
