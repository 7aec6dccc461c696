#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "TextFields.h"

namespace {

// The value the C library gives, Fortran's D read as E: correctly rounded.
double Reference(std::string text)
{
    for (char& c : text) {
        if (c == 'D' || c == 'd')
            c = 'E';
    }
    return std::strtod(text.c_str(), nullptr);
}

// The quick readers of numbers give, bit for bit, what a correctly rounding
// reader gives, over the layouts of the data files and beyond the range
// where the quick way is exact.  Catches a quick path that rounds twice or
// takes an exponent wrongly.
TEST(ParseWholeReal, AgreesWithCorrectRounding)
{
    std::mt19937_64 random(16);
    std::uniform_int_distribution<int> digit(0, 9), exponent(-40, 40), sign(0, 1), length(1, 19);
    for (int k = 0; k < 20000; ++k) {
        std::string mantissa;
        const int digits = length(random);
        for (int d = 0; d < digits; ++d)
            mantissa += static_cast<char>('0' + digit(random));
        const std::string fixed = std::string(sign(random) ? "-" : " ") + mantissa.substr(0, 1) + "." +
                                  (mantissa + "0000000000").substr(1, 9) + (sign(random) ? "D" : "E");
        const int e = exponent(random);
        const int size = e < 0 ? -e : e;
        const std::string field = fixed + (e < 0 ? "-" : "+") + static_cast<char>('0' + size / 10) +
                                  static_cast<char>('0' + size % 10);
        ASSERT_EQ(field.size(), 16u) << field;
        const std::optional<double> quick = ParseFixedReal(field);
        if (quick) {
            ASSERT_EQ(*quick, Reference(field)) << field;
        }
        ASSERT_EQ(ParseWholeReal(field).value(), Reference(field)) << field;
        const std::string plain = std::string(sign(random) ? "-" : "") + mantissa.substr(0, digits / 2 + 1) + "." +
                                  mantissa.substr(digits / 2 + 1) + "e" + std::to_string(e);
        ASSERT_EQ(ParseWholeReal(plain).value(), Reference(plain)) << plain;
    }
}

// Text the general reader refuses is refused by the quick ones as well.
TEST(ParseWholeReal, RefusesWhatIsNoNumber)
{
    for (const char* text : {"", "-", "+", ".", "1e", "1D+", "1.2.3", "+-1", "--1", "1e5x", "nan", "inf", "0x10",
                             " 1.000000000X+00", " 1.00000000 D+00"}) {
        EXPECT_FALSE(ParseWholeReal(text).has_value()) << text;
        EXPECT_FALSE(ParseFixedReal(text).has_value()) << text;
    }
    EXPECT_EQ(ParseWholeReal(" -0.0 ").value(), 0.0);
    EXPECT_TRUE(std::signbit(ParseWholeReal("-0.0").value()));
    EXPECT_EQ(ParseWholeReal("+2.5D+01").value(), 25.0);
    EXPECT_EQ(ParseWholeReal(".5").value(), 0.5);
}

}  // namespace
