#pragma once

// The engine as a library: the data files loaded once, then any number of
// cases computed in process, with no files read or written per case.
//
//   std::string message;
//   std::optional<EngineData> data = EngineData::Load("kalcoded.daf", "jannaf.daf", message);
//   CaseInput input;
//   input.components = {{41, 68.0}, {42, 14.0}, {1, 18.0}};
//   const CaseResult result = ComputeOneCase(*data, input);
//   if (result.ok) use(result.isp, result.chamberTemperature, ...);
//
// An EngineData is read-only once loaded: one object may serve any number of
// threads at once.  Results point into it (species, ingredients), so it must
// outlive them; it is moved, never copied.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CaseRun.h"
#include "DeckReader.h"
#include "IngredientDatabase.h"
#include "OwnIngredients.h"
#include "ThermoData.h"
#include "TransportData.h"

// The transport data file, read, or why there are no transport data.
struct TransportLoad {
    std::optional<TransportData> data;
    std::string unavailable;   // "no transport data file PATH", or what is wrong with it
    bool faulty = false;       // the file is there but could not be used
};

// Reads the transport data file at PATH.
TransportLoad LoadTransportData(const std::string& path);

class EngineData {
public:
    // Reads the ingredient database, the own ingredients (the file OWN, by
    // default "ingredients.daf" beside the database; see OwnIngredients.h)
    // and the thermochemical data file (every species, whatever its
    // elements).  Nothing, and the reason in message, when any cannot be
    // read.  The transport data file beside the thermochemical data
    // (transport.daf) is read too when it is there; without it the cases are
    // computed without transport properties.
    static std::optional<EngineData> Load(const std::string& ingredientDatabasePath,
                                          const std::string& thermoDataPath, std::string& message);
    static std::optional<EngineData> Load(const std::string& ingredientDatabasePath,
                                          const std::string& thermoDataPath, std::string& message,
                                          const OwnIngredientsFile& own);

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

    // Every run of a deck, as the program computes them; without the
    // transport properties when asked (they cost a little per run), with
    // the data's spread when asked (the program asks; one more rocket a run).
    CaseOutcome ComputeDeck(const DeckValues& deck, bool transportProperties = true,
                            DataSpread spread = DataSpread::Skip) const;

    EngineData(std::vector<Ingredient> ingredients, std::vector<Species> species)
        : m_ingredients(std::move(ingredients)), m_species(std::move(species)) {}

private:
    static std::optional<EngineData> LoadWithoutTransport(const std::string& ingredientDatabasePath,
                                                          const std::string& thermoDataPath, std::string& message,
                                                          const OwnIngredientsFile& own);

    std::vector<Ingredient> m_ingredients;
    std::vector<Species> m_species;
    TransportLoad m_transport{std::nullopt, "no transport data", false};
};

// One component of a case: its line in the ingredient database (from 1) and
// its mass (any unit; only the proportions count).
struct CaseComponent {
    int ingredient = 0;
    double mass = 0.0;
};

// One propellant at one chamber and one exit pressure: a deck of one run.
struct CaseInput {
    std::vector<CaseComponent> components;  // 1 to 10
    double chamberPsia = 1000.0;
    double exitPsia = 14.696;
    double initialTemperature = 298.15;     // K
    double cp[3] = {0.3, 0.0, 0.0};         // the solid's Cp = a + bT + cT^2, cal/(g K)
    double densityExponent = 1.0;           // of the density-Isp product
    CaseOptions options;                    // ions, no exit calculations, design table
    bool transportProperties = true;        // the gases' viscosity, conductivity, ... (run.transport)
    DataSpread spread = DataSpread::Skip;   // the data's spread in run.uncertainty: one more rocket
};

// The outcome of a case.  The figures are 0 where the run did not compute
// them (chamber figures are set once the chamber converged; the shifting
// ones of a run whose frozen expansion failed, status "frozen-failed", are).
struct CaseResult {
    bool ok = false;
    std::string status;              // "ok" or a short reason, as in the results file
    std::string message;             // the reason in words
    double chamberTemperature = 0.0; // K
    double chamberMolecularWeight = 0.0;
    double cstar = 0.0;              // m/s, shifting equilibrium
    double cf = 0.0;
    double isp = 0.0;                // m/s, shifting, at the exit pressure
    double ispVacuum = 0.0;          // m/s, shifting
    double areaRatio = 0.0;          // Ae/At, shifting
    double density = 0.0;            // g/cm3 of the propellant
    double densityIsp = 0.0;         // Isp in s times density^exponent, as the results file
    double frozenIsp = 0.0;          // m/s
    double frozenIspVacuum = 0.0;    // m/s
    RunOutcome run;                  // everything else: compositions, throat, exit, frozen, table
};

// Computes one case as the program computes the same deck of one run.
CaseResult ComputeOneCase(const EngineData& data, const CaseInput& input);
