#include "Engine.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <filesystem>
#include <mutex>
#include <thread>
#include <optional>
#include <string_view>
#include <vector>

#include "CaseCsv.h"
#include "CaseRun.h"
#include "DataFiles.h"
#include "DeckReader.h"
#include "Delivered.h"
#include "VesselCsv.h"
#include "VesselRuns.h"
#include "EngineData.h"
#include "FileText.h"
#include "IngredientDatabase.h"
#include "OwnIngredients.h"
#include "Report.h"
#include "ResultsCsv.h"
#include "TextFields.h"
#include "TextLines.h"
#include "ThermoCache.h"
#include "ThermoData.h"

namespace {

FileText ReadWholeFile(const std::string& path)
{
    return FileText::Read(path, kLargestInputFile);
}

std::string DirectoryOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::vector<std::string> ElementsOfCase(const DeckValues& deck, const std::vector<Ingredient>& ingredients)
{
    std::vector<std::string> elements{"E"};
    for (int k = 0; k < deck.componentCount && k < kMaxComponents; ++k) {
        const Ingredient* ingredient = FindIngredient(ingredients, deck.runs.ingredientId[k]);
        if (ingredient == nullptr)
            continue;
        for (const FormulaTerm& term : ingredient->formula) {
            if (std::find(elements.begin(), elements.end(), term.element) == elements.end())
                elements.push_back(term.element);
        }
    }
    return elements;
}

std::string Where(const std::string& path, const DataProblem& problem)
{
    if (problem.line == 0)
        return path + ": " + problem.message;
    return path + " line " + std::to_string(problem.line) + ": " + problem.message;
}

// What went wrong in a computed case, for the errors stream: each wrong
// ingredient number once, else each failed run, and a computed run that is
// not a rocket's (a subsonic exit).  A computed run's caveats (a phase taken
// past its range) are the report's: told there too, every good deck of a
// batch would bury the errors under them.
std::vector<std::string> ProblemsOf(const CaseOutcome& outcome)
{
    std::vector<std::string> problems = outcome.wrongIngredients;
    if (!outcome.wrongIngredients.empty())
        return problems;
    // A missing transport file is a setting (the report says so); one that
    // is there and cannot be used is a fault to tell.
    if (outcome.transportFileFaulty)
        problems.push_back("transport properties not computed: " + outcome.transportUnavailable);
    for (const RunOutcome& run : outcome.runs) {
        const Performance& shifting = run.rocket.shifting;
        if (!run.ok) {
            const std::string failed = shifting.computed ? " failed in part: " : " failed: ";
            problems.push_back("run " + std::to_string(run.run) + failed + run.message);
        } else if (run.status != "ok" && shifting.computed && !shifting.note.empty()) {
            problems.push_back("run " + std::to_string(run.run) + ": " + shifting.note);
        }
    }
    return problems;
}

DeckTexts TextsOf(const CaseOutcome& outcome)
{
    DeckTexts texts;
    texts.status = outcome.AllComputed() ? kEngineAllRuns : kEngineSomeRunsFailed;
    texts.caseName = outcome.caseName;
    texts.report = FormatReport(outcome);
    texts.results = FormatResultsCsv(&outcome);
    texts.caseTable = CaseCsvText(&outcome);
    texts.speciesTable = SpeciesCsvText(&outcome);
    if (HasVesselSweep(outcome))
        texts.vesselTable = FormatVesselCsv(outcome);
    texts.messages = ProblemsOf(outcome);
    return texts;
}

// A case that could not be computed at all: the failure report, the tables'
// and the results file's headers alone.
DeckTexts FailureTexts(const std::string& title, const std::string& message)
{
    DeckTexts texts;
    texts.status = kEngineNoCase;
    texts.report = FormatFailureReport(title, message);
    texts.results = FormatResultsCsv(nullptr);
    texts.caseTable = CaseCsvText(nullptr);
    texts.speciesTable = SpeciesCsvText(nullptr);
    texts.messages = {message};
    return texts;
}

// The longest name a file may have on the file systems we meet (ext4, XFS,
// Btrfs, tmpfs).  The longest name made from a case is "<case>-species.csv".
constexpr std::size_t kLongestFileName = 255;
constexpr std::size_t kLongestCaseName = kLongestFileName - std::string_view("-species.csv").size();

// Why a deck's first line, "<case>.out" blank-padded, gives no case name
// that can name the report and tables; nothing when it gives one.  Only a
// name that reads as text names files (a deck of random bytes must leave no
// files named with control bytes); no folders either, and no hidden files
// (".." would give "...out").
std::string CaseLineFault(std::string_view line, const std::string& name)
{
    if (!IsReadableText(name))
        return "the case name is not text (it holds control characters or bytes that are not UTF-8)";
    if (!TrimBlanks(line).ends_with(".out"))
        return "the line does not end in \".out\" after the case name";
    if (name.empty())
        return "no case name stands before \".out\"";
    if (name.size() > kLongestCaseName)
        return "the case name is " + std::to_string(name.size()) + " bytes long; a report can be named after " +
               std::to_string(kLongestCaseName) + " bytes at most";
    if (name.find_first_of("/\\:") != std::string::npos)
        return "the case name \"" + name + "\" cannot name a file: it holds /, \\ or :";
    if (name[0] == '.')
        return "the case name \"" + name + "\" cannot name a file: it begins with a dot";
    return "";
}

// The case name on a deck's first line and the title on its second, known
// as soon as those lines are, even when a later line of the deck is wrong.
// A name that cannot name files is left out, with the reason.
struct DeckHeading {
    std::string caseName;   // empty when no report can be named
    std::string fault;      // why not
    std::string title;
};

DeckHeading HeadingOf(const DeckReading& deck, std::string_view text)
{
    const std::vector<std::string_view> lines = SplitTextLines(text);
    const std::string firstLine = deck.ok() ? deck.deck.reportLine : std::string(lines.empty() ? "" : lines[0]);
    DeckHeading heading;
    heading.caseName = CaseNameOf(firstLine);
    heading.fault = CaseLineFault(firstLine, heading.caseName);
    if (!heading.fault.empty())
        heading.caseName.clear();
    if (lines.size() > 1)
        heading.title = std::string(TrimBlanks(lines[1].substr(0, 16)));
    return heading;
}

// Where one deck is read from and its outputs go, and what a batch has read
// once for all its decks.
struct DeckPlace {
    std::string deckPath;
    std::string outputDirectory;        // of the report
    std::string setupDirectory;         // of setup.kal; relative data paths start there
    std::string resultsPath;            // empty: the one setup.kal names
    const EngineData* data = nullptr;   // the data files, when read beforehand
    DeckOptions flags;                  // the command line's, over the side file's
    std::string ownIngredients;         // the own file named; empty: the one beside the database
};

class EngineRun {
public:
    EngineRun(DeckPlace place, std::string messagePrefix)
        : m_place(std::move(place)), m_prefix(std::move(messagePrefix)) {}

