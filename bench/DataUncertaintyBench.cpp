// What the ingredient data's spread costs: ComputeDeck of the
// same decks without it and with it (DataSpread::Propagate), timed side by
// side in one run, best of many repeats each, and the ratio.  Decks: a
// one-run case and a ten-run series of AP/HTPB/Al, and one-run cases of
// AN/HTPB, HMX/GAP and KNO3/sucrose.  bench/data-uncertainty runs it.
//
// usage: data_uncertainty_bench DATA_DIRECTORY [REPEATS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "CaseRun.h"
#include "EngineData.h"

namespace {

std::string Fixed(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%-12f", value);
    return text;
}

std::string Id(int number)
{
    char text[16];
    std::snprintf(text, sizeof text, "%5d", number);
    return text;
}

// A deck of the ingredients and masses given, run k at 500 + 150 k psia
// (1000 psia for one run) to 14.696 psia.
std::string Deck(const std::vector<int>& ids, const std::vector<double>& masses, int runs)
{
    std::string text = "bench   .out\r\nbench            \r\n" + Id(static_cast<int>(ids.size())) + "    0" + Id(runs) +
                       "\r\n" + Fixed(1.0) + "\r\n" + Fixed(298.15) + "\r\n" + Fixed(0.3) + Fixed(0.0) + Fixed(0.0) +
                       "\r\n00000000\r\n";
    for (int id : ids)
        text += Id(id);
    text += "\r\n";
    for (int k = 0; k < runs; ++k) {
        text += Fixed(runs == 1 ? 1000.0 : 500.0 + 150.0 * k) + Fixed(14.696);
        for (double mass : masses)
            text += Fixed(mass);
        text += "\r\n";
    }
    return text;
}

struct Timing {
    double without = 1e9, with = 1e9;
};

// Best seconds of each, the two taken in turn so that the machine's load
// falls on both alike.
Timing Time(const EngineData& data, const DeckValues& deck, int repeats)
{
    Timing best;
    for (int k = 0; k < repeats; ++k) {
        for (DataSpread spread : {DataSpread::Skip, DataSpread::Propagate}) {
            const auto start = std::chrono::steady_clock::now();
            // As the program computes a deck: transport properties too.
            const CaseOutcome outcome = ComputeDeck(data, deck, true, spread);
            const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (!outcome.AllComputed())
                std::fprintf(stderr, "a run failed\n");
            double& slot = spread == DataSpread::Skip ? best.without : best.with;
            slot = std::min(slot, took);
        }
    }
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DATA_DIRECTORY [REPEATS]\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100;
    std::string message;
    const std::optional<EngineData> data =
        EngineData::Load(dir + "/kalcoded.daf", dir + "/jannaf.daf", OwnIngredientsFile{}, message);
    if (!data) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return 1;
    }
    struct Case {
        const char* name;
        std::vector<int> ids;
        std::vector<double> masses;
        int runs;
    };
    const Case cases[] = {
        {"AP/HTPB/Al 68/14/18, one run", {41, 42, 1}, {68, 14, 18}, 1},
        {"AP/HTPB/Al, ten-run series", {41, 42, 1}, {68, 14, 18}, 10},
        {"AN/HTPB 85/15, one run", {18, 42}, {85, 15}, 1},
        {"HMX/GAP 70/30, one run", {25, 46}, {70, 30}, 1},
        {"KNO3/sucrose 65/35, one run", {20, 11}, {65, 35}, 1},
    };
    std::printf("%-32s %12s %12s %7s\n", "deck", "without, ms", "with, ms", "ratio");
    double worst = 0.0;
    for (const Case& c : cases) {
        const DeckReading reading = ReadInputDeck(Deck(c.ids, c.masses, c.runs), DeckRules::Strict);
        if (!reading.ok()) {
            std::fprintf(stderr, "%s: %s\n", c.name, reading.Account().c_str());
            return 1;
        }
        const Timing t = Time(*data, reading.deck, repeats);
        const double ratio = t.with / t.without;
        worst = std::max(worst, ratio);
        std::printf("%-32s %12.3f %12.3f %7.2f\n", c.name, t.without * 1e3, t.with * 1e3, ratio);
    }
    std::printf("largest ratio %.2f (the goal: at most 2)\n", worst);
    return 0;
}
