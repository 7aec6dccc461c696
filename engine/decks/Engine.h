#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "DeckOptions.h"

// Exit statuses of the engine.
inline constexpr int kEngineAllRuns = 0;      // every run of the deck computed
inline constexpr int kEngineSomeRunsFailed = 1;
inline constexpr int kEngineNoCase = 2;       // setup, deck or data could not be read

// The largest input file the engine reads (a deck or a data file); a larger
// one is refused as a whole rather than read in part.
inline constexpr long kLargestInputFile = 64L * 1024 * 1024;

class FileText;

// Why an input file could not be read, as the messages tell it: "cannot open
// the <what> <path>", or that it is larger than the engine reads.
std::string Unreadable(const FileText& file, const std::string& what, const std::string& path);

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
// setup.kal names (the desktop's case folder's with the installed data).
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

// The results file of a deck run in a batch.
std::string BatchResultsPath(const std::string& deckPath);
