#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>

#include "CaseRecord.h"
#include "DeckRunFixture.h"
#include "Delivered.h"
#include "Engine.h"
#include "EngineData.h"
#include "InputDeck.h"
#include "OpenMotorExport.h"
#include "RunTable.h"
#include "ShippedData.h"

// A deck made an openMotor motor (the file's loading and simulation by
// openMotor itself is tests/engine/motor/openmotor_load_test.py).
namespace {

namespace fs = std::filesystem;

const EngineData& Data()
{
    static const EngineData data = [] {
        std::string message;
        std::optional<EngineData> loaded = EngineData::Load(DataPath("kalcoded.daf"), DataPath("jannaf.daf"), message);
        if (!loaded)
            throw std::runtime_error(message);
        return std::move(*loaded);
    }();
    return data;
}

// The YAML values of KEY in the text, in order.
std::vector<double> Values(const std::string& text, const std::string& key)
{
    std::vector<double> values;
    for (std::size_t at = text.find(" " + key + ": "); at != std::string::npos;
         at = text.find(" " + key + ": ", at + 1))
        values.push_back(std::stod(text.substr(at + key.size() + 3)));
    return values;
}

class OpenMotorExportTest : public DeckRunFixture {
protected:
    OpenMotorExportTest() : DeckRunFixture("tharsel-openmotor-") {}

    void SetUp() override
    {
        DeckRunFixture::SetUp();
        SetCase("apcp", "AP HTPB Al", {41, 42, 1}, {68.0, 14.0, 18.0});
    }

    // Another run of the case's masses, all scaled by SCALE: the same
    // propellant.
    void AddCaseRun(double chamber, double exhaust, double scale = 1.0)
    {
        const int r = m_table.runCount++;
        m_table.chamberPressure[r] = chamber;
        m_table.exhaustPressure[r] = exhaust;
        for (int k = 0; k < 3; ++k)
            m_table.mass[k][r] = m_table.mass[k][0] * scale;
    }

