#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "OneCase.h"

// tharsel --optimise: the arguments after the program's name (--optimise
// among them), the data files of setup.kal in the current directory (or the
// installed ones), the optimum as CSV on `out`, complaints on `errors`.
// Status 0: found; 1: no composition meets the cap or computes; 2: wrong
// arguments or unusable data files.
int RunOptimiseCommand(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* errors);

// The optimum's CSV: the header line and the line of figures.
struct OptimiseResult;
struct OptimiseProblem;
std::string FormatOptimumCsv(const OptimiseProblem& problem, const OptimiseResult& result);
