#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tharsel/Data.h>
#include <tharsel/Nozzle.h>

namespace tharsel {

// How a deck's runs went, as the program's exit status.
enum class RunStatus {
    AllRuns = 0,         // every run of the deck computed
    SomeRunsFailed = 1,  // the others still computed and reported
    NoCase = 2,          // the setup, the deck or a data file could not be used
};

// The command line's flag at ARGUMENTS[k] (--nozzle-half-angle DEG,
// --throat-diameter MM, --particle-diameter UM, --combustion-efficiency X),
// its value taken into FLAGS and K moved onto it; false for any other
// argument.  A missing or refused value sets FAULT.
bool TakeNozzleFlag(const std::vector<std::string>& arguments, std::size_t& k, NozzleInputs& flags,
                    std::string& fault);

// What the program writes and tells for one deck.
struct DeckOutputs {
    RunStatus status = RunStatus::NoCase;
    std::string caseName;                // on the deck's first line: the report is "<caseName>.out"
    std::string report;                  // "<case>.out"
    std::string results;                 // the results file
    std::string caseTable;               // "<case>.csv"
    std::string speciesTable;            // "<case>-species.csv"
    // "<case>-vessel.csv": each run burnt in a closed vessel at a range of
    // loading densities; empty without a closed vessel.
    std::string vesselTable;
    std::vector<std::string> messages;   // told on standard error, in order
};

// A deck's text computed as the command line computes it, with data read
// beforehand and the inputs beyond the deck its side file would give; its
// outputs as texts, nothing written.  `deckName` is how the messages name
// the deck.
DeckOutputs RunDeck(const Data& data, std::string_view deck, const std::string& deckName = "input.dat",
                    const NozzleInputs& extras = {});

// The program run in a directory: its setup.kal (or the installed data),
// input.dat and its side file input.opt read there (`flags` over the side
// file's values), the report "<case>.out" and the results file written.
// The own ingredients are those of the file `ownIngredients` names, else
// "ingredients.daf" beside the ingredient database (with the installed
// data, the one in `directory`).
// Failures are told on `errors`.
RunStatus RunWorkingDirectory(const std::string& directory, std::FILE* errors, const NozzleInputs& flags = {},
                              const std::string& ownIngredients = "");

// Each deck file computed as input.dat would be alone, on up to `jobs`
// threads (0: one per core), with the data of setup.kal in the current
// directory read once.  Each deck's report goes beside it, its results to
// BatchResultsPath(deck); the status is the worst of the decks'.  The own
// ingredients are found as RunWorkingDirectory finds them.
RunStatus RunDeckFiles(const std::vector<std::string>& decks, unsigned jobs, std::FILE* errors,
                       const NozzleInputs& flags = {}, const std::string& ownIngredients = "");

// The program's --openmotor: its arguments after the program's name, the
// deck computed with its side file and written as an openMotor motor file.
// Status 0: written from every run; 1: without the runs that failed, or no
// run computed; 2: wrong arguments, an unusable deck, side file or data
// file, or a value openMotor would not take.
int RunOpenMotorCommand(const std::vector<std::string>& arguments, std::FILE* errors);

// The user's burn-rate law r = A (P / 1 MPa)^N, which an openMotor motor
// needs and no deck holds.
struct BurnRate {
    double coefficientMmPerS = 0.0;  // A, mm/s
    double exponent = 0.0;           // N
};

// A deck as an openMotor 0.5 motor file (".ric"): the deck's runs computed
// as the program computes them, with the inputs of its side file (`flags`
// over them), one pressure range per run, the burn-rate law and, when the
// inputs give a nozzle, the nozzle (engine/README.md).
struct MotorFile {
    RunStatus status = RunStatus::NoCase;
    std::string text;                   // the file; empty when nothing can be written
    std::vector<std::string> messages;  // runs left out, refusals and cautions, in words
};

MotorFile MakeOpenMotorMotor(const Data& data, const std::string& deckPath, const BurnRate& burnRate,
                             const NozzleInputs& flags = {});

// The same, written to `outPath` (a failure to write it is told in the
// messages, status NoCase).
MotorFile ExportOpenMotor(const Data& data, const std::string& deckPath, const BurnRate& burnRate,
                          const NozzleInputs& flags, const std::string& outPath);

// "dir/a.dat" gives "dir/a.results.csv".
std::string BatchResultsPath(const std::string& deckPath);

}  // namespace tharsel
