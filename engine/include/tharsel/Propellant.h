#pragma once

#include <string>
#include <utility>
#include <vector>

#include <tharsel/Data.h>
#include <tharsel/Result.h>

namespace tharsel {

// One component: an ingredient by its number and its mass parts (any unit;
// only the proportions count).
struct Component {
    int ingredient = 0;
    double mass = 0.0;
};

// The solid's heat capacity Cp = a + b T + c T^2, which brings the propellant
// from 298.15 K to its initial temperature.
struct SolidHeatCapacity {
    double a = 1255.2;  // J/(kg K): 0.3 cal/(g K), the deck's own
    double b = 0.0;     // J/(kg K^2)
    double c = 0.0;     // J/(kg K^3)
};

struct Propellant {
    std::vector<Component> components;
    double initialTemperature = 298.15;  // K
    SolidHeatCapacity heatCapacity;
};

// A propellant of ingredients given by their exact names, as the database
// writes them, with their mass parts.  A name the data do not hold fails,
// naming it.
Result<Propellant> PropellantNamed(const Data& data, const std::vector<std::pair<std::string, double>>& parts);

// An element's amount: mol per kg of propellant.
struct ElementAmount {
    std::string element;
    double moles = 0.0;
};

// What a propellant is before it burns.
struct PropellantFigures {
    double density = 0.0;                // kg/m3, from its components'
    double enthalpy = 0.0;               // J/kg at its initial temperature
    std::vector<ElementAmount> elements; // in order of first appearance
};

Result<PropellantFigures> FiguresOf(const Data& data, const Propellant& propellant);

}  // namespace tharsel
