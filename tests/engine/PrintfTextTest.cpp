#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "PrintfText.h"

namespace {

std::string Printf(const char* format, double value)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

struct RealRow {
    const char* name;
    const char* format;
    double value;
};

std::ostream& operator<<(std::ostream& out, const RealRow& row) { return out << row.name; }

class PrintfTextReal : public testing::TestWithParam<RealRow> {};

// The report's numbers are the bytes printf gives, rounding included.
// Catches a tie rounded away from even, a lost minus sign of a rounded
// zero, a %g that keeps trailing zeros or switches to exponents at another
// size, and a width that pads on the wrong side.
TEST_P(PrintfTextReal, AsPrintf)
{
    const RealRow& row = GetParam();
    EXPECT_EQ(PrintfText(row.format, row.value), Printf(row.format, row.value)) << row.format;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PrintfTextReal,
    testing::Values(RealRow{"tie_rounds_to_even", "%.2f", 0.125},
                    RealRow{"half_rounds_to_even", "%.0f", 2.5},
                    RealRow{"inexact_half_rounds_by_its_binary_value", "%.3f", 0.0005},
                    RealRow{"negative_rounded_to_zero_keeps_sign", "%7.1f", -0.04},
                    RealRow{"wide_field", "%12.4f", 3.14159265358979},
                    RealRow{"left_in_field", "%-12.3f|", 2.0},
                    RealRow{"large_fixed", "%10.1f", 1e300},
                    RealRow{"many_digits", "%9.4f", 12345678.123456},
                    RealRow{"exponent", "%12.5e", 1234.5678},
                    RealRow{"small_exponent", "%12.5e", 1.5e-300},
                    RealRow{"general_small", "%g", 1e-5},
                    RealRow{"general_drops_zeros", "%g", 0.5},
                    RealRow{"general_at_precision", "%g", 100000.0},
                    RealRow{"general_past_precision", "%g", 1234567.0},
                    RealRow{"general_with_precision", "%12.5g", 0.0001234567},
                    RealRow{"not_a_number", "%7.1f", std::nan("")},
                    RealRow{"negative_infinity", "%8.2f", -HUGE_VAL},
                    RealRow{"text_around", "Isp %10.1f N s/kg", 2586.19713939},
                    RealRow{"unsupported_plus_flag", "%+.2f", 1.005},
                    RealRow{"unsupported_zero_flag", "%08.2f", -1.5}),
    [](const testing::TestParamInfo<RealRow>& row) { return std::string(row.param.name); });

// Texts and whole numbers: widths, precision of a string, size_t, and the
// 511 characters the report's lines were cut to.  Catches a precision that
// does not cut a name, a negative number padded wrongly, and a long line
// not cut as before.
TEST(PrintfText, TextsAndWholeNumbers)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "[%-36.36s][%12s][%-.4s]", "Ammonium perchlorate with a long long name",
                  "ab", "abcdefgh");
    EXPECT_EQ(PrintfText("[%-36.36s][%12s][%-.4s]", "Ammonium perchlorate with a long long name", "ab", "abcdefgh"),
              buffer);
    const std::size_t count = 42;
    std::snprintf(buffer, sizeof buffer, "%3d|%-2d|%4zu|%d|100%%", -5, 7, count, 123456);
    EXPECT_EQ(PrintfText("%3d|%-2d|%4zu|%d|100%%", -5, 7, count, 123456), buffer);
    const std::string line(600, 'x');
    EXPECT_EQ(PrintfText("%s", line.c_str()), std::string(511, 'x'));
}

struct AppendRow {
    const char* name;
    const char* before;   // text already there
    const char* format;
    double value;
    std::size_t repeat;   // characters of 'x' before the number (a long piece)
};

std::ostream& operator<<(std::ostream& out, const AppendRow& row) { return out << row.name; }

class PrintfAppendRows : public testing::TestWithParam<AppendRow> {};

// The report appends its numbers to the line being built: the result must
// be the text there followed by printf's own text for that one call, cut at
// 511 characters of its own and not of the whole line.  Catches an append
// that clears or overwrites the text before it, a cut measured from the
// line's start, and the vsnprintf fallback (a flag this file does not make)
// that replaces the line instead of appending to it.
TEST_P(PrintfAppendRows, KeepsTextBeforeIt)
{
    const AppendRow& row = GetParam();
    const std::string pad(row.repeat, 'x');
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, row.format, pad.c_str(), row.value);
    std::string text = row.before;
    PrintfAppend(text, row.format, pad.c_str(), row.value);
    EXPECT_EQ(text, std::string(row.before) + buffer) << row.format;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PrintfAppendRows,
    testing::Values(AppendRow{"onto_empty", "", "%s%12.5e", 1.5e-7, 0},
                    AppendRow{"onto_a_label", "  Temperature, K              ", "%s%12.2f", 3401.125, 0},
                    AppendRow{"long_piece_within_511", "x = ", "%s%12.4f", 1.0, 300},
                    AppendRow{"own_text_cut_at_511", "a line of its own already 40 characters", "%s%12.4f", 2.5, 505},
                    AppendRow{"fallback_appends", "kept ", "%s%+.2f", 1.005, 3}),
    [](const testing::TestParamInfo<AppendRow>& row) { return std::string(row.param.name); });

// A line built of many appended pieces is longer than 511 characters as a
// whole and stays whole.  Catches a cut applied to the accumulated line.
TEST(PrintfAppend, LineLongerThanOnePiece)
{
    std::string text;
    std::string expected;
    for (int k = 0; k < 60; ++k) {
        PrintfAppend(text, "%12.5e", 1.0 / (k + 1));
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%12.5e", 1.0 / (k + 1));
        expected += buffer;
    }
    EXPECT_EQ(text.size(), 720u);
    EXPECT_EQ(text, expected);
}

}  // namespace
