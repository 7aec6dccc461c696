#include "RunCase.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "FileReplacement.h"
#include "GlobalRunTable.h"
#include "InputDeck.h"

namespace {

void RunCommandLine(RunCaseHost& host, const std::string& commandLine)
{
    const CommandOutcome outcome = host.System(commandLine);
    if (!outcome.succeeded)
        host.ShowError(outcome.report);
}

}  // namespace

bool WriteSideFile(const std::string& path, const DeckOptions& extras)
{
    std::error_code error;
    if (extras.Empty()) {
        std::filesystem::remove(path, error);
        return !error;
    }
    return ReplaceFileText(path, FormatDeckOptions(extras));
}

bool WriteCaseDeck(CaseRecord& record, RunCaseHost& host, const DeckOptions& extras)
{
    // The deck is written beside input.dat and put in its place once whole:
    // a Run the form refuses, or a deck cut short by a full disk, leaves the
    // last deck as it was.
    FileReplacement deck;
    if (!deck.Open("input.dat")) {
        host.ShowError("Error opening input.dat");
        return false;
    }
    // A refused field can leave an out-of-range component count in the
    // record; it must reach neither the run table nor the deck.
    if (!host.TakeFormIntoRecord())
        return false;
    CopyCaseToRunTable(record, g_runTable);
    WriteInputDeck(deck.Stream(), record, g_runTable);
    // A deck cut short must not be kept as the case's copy nor reach the engine.
    if (!deck.Commit()) {
        host.ShowError("Error writing input.dat");
        return false;
    }
    // The engine reads input.opt with input.dat: a stale one would bring
    // another case's nozzle.
    if (!WriteSideFile("input.opt", extras)) {
        host.ShowError("Error writing input.opt");
        return false;
    }
    return true;
}

bool SaveCase(CaseRecord& record, RunCaseHost& host, const DeckOptions& extras)
{
    if (!WriteCaseDeck(record, host, extras))
        return false;
    // The deck byte for byte, whole or not at all: a copy that fails
    // half-way leaves the old one whole.
    const std::string copy = record.m_caseFile + ".inp";
    std::ifstream deck("input.dat", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(deck), std::istreambuf_iterator<char>()};
    if (!deck.is_open() || deck.bad() || !ReplaceFileText(copy, bytes)) {
        host.ShowError("Error writing " + copy);
        return false;
    }
    const std::string options = record.m_caseFile + ".opt";
    if (!WriteSideFile(options, extras)) {
        host.ShowError("Error writing " + options);
        return false;
    }
    return true;
}

bool RunCase(CaseRecord& record, RunCaseHost& host, const DeckOptions& extras)
{
    if (!WriteCaseDeck(record, host, extras))
        return false;
    RunCommandLine(host, "copy input.dat " + record.m_caseFile + ".inp");
    const std::string options = record.m_caseFile + ".opt";
    if (!WriteSideFile(options, extras))
        host.ShowError("Error writing " + options);
    RunCommandLine(host, "tharsel");
    RunCommandLine(host, "notepad " + record.m_caseFile + ".out");
    return true;
}
