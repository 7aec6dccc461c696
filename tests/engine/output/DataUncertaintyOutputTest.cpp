// The ingredient data's spread as the report and the case table give it,
// and the run's own figures left alone by it.

#include <gtest/gtest.h>

#include <cstdio>

#include "CaseCsv.h"
#include "CaseRun.h"
#include "IngredientDatabase.h"
#include "Report.h"
#include "ShippedData.h"
#include "SpreadCase.h"

namespace {

// The spread leaves the run's own figures and the next run's start alone:
// a deck computed with and without it gives the same results table but
// for the spread's own columns.  Catches the moved rocket taken as the
// run's, or as the next run's warm start.
TEST(DataUncertainty, LeavesTheResultsAlone)
{
    DeckValues deck = ApHtpbAlDeck();
    deck.runs.runCount = 3;
    for (int r = 1; r < 3; ++r) {
        deck.runs.chamberPressure[r] = 1000.0 + 250.0 * r;
        deck.runs.exhaustPressure[r] = 14.696;
        for (int k = 0; k < 3; ++k)
            deck.runs.mass[k][r] = deck.runs.mass[k][0];
    }
    const CaseOutcome with = ComputeCase(deck, ShippedIngredients(), ShippedSpecies(), nullptr, DataSpread::Propagate);
    const CaseOutcome without = ComputeCase(deck, ShippedIngredients(), ShippedSpecies(), nullptr, DataSpread::Skip);
    const std::string a = FormatCaseCsv(with), b = FormatCaseCsv(without);
    const std::size_t header = a.find('\n');
    ASSERT_EQ(a.substr(0, header), b.substr(0, header));
    // Each line of the table without the spread is the start of the line with it.
    std::size_t at = header + 1, bt = header + 1;
    for (int r = 0; r < 3; ++r) {
        const std::size_t aEnd = a.find('\n', at), bEnd = b.find('\n', bt);
        const std::string lineWithout = b.substr(bt, bEnd - bt);
        const std::string empties(9, ',');
        ASSERT_TRUE(lineWithout.size() > empties.size());
        const std::string common = lineWithout.substr(0, lineWithout.size() - empties.size());
        EXPECT_EQ(a.substr(at, common.size()), common) << "run " << r + 1;
        at = aEnd + 1;
        bt = bEnd + 1;
    }
}

// An older own line states no uncertainty: it is named as not counted, and
// a propellant of such lines alone has no spread at all (the table's
// columns stay empty rather than claim zero).
TEST(DataUncertainty, UnstatedLinesAreNamedNotCounted)
{
    const std::string own = "Old binder ; C 7.075 H 10.65 O 0.223 N 0.063 ; -58.0 ; 0.93\n"
                            "Old oxidiser ; N 1 H 4 CL 1 O 4 ; -295.767 ; 1.95\n";
    // The outcome points into the ingredients: they live as long as it.
    const std::vector<Ingredient> ingredients = ShippedAndOwnIngredients(own);
    CaseOutcome some =
        ComputeCase(ApHtpbAlDeck({41, 1001, 1}), ingredients, ShippedSpecies(), nullptr, DataSpread::Propagate);
    ASSERT_TRUE(some.AllComputed());
    const DataUncertainty& u = some.runs[0].uncertainty;
    ASSERT_EQ(u.unstated.size(), 1u);
    EXPECT_EQ(u.unstated[0], 1u);
    EXPECT_EQ(u.Of(SpreadFigure::ShiftingIsp).contributions[1], 0.0);
    EXPECT_GT(u.Of(SpreadFigure::ShiftingIsp).spread, 0.0);
    const std::string report = FormatReport(some);
    EXPECT_NE(report.find("Not counted: component 2 (Old binder) states no uncertainty"), std::string::npos) << report;

    CaseOutcome none = ComputeCase(ApHtpbAlDeck({1002, 1001}, {85.0, 15.0}), ingredients, ShippedSpecies(), nullptr,
                                   DataSpread::Propagate);
    ASSERT_TRUE(none.AllComputed());
    EXPECT_FALSE(none.runs[0].uncertainty.anyStated);
    EXPECT_NE(FormatReport(none).find("None of the ingredients states the uncertainty"), std::string::npos);
    const std::string table = FormatCaseCsv(none);
    EXPECT_EQ(table.substr(table.size() - 10), std::string(9, ',') + "\n");
}

// The report gives each figure with its spread and names the two largest
// contributors, and the case table ends in the spread's columns.
TEST(DataUncertainty, ReportAndTableCarryTheSpread)
{
    const CaseOutcome outcome =
        ComputeCase(ApHtpbAlDeck(), ShippedIngredients(), ShippedSpecies(), nullptr, DataSpread::Propagate);
    ASSERT_TRUE(outcome.AllComputed());
    const DataUncertainty& u = outcome.runs[0].uncertainty;
    const std::string report = FormatReport(outcome);
    char line[160];
    std::snprintf(line, sizeof line, "Isp, shifting             %.1f \u00b1 %6.1f N s/kg",
                  u.Of(SpreadFigure::ShiftingIsp).value, u.Of(SpreadFigure::ShiftingIsp).spread);
    EXPECT_NE(report.find(line), std::string::npos) << report;
    // The binder's estimate (+-30 kJ per 100 g) outweighs AP's +-1.35 kJ/mol.
    const std::vector<std::size_t> largest = LargestContributors(u.Of(SpreadFigure::ShiftingIsp), 2);
    ASSERT_EQ(largest.size(), 2u);
    EXPECT_EQ(largest[0], 1u);
    EXPECT_EQ(largest[1], 0u);
    EXPECT_NE(report.find("from the data; most from HTPB"), std::string::npos);
    const std::string table = FormatCaseCsv(outcome);
    EXPECT_NE(table.find(",shifting_ivac_N_s_kg,"), std::string::npos);
    const std::string tail = "chamber_temperature_K_uncertainty,shifting_cstar_m_s_uncertainty,"
                             "shifting_isp_N_s_kg_uncertainty,shifting_ivac_N_s_kg_uncertainty,"
                             "frozen_cstar_m_s_uncertainty,frozen_isp_N_s_kg_uncertainty,frozen_ivac_N_s_kg_uncertainty,"
                             "shifting_density_isp_lbf_s_lbm_g_cm3_n_uncertainty,"
                             "frozen_density_isp_lbf_s_lbm_g_cm3_n_uncertainty\n";
    EXPECT_EQ(table.substr(table.find('\n') + 1 - tail.size(), tail.size()), tail);
}

}  // namespace
