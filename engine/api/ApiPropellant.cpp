#include <tharsel/Propellant.h>

#include "ApiSupport.h"
#include "Propellant.h"

namespace tharsel {

Result<Propellant> PropellantNamed(const Data& data, const std::vector<std::pair<std::string, double>>& parts)
{
    Propellant propellant;
    for (const auto& [name, mass] : parts) {
        const std::optional<IngredientInfo> ingredient = data.IngredientNamed(name);
        if (!ingredient)
            return MakeFailure(FailureKind::BadIngredient, "bad-ingredient",
                               "the ingredient database holds no ingredient named \"" + name + "\"");
        propellant.components.push_back({ingredient->number, mass});
    }
    return propellant;
}

Result<PropellantFigures> FiguresOf(const Data& data, const Propellant& propellant)
{
    const Result<PropellantInput> input = EngineInput(data, propellant);
    if (!input)
        return input.failure();
    std::string message;
    const std::optional<::Propellant> mixed =
        MakePropellant(*input, DataAccess::Engine(data).Ingredients(), message);
    if (!mixed)
        return MakeFailure(FailureKind::BadPropellant, "bad-propellant", message);
    PropellantFigures figures;
    figures.density = mixed->density * 1000.0;
    figures.enthalpy = mixed->enthalpy * 1000.0;
    for (std::size_t i = 0; i < mixed->elements.size(); ++i)
        figures.elements.push_back({mixed->elements[i], mixed->elementMoles[i] * 1000.0});
    return figures;
}

}  // namespace tharsel
