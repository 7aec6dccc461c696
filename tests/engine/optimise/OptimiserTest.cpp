// The composition optimiser: optima inside the bounds, on a bound and under
// a chamber-temperature cap against a fine grid of compositions; the
// command line's output and its refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>

#include "Engine.h"
#include "OneCase.h"
#include "OptimiseCommand.h"
#include "Optimiser.h"
#include "ShippedData.h"

namespace {

namespace fs = std::filesystem;

const EngineData& Data()
{
    static const EngineData data = [] {
        std::string message;
        std::optional<EngineData> loaded =
            EngineData::Load(DataPath("kalcoded.daf"), DataPath("jannaf.daf"), message);
        if (!loaded)
            throw std::runtime_error(message);
        return std::move(*loaded);
    }();
    return data;
}

constexpr int kAP = 41, kHTPB = 42, kAl = 1;

// AP/HTPB/Al at 1000 psia expanded to 14.696 psia: the grid below covers
// AP 60 to 80 % and Al 5 to 25 %, HTPB the rest within 8 to 20 %.
OptimiseProblem AluminisedProblem(double leastBinder, OptimiseObjective objective, std::optional<double> cap)
{
    OptimiseProblem problem;
    problem.ingredients = {{kAP, 60.0, 80.0}, {kHTPB, leastBinder, 20.0}, {kAl, 5.0, 25.0}};
    problem.objective = objective;
    problem.maxChamberTemperature = cap;
    return problem;
}

// Every composition of the grid, computed once on all cores for all cases.
const std::vector<CompositionFigures>& FineGrid()
{
    static const std::vector<CompositionFigures> grid = [] {
        constexpr double kStep = 0.5;  // weight percent
        std::vector<std::vector<double>> points;
        for (int a = 0; a <= 40; ++a) {
            for (int l = 0; l <= 40; ++l) {
                const double ap = 60.0 + kStep * a, al = 5.0 + kStep * l, binder = 100.0 - ap - al;
                if (binder >= 8.0 - 1e-9 && binder <= 20.0 + 1e-9)
                    points.push_back({ap, binder, al});
            }
        }
        const OptimiseProblem problem = AluminisedProblem(8.0, OptimiseObjective::Isp, std::nullopt);
        std::vector<CompositionFigures> figures(points.size());
        std::atomic<std::size_t> next{0};
        auto work = [&] {
            for (std::size_t k = next++; k < points.size(); k = next++)
                figures[k] = EvaluateComposition(Data(), problem, points[k]);
        };
        std::vector<std::thread> threads;
        for (unsigned t = 1; t < std::max(1u, std::thread::hardware_concurrency()); ++t)
            threads.emplace_back(work);
        work();
        for (std::thread& thread : threads)
            thread.join();
        return figures;
    }();
    return grid;
}

double ObjectiveOfGridPoint(const CompositionFigures& f, OptimiseObjective objective)
{
    return objective == OptimiseObjective::DensityIsp ? f.densityIsp : f.isp;
}

struct OptimumCase {
    const char* name;
    double leastBinder;
    OptimiseObjective objective;
    std::optional<double> cap;
    // Which bound the optimum must lie on (-1: strictly inside all bounds).
    int boundIngredient;
    double boundValue;
};

void PrintTo(const OptimumCase& c, std::ostream* out)
{
    *out << c.name;
}

class OptimumAgainstGrid : public testing::TestWithParam<OptimumCase> {};

// Catches an optimum outside the bounds or off the sum of 100, an ascent
// that stops short of the maximum (a fine grid beats it), a local maximum
// taken for the global one, and a cap that is not kept.
TEST_P(OptimumAgainstGrid, NoGridPointBeatsIt)
{
    const OptimumCase& c = GetParam();
    const OptimiseProblem problem = AluminisedProblem(c.leastBinder, c.objective, c.cap);
    const OptimiseResult result = Optimise(Data(), problem);
    ASSERT_EQ(result.status, OptimiseResult::Status::Found) << result.message;
    const CompositionFigures& best = result.best;
    ASSERT_TRUE(best.ok);
    ASSERT_EQ(best.weights.size(), 3u);

    double sum = 0.0;
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_GE(best.weights[i], problem.ingredients[i].min - 1e-9) << i;  // bounds kept to rounding
        EXPECT_LE(best.weights[i], problem.ingredients[i].max + 1e-9) << i;
        sum += best.weights[i];
    }
    EXPECT_NEAR(sum, 100.0, 1e-9);
    if (c.cap) {
        EXPECT_LE(best.chamberTemperature, *c.cap);
    }

