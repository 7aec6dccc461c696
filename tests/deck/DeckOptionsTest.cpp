#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "DeckOptions.h"

namespace {

// A file as the form writes it reads back to the same values, every digit
// kept: a rounded value would shift the estimate between Runs.
TEST(DeckOptions, WrittenFileReadsBackExactly)
{
    DeckOptions options;
    options.nozzleHalfAngleDeg = 15.0;
    options.throatDiameterMm = 25.4 / 3.0;
    options.particleDiameterUm = 4.25;
    options.combustionEfficiency = 0.97;
    options.vesselLoadingDensity = 0.2 / 3.0;
    const DeckOptionsReading reading = ReadDeckOptions(FormatDeckOptions(options));
    ASSERT_TRUE(reading.ok()) << reading.Account("input.opt");
    EXPECT_EQ(reading.options, options);
}

// Only the values set are written, in the keys' order, after a comment line.
TEST(DeckOptions, WritesTheValuesSetInKeyOrder)
{
    DeckOptions options;
    options.throatDiameterMm = 50.8;
    options.nozzleHalfAngleDeg = 12.0;
    const std::string text = FormatDeckOptions(options);
    EXPECT_EQ(text.substr(text.find('\n') + 1), "nozzle_half_angle_deg = 12\nthroat_diameter_mm = 50.8\n");
    EXPECT_EQ(text.front(), '#');
}

// Numbers are the C locale's whatever the process's locale: a decimal comma
// would make the engine refuse the form's own file.
TEST(DeckOptions, CLocaleNumbersUnderACommaLocale)
{
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "no German locale on this machine";
    DeckOptions options;
    options.throatDiameterMm = 12.5;
    const std::string text = FormatDeckOptions(options);
    const DeckOptionsReading reading = ReadDeckOptions("throat_diameter_mm = 12.5\n");
    std::setlocale(LC_ALL, "C");
    EXPECT_NE(text.find("12.5"), std::string::npos) << text;
    ASSERT_TRUE(reading.ok());
    EXPECT_EQ(*reading.options.throatDiameterMm, 12.5);
}

// Comments, blank lines, blanks around the key and the value, and CR LF line
// ends are all free.
TEST(DeckOptions, CommentsBlanksAndLineEnds)
{
    const DeckOptionsReading reading = ReadDeckOptions(
        "# nozzle of the test motor\r\n\r\n  nozzle_half_angle_deg=15  \r\n\tthroat_diameter_mm =\t20\r\n   # more\r\n");
    ASSERT_TRUE(reading.ok()) << reading.Account("x.opt");
    EXPECT_EQ(*reading.options.nozzleHalfAngleDeg, 15.0);
    EXPECT_EQ(*reading.options.throatDiameterMm, 20.0);
    EXPECT_FALSE(reading.options.particleDiameterUm);
}

TEST(DeckOptions, EmptyFileHasNoExtras)
{
    const DeckOptionsReading reading = ReadDeckOptions("");
    ASSERT_TRUE(reading.ok());
    EXPECT_TRUE(reading.options.Empty());
}

struct RefusedCase {
    const char* name;
    const char* text;
    const char* key;  // empty when the line names none
    int line;
    const char* words;
};

class RefusedLine : public testing::TestWithParam<RefusedCase> {};

// Every refusal names the file, the line and the key, so that a typo never
// drops an input in silence.
TEST_P(RefusedLine, NamesLineAndKey)
{
    const RefusedCase& row = GetParam();
    const DeckOptionsReading reading = ReadDeckOptions(row.text);
    ASSERT_FALSE(reading.ok());
    EXPECT_EQ(reading.problem->line, row.line);
    EXPECT_EQ(reading.problem->key, row.key);
    const std::string account = reading.Account("cases/foo.opt");
    EXPECT_EQ(account.rfind("cases/foo.opt line " + std::to_string(row.line) + ": ", 0), 0u) << account;
    EXPECT_NE(account.find(row.words), std::string::npos) << account;
    EXPECT_NE(account.find(row.key), std::string::npos) << account;
}

INSTANTIATE_TEST_SUITE_P(
    DeckOptions, RefusedLine,
    testing::Values(
        RefusedCase{"misspelt_key", "# c\nnozle_half_angle_deg = 15\n", "nozle_half_angle_deg", 2, "unknown key"},
        RefusedCase{"no_equals_sign", "nozzle_half_angle_deg 15\n", "", 1, "is not a \"key = value\" line"},
        RefusedCase{"decimal_comma", "throat_diameter_mm = 12,5\n", "throat_diameter_mm", 1, "is not a number"},
        RefusedCase{"unit_after_value", "throat_diameter_mm = 12.5 mm\n", "throat_diameter_mm", 1, "is not a number"},
        RefusedCase{"empty_value", "throat_diameter_mm =\n", "throat_diameter_mm", 1, "is not a number"},
        RefusedCase{"nan", "throat_diameter_mm = nan\n", "throat_diameter_mm", 1, "is not a number"},
        RefusedCase{"zero_throat", "throat_diameter_mm = 0\n", "throat_diameter_mm", 1, "above 0"},
        RefusedCase{"half_angle_90", "nozzle_half_angle_deg = 90\n", "nozzle_half_angle_deg", 1,
                    "up to (not including) 90"},
        RefusedCase{"negative_half_angle", "nozzle_half_angle_deg = -1\n", "nozzle_half_angle_deg", 1, "from 0"},
        RefusedCase{"efficiency_above_one", "combustion_efficiency = 1.02\n", "combustion_efficiency", 1,
                    "at most 1"},
        RefusedCase{"zero_particle_size", "particle_diameter_um = 0\n", "particle_diameter_um", 1, "above 0"},
        RefusedCase{"key_twice", "throat_diameter_mm = 1\n\nthroat_diameter_mm = 2\n", "throat_diameter_mm", 3,
                    "given twice"}),
    [](const testing::TestParamInfo<RefusedCase>& row) { return std::string(row.param.name); });

// The extremes each key takes are taken.
TEST(DeckOptions, RangeEndsThatAreIncluded)
{
    const DeckOptionsReading reading =
        ReadDeckOptions("nozzle_half_angle_deg = 0\nthroat_diameter_mm = 1e-3\ncombustion_efficiency = 1\n");
    ASSERT_TRUE(reading.ok()) << reading.Account("x.opt");
    EXPECT_EQ(*reading.options.nozzleHalfAngleDeg, 0.0);
    EXPECT_EQ(*reading.options.combustionEfficiency, 1.0);
}

TEST(DeckOptions, SideFileNames)
{
    EXPECT_EQ(DeckOptionsPath("input.dat"), "input.opt");
    EXPECT_EQ(DeckOptionsPath("cases/foo.inp"), "cases/foo.opt");
    EXPECT_EQ(DeckOptionsPath("cases.d/foo"), "cases.d/foo.opt");
    EXPECT_EQ(DeckOptionsPath("/tmp/a.b/deck.x.inp"), "/tmp/a.b/deck.x.opt");
    EXPECT_EQ(DeckOptionsPath(".hidden"), ".hidden.opt");
}

// A flag replaces the file's value of its key and leaves the others.
TEST(DeckOptions, FlagsOverrideTheFile)
{
    DeckOptions file, flags;
    file.nozzleHalfAngleDeg = 15.0;
    file.throatDiameterMm = 20.0;
    flags.throatDiameterMm = 30.0;
    flags.particleDiameterUm = 5.0;
    const DeckOptions options = OverriddenBy(file, flags);
    EXPECT_EQ(*options.nozzleHalfAngleDeg, 15.0);
    EXPECT_EQ(*options.throatDiameterMm, 30.0);
    EXPECT_EQ(*options.particleDiameterUm, 5.0);
    EXPECT_FALSE(options.combustionEfficiency);
}

// Half a nozzle is a mistake to point out, not a reason to leave the
// estimate out without a word.
TEST(DeckOptions, NozzleInputsHangTogether)
{
    DeckOptions options;
    EXPECT_EQ(IncompleteNozzle(options), "");
    options.nozzleHalfAngleDeg = 15.0;
    EXPECT_NE(IncompleteNozzle(options).find("without throat_diameter_mm"), std::string::npos);
    options.nozzleHalfAngleDeg.reset();
    options.particleDiameterUm = 3.0;
    EXPECT_NE(IncompleteNozzle(options).find("particle_diameter_um is given without the nozzle"), std::string::npos);
    options.nozzleHalfAngleDeg = 15.0;
    options.throatDiameterMm = 20.0;
    EXPECT_EQ(IncompleteNozzle(options), "");
    EXPECT_TRUE(HasNozzle(options));
}

}  // namespace
