// The engine's work in process, without starting a program or writing files:
// the best time of ComputeDeck over many repeats for a one-run
// deck, a ten-run series and that series' first run alone, and from them the
// cost of each further run of a deck.  Then the loads of the thermochemical
// data, in a copy of the data folder: cold (no compiled copy yet, so the
// text is parsed and the copy made), warm (the copy trusted on the file's
// identity), each of every species (EngineData::Load) and of one case's
// elements as the program reads them.  bench/engine-in-process runs it.
//
// usage: engine_inprocess_bench DATA_DIRECTORY [REPEATS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include <unistd.h>

#include "CaseRun.h"
#include "DataFiles.h"
#include "EngineData.h"
#include "FileText.h"
#include "ThermoCache.h"

namespace {

std::string Fixed(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%-12f", value);
    return text;
}

// A deck of AP/HTPB/Al (ingredient lines 41, 42 and 1): run k at 500 + 150 k
// psia with 70 - k % AP and 16 + k % Al, as bench/benchmark's series.
std::string SeriesDeck(int runs)
{
    std::string text = "bench   .out\r\nAP/HTPB/Al       \r\n    3    0" + std::to_string(runs).insert(0, 5 - std::to_string(runs).size(), ' ') + "\r\n";
    text += Fixed(1.0) + "\r\n" + Fixed(298.15) + "\r\n" + Fixed(0.3) + Fixed(0.0) + Fixed(0.0) + "\r\n00000000\r\n";
    text += "   41   42    1\r\n";
    for (int k = 0; k < runs; ++k)
        text += Fixed(500.0 + 150.0 * k) + Fixed(14.696) + Fixed(70.0 - k) + Fixed(14.0) + Fixed(16.0 + k) + "\r\n";
    return text;
}

std::string OneRunDeck()
{
    return "bench   .out\r\nAP/HTPB/Al       \r\n    3    0    1\r\n" + Fixed(1.0) + "\r\n" + Fixed(298.15) + "\r\n" +
           Fixed(0.3) + Fixed(0.0) + Fixed(0.0) + "\r\n00000000\r\n   41   42    1\r\n" + Fixed(1000.0) +
           Fixed(14.696) + Fixed(68.0) + Fixed(14.0) + Fixed(18.0) + "\r\n";
}

// Best seconds of one ComputeDeck over the repeats.
double Best(const EngineData& data, const std::string& text, int repeats)
{
    const DeckReading reading = ReadInputDeck(text, DeckRules::Strict);
    if (!reading.ok()) {
        std::fprintf(stderr, "deck: %s\n", reading.Account().c_str());
        return -1.0;
    }
    double best = 1e9;
    for (int k = 0; k < repeats; ++k) {
        const auto start = std::chrono::steady_clock::now();
        const CaseOutcome outcome = ComputeDeck(data, reading.deck);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (!outcome.AllComputed())
            std::fprintf(stderr, "a run failed\n");
        best = std::min(best, took.count());
    }
    return best;
}

namespace fs = std::filesystem;

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The elements of the AP/HTPB/Al deck, and the electron, as the program asks.
const std::vector<std::string> kCaseElements{"E", "N", "H", "CL", "O", "C", "AL"};

struct LoadTimes {
    double coldAll = 1e9, coldCase = 1e9, warmAll = 1e9, warmCase = 1e9, textCase = 1e9;
    std::size_t allSpecies = 0, caseSpecies = 0;
};

// Best of the repeats of each load, in a copy of the data folder.
LoadTimes TimeLoads(const std::string& directory, int repeats)
{
    const fs::path copy = fs::temp_directory_path() / ("engine-load-bench-" + std::to_string(::getpid()));
    fs::create_directories(copy);
    for (const char* name : {"kalcoded.daf", "jannaf.daf"})
        fs::copy_file(fs::path(directory) / name, copy / name, fs::copy_options::overwrite_existing);
    const std::string database = (copy / "kalcoded.daf").string();
    const std::string thermo = (copy / "jannaf.daf").string();
    LoadTimes times;
    std::string message;
    // The compiled copy of the folder's text, in the user's cache.
    const std::string copyPath = CompiledCopyPath(FileText::Read(thermo, kLargestInputFile).Text());
    for (int k = 0; k < repeats; ++k) {
        fs::remove(copyPath);
        auto start = std::chrono::steady_clock::now();
        const std::optional<EngineData> data = EngineData::Load(database, thermo, message);
        times.coldAll = std::min(times.coldAll, Seconds(start));
        times.allSpecies = data ? data->AllSpecies().size() : 0;
        // The program's first run: no copy yet, the case's elements only.
        fs::remove(copyPath);
        const FileText text = FileText::Read(thermo, kLargestInputFile);
        start = std::chrono::steady_clock::now();
        const ThermoReading reading = ReadThermoDataCompiled(thermo, text.Text(), &kCaseElements);
        times.coldCase = std::min(times.coldCase, Seconds(start));
        // Where no copy can be kept (installed data in a folder the user
        // cannot write), every run reads the text for its elements.
        start = std::chrono::steady_clock::now();
        const ThermoReading fromText = ReadThermoData(text.Text(), &kCaseElements);
        times.textCase = std::min(times.textCase, Seconds(start));
    }
    // Past the settling time, one read through the hash confirms the copy;
    // from then on it is trusted on the file's identity.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ReadThermoDataCompiled(thermo, FileText::Read(thermo, kLargestInputFile).Text());
    for (int k = 0; k < repeats; ++k) {
        auto start = std::chrono::steady_clock::now();
        const std::optional<EngineData> data = EngineData::Load(database, thermo, message);
        times.warmAll = std::min(times.warmAll, Seconds(start));
        start = std::chrono::steady_clock::now();
        const std::optional<ThermoReading> reading = ReadThermoDataByIdentity(thermo, &kCaseElements);
        times.warmCase = std::min(times.warmCase, Seconds(start));
        times.caseSpecies = reading ? reading->species.size() : 0;
    }
    fs::remove_all(copy);
    return times;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: engine_inprocess_bench DATA_DIRECTORY [REPEATS]\n");
        return 2;
    }
    const std::string directory = argv[1];
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
    std::string message;
    const auto load = std::chrono::steady_clock::now();
    const std::optional<EngineData> data =
        EngineData::Load(directory + "/kalcoded.daf", directory + "/jannaf.daf", message);
    const std::chrono::duration<double> loaded = std::chrono::steady_clock::now() - load;
    if (!data) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return 2;
    }
    const double one = Best(*data, OneRunDeck(), repeats);
    const double ten = Best(*data, SeriesDeck(10), repeats);
    const double first = Best(*data, SeriesDeck(1), repeats);
    std::printf("best of %d, in process (no start, no files):\n", repeats);
    std::printf("  data load (all species)        %8.3f ms\n", 1000.0 * loaded.count());
    std::printf("  one-run deck AP/HTPB/Al        %8.3f ms\n", 1000.0 * one);
    std::printf("  ten-run series                 %8.3f ms\n", 1000.0 * ten);
    std::printf("  its first run alone            %8.3f ms\n", 1000.0 * first);
    std::printf("  each further run               %8.3f ms\n", 1000.0 * (ten - first) / 9.0);
    const int loads = std::max(1, repeats / 10);
    const LoadTimes times = TimeLoads(directory, loads);
    std::printf("best of %d, loads of the thermochemical data (a copy of the folder):\n", loads);
    std::printf("  cold, every species (%4zu)      %8.3f ms  (parse, make the compiled copy)\n", times.allSpecies,
                1000.0 * times.coldAll);
    std::printf("  cold, the case's elements      %8.3f ms  (the program's first run)\n", 1000.0 * times.coldCase);
    std::printf("  text alone, the case's         %8.3f ms  (no copy can be kept)\n", 1000.0 * times.textCase);
    std::printf("  warm, every species            %8.3f ms  (EngineData::Load)\n", 1000.0 * times.warmAll);
    std::printf("  warm, the case's (%4zu)         %8.3f ms  (the program's later runs)\n", times.caseSpecies,
                1000.0 * times.warmCase);
    return 0;
}