    // The optimum's own figures are those of its composition.
    const CompositionFigures again = EvaluateComposition(Data(), problem, best.weights);
    EXPECT_NEAR(again.objective, best.objective, 1e-9 * best.objective);

    // Inside: no weight within 0.1 % of a bound; on a bound: that weight at
    // the bound to 1e-6 %.
    for (std::size_t i = 0; i < 3; ++i) {
        if (static_cast<int>(i) == c.boundIngredient) {
            EXPECT_NEAR(best.weights[i], c.boundValue, 1e-6);
        } else if (c.boundIngredient < 0 && !c.cap) {
            EXPECT_GT(best.weights[i], problem.ingredients[i].min + 0.1) << i;
            EXPECT_LT(best.weights[i], problem.ingredients[i].max - 0.1) << i;
        }
    }

    // The promised accuracy, 1e-4 of the objective, against every grid
    // point that keeps this case's bounds and cap.
    const double tolerance = kOptimiseTolerance * best.objective;
    for (const CompositionFigures& point : FineGrid()) {
        ASSERT_TRUE(point.ok) << point.failure;
        if (point.weights[1] < c.leastBinder - 1e-9 || (c.cap && point.chamberTemperature > *c.cap))
            continue;
        EXPECT_LE(ObjectiveOfGridPoint(point, c.objective), best.objective + tolerance)
            << point.weights[0] << " / " << point.weights[1] << " / " << point.weights[2];
    }

