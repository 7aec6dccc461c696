#include "IngredientFields.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kJoulePerCalorie = 4.184;

// kJ/mol per unit of UNIT for a formula of MOLARMASS.
double Factor(HeatUnit unit, double molarMass)
{
    switch (unit) {
    case HeatUnit::KilojoulePerMole:
        return 1.0;
    case HeatUnit::KilocaloriePerMole:
        return kJoulePerCalorie;
    case HeatUnit::KilojoulePerKilogram:
        return molarMass / 1000.0;
    case HeatUnit::CaloriePerGram:
        return kJoulePerCalorie * molarMass / 1000.0;
    case HeatUnit::KilojoulePer100Grams:
        return molarMass / 100.0;
    }
    return 1.0;
}

bool PerMass(HeatUnit unit)
{
    return unit == HeatUnit::KilojoulePerKilogram || unit == HeatUnit::CaloriePerGram ||
           unit == HeatUnit::KilojoulePer100Grams;
}

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A whole field as a number in the C locale ("1.5", "-2e3"); nothing for any
// other text, a decimal comma among them.
std::optional<double> Number(const std::string& text)
{
    const std::string trimmed = Trimmed(text);
    const char* begin = trimmed.data();
    const char* end = begin + trimmed.size();
    if (begin != end && *begin == '+')
        ++begin;
    double value = 0.0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (begin == end || error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A text field of a line: no ";" (the field separator) and no line break.
std::string TextFault(const std::string& text)
{
    if (text.find(';') != std::string::npos)
        return "No \";\" here: it separates the fields of a line";
    if (text.find_first_of("\r\n") != std::string::npos)
        return "One line only";
    return "";
}

std::string Shortest(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

}  // namespace

double HeatToKilojoulePerMole(double value, HeatUnit unit, double molarMass)
{
    return value * Factor(unit, molarMass);
}

double HeatFromKilojoulePerMole(double kilojoulePerMole, HeatUnit unit, double molarMass)
{
    return kilojoulePerMole / Factor(unit, molarMass);
}

IngredientFieldCheck CheckIngredientFields(const IngredientFields& fields, const std::vector<std::string>& withProducts)
{
    IngredientFieldCheck check;
    const std::string name = Trimmed(fields.name);
    check.name = name.empty() ? "Give the ingredient a name" : TextFault(name);

    const tharsel::Result<tharsel::FormulaReading> formula = tharsel::ReadFormula(fields.formula);
    if (!formula) {
        check.formula = formula.failure().message;
        if (!check.formula.empty())
            check.formula[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(check.formula[0])));
    } else {
        for (const tharsel::ElementCount& term : formula->formula) {
            if (!withProducts.empty() &&
                std::find(withProducts.begin(), withProducts.end(), term.element) == withProducts.end()) {
                std::string symbol = term.element;
                for (std::size_t i = 1; i < symbol.size(); ++i)
                    symbol[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(symbol[i])));
                check.formula = symbol + " has no product species in the thermochemical data: "
                                         "the engine cannot compute with it";
                break;
            }
        }
        check.molarMass = formula->molarMass * 1000.0;
    }

    const std::optional<double> heat = Number(fields.heat);
    const bool massKnown = check.molarMass > 0.0;
    if (!heat)
        check.heat = "A number, please (a decimal point, not a comma)";
    else if (PerMass(fields.unit) && !massKnown)
        check.heat = "Per mass, it needs the formula's molar mass";
    if (heat && (massKnown || !PerMass(fields.unit))) {
        check.heatKilojoulePerMole = HeatToKilojoulePerMole(*heat, fields.unit, check.molarMass);
        if (massKnown)
            check.heatKilojoulePerKilogram = *check.heatKilojoulePerMole * 1000.0 / check.molarMass;
    }
    const std::optional<double> heatUncertainty = Number(fields.heatUncertainty);
    if (!heatUncertainty || !(*heatUncertainty > 0.0))
        check.heatUncertainty = "The uncertainty, a number above 0";

    const std::optional<double> density = Number(fields.density);
    if (!density || !(*density > 0.0))
        check.density = "The density must be a number above 0";
    const std::optional<double> densityUncertainty = Number(fields.densityUncertainty);
    if (!densityUncertainty || !(*densityUncertainty > 0.0))
        check.densityUncertainty = "The uncertainty, a number above 0";
    check.source = TextFault(fields.source);

    const bool ok = check.name.empty() && check.formula.empty() && check.heat.empty() &&
                    check.heatUncertainty.empty() && check.density.empty() && check.densityUncertainty.empty() &&
                    check.source.empty() && check.heatKilojoulePerMole;
    if (!ok)
        return check;
    // The engine's units: J/mol, kg/m3, kg/mol.
    tharsel::IngredientInfo ingredient;
    ingredient.name = name;
    ingredient.formula = formula->formula;
    ingredient.molarMass = formula->molarMass;
    ingredient.heatOfFormation = *check.heatKilojoulePerMole * 1000.0;
    ingredient.heatOfFormationUncertainty =
        HeatToKilojoulePerMole(*heatUncertainty, fields.unit, check.molarMass) * 1000.0;
    ingredient.density = *density * 1000.0;
    ingredient.densityUncertainty = *densityUncertainty * 1000.0;
    ingredient.ingredientClass = fields.ingredientClass;
    ingredient.status = fields.status == "checked" ? "checked" : "estimate";
    ingredient.estimate = ingredient.status == "estimate";
    ingredient.source = Trimmed(fields.source);
    check.ingredient = std::move(ingredient);
    return check;
}

IngredientFields FieldsOf(const tharsel::IngredientInfo& ingredient)
{
    IngredientFields fields;
    fields.name = ingredient.name;
    fields.formula = tharsel::FormulaLineText(ingredient.formula);
    fields.heat = Shortest(ingredient.heatOfFormation / 1000.0);
    fields.heatUncertainty = ingredient.heatOfFormationUncertainty > 0.0
                                 ? Shortest(ingredient.heatOfFormationUncertainty / 1000.0)
                                 : "";
    fields.density = Shortest(ingredient.density / 1000.0);
    fields.densityUncertainty =
        ingredient.densityUncertainty > 0.0 ? Shortest(ingredient.densityUncertainty / 1000.0) : "";
    fields.ingredientClass = ingredient.ingredientClass;
    fields.status = ingredient.status == "checked" ? "checked" : "estimate";
    fields.source = ingredient.source;
    return fields;
}
