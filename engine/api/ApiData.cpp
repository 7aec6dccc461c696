#include <tharsel/Data.h>
#include <tharsel/State.h>

#include <algorithm>

#include "ApiSupport.h"
#include "DataFiles.h"
#include "Elements.h"
#include "FileText.h"
#include "FormulaText.h"
#include "IngredientDatabase.h"
#include "OwnIngredients.h"
#include "SetupFile.h"
#include "SpeciesName.h"
#include "ThermoCache.h"

namespace tharsel {

namespace {

Failure DataFailure(bool unreadable, const std::string& message)
{
    return unreadable ? MakeFailure(FailureKind::DataUnreadable, "unreadable-data", message)
                      : MakeFailure(FailureKind::DataMalformed, "bad-data", message);
}

Result<Data> LoadFiles(const std::string& ingredients, const std::string& thermo, const OwnIngredientsFile& own)
{
    std::string message;
    bool unreadable = false;
    std::optional<EngineData> engine = EngineData::Load(ingredients, thermo, own, message, &unreadable);
    if (!engine)
        return DataFailure(unreadable, message);
    return DataAccess::Make(std::move(*engine));
}

}  // namespace

Result<Data> Data::Load(const DataPaths& paths)
{
    return LoadFiles(paths.ingredients, paths.thermo,
                     ChosenOwnIngredients(paths.own, OwnIngredientsBeside(paths.ingredients)));
}

Result<Data> Data::LoadInstalled()
{
    const std::optional<DataPaths> paths = InstalledDataPaths();
    if (!paths)
        return DataFailure(true, "no installed data: neither beside the program nor where the build installs them");
    return LoadFiles(paths->ingredients, paths->thermo, OwnIngredientsBeside(paths->ingredients));
}

Result<Data> Data::LoadWorkingDirectory(const std::string& directory, const std::string& own)
{
    std::string failure;
    bool unreadable = false;
    bool installed = false;
    const std::optional<SetupPaths> setup =
        FindSetup(InDirectory(directory, "setup.kal"), failure, &unreadable, &installed);
    if (!setup)
        return DataFailure(unreadable, failure);
    const std::string database = PathFrom(directory, setup->ingredientDatabase);
    return LoadFiles(database, PathFrom(directory, setup->thermoData),
                     OwnIngredientsOf(own, database, installed, directory));
}

Result<Data> Data::FromTexts(std::string_view ingredients, std::string_view thermo, std::string_view own)
{
    std::string message;
    std::optional<EngineData> engine = EngineData::FromTexts(ingredients, thermo, message, {}, own);
    if (!engine)
        return DataFailure(false, message);
    return DataAccess::Make(std::move(*engine));
}

const std::vector<IngredientInfo>& Data::Ingredients() const
{
    return m_impl->ingredients;
}

std::optional<IngredientInfo> Data::Ingredient(int number) const
{
    const ::Ingredient* ingredient = FindIngredient(m_impl->engine.Ingredients(), number);
    if (ingredient == nullptr)
        return std::nullopt;
    // The two lists are in the same order.
    return m_impl->ingredients[static_cast<std::size_t>(ingredient - m_impl->engine.Ingredients().data())];
}

std::optional<IngredientInfo> Data::IngredientNamed(std::string_view name) const
{
    const auto found = std::find_if(m_impl->ingredients.begin(), m_impl->ingredients.end(),
                                    [&](const IngredientInfo& info) { return info.name == name; });
    if (found == m_impl->ingredients.end())
        return std::nullopt;
    return *found;
}

std::size_t Data::SpeciesCount() const
{
    return m_impl->engine.AllSpecies().size();
}

bool Data::HasTransport() const
{
    return m_impl->engine.Transport() != nullptr;
}

Result<IngredientInfo> ReadIngredientLine(std::string_view line)
{
    std::string message;
    const std::optional<::Ingredient> ingredient = ::ReadIngredientLine(line, message);
    if (!ingredient)
        return DataFailure(false, message);
    return InfoOf(*ingredient, 0);
}

Result<IngredientInfo> ReadOwnIngredientLine(std::string_view line)
{
    std::string message;
    const std::optional<::Ingredient> ingredient = ::ReadOwnIngredientLine(line, message);
    if (!ingredient)
        return DataFailure(false, message);
    IngredientInfo info = InfoOf(*ingredient, 0);
    info.own = true;
    return info;
}

Result<std::vector<IngredientInfo>> ReadOwnIngredients(std::string_view text)
{
    const IngredientReading reading = ::ReadOwnIngredients(text);
    if (!reading.ok())
        return DataFailure(false, "line " + std::to_string(reading.problem->line) + ": " + reading.problem->message);
    std::vector<IngredientInfo> ingredients;
    for (const ::Ingredient& ingredient : reading.ingredients)
        ingredients.push_back(InfoOf(ingredient, ingredient.number));
    return ingredients;
}

namespace {

IngredientClass ClassNamed(const std::string& name)
{
    for (std::size_t k = 0; k < kIngredientClassNames.size(); ++k) {
        if (kIngredientClassNames[k] == name)
            return static_cast<IngredientClass>(k);
    }
    return IngredientClass::inert;
}

DataStatus StatusNamed(const std::string& name)
{
    if (name == StatusName(DataStatus::checked))
        return DataStatus::checked;
    return name == StatusName(DataStatus::estimate) ? DataStatus::estimate : DataStatus::unstated;
}

Formula EngineFormula(const std::vector<ElementCount>& formula)
{
    Formula terms;
    for (const ElementCount& term : formula)
        terms.push_back({term.element, term.count});
    return terms;
}

}  // namespace

std::string FormatIngredientLine(const IngredientInfo& info)
{
    ::Ingredient ingredient;
    ingredient.name = info.name;
    ingredient.formula = EngineFormula(info.formula);
    ingredient.heatOfFormation = info.heatOfFormation / 1000.0;
    ingredient.density = info.density / 1000.0;
    ingredient.molarMass = info.molarMass * 1000.0;
    ingredient.ingredientClass = ClassNamed(info.ingredientClass);
    ingredient.status = StatusNamed(info.status);
    ingredient.heatOfFormationUncertainty = info.heatOfFormationUncertainty / 1000.0;
    ingredient.densityUncertainty = info.densityUncertainty / 1000.0;
    ingredient.source = info.source;
    ingredient.withdrawn = info.withdrawn;
    return ::FormatIngredientLine(ingredient);
}

Result<FormulaReading> ReadFormula(std::string_view text)
{
    const ::FormulaReading reading = ReadAnalystFormula(text);
    if (!reading.formula)
        return DataFailure(false, reading.problem);
    FormulaReading formula;
    for (const FormulaTerm& term : *reading.formula)
        formula.formula.push_back({term.element, term.count});
    formula.molarMass = reading.molarMass / 1000.0;
    return formula;
}

std::string FormulaLineText(const std::vector<ElementCount>& formula)
{
    return ::FormulaLineText(EngineFormula(formula));
}

std::optional<std::vector<std::string>> ElementsWithProducts(const std::string& thermoDataPath)
{
    std::optional<ThermoReading> reading = ReadThermoDataByIdentity(thermoDataPath);
    if (!reading || !reading->ok()) {
        const FileText text = FileText::Read(thermoDataPath, kLargestInputFile);
        if (!text.ok())
            return std::nullopt;
        reading = ReadThermoDataCompiled(thermoDataPath, text.Text());
    }
    if (!reading->ok())
        return std::nullopt;
    std::vector<std::string> elements;
    for (const Species& species : reading->species) {
        for (const FormulaTerm& term : species.formula) {
            if (term.element != "E" && std::find(elements.begin(), elements.end(), term.element) == elements.end())
                elements.push_back(term.element);
        }
    }
    std::sort(elements.begin(), elements.end());
    return elements;
}

const std::vector<std::string>& IngredientClasses()
{
    static const std::vector<std::string> classes(kIngredientClassNames.begin(), kIngredientClassNames.end());
    return classes;
}

std::optional<DataPaths> ReadSetup(std::string_view text)
{
    const SetupReading setup = ReadSetupFile(text);
    if (!setup.ok())
        return std::nullopt;
    return DataPaths{setup.paths.ingredientDatabase, setup.paths.thermoData};
}

std::optional<DataPaths> InstalledDataPaths()
{
    std::optional<std::string> text = InstalledSetupText();
#ifdef THARSEL_INSTALLED_DATA
    if (!text)
        text = InstalledSetupTextIn(THARSEL_INSTALLED_DATA);
#endif
    return text ? ReadSetup(*text) : std::nullopt;
}

std::string ChemistsSpeciesName(std::string_view dataName)
{
    return ::ChemistsSpeciesName(dataName);
}

std::string CacheDirectory()
{
    return ThermoCacheDirectory();
}

}  // namespace tharsel
