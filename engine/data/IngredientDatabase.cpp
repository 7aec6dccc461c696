#include "IngredientDatabase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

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

// The fields of a line by their place, as the messages name them.
constexpr const char* kFieldNames[kAllFields] = {
    "NAME", "FORMULA", "DHF", "DENSITY", "STATUS", "CLASS", "DHF_PM", "DENSITY_PM", "SOURCE",
};

// "field 3 (DHF): " before what is wrong with field INDEX (0-based).
bool FieldFault(std::size_t index, const std::string& what, std::string& message)
{
    message = "field " + std::to_string(index + 1) + " (" + kFieldNames[index] + "): " + what;
    return false;
}

// NAME ; FORMULA ; DHF ; DENSITY, which every line has.
bool ReadCommonFields(const std::string_view* fields, Ingredient& ingredient, std::string& message)
{
    ingredient.name = std::string(fields[0]);
    if (ingredient.name.empty())
        return FieldFault(0, "the name is empty", message);
    std::string formulaFault;
    std::optional<Formula> formula = ReadFormula(fields[1], ingredient.molarMass, formulaFault);
    if (!formula)
        return FieldFault(1, formulaFault, message);
    ingredient.formula = std::move(*formula);
    const std::optional<double> dhf = ParseWholeReal(fields[2]);
    if (!dhf)
        return FieldFault(2, "the heat of formation (kJ/mol) must be a number", message);
    ingredient.heatOfFormation = *dhf;
    const std::optional<double> density = ParseWholeReal(fields[3]);
    if (!density || !(*density > 0.0))
        return FieldFault(3, "the density (g/cm3) must be a number above 0", message);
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
    if (fields[4] == kCheckedMarker)
        ingredient.status = DataStatus::checked;
    else if (fields[4] == kEstimateMarker)
        ingredient.status = DataStatus::estimate;
    else
        return FieldFault(4, "the status must be \"checked\" or \"estimate\"", message);
    const std::optional<IngredientClass> ingredientClass = ReadClass(fields[5]);
    if (!ingredientClass) {
        const std::string field(fields[5]);
        return FieldFault(5, "\"" + field + "\" is not a class (" + ClassList() + ")", message);
    }
    ingredient.ingredientClass = *ingredientClass;
    const std::optional<double> dhfPm = ParseWholeReal(fields[6]);
    if (!dhfPm || !(*dhfPm > 0.0))
        return FieldFault(6, "the uncertainty of the heat of formation (kJ/mol) must be a number above 0", message);
    ingredient.heatOfFormationUncertainty = *dhfPm;
    const std::optional<double> densityPm = ParseWholeReal(fields[7]);
    if (!densityPm || !(*densityPm > 0.0))
        return FieldFault(7, "the uncertainty of the density (g/cm3) must be a number above 0", message);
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
        ingredient->number = static_cast<int>(i + 1);
        reading.ingredients.push_back(std::move(*ingredient));
    }
    return reading;
}

namespace {

// An own line's last field when it says "withdrawn": after the four older
// fields, the five of an older estimate, or all nine.  The line without it.
std::string_view WithoutWithdrawnMarker(std::string_view line, bool& withdrawn)
{
    withdrawn = false;
    const std::size_t last = line.rfind(';');
    if (last == std::string_view::npos || TrimBlanks(line.substr(last + 1)) != kWithdrawnMarker)
        return line;
    const Fields split = SplitFields(line);
    const bool olderEstimate = split.count == kOlderFields + 2 && split.at[kOlderFields] == kEstimateMarker;
    if (split.count != kOlderFields + 1 && !olderEstimate && split.count != kAllFields + 1)
        return line;
    withdrawn = true;
    return line.substr(0, last);
}

}  // namespace

std::optional<Ingredient> ReadOwnIngredientLine(std::string_view line, std::string& message)
{
    bool withdrawn = false;
    const std::string_view fields = WithoutWithdrawnMarker(line, withdrawn);
    std::optional<Ingredient> ingredient = ReadIngredientLine(fields, message);
    if (!ingredient) {
        if (message.rfind("expected", 0) == 0)
            message += "; an own line may end in \"; withdrawn\"";
        return std::nullopt;
    }
    ingredient->withdrawn = withdrawn;
    return ingredient;
}