    // The lines to tell on the errors stream, each ending in a line break.
    const std::string& Messages() const { return m_messages; }

    int Run()
    {
        const FileText deckText = ReadWholeFile(m_place.deckPath);
        const std::string_view deckLines = WithoutByteOrderMark(deckText.Text());
        const DeckReading deck = ReadInputDeck(deckLines, DeckRules::Strict);
        if (deckText.ok())
            TakeHeading(HeadingOf(deck, deckLines));
        const std::string setupPath = InDirectory(m_place.setupDirectory, "setup.kal");
        std::string failure;
        bool installed = false;
        const std::optional<SetupPaths> setup = FindSetup(setupPath, failure, nullptr, &installed);
        if (!setup)
            return Fail(failure);
        m_resultsPath = m_place.resultsPath.empty() ? Resolve(setup->resultsFile) : m_place.resultsPath;
        if (!deckText.ok())
            return Fail(Unreadable(deckText, "input deck", m_place.deckPath), kNamesTheDeck);
        // A case whose report cannot be written is not computed.
        if (!m_caseNameFault.empty())
            return Fail(DeckName() + " line 1: " + m_caseNameFault, kNamesTheDeck);
        if (!deck.ok())
            return Fail(DeckName() + " " + deck.Account(), kNamesTheDeck);
        const std::optional<DeckOptions> extras = ReadDeckExtras(m_place.deckPath, DeckName(), m_place.flags, failure);
        if (!extras)
            return Fail(failure);
        if (m_place.data != nullptr)
            return Compute(ComputeDeck(*m_place.data, deck.deck, true, DataSpread::Propagate), *extras);
        const std::optional<std::vector<Ingredient>> ingredients = ReadIngredients(
            setup->ingredientDatabase,
            OwnIngredientsOf(m_place.ownIngredients, Resolve(setup->ingredientDatabase), installed,
                             m_place.setupDirectory));
        if (!ingredients)
            return kEngineNoCase;
        const std::optional<ThermoReading> thermo =
            ReadThermo(setup->thermoData, ElementsOfCase(deck.deck, *ingredients));
        if (!thermo)
            return kEngineNoCase;
        const TransportLoad transport = LoadTransportData(TransportPathBeside(Resolve(setup->thermoData)));
        CaseOutcome outcome = ComputeCase(deck.deck, *ingredients, thermo->species,
                                          transport.data ? &*transport.data : nullptr, DataSpread::Propagate);
        if (!transport.data) {
            outcome.transportUnavailable = transport.unavailable;
            outcome.transportFileFaulty = transport.faulty;
        }
        return Compute(std::move(outcome), *extras);
    }

private:
    int Compute(CaseOutcome outcome, const DeckOptions& extras)
    {
        AddDeliveredPerformance(outcome, extras);
        AddClosedVessel(outcome, extras);
        return Write(TextsOf(outcome));
    }

