#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Inputs the input deck cannot carry, kept in a side file beside the deck:
// the deck's path with ".opt" in place of its extension (input.dat gives
// input.opt, cases/foo.inp gives cases/foo.opt).  One "key = value" a line,
// numbers in the C locale; a line whose first character other than a blank is
// "#" is a comment; blank lines are free.  No file means no extras.  An unknown
// key, a key given twice or a bad value is refused with the line and the key,
// so that a typo never drops an input in silence.
//
// The engine reads the file beside each deck (its command-line flags override
// the file's values); the form writes it beside input.dat and keeps a copy
// beside each case's deck.
struct DeckOptions {
    // The delivered-performance estimate (engine/README.md).
    std::optional<double> nozzleHalfAngleDeg;    // nozzle_half_angle_deg
    std::optional<double> throatDiameterMm;      // throat_diameter_mm
    std::optional<double> particleDiameterUm;    // particle_diameter_um
    std::optional<double> combustionEfficiency;  // combustion_efficiency
    // The closed vessel (engine/README.md): each run also burnt in a vessel
    // at this loading density, g/cm3.
    std::optional<double> vesselLoadingDensity;  // vessel_loading_density_g_cm3

    // No value set: the file is not written, or removed.
    bool Empty() const;
    bool operator==(const DeckOptions&) const = default;
};

// One key of the file: its name, the engine's command-line flag for it, the
// value it fills and the values it takes.
struct DeckOptionKey {
    const char* key;
    const char* flag;
    std::optional<double> DeckOptions::*value;
    double low;
    bool lowIncluded;
    double high;
    bool highIncluded;
    const char* range;  // the values in words, for refusals
};

// Every key, in the order the file is written.
const std::vector<DeckOptionKey>& DeckOptionKeys();

struct DeckOptionsProblem {
    int line = 0;          // 1-based
    std::string key;       // empty when the line names none
    std::string message;   // what is wrong, naming the key
};

struct DeckOptionsReading {
    DeckOptions options;   // complete only without a problem
    std::optional<DeckOptionsProblem> problem;

    bool ok() const { return !problem.has_value(); }
    // "input.opt line 3: ..." for messages to the user.
    std::string Account(const std::string& fileName) const;
};

// Reads the file's text; stops at the first refused line.
DeckOptionsReading ReadDeckOptions(std::string_view text);

// The file's text: a comment line, then one line per value set, in the order
// of DeckOptionKeys, each number in its shortest exact form.
std::string FormatDeckOptions(const DeckOptions& options);

// The side file of a deck: "dir/foo.inp" gives "dir/foo.opt", a name without
// extension gets ".opt" added.
std::string DeckOptionsPath(const std::string& deckPath);

// One value of KEY, from the file or a flag: a number in the C locale within
// the key's range.  Nothing, and the reason in REFUSAL, otherwise.
std::optional<double> ParseDeckOptionValue(const DeckOptionKey& key, std::string_view text, std::string& refusal);

// The file's values, each replaced by the flags' where the flags set it.
DeckOptions OverriddenBy(const DeckOptions& file, const DeckOptions& flags);

// Whether the delivered-performance inputs hang together: the half-angle and
// the throat diameter both or neither, and the particle diameter and the
// combustion efficiency only with them.  Empty when they do, else why not.
std::string IncompleteNozzle(const DeckOptions& options);

// Whether the options ask for the delivered-performance estimate.
bool HasNozzle(const DeckOptions& options);