    // Near the optimum a grid ten times finer, within 1 % either way.
    std::vector<std::vector<double>> near;
    for (int a = -10; a <= 10; ++a) {
        for (int l = -10; l <= 10; ++l) {
            std::vector<double> w = {best.weights[0] + 0.1 * a, 0.0, best.weights[2] + 0.1 * l};
            w[1] = 100.0 - w[0] - w[2];
            bool inside = true;
            for (std::size_t i = 0; i < 3; ++i)
                inside = inside && w[i] >= problem.ingredients[i].min && w[i] <= problem.ingredients[i].max;
            if (inside)
                near.push_back(w);
        }
    }
    for (const std::vector<double>& w : near) {
        const CompositionFigures point = EvaluateComposition(Data(), problem, w);
        if (!point.ok || (c.cap && point.chamberTemperature > *c.cap))
            continue;
        EXPECT_LE(point.objective, best.objective + tolerance) << w[0] << " / " << w[1] << " / " << w[2];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Optimiser, OptimumAgainstGrid,
    testing::Values(
        OptimumCase{"IspInsideTheBounds", 8.0, OptimiseObjective::Isp, std::nullopt, -1, 0.0},
        OptimumCase{"IspOnTheLeastBinder", 14.0, OptimiseObjective::Isp, std::nullopt, 1, 14.0},
        OptimumCase{"IspUnderA3300KCap", 8.0, OptimiseObjective::Isp, 3300.0, -1, 0.0},
        OptimumCase{"DensityIspAtACorner", 8.0, OptimiseObjective::DensityIsp, std::nullopt, 1, 8.0}),
    [](const testing::TestParamInfo<OptimumCase>& row) { return std::string(row.param.name); });

// The cap binds in that case: without it the optimum is hotter.  Catches a
// cap case that would pass without the cap doing anything.
TEST(Optimiser, CapCaseIsHotterWithoutTheCap)
{
    const OptimiseResult free = Optimise(Data(), AluminisedProblem(8.0, OptimiseObjective::Isp, std::nullopt));
    ASSERT_EQ(free.status, OptimiseResult::Status::Found);
    EXPECT_GT(free.best.chamberTemperature, 3300.0 + 100.0);
    const OptimiseResult capped = Optimise(Data(), AluminisedProblem(8.0, OptimiseObjective::Isp, 3300.0));
    ASSERT_EQ(capped.status, OptimiseResult::Status::Found);
    // On the cap to within a kelvin: a cap kept by staying far below it
    // would cost objective (about 0.4 m/s per K here).
    EXPECT_NEAR(capped.best.chamberTemperature, 3300.0, 1.0);
}

// A cap no composition of the bounds meets is told, not answered with a
// composition over it.
TEST(Optimiser, UnreachableCapIsTold)
{
    const OptimiseResult result = Optimise(Data(), AluminisedProblem(8.0, OptimiseObjective::Isp, 1500.0));
    EXPECT_EQ(result.status, OptimiseResult::Status::NoneWithinCap);
    EXPECT_NE(result.message.find("1500 K"), std::string::npos) << result.message;
}

// A cancel flag set beforehand stops the work at once; progress is
// reported and ends at 1 when the work completes.
TEST(Optimiser, CancelAndProgress)
{
    const OptimiseProblem problem = AluminisedProblem(8.0, OptimiseObjective::Isp, std::nullopt);
    std::atomic<bool> cancel{true};
    OptimiseControl control;
    control.cancel = &cancel;
    const OptimiseResult cancelled = Optimise(Data(), problem, control);
    EXPECT_EQ(cancelled.status, OptimiseResult::Status::Cancelled);

    std::vector<double> fractions;
    OptimiseControl watched;
    watched.progress = [&](const OptimiseProgress& p) { fractions.push_back(p.fraction); };
    const OptimiseResult done = Optimise(Data(), problem, watched);
    ASSERT_EQ(done.status, OptimiseResult::Status::Found);
    ASSERT_GT(fractions.size(), 2u);
    EXPECT_EQ(fractions.back(), 1.0);
    for (double f : fractions) {
        EXPECT_GE(f, 0.0);
        EXPECT_LE(f, 1.0);
    }
}

// The plots' points: every composition of a share sweep and of the
// trade-off keeps the bounds, sums to 100 and stays under the cap; none beats
// the optimum; the sweep of each ingredient runs over its whole feasible
// range and passes through the optimum; no trade-off point beats a point of
// the front in both Isp and density-Isp.  Catches a sweep that leaves the
// bounds or misses the optimum, and a front that keeps a dominated point.
TEST(Optimiser, PlotPointsKeepTheBoundsAndTheFront)
{
    const OptimiseProblem problem = AluminisedProblem(8.0, OptimiseObjective::Isp, 3500.0);
    const OptimiseResult result = Optimise(Data(), problem);
    ASSERT_EQ(result.status, OptimiseResult::Status::Found);
    const double tolerance = kOptimiseTolerance * result.best.objective;
    auto expectFeasible = [&](const CompositionFigures& point) {
        double sum = 0.0;
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_GE(point.weights[i], problem.ingredients[i].min - 1e-9);
            EXPECT_LE(point.weights[i], problem.ingredients[i].max + 1e-9);
            sum += point.weights[i];
        }
        EXPECT_NEAR(sum, 100.0, 1e-9);
    };
    // The feasible range of each share: AP 60-80, HTPB 8-20, Al 5-25 here.
    const double from[3] = {60.0, 8.0, 5.0}, to[3] = {80.0, 20.0, 25.0};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::vector<CompositionFigures> sweep = ShareSweep(Data(), problem, result.best.weights, i, 21);
        ASSERT_EQ(sweep.size(), 21u);
        EXPECT_NEAR(sweep.front().weights[i], from[i], 1e-9);
        EXPECT_NEAR(sweep.back().weights[i], to[i], 1e-9);
        for (const CompositionFigures& point : sweep) {
            expectFeasible(point);
            if (point.ok && point.chamberTemperature <= 3500.0) {
                EXPECT_LE(point.objective, result.best.objective + tolerance);
            }
        }
    }
    // Through the optimum: a sweep whose share steps land on the optimum's.
    OptimiseProblem pinned = problem;
    pinned.ingredients[0].min = pinned.ingredients[0].max = result.best.weights[0];
    const std::vector<CompositionFigures> at = ShareSweep(Data(), pinned, result.best.weights, 0, 2);
    ASSERT_EQ(at.size(), 2u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(at.front().weights[i], result.best.weights[i], 1e-9) << i;

    const std::vector<CompositionFigures> cloud = TradeOffSample(Data(), problem, 200);
    ASSERT_GT(cloud.size(), 50u);
    for (const CompositionFigures& point : cloud) {
        expectFeasible(point);
        EXPECT_TRUE(point.ok);
        EXPECT_LE(point.chamberTemperature, 3500.0);
        EXPECT_LE(point.isp, result.best.objective + tolerance);
    }
    const std::vector<std::size_t> front = ParetoFront(cloud);
    ASSERT_FALSE(front.empty());
    for (std::size_t k : front) {
        for (const CompositionFigures& other : cloud) {
            EXPECT_FALSE(other.isp > cloud[k].isp && other.densityIsp > cloud[k].densityIsp)
                << "dominated front point " << k;
        }
    }
    for (std::size_t k = 1; k < front.size(); ++k)
        EXPECT_LT(cloud[front[k - 1]].isp, cloud[front[k]].isp);
}