    // The messages go to the errors stream, the texts to their files, each
    // whole or not at all: a file that could not be written makes the
    // status 2.
    int Write(const DeckTexts& texts, bool namesTheDeck = false)
    {
        for (const std::string& message : texts.messages)
            Say(message, namesTheDeck);
        return WriteOutputs(texts) ? texts.status : kEngineNoCase;
    }

    // The deck as messages name it: "input.dat" when run alone.
    std::string DeckName() const
    {
        return m_place.resultsPath.empty() ? "input.dat" : m_place.deckPath;
    }

    void TakeHeading(DeckHeading heading)
    {
        m_caseName = std::move(heading.caseName);
        m_caseNameFault = std::move(heading.fault);
        m_title = std::move(heading.title);
    }

    std::string Resolve(const std::string& path) const
    {
        return PathFrom(m_place.setupDirectory, path);
    }

    FileText ReadData(const std::string& path, const std::string& what)
    {
        FileText text = ReadWholeFile(Resolve(path));
        if (!text.ok())
            Fail(Unreadable(text, what, path));
        return text;
    }

    // The shipped database and the own ingredients, in order of number.
    std::optional<std::vector<Ingredient>> ReadIngredients(const std::string& path, const OwnIngredientsFile& own)
    {
        const FileText text = ReadData(path, "ingredient database");
        if (!text.ok())
            return std::nullopt;
        std::string failure;
        std::optional<std::vector<Ingredient>> ingredients = ReadAllIngredients(text.Text(), path, own, failure);
        if (!ingredients)
            Fail(failure);
        return ingredients;
    }

    // The data file is read for the species the case can form: those of the
    // elements of its ingredients (and the electron, for ions).
    std::optional<ThermoReading> ReadThermo(const std::string& path, const std::vector<std::string>& elements)
    {
        if (std::optional<ThermoReading> copy = ReadThermoDataByIdentity(Resolve(path), &elements)) {
            if (copy->ok())
                return copy;
        }
        const FileText text = ReadData(path, "thermochemical data file");
        if (!text.ok())
            return std::nullopt;
        ThermoReading reading = ReadThermoDataCompiled(Resolve(path), text.Text(), &elements);
        if (!reading.ok()) {
            Fail(Where(path, *reading.problem));
            return std::nullopt;
        }
        return reading;
    }

