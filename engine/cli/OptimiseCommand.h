#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "EngineApi.h"

// tharsel --optimise: the arguments after the program's name (--optimise
// among them), the data files of setup.kal in the current directory (or the
// installed ones), the optimum as CSV on `out`, complaints on `errors`.
// Status 0: found; 1: no composition meets the cap or computes; 2: wrong
// arguments or unusable data files.
int RunOptimiseCommand(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* errors);

// The data files of setup.kal in the current directory, or the installed
// ones where there is none, as the engine finds them for a deck, with the
// own ingredients of the file OWNINGREDIENTS names (by default the one
// beside the database); nothing, with the reason, when they cannot be had.
std::optional<EngineData> LoadWorkingDirectoryData(std::string& failure, const std::string& ownIngredients = "");

// The optimum's CSV: the header line and the line of figures.
struct OptimiseResult;
struct OptimiseProblem;
std::string FormatOptimumCsv(const OptimiseProblem& problem, const OptimiseResult& result);

// Weights rounded to `decimals` places that still sum to 100: the units
// the rounding lost go to the weights that lost the most.
std::vector<double> RoundedWeights(const std::vector<double>& weights, int decimals);
