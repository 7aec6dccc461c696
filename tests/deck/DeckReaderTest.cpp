#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "DeckReader.h"
#include "InputDeck.h"
#include "TestDecks.h"

namespace {

std::string Deck(const std::vector<std::string>& lines, const char* lineEnd = "\r\n")
{
    std::string text;
    for (const std::string& line : lines)
        text += line + lineEnd;
    return text;
}

// The example deck's lines, to be varied by the tests below.
std::vector<std::string> ExampleLines()
{
    return {"demo    .out",
            "sample case      ",
            "    3    0    2",
            "1.000000    ",
            "298.000000  ",
            "0.300000    0.000000    0.000000    ",
            "01000001",
            "   12  345    7",
            "1000.000000 14.696000   70.000000   18.000000   12.000000   ",
            "1500.000000 14.696000   68.500000   19.500000   12.000000   "};
}

void ExpectExampleValues(const DeckReading& reading)
{
    ASSERT_TRUE(reading.ok()) << reading.Account();
    const DeckValues& d = reading.deck;
    EXPECT_EQ(d.reportLine, "demo    .out");
    EXPECT_EQ(d.title, "sample case     ");
    EXPECT_EQ(d.componentCount, 3);
    EXPECT_EQ(d.runs.runCount, 2);
    EXPECT_EQ(d.densityExponentText, "1.000000    ");
    EXPECT_EQ(d.temperatureText, "298.000000  ");
    EXPECT_EQ(d.densityExponent, 1.0);
    EXPECT_EQ(d.initialTemperature, 298.0);
    EXPECT_EQ(d.cp[0], 0.3);
    EXPECT_EQ(d.cp[1], 0.0);
    EXPECT_EQ(d.cp[2], 0.0);
    const int options[8] = {0, 1, 0, 0, 0, 0, 0, 1};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(d.options[i], options[i]) << "digit " << i + 1;
    EXPECT_EQ(d.runs.ingredientId[0], 12);
    EXPECT_EQ(d.runs.ingredientId[1], 345);
    EXPECT_EQ(d.runs.ingredientId[2], 7);
    EXPECT_EQ(d.runs.chamberPressure[0], 1000.0);
    EXPECT_EQ(d.runs.exhaustPressure[0], 14.696);
    EXPECT_EQ(d.runs.mass[0][0], 70.0);
    EXPECT_EQ(d.runs.mass[2][0], 12.0);
    EXPECT_EQ(d.runs.chamberPressure[1], 1500.0);
    EXPECT_EQ(d.runs.mass[0][1], 68.5);
    EXPECT_EQ(d.runs.mass[1][1], 19.5);
}

}  // namespace

TEST(ReadInputDeck, ReadsTheExampleDeck)
{
    ExpectExampleValues(ReadInputDeck(ReadFile(WTHARSEL_TEST_DATA "/example-two-runs.deck")));
}

// Decks edited on a POSIX machine have LF line ends; they must read the same.
TEST(ReadInputDeck, LineFeedOnlyDeckReadsTheSame)
{
    ExpectExampleValues(ReadInputDeck(Deck(ExampleLines(), "\n")));
}

// A deck saved by a Windows editor starts with a UTF-8 byte-order mark; it
// reads as without one, under both rules, and line 1 keeps no trace of it.
// Catches a report named "\xEF\xBB\xBFdemo.out" and a saved case that does
// not load.
TEST(ReadInputDeck, ByteOrderMarkIsPassedOver)
{
    const std::string deck = "\xEF\xBB\xBF" + ReadFile(WTHARSEL_TEST_DATA "/example-two-runs.deck");
    for (DeckRules rules : {DeckRules::Lenient, DeckRules::Strict}) {
        const DeckReading reading = ReadInputDeck(deck, rules);
        ExpectExampleValues(reading);
        EXPECT_EQ(reading.deck.reportLine.substr(0, 1), ReadFile(WTHARSEL_TEST_DATA "/example-two-runs.deck").substr(0, 1));
    }
}