    // A message that names the deck itself ("b.inp line 3: ...") is told
    // without the batch's prefix, which would name it twice.
    static constexpr bool kNamesTheDeck = true;

    void Say(const std::string& message, bool namesTheDeck = false)
    {
        m_messages += "tharsel: ";
        if (!namesTheDeck)
            m_messages += m_prefix;
        m_messages += message;
        m_messages += '\n';
    }

    int Fail(const std::string& message, bool namesTheDeck = false)
    {
        Write(FailureTexts(m_title, message), namesTheDeck);
        return kEngineNoCase;
    }

    // The report, its tables and the results file, each whole or not at all;
    // false when one could not be written.  After a report that could not be
    // written nothing more is: the old tables stay beside the old report.
    bool WriteOutputs(const DeckTexts& texts)
    {
        if (!m_caseName.empty()) {
            const std::string path = InDirectory(m_place.outputDirectory, m_caseName + ".out");
            std::string failure;
            if (!WriteFileText(path, texts.report, &failure)) {
                Say("cannot write the report " + path + ": " + failure);
                return false;
            }
            std::vector<std::string> problems = WriteCaseCsvFiles(texts.caseTable, texts.speciesTable, path);
            // "<case>-vessel.csv" with a closed vessel; without, no table of
            // an earlier Run stays beside the new report.
            const std::string vessel = VesselCsvPath(path);
            if (texts.vesselTable.empty())
                std::remove(vessel.c_str());
            else if (!WriteFileText(vessel, texts.vesselTable, &failure))
                problems.push_back("cannot write the results table " + vessel + ": " + failure);
            for (const std::string& problem : problems)
                Say(problem);
            if (!problems.empty())
                return false;
        }
        if (m_resultsPath.empty())
            return true;
        std::string failure;
        if (WriteFileText(m_resultsPath, texts.results, &failure))
            return true;
        Say("cannot write the results file " + m_resultsPath + ": " + failure);
        return false;
    }

    DeckPlace m_place;
    std::string m_prefix;
    std::string m_messages;
    std::string m_caseName;             // empty when no report can be named
    std::string m_caseNameFault;
    std::string m_title;
    std::string m_resultsPath;
};

}  // namespace

std::optional<DeckOptions> ReadDeckExtras(const std::string& deckPath, const std::string& shownDeck,
                                          const DeckOptions& flags, std::string& failure)
{
    const std::string path = DeckOptionsPath(deckPath);
    const std::string shown = DeckOptionsPath(shownDeck);
    DeckOptions file;
    std::error_code error;
    if (std::filesystem::exists(path, error)) {
        const FileText text = ReadWholeFile(path);
        if (!text.ok()) {
            failure = Unreadable(text, "options file", shown);
            return std::nullopt;
        }
        const DeckOptionsReading reading = ReadDeckOptions(text.Text());
        if (!reading.ok()) {
            failure = reading.Account(shown);
            return std::nullopt;
        }
        file = reading.options;
    }
    const DeckOptions options = OverriddenBy(file, flags);
    const std::string incomplete = IncompleteNozzle(options);
    if (!incomplete.empty()) {
        failure = (file.Empty() ? std::string("the command line") : shown) + ": " + incomplete;
        return std::nullopt;
    }
    return options;
}

int RunEngine(const std::string& directory, std::FILE* errors, const DeckOptions& flags,
              const std::string& ownIngredients)
{
    EngineRun run(
        DeckPlace{InDirectory(directory, "input.dat"), directory, directory, "", nullptr, flags, ownIngredients}, "");
    const int status = run.Run();
    std::fputs(run.Messages().c_str(), errors);
    return status;
}

