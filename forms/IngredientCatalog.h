#pragma once

#include <optional>
#include <string>
#include <vector>

// The ingredient database and the analyst's own ingredients as the forms
// show them: line n of the database is ingredient n, own line k is
// ingredient 1000 + k, whatever the line holds.  A line the engine can read
// also gives its name, formula, heat of formation, density, class, status,
// uncertainties and source; the others are shown as they are.
struct CatalogEntry {
    int number = 0;           // the ingredient number
    bool own = false;         // a line of the own file
    bool withdrawn = false;   // an own line marked withdrawn
    std::string line;  // as read, without its line end
    bool readable = false;
    std::string problem;      // why the engine cannot read the line
    std::string name;
    std::string formula;  // "AL 1.8532 MG 2.0572"
    double heatOfFormation = 0.0;  // kJ/mol
    double density = 0.0;          // g/cm3
    double molarMass = 0.0;        // g/mol
    double heatOfFormationUncertainty = 0.0;  // kJ/mol; 0: not stated
    double densityUncertainty = 0.0;          // g/cm3; 0: not stated
    bool estimate = false;
    std::string ingredientClass;        // "oxidiser", "binder", ...
    std::string status;                 // "checked", "estimate" or "" (an older line)
    std::string source;
    std::vector<std::string> elements;  // the formula's symbols as written in chemistry: "Al", "Cl"
};

// An element symbol in chemistry's letter case ("Al" of "AL").
std::string ChemistrySymbol(const std::string& symbol);

// The lines of a database file's contents, split as the picker lists them:
// at each line feed, a carriage return before it dropped; a last line
// without a line end is a line; nothing after a final line feed.  Each
// piece keeps its line feed when it had one.
std::vector<std::string> SplitDatabaseLines(const std::string& contents);

// One line of the database, or of the own file, read into an entry (its
// number left to the caller).
CatalogEntry ReadCatalogEntry(const std::string& line);
CatalogEntry ReadOwnCatalogEntry(const std::string& line);

// Every entry of a database's contents and an own file's contents, numbered:
// the database's lines (split as the picker lists them), then the own ones.
std::vector<CatalogEntry> ReadCatalogEntries(const std::string& database, const std::string& own);

// The own file of the working directory.
inline constexpr const char* kOwnIngredientsFile = "ingredients.daf";

// The contents of a file, or nothing when it cannot be opened.
std::optional<std::string> ReadFileContents(const std::string& path);

// The entry's columns for a fixed-pitch list: number, name, formula, heat
// of formation, density, class and status, each padded to its width; the
// header gives the titles in the same widths.
std::string CatalogColumns(int number, const CatalogEntry& entry);
std::string CatalogHeader();

// What the form shows beside an ingredient number: the name for a readable
// line ("(withdrawn)" after a withdrawn one), the line itself for another
// line, nothing for 0, and "no such ingredient" for a number neither the
// database nor the own file holds.  The tip gives the formula, heat of
// formation and density.
struct IngredientLabel {
    std::string text;
    std::string tip;
};

// The database file and the own file beside it, read again whenever the
// size or modification time of either changes.  A missing own file is no
// own ingredients.
class IngredientCatalog {
public:
    explicit IngredientCatalog(std::string path, std::string ownPath = kOwnIngredientsFile);

    // False when the database cannot be read; the entries are then empty.
    bool Refresh();
    int Count() const { return static_cast<int>(m_entries.size()); }
    // Ingredient N; nothing when neither file holds it.
    const CatalogEntry* Entry(int number) const;
    // The label for the text of an ingredient-ID field.
    IngredientLabel LabelFor(const std::string& idText);

private:
    struct Stamp {
        long long size = -1;
        long long modified = 0;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp StampOf(const std::string& path);

    std::string m_path;
    std::string m_ownPath;
    std::vector<CatalogEntry> m_entries;
    bool m_readable = false;
    Stamp m_stamp, m_ownStamp;
};
