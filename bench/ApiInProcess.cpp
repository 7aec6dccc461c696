// One rocket case through the engine's public interface (tharsel::Rocket),
// in process, without Python and without a deck: the best time of many
// calls, no transport properties, as tharsel.rocket computes it from Python.
// bench/python-vs-cea runs it beside the Python call and CEA.
//
// usage: api_inprocess_bench DATA_DIRECTORY REPEATS CHAMBER_PSIA EXIT_PSIA INGREDIENT:MASS...
// prints: <best seconds> <shifting Isp, N s/kg>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <tharsel/Tharsel.h>

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s DATA_DIRECTORY REPEATS CHAMBER_PSIA EXIT_PSIA INGREDIENT:MASS...\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const tharsel::Result<tharsel::Data> data =
        tharsel::Data::Load({folder + "/kalcoded.daf", folder + "/jannaf.daf"});
    if (!data) {
        std::fprintf(stderr, "%s\n", data.failure().message.c_str());
        return 2;
    }
    const int repeats = std::max(1, std::atoi(argv[2]));
    tharsel::RocketCase rocket;
    rocket.chamberPressure = tharsel::PascalFromPsia(std::atof(argv[3]));
    rocket.exitPressure = tharsel::PascalFromPsia(std::atof(argv[4]));
    rocket.options.transport = false;
    for (int k = 5; k < argc; ++k) {
        const std::string pair = argv[k];
        const std::size_t colon = pair.find(':');
        rocket.propellant.components.push_back(
            {std::atoi(pair.substr(0, colon).c_str()), std::atof(pair.substr(colon + 1).c_str())});
    }
    double best = 1e30;
    double isp = 0.0;
    for (int k = 0; k < repeats; ++k) {
        const auto start = std::chrono::steady_clock::now();
        const tharsel::Result<tharsel::RocketResult> result = tharsel::Rocket(*data, rocket);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!result) {
            std::fprintf(stderr, "%s\n", result.failure().message.c_str());
            return 1;
        }
        isp = result->shifting.isp;
        best = std::min(best, seconds);
    }
    std::printf("%.9f %.6f\n", best, isp);
    return 0;
}
