#pragma once

#include <string>

#include "CaseRecord.h"
#include "CommandInterpreter.h"
#include "DeckOptions.h"

// What a Run needs of the main form and of the platform.
class RunCaseHost {
public:
    virtual ~RunCaseHost() = default;
    // Takes the form's fields into the record; false when a field was refused
    // (the form has then shown the refusal).
    virtual bool TakeFormIntoRecord() = 0;
    // A message box owned by the form: caption "Error", one OK button, no icon.
    virtual void ShowError(const std::string& text) = 0;
    // Runs one command through the command interpreter and waits for its end.
    virtual CommandOutcome System(const std::string& commandLine) = 0;
};

// Run: writes "input.dat" from the form, then "copy input.dat <case>.inp",
// "tharsel" and "notepad <case>.out", each after the previous one has ended.
// The deck is written beside input.dat and renamed over it once whole.  When
// input.dat cannot be opened (replaced), or the form refuses a field, nothing
// is written (the last deck stays as it was) and no command runs.  When the
// deck cannot be written whole, "Error writing input.dat" is shown, the last
// deck stays and no command runs.  A command that fails is reported through ShowError and the sequence
// goes on.
//
// The inputs beyond the deck (EXTRAS) go into its side file "input.opt",
// written whole (a temporary file renamed over it) before the engine starts,
// or removed when none is set, so that no stale one is read; one that cannot
// be written stops the Run ("Error writing input.opt").  The copy command
// copies the deck alone, so after it "<case>.opt" is written beside
// "<case>.inp" (or removed) the same way, to come back when the case is
// loaded by name; a failure there is reported and the Run goes on.
// True when the deck was written and the commands ran (whatever became of
// them).
bool RunCase(CaseRecord& record, RunCaseHost& host, const DeckOptions& extras = {});

// The first part of Run: takes the form and writes "input.dat" and
// "input.opt" as Run does; false (after any message) when they were not
// written.
bool WriteCaseDeck(CaseRecord& record, RunCaseHost& host, const DeckOptions& extras = {});

// Save: writes "input.dat" and "input.opt" as Run does and copies them to
// "<case>.inp" and "<case>.opt", starting no command; false (after any
// message) when the case was not saved.
bool SaveCase(CaseRecord& record, RunCaseHost& host, const DeckOptions& extras = {});

// Writes EXTRAS to PATH whole (a temporary file renamed over it), or
// removes PATH when none is set; false when that failed.
bool WriteSideFile(const std::string& path, const DeckOptions& extras);