    std::string DeckPath(const std::string& options = "")
    {
        Write("apcp.inp", FormatInputDeck(m_record, m_table));
        if (!options.empty())
            Write("apcp.opt", options);
        return (m_dir / "apcp.inp").string();
    }
};

// One pressure range per run, in ascending pressure whatever the deck's
// order; each with the run's chamber temperature and molar mass and a k that
// gives openMotor the run's c*; the density in kg/m3 and the burn rate in SI.
// Catches a run dropped, ranges out of order, or g/cm3 and mm/s left as such.
TEST_F(OpenMotorExportTest, OneRangePerRunWithTheRunsFigures)
{
    AddCaseRun(500.0, 14.696);
    AddCaseRun(1500.0, 14.696);
    const std::string deck = DeckPath();
    const OpenMotorExport result = MakeOpenMotorMotor(Data(), deck, {5.0, 0.35}, {});
    ASSERT_EQ(result.status, kEngineAllRuns);
    const CaseOutcome outcome = ComputeDeck(Data(), ReadInputDeck(FormatInputDeck(m_record, m_table)).deck);
    const std::vector<double> t = Values(result.text, "t"), m = Values(result.text, "m"), k = Values(result.text, "k");
    const std::vector<double> low = Values(result.text, "minPressure");
    ASSERT_EQ(t.size(), 3u);
    const int order[] = {1, 0, 2};  // 500, 1000, 1500 psia
    for (std::size_t r = 0; r < 3; ++r) {
        const RunOutcome& run = outcome.runs[static_cast<std::size_t>(order[r])];
        const MixtureProperties& chamber = run.rocket.shifting.chamber.properties;
        EXPECT_EQ(t[r], chamber.temperature);
        EXPECT_EQ(m[r], chamber.molecularWeight);
        EXPECT_NEAR(OpenMotorCstar(t[r], m[r], k[r]), run.rocket.shifting.cstar, 1e-9 * run.rocket.shifting.cstar);
        if (r > 0) {
            EXPECT_GT(low[r], low[r - 1]);
        }
    }
    EXPECT_NEAR(Values(result.text, "density")[0], outcome.runs[0].propellant->density * 1000.0, 1e-9);
    EXPECT_NEAR(Values(result.text, "a")[0] * std::pow(1e6, 0.35), 5e-3, 1e-15);
    EXPECT_EQ(Values(result.text, "n")[0], 0.35);
}

// The nozzle: the throat given, the exit from run 1's area ratio, the
// half-angle, and as openMotor's efficiency only the losses it has no model
// of (it applies divergence, throat and skin losses itself).  Catches the
// divergence counted twice or the exit of another run.
TEST_F(OpenMotorExportTest, NozzleFromTheDeliveredPerformanceInputs)
{
    AddCaseRun(500.0, 1.0);
    const std::string deck = DeckPath("nozzle_half_angle_deg = 15\nthroat_diameter_mm = 25.4\n"
                                      "combustion_efficiency = 0.97\n");
    const OpenMotorExport result = MakeOpenMotorMotor(Data(), deck, {5.0, 0.35}, {});
    ASSERT_EQ(result.status, kEngineAllRuns) << (result.messages.empty() ? "" : result.messages[0]);
    CaseOutcome outcome = ComputeDeck(Data(), ReadInputDeck(FormatInputDeck(m_record, m_table)).deck);
    DeckOptions options;
    options.nozzleHalfAngleDeg = 15.0;
    options.throatDiameterMm = 25.4;
    options.combustionEfficiency = 0.97;
    AddDeliveredPerformance(outcome, options);
    const RunOutcome& first = outcome.runs[0];
    const DeliveredEstimate& e = *first.delivered;
    EXPECT_EQ(Values(result.text, "throat")[0], 0.0254);
    EXPECT_NEAR(Values(result.text, "exit")[0], 0.0254 * std::sqrt(first.rocket.shifting.exit.areaRatio), 1e-15);
    EXPECT_EQ(Values(result.text, "divAngle")[0], 15.0);
    EXPECT_NEAR(Values(result.text, "efficiency")[0], 1.0 - *e.twoPhase - e.kinetics - 0.03, 1e-15);
}

// Flags reach the export as they reach a Run: the side file's throat
// replaced.
TEST_F(OpenMotorExportTest, FlagsOverrideSideFile)
{
    const std::string deck = DeckPath("nozzle_half_angle_deg = 15\nthroat_diameter_mm = 25.4\n");
    DeckOptions flags;
    flags.throatDiameterMm = 38.1;
    const OpenMotorExport result = MakeOpenMotorMotor(Data(), deck, {5.0, 0.35}, flags);
    ASSERT_EQ(result.status, kEngineAllRuns);
    EXPECT_EQ(Values(result.text, "throat")[0], 0.0381);
}

// Runs at one chamber pressure share one range (their chamber and c* are
// one); runs of another composition are refused, since an openMotor
// propellant is one composition; exit calculations off are refused (no c*).
TEST_F(OpenMotorExportTest, WhatOnePropellantCannotHold)
{
    AddCaseRun(1000.0, 1.0);
    OpenMotorExport result = MakeOpenMotorMotor(Data(), DeckPath(), {5.0, 0.35}, {});
    ASSERT_EQ(result.status, kEngineAllRuns);
    EXPECT_EQ(Values(result.text, "t").size(), 1u);

    AddCaseRun(1000.0, 14.696, 1.0);
    m_table.mass[0][2] = 70.0;
    result = MakeOpenMotorMotor(Data(), DeckPath(), {5.0, 0.35}, {});
    EXPECT_EQ(result.status, kEngineNoCase);
    EXPECT_EQ(result.text, "");
    ASSERT_FALSE(result.messages.empty());
    EXPECT_NE(result.messages[0].find("run 3"), std::string::npos) << result.messages[0];
    EXPECT_NE(result.messages[0].find("one composition"), std::string::npos);

    m_table.runCount = 1;
    m_record.m_deleteExitCalcs = 1;
    result = MakeOpenMotorMotor(Data(), DeckPath(), {5.0, 0.35}, {});
    EXPECT_EQ(result.status, kEngineNoCase);
    EXPECT_NE(result.messages.at(0).find("exit calculations are off"), std::string::npos);
}

// A run whose masses are in the same proportions (doubled) is the same
// propellant.
TEST_F(OpenMotorExportTest, ScaledMassesAreOneComposition)
{
    AddCaseRun(500.0, 14.696, 2.0);
    const OpenMotorExport result = MakeOpenMotorMotor(Data(), DeckPath(), {5.0, 0.35}, {});
    EXPECT_EQ(result.status, kEngineAllRuns);
    EXPECT_EQ(Values(result.text, "t").size(), 2u);
}

// A burn rate openMotor would not hold is refused, nothing written; a deck
// or side file that cannot be used is refused as by a Run.
TEST_F(OpenMotorExportTest, RefusalsWriteNothing)
{
    const std::string deck = DeckPath();
    const fs::path out = m_dir / "apcp.ric";
    OpenMotorExport result = ExportOpenMotor(Data(), deck, {0.01, 0.9}, {}, out.string());
    EXPECT_EQ(result.status, kEngineNoCase);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_NE(result.messages.at(0).find("burn-rate coefficient"), std::string::npos);
    std::ofstream(m_dir / "apcp.opt") << "throat_diameter_mm = 25.4\n";
    result = ExportOpenMotor(Data(), deck, {5.0, 0.35}, {}, out.string());
    EXPECT_EQ(result.status, kEngineNoCase);
    EXPECT_NE(result.messages.at(0).find("apcp.opt: throat_diameter_mm is given without"), std::string::npos);
    EXPECT_FALSE(fs::exists(out));
    fs::remove(m_dir / "apcp.opt");
    result = ExportOpenMotor(Data(), deck, {5.0, 0.35}, {}, (m_dir / "no-such-dir" / "x.ric").string());
    EXPECT_EQ(result.status, kEngineNoCase);
    EXPECT_NE(result.messages.back().find("cannot write the motor file"), std::string::npos);
    result = ExportOpenMotor(Data(), deck, {5.0, 0.35}, {}, out.string());
    EXPECT_EQ(result.status, kEngineAllRuns);
    EXPECT_EQ(ReadTextFile(out.string()), result.text);
    EXPECT_FALSE(fs::exists(out.string() + ".part"));
}

}  // namespace
