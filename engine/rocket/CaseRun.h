#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ClosedVessel.h"
#include "DataUncertainty.h"
#include "DeckOptions.h"
#include "DeckReader.h"
#include "DeliveredPerformance.h"
#include "EngineData.h"
#include "Equilibrium.h"
#include "IngredientDatabase.h"
#include "Propellant.h"
#include "Rocket.h"
#include "Transport.h"
#include "TransportData.h"
#include "Units.h"

// The deck's options, digits 1 to 4 and 8 of line 7.
struct CaseOptions {
    bool deleteExitCalculations = false;
    bool ions = false;
    bool boostAndNozzle = false;
    bool pressureInAtm = false;
    bool listAllSpecies = false;
};
CaseOptions OptionsOf(const DeckValues& deck);

// Transport properties of a run's gases at the chamber and, when the
// expansion was computed, at the throat and exit of the shifting expansion.
struct RunTransport {
    TransportProperties chamber, throat, exit;
    bool exits = false;
};

// One run of the deck, computed or failed.
struct RunOutcome {
    int run = 0;                       // 1-based
    double chamberPsia = 0.0;
    double exitPsia = 0.0;
    std::vector<double> masses;        // of components 1 to n
    std::optional<Propellant> propellant;
    std::optional<ChemicalSystem> system;
    RocketResult rocket;
    bool ok = false;
    std::string status;                // ok or a short reason, for the results file
    std::string message;               // the reason in words
    DataUncertainty uncertainty;       // the ingredient data's spread, when asked for and computed
    std::optional<RunTransport> transport;  // of a computed run, when the data were at hand
    // The delivered-performance estimate, when the deck's options give a
    // nozzle and the run computed its expansions (Delivered.h).
    std::optional<DeliveredEstimate> delivered;
    // The charge burnt in a closed vessel, when the deck's options give a
    // loading density and the run's products' system was built (VesselRuns.h).
    std::optional<VesselResult> vessel;
    // The same charge at the loading densities of VesselSweepDensities,
    // for the pressure against the loading density.
    std::vector<VesselResult> vesselSweep;
};

struct CaseOutcome {
    std::string caseName;              // line 1 of the deck without its padding
    std::string title;
    DeckValues deck;
    CaseOptions options;
    std::vector<RunOutcome> runs;
    DeckOptions extras;                // the inputs beyond the deck (its side file, flags)
    // Ingredient numbers outside the database, one message each: they are
    // the same in every run, so no run is computed and none repeats them.
    std::vector<std::string> wrongIngredients;
    // Why the runs have no transport properties (no data file, say); empty
    // when they were computed.
    std::string transportUnavailable;
    bool transportFileFaulty = false;  // the data file is there but could not be used
    bool AllComputed() const;
};

// The case name of a deck's first line: the text before ".out", without blanks.
std::string CaseNameOf(const std::string& reportLine);

// Whether a case's runs also carry the spread the ingredient data give their
// figures (DataUncertainty.h): one more rocket per run.
enum class DataSpread { Skip, Propagate };

// One propellant at a chamber and an exit pressure (bar), computed as a run
// of a deck is: the propellant mixed, its products' system, the chamber and
// the expansions (with transport data, the gases' transport properties at
// the chamber, throat and exit), into `outcome`, which holds the run's number, pressures
// (psia, as the report gives them) and masses already.  The runs before it
// in a series, where given, are its first estimates.  With SPREAD, the
// run also carries its figures' spread from the data (density-Isp with
// DENSITYEXPONENT, as the deck's).
void ComputeRunOf(RunOutcome& outcome, const PropellantInput& input, double chamberPressure, double exitPressure,
                  const CaseOptions& options, const std::vector<Ingredient>& ingredients,
                  const std::vector<Species>& species, const RunOutcome* previous = nullptr,
                  const RunOutcome* beforePrevious = nullptr, const TransportData* transport = nullptr,
                  DataSpread spread = DataSpread::Skip, double densityExponent = 1.0);

// Computes every run of the deck; a run that fails leaves the others alone.
// With transport data, each computed run gets its transport properties;
// without, the outcome says they were not computed.
CaseOutcome ComputeCase(const DeckValues& deck, const std::vector<Ingredient>& ingredients,
                        const std::vector<Species>& species, const TransportData* transport = nullptr,
                        DataSpread spread = DataSpread::Skip);

// The same with the data loaded once, their transport data when they were
// read and `transportProperties` asks for them (they cost a little per run),
// the data's spread with SPREAD (the program asks; one more rocket a run).
CaseOutcome ComputeDeck(const EngineData& data, const DeckValues& deck, bool transportProperties = true,
                        DataSpread spread = DataSpread::Skip);