std::string NozzleValueFault(const DeckOptions& options)
{
    for (const DeckOptionKey& key : DeckOptionKeys()) {
        const std::optional<double>& value = options.*key.value;
        if (!value)
            continue;
        const bool aboveLow = key.lowIncluded ? *value >= key.low : *value > key.low;
        const bool belowHigh = key.highIncluded ? *value <= key.high : *value < key.high;
        if (!aboveLow || !belowHigh) {
            char number[32];
            const std::to_chars_result written = std::to_chars(number, number + sizeof number, *value);
            return std::string(key.key) + ": " + std::string(number, written.ptr) + " is not " + key.range;
        }
    }
    return "";
}

std::string NozzleInputsFault(const DeckOptions& options)
{
    const std::string fault = NozzleValueFault(options);
    return fault.empty() ? IncompleteNozzle(options) : fault;
}

DeckTexts RunDeckText(const EngineData& data, std::string_view text, const std::string& deckName,
                      const DeckOptions& extras)
{
    const std::string_view lines = WithoutByteOrderMark(text);
    const DeckReading deck = ReadInputDeck(lines, DeckRules::Strict);
    const DeckHeading heading = HeadingOf(deck, lines);
    const std::string& title = heading.title;
    const std::string incomplete = NozzleInputsFault(extras);
    DeckTexts texts;
    if (!heading.fault.empty()) {
        texts = FailureTexts(title, deckName + " line 1: " + heading.fault);
    } else if (!deck.ok()) {
        texts = FailureTexts(title, deckName + " " + deck.Account());
    } else if (!incomplete.empty()) {
        texts = FailureTexts(title, "the nozzle inputs: " + incomplete);
    } else {
        CaseOutcome outcome = ComputeDeck(data, deck.deck, true, DataSpread::Propagate);
        AddDeliveredPerformance(outcome, extras);
        AddClosedVessel(outcome, extras);
        texts = TextsOf(outcome);
    }
    texts.caseName = heading.caseName;
    return texts;
}

std::string BatchResultsPath(const std::string& deckPath)
{
    const std::size_t slash = deckPath.find_last_of('/');
    const std::size_t dot = deckPath.find_last_of('.');
    const bool extension = dot != std::string::npos && dot > (slash == std::string::npos ? 0 : slash + 1);
    return (extension ? deckPath.substr(0, dot) : deckPath) + ".results.csv";
}

int RunDecks(const std::vector<std::string>& decks, unsigned jobs, std::FILE* errors, const DeckOptions& flags,
             const std::string& ownIngredients)
{
    // The data files read whole once for the batch; where they cannot be,
    // each deck reads them and tells why as it would alone.
    std::string failure;
    const std::optional<EngineData> data = LoadWorkingDirectoryData(failure, ownIngredients);
    if (jobs == 0)
        jobs = std::max(1u, std::thread::hardware_concurrency());
    jobs = static_cast<unsigned>(std::min<std::size_t>(jobs, decks.size()));
    std::atomic<std::size_t> next{0};
    std::atomic<int> worst{kEngineAllRuns};
    std::mutex tell;
    // Each worker takes the next deck until none is left: nothing is kept of
    // a deck once its files are written, so memory stays that of `jobs` decks.
    auto work = [&] {
        for (std::size_t k = next++; k < decks.size(); k = next++) {
            const std::string& path = decks[k];
            EngineRun run(DeckPlace{path, DirectoryOf(path), ".", BatchResultsPath(path), data ? &*data : nullptr,
                                    flags, ownIngredients},
                          path + ": ");
            const int status = run.Run();
            int seen = worst.load();
            while (status > seen && !worst.compare_exchange_weak(seen, status)) {
            }
            const std::lock_guard<std::mutex> lock(tell);
            std::fputs(run.Messages().c_str(), errors);
        }
    };
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < jobs; ++t)
        threads.emplace_back(work);
    work();
    for (std::thread& thread : threads)
        thread.join();
    return worst.load();
}
