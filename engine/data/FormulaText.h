#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Formula.h"

// A formula as an analyst writes it, read into the database's form: either
// compact, symbols in their chemical letter case each followed by an
// optional count, with parenthesised groups and their multipliers
// ("NH4ClO4", "C7.075H10.65O0.223N0.063", "Al2O3", "Sr(NO3)2"), or as the
// database writes it, symbols in any case each followed by its count and
// separated by blanks ("N 1 H 4 CL 1 O 4").  An element written twice
// counts once with both counts ("C2H5OH" is C 2 H 6 O 1), in the order of
// first appearance.
struct FormulaReading {
    std::optional<Formula> formula;  // symbols in capitals
    double molarMass = 0.0;          // g/mol
    std::string problem;             // what is wrong, when there is no formula
    std::string unknownSymbol;       // the symbol that is no element, when that is the problem
};
FormulaReading ReadAnalystFormula(std::string_view text);

// The formula as a database line writes it: "N 1 H 4 CL 1 O 4", every
// count with the digits it needs.
std::string FormulaLineText(const Formula& formula);
