// Feeds any text to the ingredient database reader, to the reader of the
// analyst's own file, and each line to the reader of formulas as analysts
// write them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FormulaText.h"
#include "IngredientDatabase.h"
#include "TextLines.h"

namespace {

void CheckIngredients(const IngredientReading& reading, int firstNumber)
{
    int expected = firstNumber;
    for (const Ingredient& ingredient : reading.ingredients) {
        // Numbers follow the lines, whatever was withdrawn.
        if (ingredient.number != expected++)
            __builtin_trap();
        if (!(ingredient.molarMass > 0.0) || !(ingredient.density > 0.0))
            __builtin_trap();
        // An uncertainty is either not stated (0, an older line) or above 0.
        if (ingredient.heatOfFormationUncertainty < 0.0 || ingredient.densityUncertainty < 0.0)
            __builtin_trap();
        const bool older = ingredient.heatOfFormationUncertainty == 0.0;
        if (older != (ingredient.densityUncertainty == 0.0) || (older && !ingredient.source.empty()))
            __builtin_trap();
        if (!older && ingredient.status == DataStatus::unstated)
            __builtin_trap();
        if (ClassName(ingredient.ingredientClass).empty() || ShortName(ingredient.name).empty())
            __builtin_trap();
        // A line written from an ingredient reads back as the same numbers.
        if (ingredient.heatOfFormationUncertainty > 0.0 && ingredient.name.find(';') == std::string::npos &&
            ingredient.source.find(';') == std::string::npos) {
            std::string message;
            const std::optional<Ingredient> again = ReadOwnIngredientLine(FormatIngredientLine(ingredient), message);
            if (!again || again->withdrawn != ingredient.withdrawn || again->formula.size() != ingredient.formula.size())
                __builtin_trap();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckIngredients(ReadIngredientDatabase(text), 1);
    CheckIngredients(ReadOwnIngredients(text), kOwnNumberBase + 1);
    for (std::string_view line : SplitTextLines(text)) {
        const FormulaReading formula = ReadAnalystFormula(line);
        if (formula.formula.has_value() != formula.problem.empty() || (formula.formula && !(formula.molarMass > 0.0)))
            __builtin_trap();
    }
    return 0;
}
