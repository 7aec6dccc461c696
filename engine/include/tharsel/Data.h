#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tharsel/Result.h>

namespace tharsel {

// The analyst's own ingredients: a file of the database's lines, own line k
// being ingredient kOwnIngredientBase + k everywhere (decks, propellants,
// the optimiser).  The shipped database is never written, so an upgrade of
// it leaves every own number alone.  An own line is withdrawn by a further
// field "withdrawn", never removed: it keeps its number and is not computed.
inline constexpr int kOwnIngredientBase = 1000;
inline constexpr int kMostOwnIngredients = 8999;   // numbers up to 9999, as a deck's columns hold
inline constexpr const char* kOwnIngredientsFileName = "ingredients.daf";

// The data files: the ingredient database, the thermochemical data and the
// own ingredients.
struct DataPaths {
    std::string ingredients;  // "kalcoded.daf"
    std::string thermo;       // "jannaf.daf"
    // The own ingredients: a file that must be there; empty: the file
    // "ingredients.daf" beside the ingredient database, when it is there.
    std::string own = {};
};

// One element of a formula: its symbol as the data files write it ("CL",
// "AL"; "E" for the electron) and its count.
struct ElementCount {
    std::string element;
    double count = 0.0;
};

// One ingredient of the database.
struct IngredientInfo {
    int number = 0;                     // its number in decks and propellants
    std::string name;
    std::vector<ElementCount> formula;
    double heatOfFormation = 0.0;       // J per mole of the formula, at 298.15 K
    double density = 0.0;               // kg/m3
    double molarMass = 0.0;             // kg per mole of the formula
    std::string ingredientClass;        // "oxidiser", "binder", ...: one of IngredientClasses()
    std::string status;                 // "checked", "estimate", or "" for an older line that says neither
    bool estimate = false;              // the data are an estimate, not a measured value
    double heatOfFormationUncertainty = 0.0;  // J/mol, one standard uncertainty; 0: not stated
    double densityUncertainty = 0.0;          // kg/m3, one standard uncertainty; 0: not stated
    std::string source;                 // a short citation; empty: not stated
    bool own = false;                   // a line of the own file (number above kOwnIngredientBase)
    bool withdrawn = false;             // an own line marked withdrawn: kept, never computed
};

// The classes of ingredients, by the word a database line writes for each.
const std::vector<std::string>& IngredientClasses();

// The data read once; read-only after, so one object serves any number of
// threads at once.  Copies share the data.
//
// The thermochemical data are kept compiled in the user's cache
// (CacheDirectory()), keyed by the text, never beside the data files.
class Data {
public:
    // Reads the files; a malformed own file is refused naming its line and
    // field, and nothing is computed from it.
    static Result<Data> Load(const DataPaths& paths);
    // The data installed with the program: <prefix>/share/wtharsel/ beside
    // the running program's <prefix>/bin/, else where the build installs
    // them.
    static Result<Data> LoadInstalled();
    // The data the program takes in a working directory: the files its
    // setup.kal names (relative paths from that directory), or the
    // installed ones where it has none; the own ingredients of the file
    // `own` names, else "ingredients.daf" beside the database (with the
    // installed data, the one in `directory`), as the program takes them.
    static Result<Data> LoadWorkingDirectory(const std::string& directory = ".", const std::string& own = "");
    // The same from the files' texts (`own`: the own file's).
    static Result<Data> FromTexts(std::string_view ingredients, std::string_view thermo,
                                  std::string_view own = {});

    // Every ingredient, in the order of their numbers: the database's, then
    // the own ones (withdrawn ones among them).
    const std::vector<IngredientInfo>& Ingredients() const;
    // The ingredient of a number, or of an exact name; nothing when the
    // data hold none.
    std::optional<IngredientInfo> Ingredient(int number) const;
    std::optional<IngredientInfo> IngredientNamed(std::string_view name) const;
    // The species of the thermochemical data.
    std::size_t SpeciesCount() const;
    // Whether transport data were read (transport.daf beside the
    // thermochemical data), for the transport properties of the gases.
    bool HasTransport() const;

private:
    struct Impl;
    explicit Data(std::shared_ptr<const Impl> impl) : m_impl(std::move(impl)) {}
    friend struct DataAccess;

    std::shared_ptr<const Impl> m_impl;
};

// One line of an ingredient database ("NAME ; FORMULA ; DHF ; DENSITY"), read
// as the engine reads it; its number is 0.  The failure's message names the
// field and what is wrong with it.
Result<IngredientInfo> ReadIngredientLine(std::string_view line);
// One line of an own file: a database line, optionally ending in
// "; withdrawn".  Its number is 0, `own` set.
Result<IngredientInfo> ReadOwnIngredientLine(std::string_view line);

// An own file's text read as the engine reads it: ingredient 1001 on, in
// order, withdrawn ones among them.  The failure names the line and field.
Result<std::vector<IngredientInfo>> ReadOwnIngredients(std::string_view text);

// The line of all nine fields that reads back as `ingredient` ("; withdrawn"
// after it when it is withdrawn), numbers in the C locale with the digits
// they need.  The name and source must hold no ";" and no line break.
std::string FormatIngredientLine(const IngredientInfo& ingredient);

// A formula as an analyst writes it ("NH4ClO4", "C7.075H10.65O0.223N0.063",
// "Sr(NO3)2"), or as the database writes it ("N 1 H 4 CL 1 O 4"): its
// elements (symbols as the data files write them) and molar mass.  The
// failure's message says what is wrong; an unknown element is named.
struct FormulaReading {
    std::vector<ElementCount> formula;
    double molarMass = 0.0;  // kg per mole of the formula
};
Result<FormulaReading> ReadFormula(std::string_view text);

// A formula as a database line writes it: "N 1 H 4 CL 1 O 4".
std::string FormulaLineText(const std::vector<ElementCount>& formula);

// The elements (as the data files write them) that the thermochemical data
// file at `thermoDataPath` has species of, the electron left out: a formula
// of any other cannot be computed.  Nothing when the file cannot be read.
std::optional<std::vector<std::string>> ElementsWithProducts(const std::string& thermoDataPath);

// The paths a setup file's text names, as written (relative ones are from
// the setup file's folder, as the engine takes them); nothing when the text
// is not a setup file.
std::optional<DataPaths> ReadSetup(std::string_view text);

// The data files installed with the program: beside the running program
// (<prefix>/bin/ and <prefix>/share/wtharsel/), else where the build installs
// them; nothing when neither holds them.
std::optional<DataPaths> InstalledDataPaths();

// Where the compiled thermochemical data are kept: $XDG_CACHE_HOME/wtharsel,
// or ~/.cache/wtharsel; empty without a home, and then nothing is kept.
std::string CacheDirectory();

}  // namespace tharsel
