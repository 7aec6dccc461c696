#pragma once

// Many rocket cases, one propellant's ingredients in varied proportions and
// pressures, computed on the machine's threads over the engine's public
// interface.  Plain C++: the Python module hands its arrays over and takes
// the columns back.

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include <tharsel/Tharsel.h>

namespace tharselpy {

struct SweepCases {
    std::vector<int> ingredients;          // ingredient numbers, the same for every case
    std::vector<double> masses;            // mass parts, case by case: count x ingredients.size()
    std::vector<double> chamberPressures;  // Pa: one per case, or one for all
    std::vector<double> exitPressures;     // Pa: one per case, or one for all
    std::size_t count = 0;
    // The propellant's initial temperature and heat capacity, and the
    // options (ions), shared by every case; its components are not used.
    tharsel::RocketCase shared;
};

// Whether the result holds a frozen expansion: computed, and not failed
// while the shifting one stands.
bool FrozenComputed(const tharsel::RocketResult& result);

// One figure of a case, for a column of the sweep's result.
struct SweepFigure {
    const char* name;  // the column's name: "isp", "chamber_temperature", ...
    const char* unit;
    double (*of)(const tharsel::RocketResult& result);
};

// The figures a sweep gives, in the order of SweepResult::columns.
const std::vector<SweepFigure>& SweepFigures();

struct SweepResult {
    std::vector<std::vector<double>> columns;  // one per figure, a value per case; NaN where the case failed
    std::vector<std::string> status;           // "ok", "subsonic", or the failure's status
    std::vector<std::string> message;          // the failure's message; empty where computed
    std::vector<unsigned char> computed;       // 1 where the case gave figures
};

// The cases on `threads` threads (0: one per core).  Each case is computed
// as tharsel::Rocket computes it alone, so the figures do not depend on the
// threads.  Setting `cancel` stops the threads after their current cases;
// the cases left are marked "cancelled".
SweepResult RunSweep(const tharsel::Data& data, const SweepCases& cases, unsigned threads,
                     const std::atomic<bool>& cancel);

}  // namespace tharselpy
