#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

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

// Runs the engine in a working directory: reads "setup.kal" and "input.dat"
// there and the data files that setup.kal names, writes "<case>.out" and the
// results file.  Failures are told on the errors stream and, once the case
// name is known, in the report.  The own ingredients are those of the file
// OWNINGREDIENTS names, else of "ingredients.daf" beside the database
// setup.kal names (the desktop's case folder's with the installed data).
int RunEngine(const std::string& directory, std::FILE* errors, const std::string& ownIngredients = "");

// Runs each deck file as input.dat would be run alone, on up to `jobs`
// threads (0: one per core), with the data files of "setup.kal" in the
// current directory read once.  A deck's report "<case>.out" goes beside the
// deck, its results file beside it too, named after the deck with
// ".results.csv" in place of its extension.  Each deck's failures are told on
// the errors stream, prefixed with the deck's path; the status is the worst
// of the decks'.  The own ingredients are found as RunEngine finds them.
int RunDecks(const std::vector<std::string>& decks, unsigned jobs, std::FILE* errors,
             const std::string& ownIngredients = "");

// The results file of a deck run in a batch.
std::string BatchResultsPath(const std::string& deckPath);
