#pragma once

#include "Equilibrium.h"
#include "TestPropellant.h"

// The propellant burnt at constant pressure (bar): its products in
// equilibrium at its own enthalpy.  For the tests of the rooms that solve
// equilibria.
inline EquilibriumResult Burnt(const TestPropellant& p, double pressure)
{
    Conditions conditions;
    conditions.pressure = pressure;
    conditions.enthalpy = p.propellant.enthalpy;
    return SolveEquilibrium(p.system, conditions);
}
