// tharsel: computes the combustion and rocket performance of the propellant
// described by input.dat in the working directory, or of each deck named.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <tharsel/Deck.h>
#include <tharsel/Optimise.h>

namespace {

const char kUsage[] =
    "usage: tharsel [--jobs N] [--own-ingredients FILE] [DECK...]\n"
    "       tharsel --optimise --objective isp|density-isp|cstar|ivac [--frozen]\n"
    "               --pc P --pe P [--atm] [--max-tc K] [--own-ingredients FILE]\n"
    "               --ingredient N:MIN:MAX ...\n"
    "       tharsel --openmotor OUT.ric --burn-rate A:N [--own-ingredients FILE] DECK\n"
    "The first and last take the nozzle flags: --nozzle-half-angle DEG\n"
    "--throat-diameter MM [--particle-diameter UM] [--combustion-efficiency X];\n"
    "the first also --vessel LOADING_DENSITY_G_CM3 (a closed vessel).\n"
    "\n"
    "Computes the combustion and rocket performance of solid propellants.\n"
    "\n"
    "Without a deck, reads input.dat and setup.kal in the current directory and\n"
    "writes the report <case>.out there and the results file that setup.kal names.\n"
    "\n"
    "With decks named, computes each deck file as input.dat would be computed\n"
    "alone, several at once, with the data files that setup.kal in the current\n"
    "directory names (read once).  Each deck's report <case>.out is written in\n"
    "the deck's directory, and its results in the file named after the deck with\n"
    "\".results.csv\" in place of its extension.  A deck that fails is told on\n"
    "standard error, with its path; the others are computed all the same.\n"
    "\n"
    "Inputs beyond the deck are read from the file beside it named after it with\n"
    "\".opt\" in place of its extension (input.opt beside input.dat): one\n"
    "\"key = value\" a line, keys nozzle_half_angle_deg, throat_diameter_mm,\n"
    "particle_diameter_um, combustion_efficiency and vessel_loading_density_g_cm3.\n"
    "The nozzle flags and --vessel override them for every deck.  With a nozzle\n"
    "(half-angle and throat diameter), the report estimates the delivered specific\n"
    "impulse, each loss itemised.  With a loading density, each run is also burnt\n"
    "in a closed vessel: the report's section CLOSED VESSEL gives the isochoric\n"
    "flame temperature, the ideal-gas and Noble-Abel pressures, the force, the\n"
    "covolume and the heat of explosion, and the results file their columns.\n"
    "\n"
    "With --openmotor, computes DECK and writes OUT.ric, an openMotor motor file:\n"
    "the propellant (density; per run the chamber temperature, molar mass and a\n"
    "ratio of specific heats that gives openMotor our c*; the burn rate\n"
    "r = A (P / 1 MPa)^N mm/s) and, with nozzle inputs, the nozzle.\n"
    "\n"
    "With --optimise, finds the weights of 2 to 10 ingredients (each by its line\n"
    "in the ingredient database, between MIN and MAX weight percent, summing to\n"
    "100) that maximise the objective, and prints CSV on standard output: a\n"
    "header line, then the objective (Isp, vacuum Isp and c* in m/s; density-Isp\n"
    "as Isp in m/s times the density in g/cm3), the chamber temperature in K and\n"
    "one weight per ingredient in the order given.\n"
    "\n"
    "  --jobs N     compute up to N decks, or compositions of --optimise, at once\n"
    "               (default: one per core)\n"
    "  --objective  isp, density-isp, cstar or ivac: what --optimise maximises\n"
    "  --frozen     the objective of the frozen expansion, not the shifting one\n"
    "  --pc P       chamber pressure, psia (atm with --atm)\n"
    "  --pe P       exhaust pressure, psia (atm with --atm)\n"
    "  --max-tc K   keep the chamber temperature at or below K kelvin\n"
    "  --ingredient N:MIN:MAX  ingredient N between MIN and MAX weight %\n"
    "  --own-ingredients FILE  the analyst's own ingredients, numbered 1001 on\n"
    "               (default: ingredients.daf beside the ingredient database)\n"
    "  --nozzle-half-angle DEG  conical nozzle half-angle (a bell: its equivalent cone)\n"
    "  --throat-diameter MM     nozzle throat diameter\n"
    "  --particle-diameter UM   condensed particles' diameter (default for aluminium\n"
    "                           oxide: a correlation on the throat diameter)\n"
    "  --combustion-efficiency X  combustion efficiency, 0 to 1 (default 1)\n"
    "  --vessel D   also burn each run in a closed vessel at loading density D\n"
    "               g/cm3 (charge mass over vessel volume, above 0, at most 2)\n"
    "  --openmotor OUT.ric  write DECK as an openMotor motor file\n"
    "  --burn-rate A:N      the burn rate for --openmotor, A in mm/s at 1 MPa\n"
    "  --help       show this text\n"
    "  --version    show the version\n"
    "\n"
    "Exit status: 0 every run of every deck computed (or the optimum found, or\n"
    "the motor written); 1 some run failed (or no composition met the cap); 2 a\n"
    "setup file, deck, options file or data file could not be used, an output\n"
    "could not be written whole (the old file is left as it was), or a wrong\n"
    "argument.\n";

int Refuse(const std::string& message)
{
    std::fprintf(stderr, "tharsel: %s\n(tharsel --help tells how it is used)\n", message.c_str());
    return static_cast<int>(tharsel::RunStatus::NoCase);
}

}  // namespace

