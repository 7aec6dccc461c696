#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "ShippedData.h"
#include "ThermoData.h"

namespace {

const Species* Find(const std::vector<Species>& species, const std::string& name)
{
    for (const Species& s : species) {
        if (s.name == name)
            return &s;
    }
    return nullptr;
}

// One record as NASA's file writes it: liquid alumina, one interval.
const char kAluminaLiquid[] =
    "AL2O3(L)          Liquid. Gurvich,1996a pt1 p134 pt2 p103.\n"
    " 1 tpis96 AL  2.00O   3.00    0.00    0.00    0.00 3  101.9612760   -1675700.000\n"
    "   2327.000   6000.0007 -2.0 -1.0  0.0  1.0  2.0  3.0  4.0  0.0        10016.000\n"
    " 0.000000000D+00 0.000000000D+00 1.959225499D+01 0.000000000D+00 0.000000000D+00\n"
    " 0.000000000D+00 0.000000000D+00                -2.027701571D+05-1.108590952D+02\n";

// The shipped file reads whole and holds gases, ions and condensed phases,
// of the new elements too.  Catches a broken extract or reader.
TEST(ThermoData, ShippedFileHoldsGasesIonsAndCondensedPhases)
{
    const std::vector<Species>& species = ShippedSpecies();
    EXPECT_GT(species.size(), 600u);
    const Species* liquid = Find(species, "AL2O3(L)");
    ASSERT_NE(liquid, nullptr);
    EXPECT_TRUE(liquid->condensed);
    EXPECT_DOUBLE_EQ(liquid->LowestTemperature(), 2327.0);
    const Species* ion = Find(species, "NO+");
    ASSERT_NE(ion, nullptr);
    EXPECT_TRUE(ion->IsIon());
    EXPECT_DOUBLE_EQ(CountOf(ion->formula, "E"), -1.0);
    ASSERT_NE(Find(species, "e-"), nullptr);
    const Species* potassium = Find(species, "KOH");
    ASSERT_NE(potassium, nullptr);
    EXPECT_DOUBLE_EQ(CountOf(potassium->formula, "K"), 1.0);
    const Species* fluoride = Find(species, "LiF(cr)");
    ASSERT_NE(fluoride, nullptr);
    EXPECT_TRUE(fluoride->condensed);
    EXPECT_DOUBLE_EQ(CountOf(fluoride->formula, "F"), 1.0);
    const Species* strontium = Find(species, "Sr+");
    ASSERT_NE(strontium, nullptr);
    EXPECT_TRUE(strontium->IsIon());
}

// The heats of formation at 298.15 K that the records' own head lines give
// (columns 66-80, J/mol), in order of the records up to "END PRODUCTS",
// found by counting each record's lines (2 + 3 per interval) alone.
std::vector<std::pair<std::string, double>> RecordHeats(const std::string& text)
{
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    std::size_t k = 0;
    while (k < lines.size() && lines[k].rfind("thermo", 0) != 0)
        ++k;
    std::vector<std::pair<std::string, double>> heats;
    for (k += 2; k + 1 < lines.size() && lines[k].rfind("END PRODUCTS", 0) != 0;) {
        const int intervals = std::stoi(lines[k + 1].substr(0, 2));
        heats.emplace_back(lines[k].substr(0, lines[k].find(' ')), std::stod(lines[k + 1].substr(65, 15)));
        k += 2 + 3 * static_cast<std::size_t>(intervals);
    }
    return heats;
}

// Every product record of the shipped file is read, in order, and no
// reactant record after "END PRODUCTS" is (they are ingredients' data, not
// products); each species whose fit covers 298.15 K gives there the heat of
// formation its head line states, to 1 J/mol.  Catches a record lost or
// misread among the 2,024 (a symbol the reader does not know, a column off)
// and a reader that runs on into the reactants.
TEST(ThermoData, EveryProductRecordIsReadAndNoReactant)
{
    const std::vector<std::pair<std::string, double>> heats = RecordHeats(ReadTextFile(DataPath("jannaf.daf")));
    const std::vector<Species>& species = ShippedSpecies();
    ASSERT_EQ(species.size(), heats.size());
    std::size_t compared = 0;
    for (std::size_t k = 0; k < species.size(); ++k) {
        ASSERT_EQ(species[k].name, heats[k].first);
        if (!Covers(species[k], 298.15))
            continue;
        const double h = PropertiesAt(species[k], 298.15).h * kGasConstant * 298.15;
        EXPECT_NEAR(h, heats[k].second, 1.0) << species[k].name;
        ++compared;
    }
    EXPECT_GT(compared, species.size() / 2);
    for (const char* reactant : {"Air", "LiCLO4(cr)", "NH4CLO4(I)", "RP-1", "CH3OH(L)"})
        EXPECT_EQ(Find(species, reactant), nullptr) << reactant;
}

// Each species carries the bits of its formula's elements, a bit of its
// own for each of the 57 symbols of the data (64 bits hold them).  Catches
// two elements sharing a bit and a mask the reader left out.
TEST(ThermoData, ElementMasksAreTheFormulas)
{
    std::vector<ElementMask> bits;
    for (const Species& species : ShippedSpecies()) {
        EXPECT_EQ(species.elementMask, MaskOf(species.formula)) << species.name;
        for (const FormulaTerm& term : species.formula) {
            const ElementMask bit = ElementBit(term.element);
            EXPECT_EQ(bit & (bit - 1), 0u) << term.element;
            EXPECT_NE(bit & species.elementMask, 0u) << species.name;
            if (std::find(bits.begin(), bits.end(), bit) == bits.end())
                bits.push_back(bit);
        }
    }
    EXPECT_EQ(bits.size(), 57u);
    EXPECT_EQ(std::count(bits.begin(), bits.end(), ElementMask{0}), 0);
}

struct KnownValue {
    const char* species;
    double formationEnthalpy;   // J/mol at 298.15 K, JANAF
    double entropy;             // J/(mol K) at 298.15 K and 1 bar, JANAF
};

class ThermoKnownValue : public testing::TestWithParam<KnownValue> {};

// The fits give the tabulated heats of formation and entropies at 298.15 K.
// Catches coefficients read from the wrong columns or a wrong formula.
TEST_P(ThermoKnownValue, At298)
{
    const Species* s = Find(ShippedSpecies(), GetParam().species);
    ASSERT_NE(s, nullptr);
    const SpeciesProperties p = PropertiesAt(*s, 298.15);
    EXPECT_NEAR(p.h * kGasConstant * 298.15, GetParam().formationEnthalpy, 30.0);
    EXPECT_NEAR(p.s * kGasConstant, GetParam().entropy, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Species, ThermoKnownValue, testing::Values(
    KnownValue{"N2", 0.0, 191.609},
    KnownValue{"H2O", -241826.0, 188.834},
    KnownValue{"CO2", -393510.0, 213.785},
    KnownValue{"HCL", -92310.0, 186.902}),
    [](const testing::TestParamInfo<KnownValue>& row) {
        std::string name = row.param.species;
        return name;
    });

// Adjacent intervals meet at their common temperature, so the three
// properties agree on both sides of 1000 K.  Catches b1/b2 or a6/a7 mixed up.
TEST(ThermoData, IntervalsMeetAt1000K)
{
    for (const char* name : {"CO", "H2O", "OH", "HCL", "ALCL"}) {
        const Species* s = Find(ShippedSpecies(), name);
        ASSERT_NE(s, nullptr) << name;
        const SpeciesProperties below = PropertiesAt(*s, 999.999);
        const SpeciesProperties above = PropertiesAt(*s, 1000.001);
        EXPECT_NEAR(below.cp, above.cp, 2e-3 * std::fabs(above.cp)) << name;
        EXPECT_NEAR(below.h, above.h, 1e-3 * std::fabs(above.h) + 1e-3) << name;
        EXPECT_NEAR(below.s, above.s, 1e-3 * std::fabs(above.s)) << name;
    }
}

// A record is read column by column; liquid alumina's Cp/R is its constant
// a3 and its molecular weight and range are those written.
TEST(ThermoData, ReadsOneRecord)
{
    const ThermoReading reading = ReadThermoData(kAluminaLiquid);
    ASSERT_TRUE(reading.ok()) << reading.problem->message;
    ASSERT_EQ(reading.species.size(), 1u);
    const Species& s = reading.species[0];
    EXPECT_EQ(s.name, "AL2O3(L)");
    EXPECT_TRUE(s.condensed);
    EXPECT_NEAR(s.molarMass, 101.961276, 1e-9);
    EXPECT_DOUBLE_EQ(s.HighestTemperature(), 6000.0);
    EXPECT_NEAR(PropertiesAt(s, 3000.0).cp, 19.59225499, 1e-9);
}

struct BrokenRecord {
    const char* name;
    std::size_t line;      // 0-based line of the record to change
    std::size_t column;    // where the damage starts
    const char* text;      // what goes there
    int expectedLine;      // the line the problem names
};

class ThermoBrokenRecord : public testing::TestWithParam<BrokenRecord> {};

// Damage in any field is refused with the file's line number.  Catches a
// reader that takes a damaged coefficient as zero.
TEST_P(ThermoBrokenRecord, IsRefusedAtItsLine)
{
    std::string text = std::string("! a comment line\n") + kAluminaLiquid;
    std::size_t start = 0;
    for (std::size_t k = 0; k < GetParam().line + 1; ++k)
        start = text.find('\n', start) + 1;
    text.replace(start + GetParam().column, std::string(GetParam().text).size(), GetParam().text);
    const ThermoReading reading = ReadThermoData(text);
    ASSERT_FALSE(reading.ok());
    EXPECT_EQ(reading.problem->line, GetParam().expectedLine) << reading.problem->message;
}

INSTANTIATE_TEST_SUITE_P(Fields, ThermoBrokenRecord, testing::Values(
    BrokenRecord{"interval_count", 1, 0, " x", 3},
    BrokenRecord{"element_symbol", 1, 10, "QQ", 3},
    BrokenRecord{"molecular_weight", 1, 55, "abc", 3},
    BrokenRecord{"temperature_range", 2, 3, "abcd", 4},
    BrokenRecord{"exponent", 2, 25, "9", 4},
    BrokenRecord{"coefficient", 3, 20, "xyz", 5},
    BrokenRecord{"integration_constant", 4, 70, "q", 6}),
    [](const testing::TestParamInfo<BrokenRecord>& row) { return std::string(row.param.name); });

// A file cut inside a record is refused, not read past its end.
TEST(ThermoData, TruncatedRecordIsRefused)
{
    const std::string text(kAluminaLiquid);
    const ThermoReading reading = ReadThermoData(text.substr(0, text.rfind(" 0.000000000D+00 0.0")));
    ASSERT_FALSE(reading.ok());
    EXPECT_NE(reading.problem->message.find("ends inside"), std::string::npos);
}

}  // namespace

namespace {

// Reads the text as the engine reads its data file: written to a file, read
// through the stream.
ThermoReading ReadThroughFile(const std::string& text)
{
    std::FILE* file = std::tmpfile();
    if (file == nullptr) {
        ADD_FAILURE() << "no temporary file";
        return {};
    }
    std::fwrite(text.data(), 1, text.size(), file);
    std::rewind(file);
    ThermoReading reading = ReadThermoData(file);
    std::fclose(file);
    return reading;
}

// Read from an open file or from text, the data are the same.  Catches a
// line lost or cut at the file reader's buffer size.
TEST(ThermoData, FileAndTextReadAlike)
{
    const ThermoReading fromFile = ReadThroughFile(ReadTextFile(DataPath("jannaf.daf")));
    ASSERT_TRUE(fromFile.ok()) << fromFile.problem->message;
    const std::vector<Species>& fromText = ShippedSpecies();
    ASSERT_EQ(fromFile.species.size(), fromText.size());
    for (std::size_t k = 0; k < fromText.size(); ++k) {
        EXPECT_EQ(fromFile.species[k].name, fromText[k].name);
        EXPECT_EQ(fromFile.species[k].intervals.back().b[1], fromText[k].intervals.back().b[1]);
    }
}

struct NulCase {
    const char* name;
    std::size_t line;     // 0-based line of "! a comment\n" + the record
    std::size_t column;   // where the NUL byte goes
    int expectedLine;     // the line refused, or 0: read, one species
};

class ThermoNulByte : public testing::TestWithParam<NulCase> {};

// A NUL byte in a damaged file is read as part of its line, from a file as
// from text.  Catches the file reader looking before an empty piece of line
// (an overflow, seen under AddressSanitizer) and the lines run together
// after a NUL (a comment swallowing the record that follows).
TEST_P(ThermoNulByte, FileReadsAsText)
{
    const NulCase& row = GetParam();
    std::string text = std::string("! a comment\n") + kAluminaLiquid;
    std::size_t start = 0;
    for (std::size_t k = 0; k < row.line; ++k)
        start = text.find('\n', start) + 1;
    text[start + row.column] = '\0';
    const ThermoReading fromFile = ReadThroughFile(text);
    const ThermoReading fromText = ReadThermoData(text);
    if (row.expectedLine == 0) {
        ASSERT_TRUE(fromFile.ok()) << fromFile.problem->message;
        EXPECT_EQ(fromFile.species.size(), 1u);
        EXPECT_TRUE(fromText.ok());
    } else {
        ASSERT_FALSE(fromFile.ok());
        ASSERT_FALSE(fromText.ok());
        EXPECT_EQ(fromFile.problem->line, row.expectedLine);
        EXPECT_EQ(fromFile.problem->message, fromText.problem->message);
    }
}

INSTANTIATE_TEST_SUITE_P(Damage, ThermoNulByte, testing::Values(
    NulCase{"in_a_comment", 0, 5, 0},
    NulCase{"first_byte_of_the_range_line", 3, 0, 4},
    NulCase{"inside_the_range_line", 3, 20, 4}),
    [](const testing::TestParamInfo<NulCase>& row) { return std::string(row.param.name); });

// With a list of elements only the species made of them are kept.  Catches
// a filter that drops a needed species or keeps a foreign one.
TEST(ThermoData, ElementListKeepsOnlyItsSpecies)
{
    const std::vector<std::string> elements{"AL", "O"};
    const ThermoReading reading = ReadThermoData(ReadTextFile(DataPath("jannaf.daf")), &elements);
    ASSERT_TRUE(reading.ok());
    std::size_t expected = 0;
    for (const Species& s : ShippedSpecies()) {
        bool inside = true;
        for (const FormulaTerm& term : s.formula)
            inside = inside && (term.element == "AL" || term.element == "O");
        expected += inside ? 1 : 0;
    }
    EXPECT_EQ(reading.species.size(), expected);
    EXPECT_NE(Find(reading.species, "AL2O3(L)"), nullptr);
    EXPECT_NE(Find(reading.species, "O2"), nullptr);
    EXPECT_EQ(Find(reading.species, "CO"), nullptr);
}

}  // namespace
