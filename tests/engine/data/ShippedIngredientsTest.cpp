// The shipped ingredient database held to the product data, to its own
// formulas and to its provenance in data/README: every line computable,
// weighing what it says, carrying a status, an uncertainty and a source, and
// the same heat of formation as a product species where it is one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <sstream>

#include "IngredientDatabase.h"
#include "ShippedData.h"
#include "ThermoData.h"

namespace {

std::string LineName(std::size_t index)
{
    return "line " + std::to_string(index + 1) + " (" + ShippedIngredients()[index].name + ")";
}

bool SomeGasHolds(const std::string& element)
{
    return std::any_of(ShippedSpecies().begin(), ShippedSpecies().end(), [&](const Species& s) {
        return !s.condensed && CountOf(s.formula, element) > 0.0;
    });
}

// Every shipped line is a full line: a status of its own, both
// uncertainties and a source.  Catches a line appended in the older form,
// or a provenance field left empty.
TEST(ShippedIngredients, EveryLineHasStatusUncertaintyAndSource)
{
    const std::vector<Ingredient>& ingredients = ShippedIngredients();
    for (std::size_t i = 0; i < ingredients.size(); ++i) {
        const Ingredient& ingredient = ingredients[i];
        EXPECT_NE(ingredient.status, DataStatus::unstated) << LineName(i);
        EXPECT_GT(ingredient.heatOfFormationUncertainty, 0.0) << LineName(i);
        EXPECT_GT(ingredient.densityUncertainty, 0.0) << LineName(i);
        EXPECT_FALSE(ingredient.source.empty()) << LineName(i);
    }
}

// The engine forms gases of every element of a propellant; an ingredient
// holding an element no gas of jannaf.daf holds cannot be computed.
// Catches a line appended before its element's products are in the data.
TEST(ShippedIngredients, EveryElementHasGaseousProducts)
{
    const std::vector<Ingredient>& ingredients = ShippedIngredients();
    for (std::size_t i = 0; i < ingredients.size(); ++i) {
        for (const FormulaTerm& term : ingredients[i].formula)
            EXPECT_TRUE(SomeGasHolds(term.element)) << LineName(i) << ": " << term.element;
    }
}

// "C2H3Cl" as terms, or nothing when the text is not a formula.
std::optional<Formula> CompactFormula(const std::string& text)
{
    static const std::regex term("([A-Z][a-z]?)([0-9]*\\.?[0-9]*)");
    Formula formula;
    std::size_t at = 0;
    for (std::sregex_iterator it(text.begin(), text.end(), term), end; it != end; ++it) {
        if (static_cast<std::size_t>(it->position()) != at)
            return std::nullopt;
        const std::string count = (*it)[2];
        std::string symbol = (*it)[1];
        std::transform(symbol.begin(), symbol.end(), symbol.begin(), [](unsigned char c) { return std::toupper(c); });
        formula.push_back({symbol, count.empty() ? 1.0 : std::stod(count)});
        at += static_cast<std::size_t>(it->length());
    }
    if (at != text.size() || formula.empty())
        return std::nullopt;
    return formula;
}

// A name that says "per 100 g" has a formula of 100 g, and one that says
// "per C2F4 unit" has that unit for its formula; the heat of formation is
// then per 100 g or per unit too.  The tolerance, 0.2 g, admits a published
// HTPB formula of 100.16 g.  Catches PBAN at 96.25 g (its earlier basis)
// and a unit written in the name but not in the formula.
TEST(ShippedIngredients, FormulaWeighsWhatTheNameSays)
{
    const std::vector<Ingredient>& ingredients = ShippedIngredients();
    const std::regex perUnit("per ([A-Za-z0-9.]+) unit");
    int perHundred = 0, perUnits = 0;
    for (std::size_t i = 0; i < ingredients.size(); ++i) {
        const Ingredient& ingredient = ingredients[i];
        if (ingredient.name.find("per 100 g") != std::string::npos) {
            ++perHundred;
            EXPECT_NEAR(ingredient.molarMass, 100.0, 0.2) << LineName(i);
        }
        std::smatch unit;
        if (!std::regex_search(ingredient.name, unit, perUnit))
            continue;
        const std::optional<Formula> stated = CompactFormula(unit[1]);
        if (!stated)
            continue;  // "per glucose unit": the README gives the formula
        ++perUnits;
        EXPECT_EQ(stated->size(), ingredient.formula.size()) << LineName(i);
        for (const FormulaTerm& term : *stated)
            EXPECT_NEAR(CountOf(ingredient.formula, term.element), term.count, 1e-9) << LineName(i) << " " << term.element;
    }
    // The names were read: the shipped file states both bases.
    EXPECT_GT(perHundred, 0);
    EXPECT_GT(perUnits, 0);
}

// One row of data/README's provenance table.
struct ProvenanceRow {
    std::string name;
    std::string value;   // "Value in the source"
    std::string status;  // "Status"
};

std::map<int, ProvenanceRow> ReadProvenanceTable()
{
    std::map<int, ProvenanceRow> rows;
    std::istringstream text(ReadTextFile(DataPath("README")));
    std::string line;
    static const std::regex row("^\\| ([0-9]+) \\| (.*)$");
    while (std::getline(text, line)) {
        std::smatch match;
        if (!std::regex_match(line, match, row))
            continue;
        std::vector<std::string> cells;
        std::string rest = match[2];
        for (std::size_t bar; (bar = rest.find(" | ")) != std::string::npos; rest = rest.substr(bar + 3))
            cells.push_back(rest.substr(0, bar));
        cells.push_back(rest.substr(0, rest.rfind(" |")));
        if (cells.size() == 5)
            rows[std::stoi(match[1])] = {cells[0], cells[3 - 1], cells[4]};
    }
    return rows;
}

// The value a "Value in the source" cell begins with, in kJ per mole of the
// line's formula, and half a unit of its last digit, likewise; nothing when
// the cell begins otherwise (a value built from several numbers).
std::optional<std::pair<double, double>> SourceValue(const std::string& cell, double molarMass)
{
    static const std::regex value("^([+-]?[0-9]+)(\\.([0-9]*))? (J/mol|kJ/mol|kcal/mol|kJ/kg|J/g)([ ,;(]|$)");
    std::smatch match;
    if (!std::regex_search(cell, match, value))
        return std::nullopt;
    const double number = std::stod(match[1].str() + match[2].str());
    const double halfDigit = 0.5 * std::pow(10.0, -static_cast<double>(match[3].length()));
    const std::string unit = match[4];
    const double toKjPerMol = unit == "J/mol"      ? 1e-3
                              : unit == "kJ/mol"   ? 1.0
                              : unit == "kcal/mol" ? 4.184
                                                   : molarMass / 1000.0;  // kJ/kg and J/g alike
    return std::pair{number * toKjPerMol, halfDigit * toKjPerMol};
}

// data/README has a row for every line, under the line's name, whose status
// begins with the line's; where the source's value converts to the line's
// by the conversion alone, it does so within the source's last digit and
// the line's (0.05 kJ/mol, the fewest decimals a line carries).  Catches a
// line without provenance, a status marked in one file only, a unit error
// (a value in kcal entered as kJ) and a value copied wrong.
TEST(ShippedIngredients, ReadmeGivesEveryLinesProvenance)
{
    const std::vector<Ingredient>& ingredients = ShippedIngredients();
    const std::map<int, ProvenanceRow> rows = ReadProvenanceTable();
    EXPECT_EQ(rows.size(), ingredients.size());
    int converted = 0;
    for (std::size_t i = 0; i < ingredients.size(); ++i) {
        const auto found = rows.find(static_cast<int>(i + 1));
        ASSERT_NE(found, rows.end()) << LineName(i);
        const ProvenanceRow& row = found->second;
        const Ingredient& ingredient = ingredients[i];
        EXPECT_EQ(row.name, ingredient.name) << LineName(i);
        EXPECT_EQ(row.status.rfind(std::string(StatusName(ingredient.status)), 0), 0u)
            << LineName(i) << ": " << row.status;
        if (const auto value = SourceValue(row.value, ingredient.molarMass)) {
            ++converted;
            EXPECT_NEAR(ingredient.heatOfFormation, value->first, value->second + 0.05)
                << LineName(i) << ": " << row.value;
        }
    }
    EXPECT_GT(converted, static_cast<int>(ingredients.size()) / 2);
}

const Species* ProductAt298(const std::string& name)
{
    for (const Species& s : ShippedSpecies()) {
        if (s.name == name && s.LowestTemperature() <= 298.15 && 298.15 <= s.HighestTemperature())
            return &s;
    }
    return nullptr;
}

// kJ/mol at 298.15 K.
double HeatOfFormationAt298(const Species& species)
{
    return PropertiesAt(species, 298.15).h * kGasConstant * 298.15 / 1000.0;
}

bool SameFormula(const Formula& a, const Formula& b, double tolerance)
{
    for (const FormulaTerm& term : a) {
        if (std::fabs(CountOf(b, term.element) - term.count) > tolerance)
            return false;
    }
    for (const FormulaTerm& term : b) {
        if (std::fabs(CountOf(a, term.element) - term.count) > tolerance)
            return false;
    }
    return true;
}

// An ingredient of the same formula as a condensed product species that
// exists at 298.15 K carries that species' heat of formation; else an inert
// ingredient would release or absorb energy in the chamber.  The tolerance,
// 0.01 kJ/mol, is what NASA's fits reproduce of their own heat of formation
// at 298.15 K.  Catches a value taken from another table (CuO at -157.3
// against the product's -155.645, KNO3 at -494.63 against -494.0).
TEST(ShippedIngredients, IngredientsThatAreProductsCarryTheirHeat)
{
    const std::vector<Ingredient>& ingredients = ShippedIngredients();
    int matched = 0;
    for (std::size_t i = 0; i < ingredients.size(); ++i) {
        double nearest = INFINITY;
        std::string nearestName;
        for (const Species& s : ShippedSpecies()) {
            if (!s.condensed || !(s.LowestTemperature() <= 298.15 && 298.15 <= s.HighestTemperature())
                || !SameFormula(s.formula, ingredients[i].formula, 1e-9))
                continue;
            const double difference = std::fabs(HeatOfFormationAt298(s) - ingredients[i].heatOfFormation);
            if (difference < nearest) {
                nearest = difference;
                nearestName = s.name;
            }
        }
        if (nearestName.empty())
            continue;
        ++matched;
        EXPECT_LE(nearest, 0.01) << LineName(i) << " against " << nearestName;
    }
    EXPECT_GT(matched, 40);
}

// An ingredient built of product species, each with its count.
struct ProductMixture {
    const char* name;
    int line;
    std::vector<std::pair<double, const char*>> parts;
};

void PrintTo(const ProductMixture& row, std::ostream* out) { *out << row.name; }

std::string MixtureName(const testing::TestParamInfo<ProductMixture>& row)
{
    return std::string(row.param.name) + "_line_" + std::to_string(row.param.line);
}

class IngredientOfProducts : public testing::TestWithParam<ProductMixture> {};

// A mixture or alloy of product species has their elements and the sum of
// their heats of formation (a heat of mixing, where neglected, is in the
// line's uncertainty).  Counts are written to six decimals, hence 1e-6.
// Catches a composition that is not the one the README states.
TEST_P(IngredientOfProducts, CarriesTheSumOfTheProducts)
{
    const Ingredient& ingredient = ShippedIngredients().at(static_cast<std::size_t>(GetParam().line - 1));
    double enthalpy = 0.0;  // kJ/mol
    Formula elements;
    for (const auto& [count, name] : GetParam().parts) {
        const Species* species = ProductAt298(name);
        ASSERT_NE(species, nullptr) << name;
        enthalpy += count * HeatOfFormationAt298(*species);
        for (const FormulaTerm& term : species->formula) {
            const auto same = std::find_if(elements.begin(), elements.end(),
                                           [&](const FormulaTerm& t) { return t.element == term.element; });
            if (same == elements.end())
                elements.push_back({term.element, count * term.count});
            else
                same->count += count * term.count;
        }
    }
    EXPECT_TRUE(SameFormula(ingredient.formula, elements, 1e-6)) << ingredient.name;
    EXPECT_NEAR(ingredient.heatOfFormation, enthalpy, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Mixtures, IngredientOfProducts, testing::Values(
    ProductMixture{"magnalium", 5, {{1.8532, "AL(cr)"}, {2.0572, "Mg(cr)"}}},
    ProductMixture{"copper_chromite", 15, {{2, "CuO(cr)"}, {1, "Cr2O3(I')"}}},
    ProductMixture{"aluminium_magnesium_70_30", 123, {{70 / 26.981538, "AL(cr)"}, {30 / 24.305, "Mg(cr)"}}},
    ProductMixture{"aluminium_lithium_80_20", 127, {{80 / 26.981538, "AL(cr)"}, {20 / 6.941, "Li(cr)"}}},
    ProductMixture{"nano_aluminium", 128, {{85 / 26.981538, "AL(cr)"}, {15 / 101.961276, "AL2O3(a)"}}}),
    MixtureName);

}  // namespace
