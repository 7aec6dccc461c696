#include "TestPropellant.h"

#include <optional>
#include <stdexcept>

TestPropellant MakeTestPropellant(const std::vector<int>& ingredients, const std::vector<double>& masses,
                                  bool ions)
{
    PropellantInput input;
    input.ingredientNumbers = ingredients;
    input.masses = masses;
    input.initialTemperature = 298.15;
    input.cp[0] = 0.3;
    std::string message;
    std::optional<Propellant> propellant = MakePropellant(input, ShippedIngredients(), message);
    if (!propellant)
        throw std::runtime_error(message);
    std::optional<ChemicalSystem> system = BuildChemicalSystem(
        ShippedSpecies(), propellant->elements, propellant->elementMoles, ions, message);
    if (!system)
        throw std::runtime_error(message);
    return {*propellant, *system};
}

int SpeciesIndex(const ChemicalSystem& system, const std::string& name)
{
    for (std::size_t j = 0; j < system.SpeciesCount(); ++j) {
        if (system.species[j]->name == name)
            return static_cast<int>(j);
    }
    return -1;
}
