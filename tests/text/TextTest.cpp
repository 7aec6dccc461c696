#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "PrintfNumbers.h"
#include "TextLines.h"

namespace {

struct GCase {
    const char* name;
    double value;
    const char* text;
};

class FormatGTest : public testing::TestWithParam<GCase> {};

// The forms show reals as printf's %g: a different rounding or exponent
// threshold would change what the user sees and what goes back into decks.
TEST_P(FormatGTest, AsPrintfGeneral)
{
    EXPECT_EQ(FormatG(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    NumberText, FormatGTest,
    testing::Values(GCase{"pressure_14_696", 14.696, "14.696"}, GCase{"whole_1000", 1000.0, "1000"},
                    GCase{"six_digits_rounded", 123.4567, "123.457"}, GCase{"deck_decimals_rounded", 1234.567891, "1234.57"},
                    GCase{"small_uses_exponent", 0.00001, "1e-05"}, GCase{"large_uses_exponent", 1234567.0, "1.23457e+06"},
                    GCase{"fraction_kept", 68.5, "68.5"}, GCase{"negative", -0.25, "-0.25"}),
    [](const testing::TestParamInfo<GCase>& row) { return std::string(row.param.name); });

struct TrimCase {
    const char* name;
    std::string_view text;
    std::string_view trimmed;
};

class TrimBlanksTest : public testing::TestWithParam<TrimCase> {};

// Deck fields, database fields and form fields are all trimmed here: a blank
// or tab left at either end would make a number or a name read differently
// on one side than on the other.
TEST_P(TrimBlanksTest, BlanksAndTabsAtEitherEnd)
{
    EXPECT_EQ(TrimBlanks(GetParam().text), GetParam().trimmed);
}

INSTANTIATE_TEST_SUITE_P(
    Text, TrimBlanksTest,
    testing::Values(TrimCase{"blanks_both_ends", "  AP  ", "AP"}, TrimCase{"tabs_both_ends", "\t41\t", "41"},
                    TrimCase{"inner_blank_kept", " C 7.075 H 10.65 ", "C 7.075 H 10.65"},
                    TrimCase{"only_blanks_empty", " \t \t", ""}, TrimCase{"empty_stays_empty", "", ""},
                    TrimCase{"line_end_not_a_blank", "x\r", "x\r"}),
    [](const testing::TestParamInfo<TrimCase>& row) { return std::string(row.param.name); });

}  // namespace