// A deck edited by hand with values apart must still read.
TEST(ReadInputDeck, HandEditedDeckWithBlankSeparatedValues)
{
    std::vector<std::string> lines = ExampleLines();
    lines[2] = "3 0\t2";
    lines[5] = "0.3\t0 0";
    lines[7] = "12 345 7";
    lines[8] = "1000 14.696 70 18 12";
    lines[9] = "  1500.0   14.696  68.5 19.5 12";
    ExpectExampleValues(ReadInputDeck(Deck(lines)));
}

// Writing and reading back loses only what the format drops: the title's
// padding comes back to 16 characters and rewrites the same line 2.
TEST(ReadInputDeck, WriteThenReadGivesTheCaseBack)
{
    CaseRecord record;
    RunTable table;
    FillExampleCase(record, table);
    record.m_caseTitle = "abcd";
    record.m_boostAndNozzle = 1;
    record.m_initialTemperature = 233.15;
    record.m_cpB = 1234.567891;

    const std::string deck = FormatInputDeck(record, table);
    const DeckReading reading = ReadInputDeck(deck);
    ASSERT_TRUE(reading.ok()) << reading.Account();
    const DeckValues& d = reading.deck;
    EXPECT_EQ(d.title, "abcd" + std::string(12, ' '));
    EXPECT_EQ(d.temperatureText, "233.150000  ");
    EXPECT_EQ(d.cp[1], 1234.567891);
    EXPECT_EQ(d.options[2], 1);
    EXPECT_EQ(d.runs.mass[0][1], 68.5);

    CaseRecord again = record;
    again.m_caseTitle = d.title;
    EXPECT_EQ(FormatInputDeck(again, table), deck);
}

struct TouchingCase {
    const char* name;
    double chamber;
    double exhaust;
    double mass1;
    int id2;
    double cp[3];
};

void PrintTo(const TouchingCase& c, std::ostream* os) { *os << c.name; }

class TouchingValues : public testing::TestWithParam<TouchingCase> {};

void ExpectReadBack(const TouchingCase& c, DeckRules rules);

// Values of 12 characters or more touch the next field; each must still be
// read as the field it was written as, not joined with its neighbour.
TEST_P(TouchingValues, ReadBackAsWritten)
{
    ExpectReadBack(GetParam(), DeckRules::Lenient);
}

// The engine's strict rules must take touching values as the writer meant
// them, not refuse the digits of the next field as text after a number.
TEST_P(TouchingValues, ReadBackAsWrittenUnderStrictRules)
{
    ExpectReadBack(GetParam(), DeckRules::Strict);
}

