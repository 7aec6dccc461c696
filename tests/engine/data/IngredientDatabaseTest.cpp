#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "IngredientDatabase.h"
#include "ShippedData.h"
#include "ThermoData.h"

namespace {

// The shipped file must read whole, hold the promised range of ingredients,
// and keep ammonium perchlorate on line 41, which the picker selects by
// default.  Catches a malformed line or a shifted order.
TEST(IngredientDatabase, ShippedFileReadsWithApOnLine41)
{
    const std::vector<Ingredient>& ingredients = ShippedIngredients();
    ASSERT_GE(ingredients.size(), 60u);
    EXPECT_EQ(ingredients[40].name, "Ammonium perchlorate (AP)");
    EXPECT_NEAR(ingredients[40].heatOfFormation, -295.767, 1e-9);
    EXPECT_NEAR(ingredients[40].molarMass, 117.489, 0.01);
    for (const Ingredient& ingredient : ingredients) {
        EXPECT_GT(ingredient.density, 0.0) << ingredient.name;
        EXPECT_GT(ingredient.molarMass, 0.0) << ingredient.name;
    }
}

// Blanks around fields, symbols in any case and decimal counts are the
// line's free form; the formula's molar mass comes from atomic weights.
// Catches a reader that needs exact spacing or capital symbols.
TEST(IngredientDatabase, LineWithFreeSpacingAndLowerCaseSymbols)
{
    std::string message;
    const std::optional<Ingredient> ingredient =
        ReadIngredientLine("  HTPB test ;c 7.075 h 10.65 o 0.223 n 0.063;  -13.97 ;0.93  ", message);
    ASSERT_TRUE(ingredient) << message;
    EXPECT_EQ(ingredient->name, "HTPB test");
    ASSERT_EQ(ingredient->formula.size(), 4u);
    EXPECT_EQ(ingredient->formula[0].element, "C");
    EXPECT_DOUBLE_EQ(ingredient->formula[0].count, 7.075);
    EXPECT_NEAR(ingredient->molarMass, 7.075 * 12.0107 + 10.65 * 1.00794 + 0.223 * 15.9994 + 0.063 * 14.0067, 1e-9);
    EXPECT_DOUBLE_EQ(ingredient->heatOfFormation, -13.97);
}

struct BadLine {
    const char* name;
    const char* line;
    const char* expected;  // part of the message
};

class IngredientBadLine : public testing::TestWithParam<BadLine> {};

// Every malformed line is refused with a message that says what is wrong.
// Catches a reader that takes garbage as zeros.
TEST_P(IngredientBadLine, IsRefusedWithReason)
{
    std::string message;
    EXPECT_FALSE(ReadIngredientLine(GetParam().line, message));
    EXPECT_NE(message.find(GetParam().expected), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(Lines, IngredientBadLine, testing::Values(
    BadLine{"three_fields", "AP ; N 1 H 4 CL 1 O 4 ; -295.767", "four fields"},
    BadLine{"unknown_element", "X ; Qq 1 ; 0 ; 1", "not an element symbol"},
    BadLine{"count_missing", "X ; N 1 H ; 0 ; 1", "each followed by its count"},
    BadLine{"count_not_a_number", "X ; N one ; 0 ; 1", "count of N"},
    BadLine{"dhf_text", "X ; N 1 ; lots ; 1", "heat of formation"},
    BadLine{"density_zero", "X ; N 1 ; 0 ; 0", "density"},
    BadLine{"empty_name", " ; N 1 ; 0 ; 1", "name is empty"},
    BadLine{"electron_as_element", "X ; E 1 ; 0 ; 1", "not an element symbol"},
    BadLine{"electron_in_small_letters", "X ; C 1 e 1 ; 0 ; 1", "not an element symbol"},
    BadLine{"seventh_field", "X ; N 1 ; 0 ; 1 ; estimate ; x ; y", "four fields"},
    BadLine{"fifth_field_not_estimate", "X ; N 1 ; 0 ; 1 ; estimated", "four fields"},
    BadLine{"sixth_field", "X ; N 1 ; 0 ; 1 ; estimate ; x", "four fields"},
    BadLine{"eight_fields", "X ; N 1 ; 0 ; 1 ; checked ; fuel ; 1 ; 0.1", "nine fields"},
    BadLine{"ten_fields", "X ; N 1 ; 0 ; 1 ; checked ; fuel ; 1 ; 0.1 ; S ; more", "nine fields"},
    BadLine{"status_unknown", "X ; N 1 ; 0 ; 1 ; measured ; fuel ; 1 ; 0.1 ; S", "status"},
    BadLine{"status_empty", "X ; N 1 ; 0 ; 1 ; ; fuel ; 1 ; 0.1 ; S", "status"},
    BadLine{"class_unknown", "X ; N 1 ; 0 ; 1 ; checked ; propellant ; 1 ; 0.1 ; S", "not a class"},
    BadLine{"class_in_capitals", "X ; N 1 ; 0 ; 1 ; checked ; Fuel ; 1 ; 0.1 ; S", "not a class"},
    BadLine{"dhf_uncertainty_zero", "X ; N 1 ; 0 ; 1 ; checked ; fuel ; 0 ; 0.1 ; S", "uncertainty of the heat"},
    BadLine{"dhf_uncertainty_negative", "X ; N 1 ; 0 ; 1 ; checked ; fuel ; -2 ; 0.1 ; S", "uncertainty of the heat"},
    BadLine{"dhf_uncertainty_text", "X ; N 1 ; 0 ; 1 ; checked ; fuel ; small ; 0.1 ; S", "uncertainty of the heat"},
    BadLine{"density_uncertainty_zero", "X ; N 1 ; 0 ; 1 ; checked ; fuel ; 1 ; 0 ; S", "uncertainty of the density"},
    BadLine{"density_uncertainty_missing", "X ; N 1 ; 0 ; 1 ; checked ; fuel ; 1 ; ; S", "uncertainty of the density"}),
    [](const testing::TestParamInfo<BadLine>& row) { return std::string(row.param.name); });

// The first bad line stops the reading and is named by its number; trailing
// blank lines are not ingredients.  Catches off-by-one line numbers.
TEST(IngredientDatabase, BadLineIsNamedByNumber)
{
    const IngredientReading good = ReadIngredientDatabase("A ; C 1 ; 0 ; 2\r\nB ; H 2 ; 0 ; 1\n\n\n");
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(good.ingredients.size(), 2u);
    const IngredientReading bad = ReadIngredientDatabase("A ; C 1 ; 0 ; 2\nB ; H 2 ; 0\nC ; O 2 ; 0 ; 1\n");
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.problem->line, 2);
    EXPECT_FALSE(ReadIngredientDatabase("").ok());
}

// "; estimate" after the density marks the line's data as an estimate; the
// four fields read as without it.  Catches the marker refused, ignored, or
// read into the density.
TEST(IngredientDatabase, EstimateMarkerIsRead)
{
    std::string message;
    const std::optional<Ingredient> marked = ReadIngredientLine("PBAN ; C 6.992 H 10.5139 ; -24.93 ; 0.93 ; estimate ", message);
    ASSERT_TRUE(marked) << message;
    EXPECT_TRUE(marked->IsEstimate());
    EXPECT_DOUBLE_EQ(marked->density, 0.93);
    const std::optional<Ingredient> plain = ReadIngredientLine("AP ; N 1 H 4 CL 1 O 4 ; -295.767 ; 1.95", message);
    ASSERT_TRUE(plain) << message;
    EXPECT_FALSE(plain->IsEstimate());
}

// A full line's five provenance fields are read as written; the source is
// free text and may hold commas and parentheses.  Catches fields read into
// the wrong member or a source cut at its first blank.
TEST(IngredientDatabase, FullLineIsRead)
{
    std::string message;
    const std::optional<Ingredient> ingredient = ReadIngredientLine(
        "Lithium perchlorate (LP) ; LI 1 CL 1 O 4 ; -380.7 ; 2.428 ; checked ; oxidiser ; 1.2 ; 0.005 ; "
        "thermo.inp LiCLO4(cr), Chase 1998 p782 ",
        message);
    ASSERT_TRUE(ingredient) << message;
    EXPECT_EQ(ingredient->status, DataStatus::checked);
    EXPECT_FALSE(ingredient->IsEstimate());
    EXPECT_EQ(ingredient->ingredientClass, IngredientClass::oxidiser);
    EXPECT_DOUBLE_EQ(ingredient->heatOfFormationUncertainty, 1.2);
    EXPECT_DOUBLE_EQ(ingredient->densityUncertainty, 0.005);
    EXPECT_EQ(ingredient->source, "thermo.inp LiCLO4(cr), Chase 1998 p782");
    EXPECT_DOUBLE_EQ(ingredient->density, 2.428);
    EXPECT_EQ(ShortName(ingredient->name), "LP");
}

struct ClassRow {
    const char* word;
    IngredientClass expected;
};

class IngredientClassWord : public testing::TestWithParam<ClassRow> {};

// Every class word reads as its class and is written back the same.
// Catches a word and the enumeration out of step.
TEST_P(IngredientClassWord, ReadsAndNamesTheClass)
{
    std::string message;
    const std::string line = std::string("X ; C 1 ; 0 ; 1 ; estimate ; ") + GetParam().word + " ; 5 ; 0.1 ; own";
    const std::optional<Ingredient> ingredient = ReadIngredientLine(line, message);
    ASSERT_TRUE(ingredient) << message;
    EXPECT_EQ(ingredient->ingredientClass, GetParam().expected);
    EXPECT_EQ(ClassName(ingredient->ingredientClass), GetParam().word);
    EXPECT_TRUE(ingredient->IsEstimate());
}

INSTANTIATE_TEST_SUITE_P(Words, IngredientClassWord, testing::Values(
    ClassRow{"oxidiser", IngredientClass::oxidiser}, ClassRow{"metal", IngredientClass::metal},
    ClassRow{"fuel", IngredientClass::fuel}, ClassRow{"binder", IngredientClass::binder},
    ClassRow{"energetic", IngredientClass::energetic}, ClassRow{"plasticiser", IngredientClass::plasticiser},
    ClassRow{"curative", IngredientClass::curative}, ClassRow{"bonding", IngredientClass::bonding},
    ClassRow{"stabiliser", IngredientClass::stabiliser}, ClassRow{"modifier", IngredientClass::modifier},
    ClassRow{"coolant", IngredientClass::coolant}, ClassRow{"pyrotechnic", IngredientClass::pyrotechnic},
    ClassRow{"inert", IngredientClass::inert}),
    [](const testing::TestParamInfo<ClassRow>& row) { return std::string(row.param.word); });

// An older line of four fields (or five with "estimate") reads with the
// defaults data/README gives: status unstated (or estimate), class inert,
// no uncertainties and no source.  A source may be left empty on a full
// line.  Catches an older file of one's own refused after the extension.
TEST(IngredientDatabase, OlderLinesReadWithDefaults)
{
    std::string message;
    const std::optional<Ingredient> four = ReadIngredientLine("AP ; N 1 H 4 CL 1 O 4 ; -295.767 ; 1.95", message);
    ASSERT_TRUE(four) << message;
    EXPECT_EQ(four->status, DataStatus::unstated);
    EXPECT_EQ(StatusName(four->status), "");
    EXPECT_EQ(four->ingredientClass, IngredientClass::inert);
    EXPECT_EQ(four->heatOfFormationUncertainty, 0.0);
    EXPECT_EQ(four->densityUncertainty, 0.0);
    EXPECT_TRUE(four->source.empty());
    const std::optional<Ingredient> five = ReadIngredientLine("PBAN ; C 6.992 H 10.5139 ; -24.93 ; 0.93 ; estimate", message);
    ASSERT_TRUE(five) << message;
    EXPECT_EQ(five->status, DataStatus::estimate);
    EXPECT_EQ(StatusName(five->status), "estimate");
    const std::optional<Ingredient> unsourced = ReadIngredientLine("Mine ; C 1 ; 0 ; 1 ; checked ; fuel ; 1 ; 0.1 ;", message);
    ASSERT_TRUE(unsourced) << message;
    EXPECT_TRUE(unsourced->source.empty());
}

struct ShortNameRow {
    const char* name;
    const char* shortName;
};

class IngredientShortName : public testing::TestWithParam<ShortNameRow> {};

// The short name is what the last parentheses ending the name hold.
// Catches a name with parentheses inside it taken for a short name.
TEST_P(IngredientShortName, IsTheTrailingParentheses)
{
    EXPECT_EQ(ShortName(GetParam().name), GetParam().shortName);
}

INSTANTIATE_TEST_SUITE_P(Names, IngredientShortName, testing::Values(
    ShortNameRow{"Ammonium perchlorate (AP)", "AP"},
    ShortNameRow{"Copper chromite (Cu2Cr2O5)", "Cu2Cr2O5"},
    ShortNameRow{"Dextrose, anhydrous (glucose) ", "glucose"},
    ShortNameRow{"Iron(III) oxide, red", "Iron(III) oxide, red"},
    ShortNameRow{"Sucrose", "Sucrose"},
    ShortNameRow{"Odd ()", "Odd ()"}),
    [](const testing::TestParamInfo<ShortNameRow>& row) {
        std::string name = row.param.shortName;
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        }
        return name + "_" + std::to_string(row.index);
    });

}  // namespace
