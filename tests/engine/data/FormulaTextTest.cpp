// Formulas as analysts write them, read into the database's form, and an
// ingredient written as a line and read back.

#include <gtest/gtest.h>

#include <cmath>

#include "FormulaText.h"
#include "IngredientDatabase.h"

namespace {

struct FormulaRow {
    const char* name;
    const char* text;
    const char* expected;   // FormulaLineText of the reading; empty when refused
    double molarMass;       // g/mol, 0 when refused
    const char* problem;    // part of the refusal
};

class AnalystFormula : public testing::TestWithParam<FormulaRow> {};

// Each way of writing gives the elements and counts meant, with the molar
// mass of the engine's atomic weights; each fault is told in words.
// Catches "CO" read as cobalt, a group's multiplier lost, symbols of the
// database's capitals refused, and garbage read as an empty formula.
TEST_P(AnalystFormula, ReadsAsMeant)
{
    const FormulaRow& row = GetParam();
    const FormulaReading reading = ReadAnalystFormula(row.text);
    if (*row.expected == '\0') {
        ASSERT_FALSE(reading.formula) << FormulaLineText(*reading.formula);
        EXPECT_NE(reading.problem.find(row.problem), std::string::npos) << reading.problem;
        return;
    }
    ASSERT_TRUE(reading.formula) << reading.problem;
    EXPECT_EQ(FormulaLineText(*reading.formula), row.expected);
    EXPECT_NEAR(reading.molarMass, row.molarMass, 0.005);
}

INSTANTIATE_TEST_SUITE_P(Texts, AnalystFormula, testing::Values(
    FormulaRow{"ammonium_perchlorate", "NH4ClO4", "N 1 H 4 CL 1 O 4", 117.489, ""},
    FormulaRow{"decimal_counts", "C7.075H10.65O0.223N0.063", "C 7.075 H 10.65 O 0.223 N 0.063", 100.16, ""},
    FormulaRow{"alumina", "Al2O3", "AL 2 O 3", 101.961, ""},
    FormulaRow{"database_form", "N 1 H 4 CL 1 O 4", "N 1 H 4 CL 1 O 4", 117.489, ""},
    FormulaRow{"database_form_small_letters", "al 1", "AL 1", 26.982, ""},
    FormulaRow{"carbon_monoxide_not_cobalt", "CO", "C 1 O 1", 28.010, ""},
    FormulaRow{"cobalt", "Co", "CO 1", 58.933, ""},
    FormulaRow{"group_with_multiplier", "Sr(NO3)2", "SR 1 N 2 O 6", 211.63, ""},
    FormulaRow{"nested_groups", "Ca((OH)2)1", "CA 1 O 2 H 2", 74.093, ""},
    FormulaRow{"repeated_element_merged", "C2H5OH", "C 2 H 6 O 1", 46.069, ""},
    FormulaRow{"blanks_between_terms", " C7 H11 O0.2 ", "C 7 H 11 O 0.2", 98.362, ""},
    FormulaRow{"empty", "  ", "", 0.0, "empty"},
    FormulaRow{"unknown_element", "Xq2O", "", 0.0, "\"Xq\" is not an element"},
    FormulaRow{"unknown_in_database_form", "XQ 2 O 1", "", 0.0, "\"XQ\" is not an element"},
    FormulaRow{"capital_second_letter", "NH4CLO4", "", 0.0, "(symbols are written with a small second letter: Cl)"},
    FormulaRow{"small_first_letter", "nh4", "", 0.0, "starts with a capital"},
    FormulaRow{"open_group", "Sr(NO3", "", 0.0, "not closed"},
    FormulaRow{"stray_close", "NO3)2", "", 0.0, "closes no"},
    FormulaRow{"stray_sign", "C2+H4", "", 0.0, "\"+\" at place 3"},
    FormulaRow{"two_points", "C1.2.3", "", 0.0, "\"1.2.3\" is not a count"},
    FormulaRow{"electron", "E1", "", 0.0, "not an element"},
    FormulaRow{"no_atoms", "C0", "", 0.0, "no atoms"}),
    [](const testing::TestParamInfo<FormulaRow>& row) { return std::string(row.param.name); });

// A line the window writes reads back as the ingredient it was written
// from, a withdrawn one with its mark.  Catches a field order or a number
// format that does not survive the round trip.
TEST(IngredientLine, WrittenLineReadsBack)
{
    Ingredient ingredient;
    ingredient.name = "My oxidiser (MO)";
    ingredient.formula = {{"N", 1.0}, {"H", 4.0}, {"CL", 1.0}, {"O", 4.0}};
    ingredient.heatOfFormation = -842.6576;
    ingredient.density = 1.95;
    ingredient.status = DataStatus::checked;
    ingredient.ingredientClass = IngredientClass::oxidiser;
    ingredient.heatOfFormationUncertainty = 1.35;
    ingredient.densityUncertainty = 0.01;
    ingredient.source = "own calorimetry, 2026";
    for (bool withdrawn : {false, true}) {
        ingredient.withdrawn = withdrawn;
        const std::string line = FormatIngredientLine(ingredient);
        std::string message;
        const std::optional<Ingredient> read = ReadOwnIngredientLine(line, message);
        ASSERT_TRUE(read) << line << ": " << message;
        EXPECT_EQ(read->name, ingredient.name);
        EXPECT_EQ(read->heatOfFormation, ingredient.heatOfFormation);
        EXPECT_EQ(read->density, ingredient.density);
        EXPECT_EQ(read->status, ingredient.status);
        EXPECT_EQ(read->ingredientClass, ingredient.ingredientClass);
        EXPECT_EQ(read->heatOfFormationUncertainty, ingredient.heatOfFormationUncertainty);
        EXPECT_EQ(read->densityUncertainty, ingredient.densityUncertainty);
        EXPECT_EQ(read->source, ingredient.source);
        EXPECT_EQ(read->withdrawn, withdrawn);
        ASSERT_EQ(read->formula.size(), 4u);
        EXPECT_EQ(read->formula[2].element, "CL");
    }
    ingredient.source.clear();
    ingredient.withdrawn = true;
    std::string message;
    const std::optional<Ingredient> unsourced = ReadOwnIngredientLine(FormatIngredientLine(ingredient), message);
    ASSERT_TRUE(unsourced) << message;
    EXPECT_TRUE(unsourced->withdrawn);
    EXPECT_EQ(unsourced->source, "");
}

}  // namespace
