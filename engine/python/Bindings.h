#pragma once

// What the Python module's files share: the engine's failures raised as
// tharsel.Error, and a propellant taken from Python's mapping of
// ingredients to mass parts.

#include <array>
#include <utility>
#include <vector>

#include <pybind11/pybind11.h>

#include <tharsel/Tharsel.h>

namespace py = pybind11;

namespace tharselpy {

// A failure of the engine on its way to Python, where it is raised as
// tharsel.Error with the engine's message, status and kind.
struct EngineFailure {
    tharsel::Failure failure;
};

// The value of a result, or its failure thrown.
template <class T>
T Take(tharsel::Result<T> result)
{
    if (!result)
        throw EngineFailure{result.failure()};
    return std::move(result).value();
}

// The solid's heat capacity as Python gives it: (a, b, c) of
// Cp = a + b T + c T^2 in J/(kg K), J/(kg K2), J/(kg K3).
using HeatCapacity = std::array<double, 3>;
HeatCapacity DefaultHeatCapacity();

// A propellant of `parts`: a mapping (or a sequence of pairs) of ingredients,
// by number or by exact name, to mass parts.  A name the data do not hold
// fails as tharsel::PropellantNamed tells it.
tharsel::Propellant PropellantOf(const tharsel::Data& data, const py::handle& parts, double initialTemperature,
                                 const HeatCapacity& heatCapacity);

// A formula as Python gives it: element symbols as the data write them
// ("CL", "AL") to their counts.
py::dict FormulaDict(const std::vector<tharsel::ElementCount>& formula);

// An ingredient's number from Python's key: a number, or an exact name.
int IngredientNumber(const tharsel::Data& data, const py::handle& key);

void BindErrors(py::module_& module);
void BindUnits(py::module_& module);
void BindData(py::module_& module);
void BindResults(py::module_& module);
void BindCalls(py::module_& module);
void BindDeck(py::module_& module);
void BindSweep(py::module_& module);

}  // namespace tharselpy
