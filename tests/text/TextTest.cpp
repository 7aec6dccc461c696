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

struct ReadableCase {
    const char* name;
    std::string_view text;
    bool readable;
};

class ReadableTextTest : public testing::TestWithParam<ReadableCase> {};

// Case names from a deck's first line name files only when they read as
// text: a deck of random bytes must not leave files named with control
// bytes or broken UTF-8, while a name in any script is fine.
TEST_P(ReadableTextTest, WellFormedUtf8WithoutControls)
{
    EXPECT_EQ(IsReadableText(GetParam().text), GetParam().readable);
}

INSTANTIATE_TEST_SUITE_P(
    Text, ReadableTextTest,
    testing::Values(ReadableCase{"ascii_name", "demo 2", true}, ReadableCase{"accents", "d\xC3\xA9mo", true},
                    ReadableCase{"cjk_and_emoji", "\xE6\xA1\x88\xF0\x9F\x9A\x80", true},
                    ReadableCase{"empty", "", true}, ReadableCase{"tab", "a\tb", false},
                    ReadableCase{"escape", "a\x1b[2J", false}, ReadableCase{"delete", "a\x7f", false},
                    ReadableCase{"c1_control", "a\xC2\x85", false}, ReadableCase{"lone_continuation", "a\x80", false},
                    ReadableCase{"cut_sequence", "a\xE2\x82", false}, ReadableCase{"overlong_slash", "\xC0\xAF", false},
                    ReadableCase{"surrogate", "\xED\xA0\x80", false},
                    ReadableCase{"past_u10ffff", "\xF4\x90\x80\x80", false}, ReadableCase{"byte_ff", "\xFF", false}),
    [](const testing::TestParamInfo<ReadableCase>& row) { return std::string(row.param.name); });

// Windows editors put a byte-order mark before the first line: passed over
// once, and nothing else is taken away.
TEST(WithoutByteOrderMark, OnlyALeadingMark)
{
    EXPECT_EQ(WithoutByteOrderMark("\xEF\xBB\xBF" "demo    .out\n"), "demo    .out\n");
    EXPECT_EQ(WithoutByteOrderMark("demo    .out\n"), "demo    .out\n");
    EXPECT_EQ(WithoutByteOrderMark("\xEF\xBB\xBF\xEF\xBB\xBFx"), "\xEF\xBB\xBFx");
    EXPECT_EQ(WithoutByteOrderMark("\xEF\xBB"), "\xEF\xBB");
    EXPECT_EQ(WithoutByteOrderMark("x\xEF\xBB\xBF"), "x\xEF\xBB\xBF");
}

}  // namespace
