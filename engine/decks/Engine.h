#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "DeckOptions.h"
#include "EngineData.h"

// Exit statuses of the engine.
inline constexpr int kEngineAllRuns = 0;      // every run of the deck computed
inline constexpr int kEngineSomeRunsFailed = 1;
// 2: the setup, deck or data could not be read, or an output not written whole.
inline constexpr int kEngineNoCase = 2;

// Whether each value of OPTIONS lies in its key's range, as the side file
// and the flags take them (a caller of the library gives them unchecked).
// Empty when they do, else why not, naming the key.
std::string NozzleValueFault(const DeckOptions& options);

// The same, then whether they hang together (IncompleteNozzle).
std::string NozzleInputsFault(const DeckOptions& options);

// The inputs beyond the deck in the side file beside DECKPATH (input.dat
// gives input.opt, foo.inp foo.opt), each replaced by FLAGS' where they set
// it.  No side file: the flags alone.  Nothing, and the reason in FAILURE
// (naming the file as SHOWNDECK's side file is named, its line and key), when
// the file cannot be read or holds a refused line, or when the nozzle inputs
// do not hang together.
std::optional<DeckOptions> ReadDeckExtras(const std::string& deckPath, const std::string& shownDeck,
                                          const DeckOptions& flags, std::string& failure);

// Runs the engine in a working directory: reads "setup.kal", "input.dat" and
// its side file "input.opt" there and the data files that setup.kal names,
// writes "<case>.out" and the results file.  FLAGS override the side file's
// values.  Failures are told on the errors stream and, once the case name is
// known, in the report.  The own ingredients are those of the file
// OWNINGREDIENTS names, else of "ingredients.daf" beside the database
// setup.kal names (with the installed data, the one in DIRECTORY).
int RunEngine(const std::string& directory, std::FILE* errors, const DeckOptions& flags = {},
              const std::string& ownIngredients = "");

// Runs each deck file as input.dat would be run alone, on up to `jobs`
// threads (0: one per core), with the data files of "setup.kal" in the
// current directory read once.  A deck's report "<case>.out" goes beside the
// deck, its results file beside it too, named after the deck with
// ".results.csv" in place of its extension.  Each deck's failures are told on
// the errors stream, prefixed with the deck's path; the status is the worst
// of the decks'.
// Each deck's side file is read with it, FLAGS overriding its values.  The
// own ingredients are found as RunEngine finds them.
int RunDecks(const std::vector<std::string>& decks, unsigned jobs, std::FILE* errors, const DeckOptions& flags = {},
             const std::string& ownIngredients = "");

// The texts a deck gives, as the program writes them.
struct DeckTexts {
    int status = kEngineNoCase;       // the program's exit status for the deck
    std::string caseName;             // on the deck's first line: the report is "<caseName>.out"
    std::string report;               // "<case>.out"
    std::string results;              // the results file
    std::string caseTable;            // "<case>.csv"
    std::string speciesTable;         // "<case>-species.csv"
    std::string vesselTable;          // "<case>-vessel.csv"; empty without a closed vessel
    std::vector<std::string> messages;  // what the program tells on its errors stream, in order
};

// A deck's text computed with data read beforehand, its outputs as texts:
// those the program writes for the same deck with the same data and inputs
// beyond the deck (`extras`, as its side file would give them).  `deckName`
// is how messages name the deck ("input.dat" for the program run alone).
DeckTexts RunDeckText(const EngineData& data, std::string_view text, const std::string& deckName,
                      const DeckOptions& extras = {});

// The results file of a deck run in a batch.
std::string BatchResultsPath(const std::string& deckPath);