void ExpectReadBack(const TouchingCase& c, DeckRules rules)
{
    CaseRecord record;
    record.m_componentCount = 3;
    record.m_cpA = c.cp[0];
    record.m_cpB = c.cp[1];
    record.m_cpC = c.cp[2];
    RunTable table;
    table.ingredientId[0] = 1;
    table.ingredientId[1] = c.id2;
    table.ingredientId[2] = 3;
    table.chamberPressure[0] = c.chamber;
    table.exhaustPressure[0] = c.exhaust;
    table.mass[0][0] = c.mass1;
    table.mass[1][0] = 2.0;
    table.mass[2][0] = 3.0;

    const DeckReading reading = ReadInputDeck(FormatInputDeck(record, table), rules);
    ASSERT_TRUE(reading.ok()) << reading.Account();
    const DeckValues& d = reading.deck;
    EXPECT_EQ(d.runs.ingredientId[0], 1);
    EXPECT_EQ(d.runs.ingredientId[1], c.id2);
    EXPECT_EQ(d.runs.ingredientId[2], 3);
    EXPECT_DOUBLE_EQ(d.runs.chamberPressure[0], c.chamber);
    EXPECT_DOUBLE_EQ(d.runs.exhaustPressure[0], c.exhaust);
    EXPECT_DOUBLE_EQ(d.runs.mass[0][0], c.mass1);
    EXPECT_DOUBLE_EQ(d.runs.mass[1][0], 2.0);
    EXPECT_DOUBLE_EQ(d.runs.mass[2][0], 3.0);
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(d.cp[i], c.cp[i]) << "Cp coefficient " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(
    Deck, TouchingValues,
    testing::Values(
        TouchingCase{"chamber_10000_psia", 10000.0, 14.696, 70.0, 345, {0.3, 0.0, 0.0}},
        TouchingCase{"chamber_123456_5_psia", 123456.5, 14.696, 70.0, 345, {0.3, 0.0, 0.0}},
        TouchingCase{"every_run_value_wide", 12000.0, 10000.25, 99999.0, 345, {0.3, 0.0, 0.0}},
        TouchingCase{"negative_mass_after_wide_exhaust", 1000.0, 10000.0, -5.0, 345, {0.3, 0.0, 0.0}},
        TouchingCase{"five_digit_ingredient_number", 1000.0, 14.696, 70.0, 12345, {0.3, 0.0, 0.0}},
        TouchingCase{"cp_of_12_characters", 1000.0, 14.696, 70.0, 345, {12345.5, 10000.0, 1.0}},
        TouchingCase{"negative_cp_of_12_characters", 1000.0, 14.696, 70.0, 345, {-1000.0, -2500.125, -0.5}},
        TouchingCase{"cp_wider_than_12", 1000.0, 14.696, 70.0, 345, {1234567.25, 0.001, 98765.4321}}),
    [](const testing::TestParamInfo<TouchingCase>& row) { return std::string(row.param.name); });

// Own ingredients are numbered 1001 to 9999: "%5d" writes them with a blank
// before, so they read back exactly, by either rule, even between two of
// them.  Catches an own number that joins its neighbour on line 8.
TEST(ReadInputDeck, OwnIngredientNumbersKeepTheirColumns)
{
    CaseRecord record;
    RunTable table;
    FillExampleCase(record, table);
    table.ingredientId[0] = 1001;
    table.ingredientId[1] = 9999;
    table.ingredientId[2] = 41;
    const std::string deck = FormatInputDeck(record, table);
    EXPECT_NE(deck.find("\r\n 1001 9999   41\r\n"), std::string::npos) << deck;
    for (DeckRules rules : {DeckRules::Lenient, DeckRules::Strict}) {
        const DeckReading reading = ReadInputDeck(deck, rules);
        ASSERT_TRUE(reading.ok()) << reading.Account();
        EXPECT_EQ(reading.deck.runs.ingredientId[0], 1001);
        EXPECT_EQ(reading.deck.runs.ingredientId[1], 9999);
        EXPECT_EQ(reading.deck.runs.ingredientId[2], 41);
    }
    // Edited by hand with a single blank between, they still read.
    std::vector<std::string> lines = ExampleLines();
    lines[7] = "1001 1002 7";
    const DeckReading edited = ReadInputDeck(Deck(lines), DeckRules::Strict);
    ASSERT_TRUE(edited.ok()) << edited.Account();
    EXPECT_EQ(edited.deck.runs.ingredientId[1], 1002);
}

// An over-long line must stay one line, or every later line would shift.
TEST(ReadInputDeck, LongLineIsReadAsOneLine)
{
    std::vector<std::string> lines = ExampleLines();
    lines[1] = "sample case" + std::string(289, 'x');
    lines[8] += std::string(200, ' ') + "ignored";
    const DeckReading reading = ReadInputDeck(Deck(lines));
    ASSERT_TRUE(reading.ok()) << reading.Account();
    EXPECT_EQ(reading.deck.title, "sample casexxxxx");
    EXPECT_EQ(reading.deck.componentCount, 3);
    EXPECT_EQ(reading.deck.runs.mass[2][0], 12.0);
    EXPECT_EQ(reading.deck.runs.chamberPressure[1], 1500.0);
}

// Text after a number in its field is passed over, as the format allows.
TEST(ReadInputDeck, RestOfFieldAfterANumberIsIgnored)
{
    std::vector<std::string> lines = ExampleLines();
    lines[8] = "1000psia 14.696 70.0x 18 12";
    const DeckReading reading = ReadInputDeck(Deck(lines));
    ASSERT_TRUE(reading.ok()) << reading.Account();
    EXPECT_EQ(reading.deck.runs.chamberPressure[0], 1000.0);
    EXPECT_EQ(reading.deck.runs.exhaustPressure[0], 14.696);
    EXPECT_EQ(reading.deck.runs.mass[0][0], 70.0);
    EXPECT_EQ(reading.deck.runs.mass[1][0], 18.0);
}

struct MalformedCase {
    const char* name;
    std::string text;
    int line;
    const char* message;
};

std::string ExampleWith(int line, const std::string& text)
{
    std::vector<std::string> lines = ExampleLines();
    lines[static_cast<std::size_t>(line - 1)] = text;
    return Deck(lines);
}

std::string ExampleCutAfter(int lines)
{
    std::vector<std::string> all = ExampleLines();
    all.resize(static_cast<std::size_t>(lines));
    return Deck(all);
}

void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

class MalformedDeck : public testing::TestWithParam<MalformedCase> {};

// A deck the writer cannot produce must be refused with the line and what was
// expected there, never read past ten components or runs.
TEST_P(MalformedDeck, RefusedWithLineAndReason)
{
    const MalformedCase& c = GetParam();
    const DeckReading reading = ReadInputDeck(c.text);
    ASSERT_FALSE(reading.ok());
    EXPECT_EQ(reading.problem->line, c.line);
    EXPECT_EQ(reading.problem->message, c.message);
    EXPECT_EQ(reading.Account(), "line " + std::to_string(c.line) + ": " + c.message);
    EXPECT_LE(reading.deck.componentCount, kMaxComponents);
    EXPECT_LE(reading.deck.runs.runCount, kMaxRuns);
}

INSTANTIATE_TEST_SUITE_P(
    Deck, MalformedDeck,
    testing::Values(
        MalformedCase{"empty_file", "", 1, "the file is empty"},
        MalformedCase{"component_count_0", ExampleWith(3, "    0    0    2"), 3, "component count 0 is outside 1 to 10"},
        MalformedCase{"component_count_11", ExampleWith(3, "   11    0    2"), 3,
                      "component count 11 is outside 1 to 10"},
        MalformedCase{"run_count_0", ExampleWith(3, "    3    0    0"), 3, "run count 0 is outside 1 to 10"},
        MalformedCase{"run_count_11", ExampleWith(3, "    3    0   11"), 3, "run count 11 is outside 1 to 10"},
        MalformedCase{"huge_run_count", ExampleWith(3, "    3    0 99999999999999999999"), 3,
                      "expected three integers: component count, 0, run count"},
        MalformedCase{"letters_in_counts", ExampleWith(3, "    3    x    2"), 3,
                      "expected three integers: component count, 0, run count"},
        MalformedCase{"only_two_lines", ExampleCutAfter(2), 3,
                      "missing; expected three integers: component count, 0, run count"},
        MalformedCase{"letters_for_density_exponent", ExampleWith(4, "one"), 4,
                      "expected a number: the density exponent"},
        MalformedCase{"missing_cp", ExampleWith(6, "0.300000    0.000000"), 6,
                      "expected three numbers: the solid Cp coefficients a, b and c"},
        MalformedCase{"short_option_line", ExampleWith(7, "0100"), 7, "expected eight option digits"},
        MalformedCase{"letters_in_ingredients", ExampleWith(8, "   12  abc    7"), 8,
                      "expected 3 ingredient numbers; ingredient 2 is not an integer"},
        MalformedCase{"too_few_ingredients", ExampleWith(8, "   12  345"), 8, "expected 3 ingredient numbers, found 2"},
        MalformedCase{"missing_run_line", ExampleCutAfter(9), 10,
                      "missing; expected the line of run 2 of 2: 5 numbers (chamber pressure, exhaust pressure, 3 "
                      "masses)"},
        MalformedCase{"letters_for_a_mass", ExampleWith(9, "1000.000000 14.696000   seventy     18.0 12.0"), 9,
                      "expected the line of run 1 of 2: 5 numbers (chamber pressure, exhaust pressure, 3 "
                      "masses); value 3 is not a number"},
        MalformedCase{"too_few_values_in_a_run", ExampleWith(10, "1500.000000 14.696000   68.500000"), 10,
                      "expected the line of run 2 of 2: 5 numbers (chamber pressure, exhaust pressure, 3 "
                      "masses); found 3"}),
    [](const testing::TestParamInfo<MalformedCase>& row) { return std::string(row.param.name); });

class StrictlyRefusedDeck : public testing::TestWithParam<MalformedCase> {};

// A typo in a number must not run another case: the strict rules refuse what
// the lenient ones read as its leading number ("1e3x" as 1000, "   4x" as
// ingredient 4), and numbers a double cannot hold, naming line and field.
TEST_P(StrictlyRefusedDeck, RefusedWithLineAndField)
{
    const MalformedCase& c = GetParam();
    EXPECT_TRUE(ReadInputDeck(c.text).ok()) << "the lenient rules read this deck";
    const DeckReading reading = ReadInputDeck(c.text, DeckRules::Strict);
    ASSERT_FALSE(reading.ok());
    EXPECT_EQ(reading.Account(), "line " + std::to_string(c.line) + ": " + c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Deck, StrictlyRefusedDeck,
    testing::Values(
        MalformedCase{"exponent_then_letter", ExampleWith(9, "1e3x        14.696000   70.0 18.0 12.0"), 9,
                      "the chamber pressure of run 1: \"1e3x\" is not a number"},
        MalformedCase{"letters_after_a_mass", ExampleWith(10, "1500.0 14.696 86abc 19.5 12.0"), 10,
                      "the mass of component 1 of run 2: \"86abc\" is not a number"},
        MalformedCase{"letter_after_an_ingredient_number", ExampleWith(8, "   4x  345    7"), 8,
                      "the ingredient number of component 1: \"4x\" is not a number"},
        MalformedCase{"thousands_comma", ExampleWith(9, "1,000 14.696 70.0 18.0 12.0"), 9,
                      "the chamber pressure of run 1: \"1,000\" is not a number"},
        MalformedCase{"overflow", ExampleWith(9, "1e999 14.696 70.0 18.0 12.0"), 9,
                      "the chamber pressure of run 1: \"1e999\" is out of range"},
        MalformedCase{"underflow", ExampleWith(9, "1000.0 1e-999 70.0 18.0 12.0"), 9,
                      "the exhaust pressure of run 1: \"1e-999\" is out of range"},
        MalformedCase{"letters_after_the_temperature", ExampleWith(5, "298K"), 5,
                      "the initial temperature: \"298K\" is not a number"},
        MalformedCase{"decimal_point_in_a_count", ExampleWith(3, "    3.5  0    2"), 3,
                      "the component count: \"3.5\" is not a number"},
        MalformedCase{"cp_with_letters", ExampleWith(6, "0.3 0.0 0.0q"), 6, "Cp coefficient c: \"0.0q\" is not a number"},
        MalformedCase{"extra_value_on_a_run_line", ExampleWith(9, "1000.0 14.696 70.0 18.0 12.0 5.0"), 9,
                      "\"5.0\" follows the last value"},
        MalformedCase{"ninth_option_digit", ExampleWith(7, "010000011"), 7, "\"1\" follows the last value"}),
    [](const testing::TestParamInfo<MalformedCase>& row) { return std::string(row.param.name); });
