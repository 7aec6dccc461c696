#include "RunCase.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "InputDeck.h"
#include "GlobalRunTable.h"

namespace {

void RunCommandLine(RunCaseHost& host, const std::string& commandLine)
{
    const CommandOutcome outcome = host.System(commandLine);
    if (!outcome.succeeded)
        host.ShowError(outcome.report);
}

// Empties the deck, writes it anew and closes it; false when any of that
// failed (a full disk, say).
bool WriteDeckAndClose(std::FILE* deck, const CaseRecord& record)
{
    const bool emptied = ::ftruncate(::fileno(deck), 0) == 0;
    WriteInputDeck(deck, record, g_runTable);
    const bool written = std::fflush(deck) == 0 && !std::ferror(deck);
    const bool closed = std::fclose(deck) == 0;
    return emptied && written && closed;
}

}  // namespace

bool WriteSideFile(const std::string& path, const DeckOptions& extras)
{
    std::error_code error;
    if (extras.Empty()) {
        std::filesystem::remove(path, error);
        return !error;
    }
    const std::string partial = path + ".writing";
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (file == nullptr)
        return false;
    const std::string text = FormatDeckOptions(extras);
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    if (written && closed)
        std::filesystem::rename(partial, path, error);
    if (!written || !closed || error) {
        std::filesystem::remove(partial, error);
        return false;
    }
    return true;
}

bool WriteCaseDeck(CaseRecord& record, RunCaseHost& host, const DeckOptions& extras)
{
    // Opened for writing without emptying it yet: a Run the form refuses
    // leaves the last deck as it was.
    std::FILE* deck = std::fopen("input.dat", "a");
    if (deck == nullptr) {
        host.ShowError("Error opening input.dat");
        return false;
    }
    // A refused field can leave an out-of-range component count in the
    // record; it must reach neither the run table nor the deck.
    if (!host.TakeFormIntoRecord()) {
        std::fclose(deck);
        return false;
    }
    CopyCaseToRunTable(record, g_runTable);
    // A deck cut short must not be kept as the case's copy nor reach the engine.
    if (!WriteDeckAndClose(deck, record)) {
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
    // Copied beside and then renamed over the case's copy, so that a copy
    // that fails half-way leaves the old one whole.
    const std::string copy = record.m_caseFile + ".inp";
    const std::string partial = copy + ".saving";
    std::error_code error;
    std::filesystem::copy_file("input.dat", partial, std::filesystem::copy_options::overwrite_existing, error);
    if (!error)
        std::filesystem::rename(partial, copy, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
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
