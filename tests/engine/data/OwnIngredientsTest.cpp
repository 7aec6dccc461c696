// The analyst's own ingredients file: its numbering from 1001, withdrawn
// lines, the refusals of a malformed file, and the list the engine computes
// with once the shipped database is joined to it.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "IngredientDatabase.h"
#include "OwnIngredients.h"

namespace {

namespace fs = std::filesystem;

const char* const kShipped =
    "Aluminium (Al) ; AL 1 ; 0.0 ; 2.699 ; checked ; metal ; 0.001 ; 0.005 ; thermo.inp\n"
    "Ammonium perchlorate (AP) ; N 1 H 4 CL 1 O 4 ; -295.767 ; 1.95 ; checked ; oxidiser ; 1.35 ; 0.01 ; thermo.inp\n"
    "HTPB (HTPB) ; C 7.075 H 10.65 O 0.223 N 0.063 ; -58.0 ; 0.93 ; estimate ; binder ; 30 ; 0.02 ; CEA cards\n";

const char* const kOwn =
    "My binder (MB) ; C 7 H 11 O 0.2 ; -60.0 ; 0.92 ; estimate ; binder ; 25 ; 0.02 ; own bomb calorimetry\n"
    "Old oxidiser ; N 1 H 4 CL 1 O 4 ; -290 ; 1.9\n"
    "Spare fuel (SF) ; C 1 H 2 ; -20 ; 0.95 ; checked ; fuel ; 2 ; 0.01 ; handbook\n";

std::vector<Ingredient> Joined(const std::string& shipped, const std::string& own)
{
    IngredientReading a = ReadIngredientDatabase(shipped);
    IngredientReading b = ReadOwnIngredients(own);
    EXPECT_TRUE(a.ok() && b.ok());
    std::string message;
    std::optional<std::vector<Ingredient>> all = JoinIngredients(a.ingredients, b.ingredients, message);
    EXPECT_TRUE(all) << message;
    return all ? *all : std::vector<Ingredient>();
}

// Own line k is ingredient 1000 + k, found by that number; the shipped
// lines keep theirs.  Catches own lines numbered from 1000 or from the end
// of the shipped database.
TEST(OwnIngredients, OwnLineKIsNumber1000PlusK)
{
    const std::vector<Ingredient> all = Joined(kShipped, kOwn);
    ASSERT_EQ(all.size(), 6u);
    for (int number : {1, 2, 3})
        EXPECT_EQ(FindIngredient(all, number)->number, number);
    EXPECT_EQ(FindIngredient(all, 1001)->name, "My binder (MB)");
    EXPECT_EQ(FindIngredient(all, 1002)->name, "Old oxidiser");
    EXPECT_EQ(FindIngredient(all, 1003)->name, "Spare fuel (SF)");
    for (int missing : {0, -1, 4, 999, 1000, 1004, 9999})
        EXPECT_EQ(FindIngredient(all, missing), nullptr) << missing;
}

// The issue's own promise: numbers never move.  An own line withdrawn by
// marking it keeps every number, and a newer shipped database with lines
// appended changes no own number.  Catches a withdrawn line dropped from the
// count and own numbers that follow the shipped database's length.
TEST(OwnIngredients, NumbersHoldAcrossAWithdrawalAndAnUpgrade)
{
    const std::string withdrawn =
        "My binder (MB) ; C 7 H 11 O 0.2 ; -60.0 ; 0.92 ; estimate ; binder ; 25 ; 0.02 ; own bomb calorimetry ; withdrawn\n"
        "Old oxidiser ; N 1 H 4 CL 1 O 4 ; -290 ; 1.9 ; withdrawn\n"
        "Spare fuel (SF) ; C 1 H 2 ; -20 ; 0.95 ; checked ; fuel ; 2 ; 0.01 ; handbook\n";
    const std::string upgraded = std::string(kShipped) +
                                 "Magnesium (Mg) ; MG 1 ; 0.0 ; 1.738 ; checked ; metal ; 0.001 ; 0.005 ; thermo.inp\n"
                                 "Boron (B) ; B 1 ; 0.0 ; 2.35 ; checked ; metal ; 4 ; 0.05 ; thermo.inp\n";
    const std::vector<Ingredient> all = Joined(upgraded, withdrawn);
    ASSERT_EQ(all.size(), 8u);
    EXPECT_EQ(FindIngredient(all, 5)->name, "Boron (B)");
    const Ingredient* spare = FindIngredient(all, 1003);
    ASSERT_NE(spare, nullptr);
    EXPECT_EQ(spare->name, "Spare fuel (SF)");
    EXPECT_FALSE(spare->withdrawn);
    EXPECT_DOUBLE_EQ(spare->heatOfFormation, -20.0);
    // The withdrawn lines keep their data and their numbers; they are not
    // computed with.
    ASSERT_NE(FindIngredient(all, 1001), nullptr);
    EXPECT_TRUE(FindIngredient(all, 1001)->withdrawn);
    EXPECT_DOUBLE_EQ(FindIngredient(all, 1001)->heatOfFormationUncertainty, 25.0);
    EXPECT_TRUE(FindIngredient(all, 1002)->withdrawn);
    EXPECT_EQ(FindIngredient(all, 1002)->status, DataStatus::unstated);
    EXPECT_NE(IngredientNumberFault(all, 1001).find("withdrawn"), std::string::npos);
    EXPECT_EQ(IngredientNumberFault(all, 1003), "");
}

struct NumberFaultRow {
    const char* name;
    int number;
    const char* says;
};

class OwnNumberFault : public testing::TestWithParam<NumberFaultRow> {};

// A number the list does not hold is refused in words that name what there
// is.  Catches an own number taken for a shipped line past the end.
TEST_P(OwnNumberFault, SaysWhatThereIs)
{
    const std::vector<Ingredient> all = Joined(kShipped, kOwn);
    EXPECT_NE(IngredientNumberFault(all, GetParam().number).find(GetParam().says), std::string::npos)
        << IngredientNumberFault(all, GetParam().number);
}

INSTANTIATE_TEST_SUITE_P(Numbers, OwnNumberFault, testing::Values(
    NumberFaultRow{"zero", 0, "the ingredient database has lines 1 to 3, the own ingredients are 1001 to 1003"},
    NumberFaultRow{"past_the_shipped_lines", 4, "the ingredient database has lines 1 to 3"},
    NumberFaultRow{"one_thousand", 1000, "the ingredient database has lines 1 to 3"},
    NumberFaultRow{"past_the_own_lines", 1004, "there is no own ingredient 1004 (the own ingredients are 1001 to 1003)"}),
    [](const testing::TestParamInfo<NumberFaultRow>& row) { return std::string(row.param.name); });

// Without an own file, a number over 1000 says that none were read.
TEST(OwnIngredients, NoOwnFileSaysNoneWereRead)
{
    const std::vector<Ingredient> all = Joined(kShipped, "");
    EXPECT_EQ(all.size(), 3u);
    EXPECT_EQ(IngredientNumberFault(all, 1001), "there is no own ingredient 1001 (no own ingredients were read)");
    EXPECT_EQ(IngredientNumberFault(all, 7), "the ingredient database has lines 1 to 3");
}

struct MalformedRow {
    const char* name;
    const char* text;
    int line;
    const char* says;  // part of the message: the field and the fault
};

class OwnFileMalformed : public testing::TestWithParam<MalformedRow> {};

// A malformed own file is refused as a whole, naming the line and the
// field.  Catches a bad line skipped (every later number would move) or
// read as zeros.
TEST_P(OwnFileMalformed, IsRefusedWithLineAndField)
{
    const IngredientReading reading = ReadOwnIngredients(GetParam().text);
    ASSERT_FALSE(reading.ok());
    EXPECT_TRUE(reading.ingredients.empty() || reading.problem->line > 1);
    EXPECT_EQ(reading.problem->line, GetParam().line);
    EXPECT_NE(reading.problem->message.find(GetParam().says), std::string::npos) << reading.problem->message;
}

INSTANTIATE_TEST_SUITE_P(Files, OwnFileMalformed, testing::Values(
    MalformedRow{"formula_unknown_element", "A ; C 1 ; 0 ; 1\nB ; Xq 2 ; 0 ; 1\n", 2,
                 "field 2 (FORMULA): \"Xq\" is not an element symbol"},
    MalformedRow{"heat_of_formation_text", "A ; C 1 ; -1e3x ; 1\n", 1, "field 3 (DHF)"},
    MalformedRow{"density_zero", "A ; C 1 ; 0 ; 1\nB ; C 1 ; 0 ; 1\nC ; C 1 ; 0 ; 0\n", 3, "field 4 (DENSITY)"},
    MalformedRow{"class_unknown", "A ; C 1 ; 0 ; 1 ; checked ; propellant ; 1 ; 0.1 ; me\n", 1, "field 6 (CLASS)"},
    MalformedRow{"uncertainty_zero", "A ; C 1 ; 0 ; 1 ; checked ; fuel ; 0 ; 0.1 ; me\n", 1, "field 7 (DHF_PM)"},
    MalformedRow{"blank_line_between", "A ; C 1 ; 0 ; 1\n\nB ; C 1 ; 0 ; 1\n", 2, "never removed"},
    MalformedRow{"marker_misspelt", "A ; C 1 ; 0 ; 1 ; checked ; fuel ; 1 ; 0.1 ; me ; withdrawm\n", 1,
                 "may end in \"; withdrawn\""},
    MalformedRow{"marker_after_seven_fields", "A ; C 1 ; 0 ; 1 ; checked ; fuel ; 1 ; withdrawn\n", 1,
                 "nine fields"}),
    [](const testing::TestParamInfo<MalformedRow>& row) { return std::string(row.param.name); });

// An empty file, or one of blank lines only, holds no own ingredient; blank
// lines after the last one are passed over.
TEST(OwnIngredients, EmptyFileHoldsNone)
{
    EXPECT_TRUE(ReadOwnIngredients("").ok());
    EXPECT_TRUE(ReadOwnIngredients("\n\n").ingredients.empty());
    EXPECT_EQ(ReadOwnIngredients("A ; C 1 ; 0 ; 1\r\n\r\n").ingredients.size(), 1u);
}

// 8999 own lines give numbers up to 9999, which "%5d" writes with a blank
// before them; a 9000th line is refused, naming it.  Catches a file whose
// numbers would run into the deck's neighbouring columns.
TEST(OwnIngredients, AtMost8999Lines)
{
    std::string text;
    for (int k = 0; k < kMostOwnIngredients; ++k)
        text += "A ; C 1 ; 0 ; 1\n";
    const IngredientReading full = ReadOwnIngredients(text);
    ASSERT_TRUE(full.ok());
    EXPECT_EQ(full.ingredients.back().number, 9999);
    const IngredientReading over = ReadOwnIngredients(text + "A ; C 1 ; 0 ; 1\n");
    ASSERT_FALSE(over.ok());
    EXPECT_EQ(over.problem->line, 9000);
}

// A shipped database grown to 1000 lines would give its line 1001 the
// number of own line 1: refused while own ingredients are in use.
TEST(OwnIngredients, ShippedDatabaseMayNotReachTheOwnNumbers)
{
    std::string shipped;
    for (int k = 0; k < kOwnNumberBase; ++k)
        shipped += "A ; C 1 ; 0 ; 1\n";
    IngredientReading a = ReadIngredientDatabase(shipped);
    IngredientReading b = ReadOwnIngredients(kOwn);
    std::string message;
    EXPECT_FALSE(JoinIngredients(a.ingredients, b.ingredients, message));
    EXPECT_NE(message.find("1000 lines"), std::string::npos) << message;
    EXPECT_TRUE(JoinIngredients(a.ingredients, {}, message));
}

// Where the own file is looked for: beside the database, or the one named;
// a missing default file is no own ingredients, a missing named file is
// refused.  Catches a typo in --own-ingredients passing in silence.
TEST(OwnIngredients, FileBesideTheDatabaseOrNamed)
{
    const fs::path dir = fs::path(testing::TempDir()) / "own-ingredients-file";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const OwnIngredientsFile beside = OwnIngredientsBeside((dir / "kalcoded.daf").string());
    EXPECT_EQ(beside.path, (dir / "ingredients.daf").string());
    EXPECT_FALSE(beside.named);
    EXPECT_EQ(OwnIngredientsBeside("kalcoded.daf").path, "ingredients.daf");
    std::string failure;
    std::optional<std::vector<Ingredient>> none = ReadOwnIngredientsFile(beside, failure);
    ASSERT_TRUE(none) << failure;
    EXPECT_TRUE(none->empty());
    const OwnIngredientsFile named = ChosenOwnIngredients((dir / "mine.daf").string(), beside);
    EXPECT_TRUE(named.named);
    EXPECT_FALSE(ReadOwnIngredientsFile(named, failure));
    EXPECT_NE(failure.find("mine.daf"), std::string::npos) << failure;
    std::ofstream(dir / "mine.daf") << kOwn;
    std::optional<std::vector<Ingredient>> read = ReadOwnIngredientsFile(named, failure);
    ASSERT_TRUE(read) << failure;
    EXPECT_EQ(read->size(), 3u);
    std::ofstream(dir / "ingredients.daf") << "A ; C 1 ; 0 ; 1\nB ; C 1 ; x ; 1\n";
    EXPECT_FALSE(ReadOwnIngredientsFile(beside, failure));
    EXPECT_NE(failure.find("ingredients.daf line 2: field 3 (DHF)"), std::string::npos) << failure;
    fs::remove_all(dir);
}

// Which own file goes with a setup: the one named, else the one beside the
// database setup.kal names, or, with the installed data, the working
// directory's (where the front end writes it), never the installed folder.
// Catches own ingredients looked for where no one can write them, or in
// another folder than the one the front end keeps them in.
struct OwnChoice {
    const char* name;
    const char* named;
    bool installed;
    const char* expected;
    bool expectedNamed;
};

class OwnIngredientsChoice : public testing::TestWithParam<OwnChoice> {};

TEST_P(OwnIngredientsChoice, FollowsTheSetup)
{
    const OwnChoice& c = GetParam();
    const OwnIngredientsFile file = OwnIngredientsOf(c.named, "data/kalcoded.daf", c.installed, "cases");
    EXPECT_EQ(file.path, c.expected);
    EXPECT_EQ(file.named, c.expectedNamed);
}

INSTANTIATE_TEST_SUITE_P(
    Setups, OwnIngredientsChoice,
    testing::Values(OwnChoice{"beside the database setup.kal names", "", false, "data/ingredients.daf", false},
                    OwnChoice{"the working directory's with the installed data", "", true, "cases/ingredients.daf", false},
                    OwnChoice{"a named file over either", "mine.daf", true, "mine.daf", true},
                    OwnChoice{"a named file over the one beside", "mine.daf", false, "mine.daf", true}),
    [](const testing::TestParamInfo<OwnChoice>& row) {
        std::string name = row.param.name;
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

}  // namespace
