#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "IngredientDatabase.h"
#include "ThermoData.h"

// The data files the project ships, read once for all tests.
const std::vector<Ingredient>& ShippedIngredients();
const std::vector<Species>& ShippedSpecies();
std::string ReadTextFile(const std::string& path);
// The rest of an open stream, from its start (for the engine's errors stream).
std::string ReadWholeStream(std::FILE* file);
std::string DataPath(const std::string& name);
