#include "ShippedData.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

std::string ReadTextFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot open " + path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string ReadWholeStream(std::FILE* file)
{
    std::rewind(file);
    std::string text;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    return text;
}

std::string DataPath(const std::string& name)
{
    return std::string(WTHARSEL_DATA_DIR) + "/" + name;
}

const std::vector<Ingredient>& ShippedIngredients()
{
    static const IngredientReading reading = ReadIngredientDatabase(ReadTextFile(DataPath("kalcoded.daf")));
    if (!reading.ok())
        throw std::runtime_error("kalcoded.daf: " + reading.problem->message);
    return reading.ingredients;
}

const std::vector<Species>& ShippedSpecies()
{
    static const ThermoReading reading = ReadThermoData(ReadTextFile(DataPath("jannaf.daf")));
    if (!reading.ok())
        throw std::runtime_error("jannaf.daf: " + reading.problem->message);
    return reading.species;
}