// The nearest point of the bounds at a total: within the bounds, at the
// total, and a point already there is kept.  Catches a projection that
// leaves a weight outside its bounds when others are clamped.
TEST(Optimiser, ProjectionOntoBounds)
{
    const std::vector<double> lo = {60.0, 8.0, 5.0}, hi = {80.0, 20.0, 25.0};
    for (const std::vector<double>& y : std::vector<std::vector<double>>{
             {100.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, {70.0, 50.0, 30.0}, {-5.0, 30.0, 90.0}}) {
        const std::vector<double> x = ProjectOntoBounds(y, lo, hi, 100.0);
        double sum = 0.0;
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_GE(x[i], lo[i]);
            EXPECT_LE(x[i], hi[i]);
            sum += x[i];
        }
        EXPECT_NEAR(sum, 100.0, 1e-9);
    }
    const std::vector<double> inside = {67.5, 12.25, 20.25};
    EXPECT_EQ(ProjectOntoBounds(inside, lo, hi, 100.0), inside);
}

// Printed weights keep summing to 100 after rounding.  Catches a column of
// weights that reads 99.9999 or 100.0001 in total.
TEST(Optimiser, RoundedWeightsSumTo100)
{
    for (const std::vector<double>& w : std::vector<std::vector<double>>{
             {33.333333, 33.333333, 33.333334}, {66.65416, 11.29226, 22.05358}, {12.5, 87.5}}) {
        const std::vector<double> rounded = RoundedWeights(w, 4);
        long long units = 0;
        for (std::size_t i = 0; i < w.size(); ++i) {
            EXPECT_NEAR(rounded[i], w[i], 1e-4);
            units += std::llround(rounded[i] * 1e4);
        }
        EXPECT_EQ(units, 1000000);
    }
}

// --- the command line --------------------------------------------------

std::string Slurp(const fs::path& path)
{
    return fs::exists(path) ? ReadTextFile(path.string()) : std::string();
}

