#include "OwnIngredients.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "FileText.h"

namespace fs = std::filesystem;

namespace {

// An own file is a few hundred lines; anything near this is not one.
constexpr long kLargestOwnFile = 16L * 1024 * 1024;

std::string Where(const std::string& path, const DataProblem& problem)
{
    if (problem.line == 0)
        return path + ": " + problem.message;
    return path + " line " + std::to_string(problem.line) + ": " + problem.message;
}

}  // namespace

OwnIngredientsFile OwnIngredientsBeside(const std::string& databasePath)
{
    const fs::path folder = fs::path(databasePath).parent_path();
    return {(folder.empty() ? fs::path(kOwnIngredientsName) : folder / kOwnIngredientsName).string(), false};
}

OwnIngredientsFile ChosenOwnIngredients(const std::string& own, OwnIngredientsFile defaultFile)
{
    if (own.empty())
        return defaultFile;
    return {own, true};
}

OwnIngredientsFile OwnIngredientsOf(const std::string& named, const std::string& databasePath, bool installed,
                                    const std::string& workingDirectory)
{
    if (!installed)
        return ChosenOwnIngredients(named, OwnIngredientsBeside(databasePath));
    const fs::path folder = workingDirectory.empty() || workingDirectory == "." ? fs::path() : fs::path(workingDirectory);
    return ChosenOwnIngredients(named, {(folder / kOwnIngredientsName).string(), false});
}

std::optional<std::vector<Ingredient>> ReadOwnIngredientsFile(const OwnIngredientsFile& file, std::string& failure,
                                                              bool* unreadable)
{
    if (file.path.empty())
        return std::vector<Ingredient>();
    std::error_code error;
    if (!file.named && !fs::exists(file.path, error) && !error)
        return std::vector<Ingredient>();
    const FileText text = FileText::Read(file.path, kLargestOwnFile);
    if (!text.ok()) {
        if (unreadable != nullptr)
            *unreadable = true;
        failure = text.failure() == FileText::Failure::TooLarge
                      ? "the own ingredients file " + file.path + " is too large to be one"
                      : "cannot read the own ingredients file " + file.path;
        return std::nullopt;
    }
    IngredientReading reading = ReadOwnIngredients(text.Text());
    if (!reading.ok()) {
        failure = Where(file.path, *reading.problem);
        return std::nullopt;
    }
    return std::move(reading.ingredients);
}

std::optional<std::vector<Ingredient>> ReadAllIngredients(std::string_view databaseText,
                                                          const std::string& databaseShown,
                                                          const OwnIngredientsFile& own, std::string& failure,
                                                          bool* unreadable)
{
    IngredientReading shipped = ReadIngredientDatabase(databaseText);
    if (!shipped.ok()) {
        failure = Where(databaseShown, *shipped.problem);
        return std::nullopt;
    }
    std::optional<std::vector<Ingredient>> ownIngredients = ReadOwnIngredientsFile(own, failure, unreadable);
    if (!ownIngredients)
        return std::nullopt;
    return JoinIngredients(std::move(shipped.ingredients), std::move(*ownIngredients), failure);
}
