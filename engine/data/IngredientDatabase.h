#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "DataProblem.h"
#include "Formula.h"

// How far a line's data may be trusted.
enum class DataStatus {
    unstated,  // an older line of four fields
    checked,   // compared with a copy of the source the line names
    estimate,  // an estimate: data/README gives the method and the uncertainty
};

// What an ingredient does in a propellant, as its line says.
enum class IngredientClass {
    oxidiser, metal, fuel, binder, energetic, plasticiser, curative,
    bonding, stabiliser, modifier, coolant, pyrotechnic, inert,
};

// Every class in the order above, by the word a line writes for it.
inline constexpr std::array<std::string_view, 13> kIngredientClassNames = {
    "oxidiser", "metal", "fuel", "binder", "energetic", "plasticiser", "curative",
    "bonding", "stabiliser", "modifier", "coolant", "pyrotechnic", "inert",
};
static_assert(kIngredientClassNames.size() == static_cast<std::size_t>(IngredientClass::inert) + 1);

std::string_view ClassName(IngredientClass ingredientClass);
std::string_view StatusName(DataStatus status);  // "", "checked" or "estimate"

// One line of the ingredient database:
//     NAME ; FORMULA ; DHF ; DENSITY ; STATUS ; CLASS ; DHF_PM ; DENSITY_PM ; SOURCE
// Older lines of four fields, or five with "estimate" last, stay valid; what
// they leave out reads as the defaults data/README gives.
struct Ingredient {
    int number = 0;                // in decks: the shipped line n, or 1000 + k for own line k
    bool withdrawn = false;        // an own line marked withdrawn: kept, never computed
    std::string name;
    Formula formula;               // symbols in capitals, counts as written
    double heatOfFormation = 0.0;  // kJ per mole of the formula, 298.15 K
    double density = 0.0;          // g/cm3
    double molarMass = 0.0;        // g per mole of the formula
    DataStatus status = DataStatus::unstated;
    IngredientClass ingredientClass = IngredientClass::inert;
    double heatOfFormationUncertainty = 0.0;  // kJ/mol, one standard uncertainty; 0: not stated
    double densityUncertainty = 0.0;          // g/cm3, one standard uncertainty; 0: not stated
    std::string source;                       // a short citation; empty: not stated

    bool IsEstimate() const { return status == DataStatus::estimate; }
};

// The analyst's short name that ends a name in parentheses ("AP" of
// "Ammonium perchlorate (AP)"); the whole name when it has none.
std::string_view ShortName(std::string_view name);

// Ingredient numbers.  Line n of the shipped database is ingredient n; line
// k of the analyst's own file is ingredient 1000 + k.  The deck writes a
// number with "%5d", so numbers up to 9999 keep a blank before them and
// read back exactly: the own file holds at most 8999 lines, and the shipped
// database may grow to 999.
inline constexpr int kOwnNumberBase = 1000;
inline constexpr int kMostShippedIngredients = kOwnNumberBase - 1;
inline constexpr int kMostOwnIngredients = 8999;

inline bool IsOwnNumber(int number)
{
    return number > kOwnNumberBase && number <= kOwnNumberBase + kMostOwnIngredients;
}

struct IngredientReading {
    std::vector<Ingredient> ingredients;  // in order of number: ingredient n at index n - 1
    std::optional<DataProblem> problem;
    bool ok() const { return !problem.has_value(); }
};

// Reads the whole database; stops at the first line that is not an
// ingredient.  Blank lines after the last ingredient are passed over.
IngredientReading ReadIngredientDatabase(std::string_view text);

// Reads the analyst's own file: the same lines, numbered 1001, 1002, ...;
// a line may end in a further field "withdrawn".  An empty file holds no
// ingredient.  A blank line before the last ingredient is refused (a line is
// withdrawn, never removed, or every later number would move), as is a
// file of more than kMostOwnIngredients lines.  The problem names the line
// and, in its message, the field.
IngredientReading ReadOwnIngredients(std::string_view text);

// Reads one line; the message names the field and says what is wrong with it.
std::optional<Ingredient> ReadIngredientLine(std::string_view line, std::string& message);

// Reads one line of the own file: a line of the database, optionally ending
// in "; withdrawn".  The number is left to the caller.
std::optional<Ingredient> ReadOwnIngredientLine(std::string_view line, std::string& message);

// The line of all nine fields that reads back as INGREDIENT, "; withdrawn"
// after it when it is withdrawn; numbers in the C locale with the digits
// they need.  The name and source must hold no ";" or line break.
std::string FormatIngredientLine(const Ingredient& ingredient);

// The marker that ends a withdrawn own line.
inline constexpr std::string_view kWithdrawnMarker = "withdrawn";

// The shipped ingredients followed by the own ones: the list the engine
// computes with, in order of number.  Fails, saying why, when the shipped
// database has grown into the own numbers.
std::optional<std::vector<Ingredient>> JoinIngredients(std::vector<Ingredient> shipped, std::vector<Ingredient> own,
                                                       std::string& message);

// Ingredient NUMBER of a list in order of number (as the readers and
// JoinIngredients make it); null when it holds none of that number.
// Withdrawn ingredients are found: the caller decides what they may do.
const Ingredient* FindIngredient(const std::vector<Ingredient>& ingredients, int number);

// Why NUMBER cannot be computed with: no such ingredient (the message says
// which numbers there are), or a withdrawn one.  Empty when it can.
std::string IngredientNumberFault(const std::vector<Ingredient>& ingredients, int number);
