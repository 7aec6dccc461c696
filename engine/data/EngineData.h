#pragma once

// The data files loaded once, then any number of cases computed in process,
// with no files read or written per case.
//
// An EngineData is read-only once loaded: one object may serve any number of
// threads at once.  Results point into it (species, ingredients), so it must
// outlive them; it is moved, never copied.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "DataFiles.h"
#include "IngredientDatabase.h"
#include "OwnIngredients.h"
#include "ThermoData.h"
#include "TransportData.h"

class EngineData {
public:
    // Reads the ingredient database, the own ingredients ("ingredients.daf"
    // beside the database, when it is there; see OwnIngredients.h) and the
    // thermochemical data file (every species, whatever its elements).
    // Nothing, and the reason in message, when any cannot be used;
    // `unreadable`, where given, tells whether a file could not be read at
    // all (rather than held a bad line).  The transport data file beside the
    // thermochemical data (transport.daf) is read too when it is there;
    // without it the cases are computed without transport properties.
    static std::optional<EngineData> Load(const std::string& ingredientDatabasePath,
                                          const std::string& thermoDataPath, std::string& message,
                                          bool* unreadable = nullptr);
    // The same with the own ingredients of OWN.
    static std::optional<EngineData> Load(const std::string& ingredientDatabasePath,
                                          const std::string& thermoDataPath, const OwnIngredientsFile& own,
                                          std::string& message, bool* unreadable = nullptr);

    // The same from the files' texts; an empty transport text: none;
    // OWNINGREDIENTS is the own file's text.
    static std::optional<EngineData> FromTexts(std::string_view ingredientDatabase, std::string_view thermoData,
                                               std::string& message, std::string_view transportData = {},
                                               std::string_view ownIngredients = {});

    EngineData(EngineData&&) = default;
    EngineData& operator=(EngineData&&) = default;
    EngineData(const EngineData&) = delete;
    EngineData& operator=(const EngineData&) = delete;

    // Shipped line n at index n - 1, the own ones after them; FindIngredient
    // finds ingredient n.
    const std::vector<Ingredient>& Ingredients() const { return m_ingredients; }
    const std::vector<Species>& AllSpecies() const { return m_species; }

    // The transport data, when they were read; else why not.
    const TransportData* Transport() const { return m_transport.data ? &*m_transport.data : nullptr; }
    const TransportLoad& TransportFile() const { return m_transport; }
    void SetTransport(TransportLoad transport) { m_transport = std::move(transport); }

    EngineData(std::vector<Ingredient> ingredients, std::vector<Species> species)
        : m_ingredients(std::move(ingredients)), m_species(std::move(species)) {}

private:
    static std::optional<EngineData> LoadWithoutTransport(const std::string& ingredientDatabasePath,
                                                          const std::string& thermoDataPath,
                                                          const OwnIngredientsFile& own, std::string& message,
                                                          bool* unreadable);

    std::vector<Ingredient> m_ingredients;
    std::vector<Species> m_species;
    TransportLoad m_transport{std::nullopt, "no transport data", false};
};

// The data files of setup.kal in the current directory, or the installed
// ones where there is none, as the engine finds them for a deck, with the
// own ingredients of the file OWNINGREDIENTS names, else those that go with
// the setup (OwnIngredientsOf); nothing, with the reason, when they cannot
// be had.
std::optional<EngineData> LoadWorkingDirectoryData(std::string& failure, const std::string& ownIngredients = "");
