#pragma once

#include <string>
#include <vector>

#include "ChemicalSystem.h"
#include "Propellant.h"
#include "ShippedData.h"

// A propellant of the shipped database by ingredient numbers and masses,
// with its product system.
struct TestPropellant {
    Propellant propellant;
    ChemicalSystem system;
};
TestPropellant MakeTestPropellant(const std::vector<int>& ingredients, const std::vector<double>& masses,
                                  bool ions = false);

// Index of a species in a system by name; -1 when it is not there.
int SpeciesIndex(const ChemicalSystem& system, const std::string& name);