int main(int argc, char** argv)
{
    // --optimise and --openmotor are commands of their own, unless help or
    // the version is asked for.
    bool optimise = false, openMotor = false;
    for (int k = 1; k < argc && std::string_view(argv[k]) != "--"; ++k) {
        const std::string_view argument = argv[k];
        if (argument == "--help" || argument == "--version") {
            optimise = openMotor = false;
            break;
        }
        optimise = optimise || argument == "--optimise";
        openMotor = openMotor || argument == "--openmotor";
    }
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (optimise && openMotor)
        return Refuse("--optimise and --openmotor are commands of their own");
    if (optimise)
        return tharsel::RunOptimiseCommand(arguments, stdout, stderr);
    if (openMotor)
        return tharsel::RunOpenMotorCommand(arguments, stderr);
    std::vector<std::string> decks;
    std::string ownIngredients;
    unsigned jobs = 0;
    bool options = true;
    tharsel::NozzleInputs flags;
    for (std::size_t k = 0; k < arguments.size(); ++k) {
        const std::string_view argument = arguments[k];
        std::string fault;
        if (options && argument == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (options && argument == "--version") {
            std::printf("tharsel %s\n", THARSEL_VERSION);
            return 0;
        }
        if (options && argument == "--optimise") {
        } else if (options && argument == "--") {
            options = false;
        } else if (options && tharsel::TakeNozzleFlag(arguments, k, flags, fault)) {
            if (!fault.empty())
                return Refuse(fault);
        } else if (options && (argument == "--jobs" || argument == "-j")) {
            const std::string_view count =
                k + 1 < arguments.size() ? std::string_view(arguments[++k]) : std::string_view();
            const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), jobs);
            if (count.empty() || error != std::errc() || end != count.data() + count.size() || jobs == 0)
                return Refuse("--jobs needs a number of 1 or more");
        } else if (options && argument == "--own-ingredients") {
            ownIngredients = k + 1 < arguments.size() ? arguments[++k] : "";
            if (ownIngredients.empty())
                return Refuse("--own-ingredients needs a file");
        } else if (options && argument.size() > 1 && argument[0] == '-') {
            return Refuse("unknown option " + std::string(argument));
        } else {
            decks.emplace_back(argument);
        }
    }
    if (decks.empty())
        return static_cast<int>(tharsel::RunWorkingDirectory(".", stderr, flags, ownIngredients));
    return static_cast<int>(tharsel::RunDeckFiles(decks, jobs, stderr, flags, ownIngredients));
}
