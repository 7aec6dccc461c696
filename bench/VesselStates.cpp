// Equilibria at a held volume through the public interface, every digit,
// for bench/compare-with-cea: the products at the propellant's internal
// energy (uv) or at a temperature (tv) in the volume of a loading density.
//
// usage: bench_vessel_states DATA_DIRECTORY uv|tv RHO_KG_M3 T_K IONS(0|1) LINE:MASS...
// prints "T", "P" (Pa), "n" (mol of gas per kg) and one "x NAME FRACTION"
// per species (the data's name; of all moles), or "failed: REASON".
#include <cstdio>
#include <cstdlib>
#include <string>

#include <tharsel/Tharsel.h>

int main(int argc, char** argv)
{
    if (argc < 7) {
        std::fputs("usage: bench_vessel_states DATA_DIRECTORY uv|tv RHO_KG_M3 T_K IONS LINE:MASS...\n", stderr);
        return 2;
    }
    const tharsel::Result<tharsel::Data> data = tharsel::Data::LoadWorkingDirectory(argv[1]);
    if (!data) {
        std::fprintf(stderr, "%s\n", data.failure().message.c_str());
        return 2;
    }
    tharsel::Propellant propellant;
    for (int k = 6; k < argc; ++k) {
        const std::string part = argv[k];
        const std::size_t colon = part.find(':');
        propellant.components.push_back({std::atoi(part.substr(0, colon).c_str()),
                                         std::strtod(part.substr(colon + 1).c_str(), nullptr)});
    }
    tharsel::EquilibriumConditions conditions;
    conditions.held = std::string(argv[2]) == "tv" ? tharsel::Held::TemperatureVolume : tharsel::Held::EnergyVolume;
    conditions.volume = 1.0 / std::strtod(argv[3], nullptr);
    conditions.temperature = std::strtod(argv[4], nullptr);
    conditions.ions = std::string(argv[5]) == "1";
    conditions.transport = false;
    const tharsel::Result<tharsel::State> state = tharsel::Equilibrium(*data, propellant, conditions);
    if (!state) {
        std::printf("failed: %s\n", state.failure().message.c_str());
        return 1;
    }
    std::printf("T %.17g\nP %.17g\nn %.17g\n", state->temperature, state->pressure, state->gasMoles);
    for (const tharsel::SpeciesAmount& species : state->species)
        std::printf("x %s %.17g\n", species.dataName.c_str(), species.moleFraction);
    return 0;
}
