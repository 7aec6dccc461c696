#include "EngineData.h"

#include "DataFiles.h"
#include "FileText.h"
#include "ThermoCache.h"

namespace {

std::string Where(const std::string& what, const DataProblem& problem)
{
    return what + " line " + std::to_string(problem.line) + ": " + problem.message;
}

// The ingredients are nothing when they could not be used, MESSAGE then
// saying why.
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
                                           const std::string& thermoDataPath, std::string& message,
                                           bool* unreadable)
{
    return Load(ingredientDatabasePath, thermoDataPath, OwnIngredientsBeside(ingredientDatabasePath), message,
                unreadable);
}

std::optional<EngineData> EngineData::Load(const std::string& ingredientDatabasePath,
                                           const std::string& thermoDataPath, const OwnIngredientsFile& own,
                                           std::string& message, bool* unreadable)
{
    std::optional<EngineData> data =
        LoadWithoutTransport(ingredientDatabasePath, thermoDataPath, own, message, unreadable);
    if (data)
        data->SetTransport(LoadTransportData(TransportPathBeside(thermoDataPath)));
    return data;
}

std::optional<EngineData> EngineData::LoadWithoutTransport(const std::string& ingredientDatabasePath,
                                                           const std::string& thermoDataPath,
                                                           const OwnIngredientsFile& own, std::string& message,
                                                           bool* unreadable)
{
    if (unreadable != nullptr)
        *unreadable = false;
    const FileText database = FileText::Read(ingredientDatabasePath, kLargestInputFile);
    if (database.ok()) {
        if (std::optional<ThermoReading> copy = ReadThermoDataByIdentity(thermoDataPath)) {
            if (copy->ok())
                return Make(ReadAllIngredients(database.Text(), "ingredient database", own, message, unreadable),
                            std::move(*copy), message);
        }
    }
    const FileText thermo = FileText::Read(thermoDataPath, kLargestInputFile);
    if (!database.ok() || !thermo.ok()) {
        message = !database.ok() ? Unreadable(database, "ingredient database", ingredientDatabasePath)
                                 : Unreadable(thermo, "thermochemical data file", thermoDataPath);
        if (unreadable != nullptr)
            *unreadable = true;
        return std::nullopt;
    }
    return Make(ReadAllIngredients(database.Text(), "ingredient database", own, message, unreadable),
                ReadThermoDataCompiled(thermoDataPath, thermo.Text()), message);
}

std::optional<EngineData> LoadWorkingDirectoryData(std::string& failure, const std::string& ownIngredients)
{
    bool installed = false;
    const std::optional<SetupPaths> setup = FindSetup("setup.kal", failure, nullptr, &installed);
    if (!setup)
        return std::nullopt;
    return EngineData::Load(setup->ingredientDatabase, setup->thermoData,
                            OwnIngredientsOf(ownIngredients, setup->ingredientDatabase, installed, "."), failure);
}