class OptimiseCommandTest : public testing::Test {
protected:
    void SetUp() override
    {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        std::replace(name.begin(), name.end(), '/', '-');
        m_dir = fs::path(testing::TempDir()) / ("tharsel-optimise-" + name);
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        std::ofstream(m_dir / "setup.kal", std::ios::binary)
            << "HD\n" + DataPath("kalcoded.daf") + "\n" + (m_dir / "notused").string() + "\n" +
                   DataPath("jannaf.daf") + "\n" + (m_dir / "tharsel.out").string() + "\n";
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // The program's status; its standard output and error.
    int Run(const std::string& arguments)
    {
        const std::string command = "cd '" + m_dir.string() + "' && '" + std::string(THARSEL_PROGRAM) +
                                    "' --optimise " + arguments + " > out.txt 2> err.txt";
        const int status = std::system(command.c_str());
        m_out = Slurp(m_dir / "out.txt");
        m_err = Slurp(m_dir / "err.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path m_dir;
    std::string m_out, m_err;
};

std::vector<double> CsvNumbers(const std::string& line)
{
    std::vector<double> numbers;
    std::stringstream stream(line);
    std::string cell;
    while (std::getline(stream, cell, ','))
        numbers.push_back(std::stod(cell));
    return numbers;
}

// The printed line is the optimum in the columns the header names: the
// objective recomputed from the printed weights, the chamber temperature,
// the weights in the order given, summing to 100.  Catches columns out of
// order, an objective in lbf s/lbm rather than m/s, and weights that do not
// sum to 100 as printed.
TEST_F(OptimiseCommandTest, PrintsTheOptimumAsCsv)
{
    ASSERT_EQ(Run("--objective ivac --pc 1000 --pe 14.696 --ingredient 1:5:25 --ingredient 41:60:80 "
                  "--ingredient 42:8:20"),
              kEngineAllRuns)
        << m_err;
    EXPECT_EQ(m_err, "");
    const std::size_t lineBreak = m_out.find('\n');
    ASSERT_NE(lineBreak, std::string::npos);
    EXPECT_EQ(m_out.substr(0, lineBreak),
              "isp_vacuum_m_s,chamber_temperature_K,ingredient_1_pct,ingredient_41_pct,ingredient_42_pct");
    const std::string line = m_out.substr(lineBreak + 1);
    ASSERT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << m_out;
    const std::vector<double> numbers = CsvNumbers(line.substr(0, line.size() - 1));
    ASSERT_EQ(numbers.size(), 5u);
    EXPECT_NEAR(numbers[2] + numbers[3] + numbers[4], 100.0, 1e-9);

    OptimiseProblem problem;
    problem.ingredients = {{kAl, 5.0, 25.0}, {kAP, 60.0, 80.0}, {kHTPB, 8.0, 20.0}};
    problem.objective = OptimiseObjective::Ivac;
    const CompositionFigures printed = EvaluateComposition(Data(), problem, {numbers[2], numbers[3], numbers[4]});
    ASSERT_TRUE(printed.ok);
    // Printed to 4 decimals of a percent and 3 of the objective.
    EXPECT_NEAR(numbers[0], printed.objective, 0.01);
    EXPECT_NEAR(numbers[1], printed.chamberTemperature, 0.1);
    EXPECT_GT(numbers[0], 2700.0);  // vacuum Isp in m/s, not in seconds
}

#define BOUNDS3 " --ingredient 41:60:80 --ingredient 42:8:20 --ingredient 1:5:25"
#define PRESSURES " --pc 1000 --pe 14.696"

struct CommandFlags {
    const char* name;
    const char* arguments;  // besides the pressures and the ingredients
    const char* column;     // the first column's header
    bool frozen;
    bool atm;
    OptimiseObjective objective;
    std::optional<double> cap;
};

void PrintTo(const CommandFlags& f, std::ostream* out)
{
    *out << f.name;
}

class OptimiseCommandFlags : public OptimiseCommandTest, public testing::WithParamInterface<CommandFlags> {};

// Each option reaches the search: the printed objective and temperature are
// those of the printed weights computed with the options, and the cap holds.
// Catches --frozen, --atm or --max-tc read but not used.
TEST_P(OptimiseCommandFlags, OptimumComputedWithTheOptions)
{
    const CommandFlags& f = GetParam();
    const std::string pressures = f.atm ? " --pc 20 --pe 1" : " --pc 20 --pe 14.696";
    ASSERT_EQ(Run(std::string(f.arguments) + pressures + BOUNDS3), kEngineAllRuns) << m_err;
    const std::size_t lineBreak = m_out.find('\n');
    ASSERT_NE(lineBreak, std::string::npos);
    EXPECT_EQ(m_out.substr(0, m_out.find(',')), f.column);
    const std::vector<double> numbers = CsvNumbers(m_out.substr(lineBreak + 1, m_out.size() - lineBreak - 2));
    ASSERT_EQ(numbers.size(), 5u);

    OptimiseProblem problem = AluminisedProblem(8.0, f.objective, f.cap);
    problem.frozen = f.frozen;
    problem.conditions.options.pressureInAtm = f.atm;
    problem.conditions.chamberPsia = 20.0;
    problem.conditions.exitPsia = f.atm ? 1.0 : 14.696;
    const CompositionFigures printed = EvaluateComposition(Data(), problem, {numbers[2], numbers[3], numbers[4]});
    ASSERT_TRUE(printed.ok) << printed.failure;
    EXPECT_NEAR(numbers[0], printed.objective, 0.01);  // 3 decimals printed; weights to 1e-4 %
    EXPECT_NEAR(numbers[1], printed.chamberTemperature, 0.1);
    if (f.cap) {
        EXPECT_LE(numbers[1], *f.cap);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Optimiser, OptimiseCommandFlags,
    testing::Values(
        // 20 atm to 1 atm is not 20 psia to 14.696 psia: a lost --atm shows.
        CommandFlags{"Atmospheres", "--atm --objective isp", "isp_m_s", false, true, OptimiseObjective::Isp,
                     std::nullopt},
        CommandFlags{"FrozenIsp", "--frozen --objective isp", "frozen_isp_m_s", true, false,
                     OptimiseObjective::Isp, std::nullopt},
        // Uncapped, the c* optimum burns at 2940 K.
        CommandFlags{"CstarUnderACap", "--objective cstar --max-tc 2800", "cstar_m_s", false, false,
                     OptimiseObjective::Cstar, 2800.0}),
    [](const testing::TestParamInfo<CommandFlags>& row) { return std::string(row.param.name); });

struct Refusal {
    const char* name;
    const char* arguments;
    const char* says;  // part of the message
};

// The first number past the shipped database, and what the refusal of it
// says: the database grows, its lines are counted where they are read.
const std::string kPastTheDatabase = std::to_string(ShippedIngredients().size() + 1);
const std::string kPastTheDatabaseArguments =
    "--objective isp" PRESSURES " --ingredient 41:60:80 --ingredient " + kPastTheDatabase + ":20:40";
const std::string kPastTheDatabaseSays = "ingredient " + kPastTheDatabase + " is not in the database (lines 1 to "
                                         + std::to_string(ShippedIngredients().size()) + ")";
const std::string kZeroSays =
    "ingredient 0 is not in the database (lines 1 to " + std::to_string(ShippedIngredients().size()) + ")";

void PrintTo(const Refusal& r, std::ostream* out)
{
    *out << r.name;
}

class OptimiseRefusal : public OptimiseCommandTest, public testing::WithParamInterface<Refusal> {};

// Each wrong argument is refused with status 2, a message that names the
// fault, and nothing on standard output.
TEST_P(OptimiseRefusal, StatusTwoAndAMessage)
{
    EXPECT_EQ(Run(GetParam().arguments), kEngineNoCase) << m_out;
    EXPECT_EQ(m_out, "");
    EXPECT_NE(m_err.find(GetParam().says), std::string::npos) << m_err;
}


INSTANTIATE_TEST_SUITE_P(
    Optimiser, OptimiseRefusal,
    testing::Values(
        Refusal{"UnknownObjective", "--objective thrust" PRESSURES BOUNDS3, "not \"thrust\""},
        Refusal{"NoObjective", PRESSURES BOUNDS3, "needs --objective"},
        Refusal{"MinimumsOver100", "--objective isp" PRESSURES " --ingredient 41:70:80 --ingredient 42:35:40",
                "the minimums sum to 105 %"},
        Refusal{"MaximumsUnder100", "--objective isp" PRESSURES " --ingredient 41:50:70 --ingredient 42:10:20",
                "the maximums sum to 90 %"},
        Refusal{"MinimumAboveMaximum", "--objective isp" PRESSURES " --ingredient 41:80:60 --ingredient 42:20:40",
                "is above its maximum"},
        Refusal{"BoundOver100", "--objective isp" PRESSURES " --ingredient 41:60:120 --ingredient 42:0:40",
                "between 0 and 100"},
        Refusal{"IngredientZero", "--objective isp" PRESSURES " --ingredient 0:60:80 --ingredient 42:20:40",
                "ingredient 0 is not in the database"},
        // Refused after the database is read, with its true range.
        Refusal{"IngredientZeroNamesTheDatabasesLines",
                "--objective isp" PRESSURES " --ingredient 0:20:40 --ingredient 42:60:80", kZeroSays.c_str()},
        Refusal{"IngredientPastTheDatabase", kPastTheDatabaseArguments.c_str(), kPastTheDatabaseSays.c_str()},
        Refusal{"OneIngredient", "--objective isp" PRESSURES " --ingredient 41:100:100", "not 1"},
        Refusal{"ElevenIngredients",
                "--objective isp" PRESSURES " --ingredient 1:0:10 --ingredient 2:0:10 --ingredient 3:0:10"
                " --ingredient 4:0:10 --ingredient 5:0:10 --ingredient 6:0:10 --ingredient 7:0:10"
                " --ingredient 8:0:10 --ingredient 9:0:10 --ingredient 10:0:10 --ingredient 11:0:10",
                "not 11"},
        Refusal{"SameIngredientTwice", "--objective isp" PRESSURES " --ingredient 41:60:80 --ingredient 41:20:40",
                "given twice"},
        Refusal{"MalformedBounds", "--objective isp" PRESSURES " --ingredient 41:60 --ingredient 42:20:40",
                "N:MIN:MAX"},
        Refusal{"NoPressures", "--objective isp" BOUNDS3, "--pc P and --pe P"},
        Refusal{"ExitAboveChamber", "--objective isp --pc 10 --pe 20" BOUNDS3, "above the exit pressure"},
        Refusal{"UnknownOption", "--objective isp" PRESSURES BOUNDS3 " --fast", "unknown argument --fast"}),
    [](const testing::TestParamInfo<Refusal>& row) { return std::string(row.param.name); });

// A cap nothing within the bounds meets: status 1 and the reason, no CSV.
TEST_F(OptimiseCommandTest, UnreachableCapIsStatusOne)
{
    EXPECT_EQ(Run("--objective isp --max-tc 1500" PRESSURES BOUNDS3), kEngineSomeRunsFailed);
    EXPECT_EQ(m_out, "");
    EXPECT_NE(m_err.find("at or below 1500 K"), std::string::npos) << m_err;
}

}  // namespace
