#include "EngineApi.h"

#include <cmath>
#include <filesystem>

#include "Engine.h"
#include "FileText.h"
#include "GasTransport.h"
#include "ThermoCache.h"

namespace {

std::string Where(const std::string& what, const DataProblem& problem)
{
    return what + " line " + std::to_string(problem.line) + ": " + problem.message;
}

std::optional<EngineData> Make(std::optional<std::vector<Ingredient>> ingredients, ThermoReading thermo,
                               std::string& message)
{
    if (!ingredients)
        return std::nullopt;
    if (!thermo.ok()) {
        message = Where("thermochemical data", *thermo.problem);
        return std::nullopt;
    }
    return EngineData(std::move(*ingredients), std::move(thermo.species));
}

}  // namespace

TransportLoad LoadTransportData(const std::string& path)
{
    TransportLoad load;
    const FileText text = FileText::Read(path, kLargestInputFile);
    if (!text.ok()) {
        std::error_code error;
        load.faulty = std::filesystem::exists(path, error);
        load.unavailable = load.faulty ? Unreadable(text, "transport data file", path) : "no transport data file " + path;
        return load;
    }
    TransportReading reading = ReadTransportData(text.Text());
    if (!reading.ok()) {
        load.faulty = true;
        load.unavailable = path + (reading.line > 0 ? " line " + std::to_string(reading.line) : std::string()) +
                           ": " + reading.problem;
        return load;
    }
    load.data = std::move(reading.data);
    return load;
}

std::optional<EngineData> EngineData::FromTexts(std::string_view ingredientDatabase, std::string_view thermoData,
                                                std::string& message, std::string_view transportData,
                                                std::string_view ownIngredients)
{
    std::optional<std::vector<Ingredient>> ingredients;
    IngredientReading shipped = ReadIngredientDatabase(ingredientDatabase);
    IngredientReading own = ReadOwnIngredients(ownIngredients);
    if (!shipped.ok())
        message = Where("ingredient database", *shipped.problem);
    else if (!own.ok())
        message = Where("own ingredients", *own.problem);
    else
        ingredients = JoinIngredients(std::move(shipped.ingredients), std::move(own.ingredients), message);
    std::optional<EngineData> data = Make(std::move(ingredients), ReadThermoData(thermoData), message);
    if (data && !transportData.empty()) {
        TransportReading reading = ReadTransportData(transportData);
        if (reading.ok())
            data->SetTransport({std::move(reading.data), "", false});
        else
            data->SetTransport({std::nullopt, "transport data line " + std::to_string(reading.line) + ": " + reading.problem, true});
    }
    return data;
}

std::optional<EngineData> EngineData::Load(const std::string& ingredientDatabasePath,
                                           const std::string& thermoDataPath, std::string& message)
{
    return Load(ingredientDatabasePath, thermoDataPath, message, OwnIngredientsBeside(ingredientDatabasePath));
}

std::optional<EngineData> EngineData::Load(const std::string& ingredientDatabasePath,
                                           const std::string& thermoDataPath, std::string& message,
                                           const OwnIngredientsFile& own)
{
    std::optional<EngineData> data = LoadWithoutTransport(ingredientDatabasePath, thermoDataPath, message, own);
    if (data)
        data->SetTransport(LoadTransportData(TransportPathBeside(thermoDataPath)));
    return data;
}

std::optional<EngineData> EngineData::LoadWithoutTransport(const std::string& ingredientDatabasePath,
                                                           const std::string& thermoDataPath, std::string& message,
                                                           const OwnIngredientsFile& own)
{
    const FileText database = FileText::Read(ingredientDatabasePath, kLargestInputFile);
    if (database.ok()) {
        if (std::optional<ThermoReading> copy = ReadThermoDataByIdentity(thermoDataPath)) {
            if (copy->ok())
                return Make(ReadAllIngredients(database.Text(), ingredientDatabasePath, own, message),
                            std::move(*copy), message);
        }
    }
    const FileText thermo = FileText::Read(thermoDataPath, kLargestInputFile);
    if (!database.ok() || !thermo.ok()) {
        message = !database.ok() ? Unreadable(database, "ingredient database", ingredientDatabasePath)
                                 : Unreadable(thermo, "thermochemical data file", thermoDataPath);
        return std::nullopt;
    }
    return Make(ReadAllIngredients(database.Text(), ingredientDatabasePath, own, message),
                ReadThermoDataCompiled(thermoDataPath, thermo.Text()), message);
}

