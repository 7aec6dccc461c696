#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "OpenMotorFile.h"

namespace {

// The k found gives back, through openMotor's own c* formula, the c* asked
// for: openMotor's chamber pressures then follow our c*.
TEST(OpenMotorFile, GammaReproducesCstar)
{
    for (double gamma : {1.05, 1.1357, 1.2, 1.4, 1.67}) {
        const double cstar = OpenMotorCstar(3402.45, 27.923, gamma);
        const std::optional<double> found = CstarMatchingGamma(3402.45, 27.923, cstar);
        ASSERT_TRUE(found) << gamma;
        EXPECT_NEAR(*found, gamma, 1e-10);
        EXPECT_NEAR(OpenMotorCstar(3402.45, 27.923, *found), cstar, cstar * 1e-12);
    }
}

// A c* above what any gas of that temperature and molar mass can give (k
// tending to 1), or a nonsense input, has no k: never a k clamped in silence.
TEST(OpenMotorFile, NoGammaForImpossibleCstar)
{
    const double highest = OpenMotorCstar(3400.0, 28.0, 1.0 + 1e-6);
    EXPECT_FALSE(CstarMatchingGamma(3400.0, 28.0, highest * 1.01));
    EXPECT_FALSE(CstarMatchingGamma(3400.0, 0.0, 1500.0));
    EXPECT_FALSE(CstarMatchingGamma(0.0, 28.0, 1500.0));
}

// r = A (P / 1 MPa)^N mm/s becomes openMotor's r = a P^n m/s with P in Pa:
// both give A mm/s at 1 MPa and the same rate at any other pressure.
TEST(OpenMotorFile, BurnRateCoefficient)
{
    const BurnRateLaw law{5.0, 0.4};
    const double a = OpenMotorBurnRateCoefficient(law);
    EXPECT_NEAR(a * std::pow(1e6, 0.4), 5e-3, 1e-15);
    EXPECT_NEAR(a * std::pow(7e6, 0.4), 5e-3 * std::pow(7.0, 0.4), 1e-15);
}

// Every pressure from 0 to openMotor's largest falls in exactly one range,
// each run's own pressure in its own.
TEST(OpenMotorFile, PressureRangesCoverEverything)
{
    const std::vector<double> pressures{3.4e6, 6.9e6, 1.03e7};
    const std::vector<PressureRange> ranges = PressureRanges(pressures);
    ASSERT_EQ(ranges.size(), 3u);
    EXPECT_EQ(ranges.front().low, 0.0);
    EXPECT_EQ(ranges.back().high, 7e7);
    for (std::size_t r = 0; r < ranges.size(); ++r) {
        EXPECT_LT(ranges[r].low, pressures[r]);
        EXPECT_GT(ranges[r].high, pressures[r]);
        if (r > 0) {
            EXPECT_EQ(ranges[r].low, ranges[r - 1].high);
        }
    }
    EXPECT_NEAR(ranges[0].high, std::sqrt(3.4e6 * 6.9e6), 1e-6);
}

OpenMotorMotor Motor()
{
    OpenMotorMotor motor;
    motor.propellantName = "AP HTPB Al";
    motor.densityKgM3 = 1767.0;
    motor.burnRate = {5.0, 0.35};
    motor.runs = {{3.447e6, 3345.3, 27.738, 1576.95}, {6.895e6, 3402.4, 27.923, 1583.24}};
    return motor;
}

// The file has openMotor's three parts, its type and version written as its
// Python objects, and numbers YAML reads as floats.
TEST(OpenMotorFile, LayoutAsOpenMotorSavesIt)
{
    const OpenMotorWriting writing = FormatOpenMotorFile(Motor());
    ASSERT_EQ(writing.problem, "");
    const std::string& text = writing.text;
    EXPECT_EQ(text.rfind("data:\n  config:\n", 0), 0u);
    EXPECT_NE(text.find("\ntype: !!python/object/apply:builtins.getattr\n- !!python/name:uilib.fileIO.fileTypes ''\n"
                        "- MOTOR\nversion: !!python/tuple\n- 0\n- 5\n- 0\n"),
              std::string::npos);
    EXPECT_NE(text.find("    density: 1767.0\n    name: 'AP HTPB Al'\n    tabs:\n    - a: "), std::string::npos);
    // 5 mm/s at 1 MPa, n 0.35: a = 5e-3 / 1e6^0.35 = 3.9716e-05, written
    // with its decimal point and signed exponent.
    const std::size_t a = text.find("    - a: ") + 9;
    const std::string first = text.substr(a, text.find('\n', a) - a);
    EXPECT_NE(first.find('.'), std::string::npos) << first;
    EXPECT_NE(first.find("e-05"), std::string::npos) << first;
    EXPECT_NEAR(std::stod(first), 5e-3 / std::pow(1e6, 0.35), 1e-18);
    // Without nozzle inputs, openMotor's empty nozzle: nothing guessed.
    EXPECT_NE(text.find("    throat: 0.0\n"), std::string::npos);
}

struct RefusalCase {
    const char* name;
    OpenMotorMotor motor;
    const char* words;
};

class OpenMotorRefusalTest : public testing::TestWithParam<RefusalCase> {};

// A value openMotor would not take is refused with its name: openMotor would
// keep its own default in its place without a word.
TEST_P(OpenMotorRefusalTest, NamesTheValue)
{
    const OpenMotorWriting writing = FormatOpenMotorFile(GetParam().motor);
    EXPECT_EQ(writing.text, "");
    EXPECT_NE(writing.problem.find(GetParam().words), std::string::npos) << writing.problem;
}

// The example motor with one value openMotor would not take.
OpenMotorMotor TinyBurnRate() { OpenMotorMotor m = Motor(); m.burnRate = BurnRateLaw{0.1, 0.9}; return m; }
OpenMotorMotor ExponentOfOne() { OpenMotorMotor m = Motor(); m.burnRate.exponent = 1.0; return m; }
OpenMotorMotor HeavyExhaust() { OpenMotorMotor m = Motor(); m.runs[1].molarMass = 120.0; return m; }
OpenMotorMotor Beyond70MPa() { OpenMotorMotor m = Motor(); m.runs[1].chamberPressurePa = 8e7; return m; }
OpenMotorMotor OutOfOrder() { OpenMotorMotor m = Motor(); std::swap(m.runs[0], m.runs[1]); return m; }
OpenMotorMotor NoRuns() { OpenMotorMotor m = Motor(); m.runs.clear(); return m; }
OpenMotorMotor LargeThroat() { OpenMotorMotor m = Motor(); m.nozzle = OpenMotorNozzle{0.6, 0.9, 15.0, 0.95}; return m; }
OpenMotorMotor ImpossibleCstar() { OpenMotorMotor m = Motor(); m.runs[0].cstar = 3000.0; return m; }

INSTANTIATE_TEST_SUITE_P(
    OpenMotorFile, OpenMotorRefusalTest,
    testing::Values(RefusalCase{"tiny_burn_rate_coefficient", TinyBurnRate(), "burn-rate coefficient"},
                    RefusalCase{"exponent_of_one", ExponentOfOne(), "burn-rate exponent"},
                    RefusalCase{"heavy_exhaust", HeavyExhaust(), "exhaust molar mass"},
                    RefusalCase{"pressure_beyond_70_MPa", Beyond70MPa(), "chamber pressure"},
                    RefusalCase{"runs_out_of_order", OutOfOrder(), "ascending chamber pressure"},
                    RefusalCase{"no_runs", NoRuns(), "no run"},
                    RefusalCase{"throat_over_half_a_metre", LargeThroat(), "throat diameter"},
                    RefusalCase{"impossible_cstar", ImpossibleCstar(), "no ratio of specific heats"}),
    [](const testing::TestParamInfo<RefusalCase>& row) { return std::string(row.param.name); });

// A name with a quote or bytes of another encoding stays a readable YAML
// string.
TEST(OpenMotorFile, NameQuotedAndPlain)
{
    OpenMotorMotor motor = Motor();
    motor.propellantName = "O'Neil: 80% \xe9t\xe9";
    const OpenMotorWriting writing = FormatOpenMotorFile(motor);
    ASSERT_EQ(writing.problem, "");
    EXPECT_NE(writing.text.find("    name: 'O''Neil: 80% ?t?'\n"), std::string::npos) << writing.text;
}

}  // namespace
