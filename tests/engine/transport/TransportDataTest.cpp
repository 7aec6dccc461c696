#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <fstream>
#include <sstream>

#include "TransportData.h"

namespace {

std::string ShippedText()
{
    std::ifstream file(std::string(WTHARSEL_DATA_DIR) + "/transport.daf", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

const TransportRecord* Find(const TransportData& data, const std::string& first, const std::string& second)
{
    for (const TransportRecord& r : data.Records()) {
        const std::string& a = data.Name(r.first);
        const std::string& b = data.Name(r.second);
        if ((a == first && b == second) || (a == second && b == first))
            return &r;
    }
    return nullptr;
}

// The shipped file holds every record of NASA's trans.inp as tools/make-trans
// converted it: 67 gases and 41 pairs, the electron's and the ions' among
// them, each coefficient as NASA wrote it.  Catches a record lost in the
// conversion (a name with a comma, a record of three ranges) or a
// coefficient misread (Fortran's "E 00" exponent).
TEST(TransportData, ShippedFileHoldsEveryRecordOfNasasFile)
{
    const TransportReading reading = ReadTransportData(ShippedText());
    ASSERT_TRUE(reading.ok()) << "line " << reading.line << ": " << reading.problem;
    std::size_t gases = 0, pairs = 0;
    for (const TransportRecord& r : reading.data.Records())
        (r.IsPair() ? pairs : gases)++;
    EXPECT_EQ(gases, 67u);
    EXPECT_EQ(pairs, 41u);
    const TransportRecord* n2 = Find(reading.data, "N2", "N2");
    ASSERT_NE(n2, nullptr);
    ASSERT_EQ(n2->viscosity.size(), 3u);
    ASSERT_EQ(n2->conductivity.size(), 3u);
    // trans.inp: " V  200.0   1000.0   0.62526577E 00-0.31779652E 02-0.16407983E 04 0.17454992E 01"
    EXPECT_EQ(n2->viscosity[0].low, 200.0);
    EXPECT_EQ(n2->viscosity[0].high, 1000.0);
    EXPECT_EQ(n2->viscosity[0].a, 0.62526577);
    EXPECT_EQ(n2->viscosity[0].b, -31.779652);
    EXPECT_EQ(n2->viscosity[0].c, -1640.7983);
    EXPECT_EQ(n2->viscosity[0].d, 1.7454992);
    EXPECT_NE(Find(reading.data, "C2H2,acetylene", "C2H2,acetylene"), nullptr);
    EXPECT_NE(Find(reading.data, "e-", "e-"), nullptr);
    const TransportRecord* co2h2o = Find(reading.data, "CO2", "H2O");
    ASSERT_NE(co2h2o, nullptr);
    EXPECT_FALSE(co2h2o->viscosity.empty());
    EXPECT_TRUE(co2h2o->conductivity.empty());
}

// A fit is taken where its range holds T; below the first range the first,
// above the last the last (CEA extrapolates so).  Catches the wrong range
// at a boundary or outside the data.
TEST(TransportData, FitOfTheRangeHoldingTheTemperature)
{
    const std::vector<TransportFit> fits{{300.0, 1000.0, 0.0, 0.0, 0.0, 1.0}, {1000.0, 5000.0, 0.0, 0.0, 0.0, 2.0}};
    EXPECT_DOUBLE_EQ(FitValue(fits, 500.0), std::exp(1.0));
    EXPECT_DOUBLE_EQ(FitValue(fits, 1000.0), std::exp(1.0));
    EXPECT_DOUBLE_EQ(FitValue(fits, 1000.5), std::exp(2.0));
    EXPECT_DOUBLE_EQ(FitValue(fits, 100.0), std::exp(1.0));
    EXPECT_DOUBLE_EQ(FitValue(fits, 20000.0), std::exp(2.0));
    // ln(eta) = A ln T + B/T + C/T^2 + D
    const std::vector<TransportFit> one{{200.0, 1000.0, 0.6, -31.0, -1640.0, 1.7}};
    EXPECT_NEAR(FitValue(one, 800.0), std::exp(0.6 * std::log(800.0) - 31.0 / 800.0 - 1640.0 / 640000.0 + 1.7), 1e-12);
}

// Comments, blank lines, carriage returns and tabs are passed over, and
// numbers read the same under a locale that writes decimal commas.  Catches
// a reader that takes the locale's notation.
TEST(TransportData, ReadsCommentsLineEndsAndAnyLocale)
{
    const char* text = "! a comment\r\n\r\nspecies X ! source\r\nviscosity\t300 1000 0.5 1.0E+01 -2.5e2 1.25 ! fit\r\n";
    const char* previous = std::setlocale(LC_ALL, "de_DE.UTF-8");
    const TransportReading reading = ReadTransportData(text);
    std::setlocale(LC_ALL, "C");
    ASSERT_NE(previous, nullptr) << "the test needs the de_DE.UTF-8 locale";
    ASSERT_TRUE(reading.ok()) << reading.problem;
    ASSERT_EQ(reading.data.Records().size(), 1u);
    const TransportFit& fit = reading.data.Records()[0].viscosity.at(0);
    EXPECT_EQ(fit.a, 0.5);
    EXPECT_EQ(fit.b, 10.0);
    EXPECT_EQ(fit.c, -250.0);
    EXPECT_EQ(fit.d, 1.25);
}

struct Refusal {
    const char* name;
    const char* text;
    int line;
    const char* says;
};

std::ostream& operator<<(std::ostream& out, const Refusal& r) { return out << r.name; }

const Refusal kRefusals[] = {
    {"empty file", "! nothing\n", 0, "no species or pair records"},
    {"fit before any record", "viscosity 300 1000 1 2 3 4\n", 1, "before the first"},
    {"unknown keyword", "species A\nviscosty 300 1000 1 2 3 4\n", 2, "found \"viscosty\""},
    {"species without a name", "species\n", 1, "one gas name"},
    {"pair with one name", "pair A\n", 1, "two gas names"},
    {"pair of a gas with itself", "pair A A\nviscosity 300 1000 1 2 3 4\n", 1, "itself"},
    {"species given twice", "species A\nviscosity 300 1000 1 2 3 4\nspecies A\nviscosity 300 1000 1 2 3 4\n", 3,
     "given twice"},
    {"pair given twice in either order",
     "pair A B\nviscosity 300 1000 1 2 3 4\npair B A\nviscosity 300 1000 1 2 3 4\n", 3, "given twice"},
    {"five numbers", "species A\nviscosity 300 1000 1 2 3\n", 2, "six numbers"},
    {"seven numbers", "species A\nviscosity 300 1000 1 2 3 4 5\n", 2, "found more"},
    {"text in a number", "species A\nconductivity 300 1000 1 2x 3 4\n", 2, "not a number: \"2x\""},
    {"decimal comma", "species A\nviscosity 300 1000 1 2,5 3 4\n", 2, "not a number"},
    {"number out of range", "species A\nviscosity 300 1000 1 2 3 1e999\n", 2, "not a number"},
    {"range upside down", "species A\nviscosity 1000 300 1 2 3 4\n", 2, "T_LOW < T_HIGH"},
    {"zero temperature", "species A\nviscosity 0 300 1 2 3 4\n", 2, "T_LOW < T_HIGH"},
    {"ranges out of order", "species A\nviscosity 1000 5000 1 2 3 4\nviscosity 300 1000 1 2 3 4\n", 3, "out of order"},
    {"record without fits", "species A\nspecies B\nviscosity 300 1000 1 2 3 4\n", 1, "without fits"},
    {"last record without fits", "species A\nviscosity 300 1000 1 2 3 4\npair A B\n", 3, "without fits"},
};

class TransportDataRefusal : public testing::TestWithParam<Refusal> {};

// A wrong line is refused, naming the line and what is wrong.  Catches a
// damaged data file read into wrong properties instead of being told.
TEST_P(TransportDataRefusal, NamesTheLine)
{
    const TransportReading reading = ReadTransportData(GetParam().text);
    ASSERT_FALSE(reading.ok());
    EXPECT_EQ(reading.line, GetParam().line) << reading.problem;
    EXPECT_NE(reading.problem.find(GetParam().says), std::string::npos) << reading.problem;
}

INSTANTIATE_TEST_SUITE_P(Lines, TransportDataRefusal, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<Refusal>& row) {
                             std::string name;
                             for (const char* c = row.param.name; *c != '\0'; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

}  // namespace