CaseOutcome EngineData::ComputeDeck(const DeckValues& deck, bool transportProperties, DataSpread spread) const
{
    CaseOutcome outcome =
        ComputeCase(deck, m_ingredients, m_species, transportProperties ? Transport() : nullptr, spread);
    if (transportProperties && !m_transport.data) {
        outcome.transportUnavailable = m_transport.unavailable;
        outcome.transportFileFaulty = m_transport.faulty;
    }
    return outcome;
}

namespace {

// The deck of one run that the program would be given for the case.
DeckValues DeckOf(const CaseInput& input)
{
    DeckValues deck;
    deck.reportLine = "case    .out";
    deck.componentCount = static_cast<int>(input.components.size());
    deck.densityExponent = input.densityExponent;
    deck.initialTemperature = input.initialTemperature;
    for (int k = 0; k < 3; ++k)
        deck.cp[k] = input.cp[k];
    deck.options[0] = input.options.deleteExitCalculations ? 1 : 0;
    deck.options[1] = input.options.ions ? 1 : 0;
    deck.options[2] = input.options.boostAndNozzle ? 1 : 0;
    deck.options[3] = input.options.pressureInAtm ? 1 : 0;
    deck.options[7] = input.options.listAllSpecies ? 1 : 0;
    deck.runs.runCount = 1;
    deck.runs.chamberPressure[0] = input.chamberPsia;
    deck.runs.exhaustPressure[0] = input.exitPsia;
    for (std::size_t k = 0; k < input.components.size() && k < kMaxComponents; ++k) {
        deck.runs.ingredientId[k] = input.components[k].ingredient;
        deck.runs.mass[k][0] = input.components[k].mass;
    }
    return deck;
}

void TakeFigures(const CaseInput& input, CaseResult& result)
{
    const RocketResult& rocket = result.run.rocket;
    if (result.run.propellant)
        result.density = result.run.propellant->density;
    if (rocket.chamber.converged) {
        result.chamberTemperature = rocket.chamber.properties.temperature;
        result.chamberMolecularWeight = rocket.chamber.properties.molecularWeight;
    }
    if (!rocket.shifting.computed)
        return;
    result.cstar = rocket.shifting.cstar;
    result.cf = rocket.shifting.cf;
    result.isp = rocket.shifting.isp;
    result.ispVacuum = rocket.shifting.ispVacuum;
    result.areaRatio = rocket.shifting.exit.areaRatio;
    result.densityIsp = result.isp / kStandardGravity * std::pow(result.density, input.densityExponent);
    if (rocket.frozen.computed) {
        result.frozenIsp = rocket.frozen.isp;
        result.frozenIspVacuum = rocket.frozen.ispVacuum;
    }
}

}  // namespace

CaseResult ComputeOneCase(const EngineData& data, const CaseInput& input)
{
    CaseResult result;
    if (input.components.empty() || input.components.size() > static_cast<std::size_t>(kMaxComponents)) {
        result.status = "bad-propellant";
        result.message = "a case has 1 to " + std::to_string(kMaxComponents) + " components";
        return result;
    }
    CaseOutcome outcome = data.ComputeDeck(DeckOf(input), input.transportProperties, input.spread);
    result.run = std::move(outcome.runs.front());
    result.ok = result.run.ok;
    result.status = result.run.status;
    result.message = result.run.message;
    // A wrong ingredient number is told once for the case, not in its run.
    for (const std::string& wrong : outcome.wrongIngredients)
        result.message += (result.message.empty() ? "" : "; ") + wrong;
    TakeFigures(input, result);
    return result;
}
