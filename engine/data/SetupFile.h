#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "DataProblem.h"

// The engine's setup file: "HD", then the paths of the ingredient database,
// a path the engine does not use, the thermochemical data and the results file.
struct SetupPaths {
    std::string ingredientDatabase;
    std::string notUsed;
    std::string thermoData;
    std::string resultsFile;
};

struct SetupReading {
    SetupPaths paths;
    std::optional<DataProblem> problem;
    bool ok() const { return !problem.has_value(); }
};

// Reads the five lines; each path is the whole line, blanks included, in the
// form the platform writes it.
SetupReading ReadSetupFile(std::string_view text);

// The setup the engine uses in a directory without setup.kal: the data files
// installed with the program, found from its own path (<prefix>/bin/tharsel
// reads <prefix>/share/wtharsel/), and the results file "tharsel.out" in the
// working directory.  Empty when those data files are not there (a program
// run from its build folder, say).
std::optional<std::string> InstalledSetupText(const std::filesystem::path& program);

// The same for the running program (its path as the system reports it).
std::optional<std::string> InstalledSetupText();

// The same for data installed in `directory` (<prefix>/share/wtharsel).
std::optional<std::string> InstalledSetupTextIn(const std::filesystem::path& directory);
