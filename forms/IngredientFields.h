#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tharsel/Data.h>

// What the Ingredients window's editor checks and converts, apart from its
// widgets: a field's text is the truth, each field's fault is told beside it.

// The units an analyst's source may give a heat of formation in.  Per mass
// of the formula as written: kJ/kg and cal/g of it, or kJ per 100 g.
enum class HeatUnit { KilojoulePerMole, KilocaloriePerMole, KilojoulePerKilogram, CaloriePerGram, KilojoulePer100Grams };
inline constexpr std::array<std::string_view, 5> kHeatUnitNames = {
    "kJ/mol", "kcal/mol", "kJ/kg", "cal/g", "kJ per 100 g",
};

// kJ per mole of the formula from VALUE in UNIT, for a formula of MOLARMASS
// g/mol, and back.  Linear, so an uncertainty converts the same way.
double HeatToKilojoulePerMole(double value, HeatUnit unit, double molarMass);
double HeatFromKilojoulePerMole(double kilojoulePerMole, HeatUnit unit, double molarMass);

// The editor's fields as typed.
struct IngredientFields {
    std::string name;
    std::string formula;             // as an analyst writes it (FormulaText.h)
    std::string heat;                // in `unit`
    std::string heatUncertainty;     // in `unit`
    HeatUnit unit = HeatUnit::KilojoulePerMole;
    std::string density;             // g/cm3
    std::string densityUncertainty;  // g/cm3
    std::string ingredientClass = "fuel";  // one of tharsel::IngredientClasses()
    std::string status = "estimate";       // "estimate" or "checked"
    std::string source;
};

// What is wrong with each field ("" where nothing is), and what the
// formula and the heat of formation give as typed.
struct IngredientFieldCheck {
    std::string name, formula, heat, heatUncertainty, density, densityUncertainty, source;
    double molarMass = 0.0;                     // g/mol; 0 while the formula does not read
    std::optional<double> heatKilojoulePerMole;
    std::optional<double> heatKilojoulePerKilogram;
    std::optional<tharsel::IngredientInfo> ingredient;  // when every field is right (the engine's units)

    bool Ok() const { return ingredient.has_value(); }
};

// Checks the fields.  WITHPRODUCTS holds the elements (as the data files
// write them: "CL") the thermochemical data have product species of; an
// element outside it is refused, as the engine could not compute with it.
// Empty: not known, not checked.
IngredientFieldCheck CheckIngredientFields(const IngredientFields& fields, const std::vector<std::string>& withProducts);

// The fields that show INGREDIENT, its heat of formation in kJ/mol.
IngredientFields FieldsOf(const tharsel::IngredientInfo& ingredient);
