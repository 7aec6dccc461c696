// Cases with the analyst's own ingredients, computed as the program computes
// input.dat: the own file beside the database, a newer shipped database,
// withdrawn lines, a malformed own file and the file named on the command
// line.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "CaseRecord.h"
#include "DeckRunFixture.h"
#include "Engine.h"
#include "InputDeck.h"
#include "RunTable.h"
#include "ShippedData.h"

namespace {

namespace fs = std::filesystem;

// An own copy of shipped line 42 (the HTPB binder) under another name, and
// an own fuel.
const std::string kOwnBinder =
    "Own HTPB copy (OH) ; C 7.075 H 10.65 O 0.223 N 0.063 ; -58.0 ; 0.93 ; estimate ; binder ; 30 ; 0.02 ; copy of 42\n";
const std::string kOwnFuel = "Own wax (OW) ; C 1 H 2 ; -25.6 ; 0.93 ; checked ; fuel ; 2 ; 0.02 ; thermo.inp (CH2)x\n";

// A working folder holding its own copy of the shipped database (so that
// it can be upgraded), setup.kal naming it, and an AP/binder/Al deck.
class OwnIngredientsRunTest : public DeckRunFixture {
protected:
    OwnIngredientsRunTest() : DeckRunFixture("tharsel-own-") {}

    void SetUp() override
    {
        DeckRunFixture::SetUp();
        Write("kalcoded.daf", ReadTextFile(DataPath("kalcoded.daf")));
        m_database = (m_dir / "kalcoded.daf").string();
        WriteSetup();
        SetCase("own", "own binder", {41, 1001, 1}, {68.0, 14.0, 18.0});
    }