namespace {

std::string Shortest(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

}  // namespace

std::string FormatIngredientLine(const Ingredient& ingredient)
{
    std::string formula;
    for (const FormulaTerm& term : ingredient.formula)
        formula += (formula.empty() ? "" : " ") + term.element + " " + Shortest(term.count);
    const DataStatus status = ingredient.status == DataStatus::unstated ? DataStatus::estimate : ingredient.status;
    std::string line = ingredient.name + " ; " + formula + " ; " + Shortest(ingredient.heatOfFormation) + " ; " +
                       Shortest(ingredient.density) + " ; " + std::string(StatusName(status)) + " ; " +
                       std::string(ClassName(ingredient.ingredientClass)) + " ; " +
                       Shortest(ingredient.heatOfFormationUncertainty) + " ; " +
                       Shortest(ingredient.densityUncertainty) + " ; " + ingredient.source;
    if (ingredient.withdrawn)
        line += " ; " + std::string(kWithdrawnMarker);
    return line;
}

IngredientReading ReadOwnIngredients(std::string_view text)
{
    IngredientReading reading;
    std::vector<std::string_view> lines = SplitTextLines(text);
    while (!lines.empty() && TrimBlanks(lines.back()).empty())
        lines.pop_back();
    if (lines.size() > static_cast<std::size_t>(kMostOwnIngredients)) {
        reading.problem = DataProblem{kMostOwnIngredients + 1,
                                      "an own file holds at most " + std::to_string(kMostOwnIngredients) +
                                          " ingredients (numbers 1001 to 9999, which the deck's columns hold)"};
        return reading;
    }
    reading.ingredients.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int line = static_cast<int>(i + 1);
        if (TrimBlanks(lines[i]).empty()) {
            reading.problem = DataProblem{line, "the line is empty: an own ingredient is withdrawn by marking its "
                                                "line \"; withdrawn\", never removed, or every later number would move"};
            return reading;
        }
        std::string message;
        std::optional<Ingredient> ingredient = ReadOwnIngredientLine(lines[i], message);
        if (!ingredient) {
            reading.problem = DataProblem{line, message};
            return reading;
        }
        ingredient->number = kOwnNumberBase + line;
        reading.ingredients.push_back(std::move(*ingredient));
    }
    return reading;
}

std::optional<std::vector<Ingredient>> JoinIngredients(std::vector<Ingredient> shipped, std::vector<Ingredient> own,
                                                       std::string& message)
{
    if (shipped.size() > static_cast<std::size_t>(kMostShippedIngredients) && !own.empty()) {
        message = "the ingredient database has " + std::to_string(shipped.size()) + " lines, but from line " +
                  std::to_string(kOwnNumberBase) + " on its numbers would be those of the own ingredients";
        return std::nullopt;
    }
    shipped.reserve(shipped.size() + own.size());
    for (Ingredient& ingredient : own)
        shipped.push_back(std::move(ingredient));
    return shipped;
}

const Ingredient* FindIngredient(const std::vector<Ingredient>& ingredients, int number)
{
    if (number < 1)
        return nullptr;
    // Shipped line n sits at index n - 1; the own ones follow in order.
    const auto at = static_cast<std::size_t>(number - 1);
    if (at < ingredients.size() && ingredients[at].number == number)
        return &ingredients[at];
    const auto found = std::lower_bound(ingredients.begin(), ingredients.end(), number,
                                        [](const Ingredient& ingredient, int n) { return ingredient.number < n; });
    return found != ingredients.end() && found->number == number ? &*found : nullptr;
}

namespace {

// The numbers a list holds, shipped or own, as "1 to 194" ("" for none).
std::string NumberRange(const std::vector<Ingredient>& ingredients, bool own)
{
    int first = 0, last = 0;
    for (const Ingredient& ingredient : ingredients) {
        if ((ingredient.number > kOwnNumberBase) != own)
            continue;
        first = first == 0 ? ingredient.number : first;
        last = ingredient.number;
    }
    return first == 0 ? "" : std::to_string(first) + " to " + std::to_string(last);
}

}  // namespace

std::string IngredientNumberFault(const std::vector<Ingredient>& ingredients, int number)
{
    const Ingredient* ingredient = FindIngredient(ingredients, number);
    if (ingredient != nullptr) {
        if (!ingredient->withdrawn)
            return "";
        return "ingredient " + std::to_string(number) + " (" + ingredient->name + ") is withdrawn from the own ingredients";
    }
    const std::string own = NumberRange(ingredients, true);
    if (number > kOwnNumberBase)
        return "there is no own ingredient " + std::to_string(number) +
               (own.empty() ? " (no own ingredients were read)" : " (the own ingredients are " + own + ")");
    return "the ingredient database has lines " + NumberRange(ingredients, false) +
           (own.empty() ? "" : ", the own ingredients are " + own);
}
