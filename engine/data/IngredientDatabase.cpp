#include "IngredientDatabase.h"

#include <cmath>

#include "Elements.h"
#include "TextFields.h"

namespace {

// The optional fifth field of an older line whose data are an estimate.
constexpr std::string_view kEstimateMarker = "estimate";
constexpr std::string_view kCheckedMarker = "checked";

// The field counts a line may have: the older four (or five with
// "estimate"), or all nine.
constexpr std::size_t kOlderFields = 4;
constexpr std::size_t kAllFields = 9;

// The fields of a line, up to one more than a line may have.
struct Fields {
    static constexpr std::size_t kMost = kAllFields + 1;
    std::string_view at[kMost];
    std::size_t count = 0;
};

Fields SplitFields(std::string_view line)
{
    Fields fields;
    std::size_t start = 0;
    while (fields.count < Fields::kMost) {
        const std::size_t end = line.find(';', start);
        fields.at[fields.count++] = TrimBlanks(line.substr(start, end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return fields;
}

std::optional<Formula> ReadFormula(std::string_view text, double& molarMass, std::string& message)
{
    const std::vector<std::string_view> words = SplitWords(text);
    if (words.empty() || words.size() % 2 != 0) {
        message = "the formula must be element symbols each followed by its count";
        return std::nullopt;
    }
    Formula formula;
    formula.reserve(words.size() / 2);
    molarMass = 0.0;
    for (std::size_t i = 0; i < words.size(); i += 2) {
        const std::optional<double> weight = AtomicWeight(words[i]);
        const bool electron = words[i] == "E" || words[i] == "e";
        if (!weight || electron) {
            const std::string word(words[i]);
            message = "\"" + word + "\" is not an element symbol";
            return std::nullopt;
        }
        const std::optional<double> count = ParseWholeReal(words[i + 1]);
        if (!count || *count < 0.0) {
            message = "the count of " + std::string(words[i]) + " must be a number of 0 or more";
            return std::nullopt;
        }
        formula.push_back({NormalizeSymbol(words[i]), *count});
        molarMass += *weight * *count;
    }
    if (!(molarMass > 0.0)) {
        message = "the formula has no atoms";
        return std::nullopt;
    }
    return formula;
}

// NAME ; FORMULA ; DHF ; DENSITY, which every line has.
bool ReadCommonFields(const std::string_view* fields, Ingredient& ingredient, std::string& message)
{
    ingredient.name = std::string(fields[0]);
    if (ingredient.name.empty()) {
        message = "the name is empty";
        return false;
    }
    std::optional<Formula> formula = ReadFormula(fields[1], ingredient.molarMass, message);
    if (!formula)
        return false;
    ingredient.formula = std::move(*formula);
    const std::optional<double> dhf = ParseWholeReal(fields[2]);
    if (!dhf) {
        message = "the heat of formation (kJ/mol) must be a number";
        return false;
    }
    ingredient.heatOfFormation = *dhf;
    const std::optional<double> density = ParseWholeReal(fields[3]);
    if (!density || !(*density > 0.0)) {
        message = "the density (g/cm3) must be a number above 0";
        return false;
    }
    ingredient.density = *density;
    return true;
}

std::optional<IngredientClass> ReadClass(std::string_view word)
{
    for (std::size_t k = 0; k < kIngredientClassNames.size(); ++k) {
        if (word == kIngredientClassNames[k])
            return static_cast<IngredientClass>(k);
    }
    return std::nullopt;
}

std::string ClassList()
{
    std::string list;
    for (const std::string_view name : kIngredientClassNames)
        list += (list.empty() ? "" : ", ") + std::string(name);
    return list;
}

// STATUS ; CLASS ; DHF_PM ; DENSITY_PM ; SOURCE of a full line.  The source
// may be empty (a line of one's own); the shipped lines all name theirs.
bool ReadProvenanceFields(const std::string_view* fields, Ingredient& ingredient, std::string& message)
{
    if (fields[4] == kCheckedMarker) {
        ingredient.status = DataStatus::checked;
    } else if (fields[4] == kEstimateMarker) {
        ingredient.status = DataStatus::estimate;
    } else {
        message = "the status must be \"checked\" or \"estimate\"";
        return false;
    }
    const std::optional<IngredientClass> ingredientClass = ReadClass(fields[5]);
    if (!ingredientClass) {
        const std::string field(fields[5]);
        message = "\"" + field + "\" is not a class (" + ClassList() + ")";
        return false;
    }
    ingredient.ingredientClass = *ingredientClass;
    const std::optional<double> dhfPm = ParseWholeReal(fields[6]);
    if (!dhfPm || !(*dhfPm > 0.0)) {
        message = "the uncertainty of the heat of formation (kJ/mol) must be a number above 0";
        return false;
    }
    ingredient.heatOfFormationUncertainty = *dhfPm;
    const std::optional<double> densityPm = ParseWholeReal(fields[7]);
    if (!densityPm || !(*densityPm > 0.0)) {
        message = "the uncertainty of the density (g/cm3) must be a number above 0";
        return false;
    }
    ingredient.densityUncertainty = *densityPm;
    ingredient.source = std::string(fields[8]);
    return true;
}

}  // namespace

std::string_view ClassName(IngredientClass ingredientClass)
{
    return kIngredientClassNames[static_cast<std::size_t>(ingredientClass)];
}

std::string_view StatusName(DataStatus status)
{
    switch (status) {
    case DataStatus::checked:
        return kCheckedMarker;
    case DataStatus::estimate:
        return kEstimateMarker;
    case DataStatus::unstated:
        break;
    }
    return "";
}

std::string_view ShortName(std::string_view name)
{
    const std::string_view trimmed = TrimBlanks(name);
    const std::size_t open = trimmed.rfind('(');
    if (trimmed.empty() || trimmed.back() != ')' || open == std::string_view::npos)
        return trimmed;
    const std::string_view inside = TrimBlanks(trimmed.substr(open + 1, trimmed.size() - open - 2));
    return inside.empty() ? trimmed : inside;
}

std::optional<Ingredient> ReadIngredientLine(std::string_view line, std::string& message)
{
    const Fields split = SplitFields(line);
    const std::string_view* fields = split.at;
    const bool older = split.count == kOlderFields || (split.count == kOlderFields + 1 && fields[4] == kEstimateMarker);
    if (!older && split.count != kAllFields) {
        message = "expected NAME ; FORMULA ; DHF ; DENSITY ; STATUS ; CLASS ; DHF_PM ; DENSITY_PM ; SOURCE "
                  "(nine fields separated by \";\"), or the older four fields, optionally followed by \"; estimate\"";
        return std::nullopt;
    }
    Ingredient ingredient;
    if (!ReadCommonFields(fields, ingredient, message))
        return std::nullopt;
    if (older) {
        ingredient.status = split.count == kOlderFields ? DataStatus::unstated : DataStatus::estimate;
        return ingredient;
    }
    if (!ReadProvenanceFields(fields, ingredient, message))
        return std::nullopt;
    return ingredient;
}

IngredientReading ReadIngredientDatabase(std::string_view text)
{
    IngredientReading reading;
    std::vector<std::string_view> lines = SplitTextLines(text);
    while (!lines.empty() && TrimBlanks(lines.back()).empty())
        lines.pop_back();
    if (lines.empty()) {
        reading.problem = DataProblem{0, "the file holds no ingredient"};
        return reading;
    }
    reading.ingredients.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string message;
        std::optional<Ingredient> ingredient = ReadIngredientLine(lines[i], message);
        if (!ingredient) {
            reading.problem = DataProblem{static_cast<int>(i + 1), message};
            return reading;
        }
        reading.ingredients.push_back(std::move(*ingredient));
    }
    return reading;
}