    void UseIngredient(int component, int number)
    {
        m_record.m_ingredientId[component - 1] = number;
        CopyCaseToRunTable(m_record, m_table);
    }
};

// An own line that copies shipped line 42 computes exactly as line 42: the
// results file is byte for byte the same.  Catches own lines read with
// other defaults or looked up at the wrong place.
TEST_F(OwnIngredientsRunTest, OwnCopyComputesAsTheShippedLine)
{
    Write("ingredients.daf", kOwnBinder);
    ASSERT_EQ(Run(), kEngineAllRuns) << m_errors;
    const std::string own = Read("tharsel.out");
    EXPECT_NE(Read("own.out").find(" 1001  Own HTPB copy (OH)"), std::string::npos) << Read("own.out");
    UseIngredient(2, 42);
    ASSERT_EQ(Run(), kEngineAllRuns) << m_errors;
    EXPECT_EQ(Read("tharsel.out"), own);
}

// The "done when": a case with an own ingredient computes the same
// after the shipped database gains lines and after another own line is
// withdrawn.  Catches own numbers that move with either file.
TEST_F(OwnIngredientsRunTest, SameResultsAfterAnUpgradeAndAWithdrawal)
{
    UseIngredient(2, 1002);
    Write("ingredients.daf", kOwnFuel + kOwnBinder);
    ASSERT_EQ(Run(), kEngineAllRuns) << m_errors;
    const std::string report = Read("own.out");
    const std::string results = Read("tharsel.out");
    Write("kalcoded.daf", Read("kalcoded.daf") +
                              "Appended one (A1) ; C 1 ; 0 ; 2.2 ; checked ; fuel ; 0.001 ; 0.1 ; test\n"
                              "Appended two (A2) ; MG 1 ; 0 ; 1.738 ; checked ; metal ; 0.001 ; 0.005 ; test\n");
    ASSERT_EQ(Run(), kEngineAllRuns) << m_errors;
    EXPECT_EQ(Read("own.out"), report);
    EXPECT_EQ(Read("tharsel.out"), results);
    Write("ingredients.daf", kOwnFuel.substr(0, kOwnFuel.size() - 1) + " ; withdrawn\n" + kOwnBinder);
    ASSERT_EQ(Run(), kEngineAllRuns) << m_errors;
    EXPECT_EQ(Read("own.out"), report);
    EXPECT_EQ(Read("tharsel.out"), results);
}

// A deck naming an own number the file does not hold, or a withdrawn one,
// is refused naming the number; no run is computed.
TEST_F(OwnIngredientsRunTest, MissingOrWithdrawnNumberIsRefused)
{
    Write("ingredients.daf", kOwnBinder);
    UseIngredient(3, 1005);
    EXPECT_EQ(Run(), kEngineSomeRunsFailed);
    EXPECT_NE(m_errors.find("component 3 has ingredient number 1005, but there is no own ingredient 1005"),
              std::string::npos)
        << m_errors;
    EXPECT_EQ(Read("own.out").find("CHAMBER"), std::string::npos);
    UseIngredient(3, 1);
    Write("ingredients.daf", kOwnBinder.substr(0, kOwnBinder.size() - 1) + " ; withdrawn\n");
    EXPECT_EQ(Run(), kEngineSomeRunsFailed);
    EXPECT_NE(m_errors.find("component 2 has ingredient number 1001, but ingredient 1001 (Own HTPB copy (OH)) is "
                            "withdrawn"),
              std::string::npos)
        << m_errors;
}

// A malformed own file stops the case before anything is computed, even
// one that uses no own ingredient: the message names the file, the line and
// the field, in the report and on the errors stream.
TEST_F(OwnIngredientsRunTest, MalformedOwnFileComputesNothing)
{
    UseIngredient(2, 42);
    Write("ingredients.daf", kOwnBinder + "Bad ; C 1 H 2 ; 0 ; -1\n");
    EXPECT_EQ(Run(), kEngineNoCase);
    const std::string says = "ingredients.daf line 2: field 4 (DENSITY)";
    EXPECT_NE(m_errors.find(says), std::string::npos) << m_errors;
    EXPECT_NE(Read("own.out").find(says), std::string::npos) << Read("own.out");
    EXPECT_EQ(Read("own.out").find("CHAMBER"), std::string::npos);
    EXPECT_EQ(Read("tharsel.out").find("\n1,"), std::string::npos) << Read("tharsel.out");
}

// tharsel --own-ingredients FILE reads that file instead of the one beside
// the database, for a deck, a batch and the optimiser; a named file that
// is missing is refused.
TEST_F(OwnIngredientsRunTest, CommandLineNamesAnotherFile)
{
    Write("input.dat", FormatInputDeck(m_record, m_table));
    Write("ingredients.daf", "Not this one ; C 1 ; 0 ; 1\n");
    Write("mine.daf", kOwnBinder);
    std::string output;
    ASSERT_EQ(RunProgram("--own-ingredients mine.daf", m_dir, output), kEngineAllRuns) << output;
    EXPECT_NE(Read("own.out").find("Own HTPB copy (OH)"), std::string::npos);
    fs::create_directories(m_dir / "decks");
    Write("decks/a.inp", FormatInputDeck(m_record, m_table));
    ASSERT_EQ(RunProgram("--own-ingredients mine.daf decks/a.inp", m_dir, output), kEngineAllRuns) << output;
    EXPECT_NE(Read("decks/own.out").find("Own HTPB copy (OH)"), std::string::npos);
    EXPECT_EQ(RunProgram("--own-ingredients missing.daf", m_dir, output), kEngineNoCase);
    EXPECT_NE(output.find("missing.daf"), std::string::npos) << output;
    EXPECT_EQ(RunProgram("--own-ingredients", m_dir, output), kEngineNoCase);
    ASSERT_EQ(RunProgram("--optimise --objective isp --pc 1000 --pe 14.696 --own-ingredients mine.daf "
                         "--ingredient 41:60:80 --ingredient 1001:8:20 --ingredient 1:5:25",
                         m_dir, output),
              kEngineAllRuns)
        << output;
    EXPECT_NE(output.find("ingredient_1001_pct"), std::string::npos) << output;
    fs::remove(m_dir / "ingredients.daf");
    EXPECT_EQ(RunProgram("--optimise --objective isp --pc 1000 --pe 14.696 "
                         "--ingredient 41:60:80 --ingredient 1001:8:20 --ingredient 1:5:25",
                         m_dir, output),
              kEngineNoCase);
    EXPECT_NE(output.find("ingredient 1001 cannot be used"), std::string::npos) << output;
}

}  // namespace
