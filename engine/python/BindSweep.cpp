// tharsel.sweep: many rocket cases on every core, the GIL released, the
// figures returned as numpy arrays.

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include "Bindings.h"
#include "Sweep.h"

namespace tharselpy {

namespace {

using Array = py::array_t<double, py::array::c_style | py::array::forcecast>;

// A pressure for every case: a number for all, or an array of one a case.
std::vector<double> Pressures(const py::object& given, std::size_t count, const char* name)
{
    const Array pressures = Array::ensure(given);
    if (!pressures)
        throw py::value_error(std::string("tharsel.sweep: ") + name + " is not a number or an array of numbers");
    if (pressures.ndim() == 0)
        return {*pressures.data()};
    if (pressures.ndim() != 1 || static_cast<std::size_t>(pressures.shape(0)) != count)
        throw py::value_error(std::string("tharsel.sweep: ") + name +
                              " is a number, or an array of one a case (" + std::to_string(count) + ")");
    return {pressures.data(), pressures.data() + count};
}

SweepCases CasesOf(const tharsel::Data& data, const py::sequence& ingredients, const py::object& compositions,
                   const py::object& chamberPressure, const py::object& exitPressure, double initialTemperature,
                   const HeatCapacity& solidCp, bool ions)
{
    SweepCases cases;
    for (const py::handle key : ingredients)
        cases.ingredients.push_back(IngredientNumber(data, key));
    const Array masses = Array::ensure(compositions);
    const std::size_t width = cases.ingredients.size();
    if (!masses || masses.ndim() != 2 || static_cast<std::size_t>(masses.shape(1)) != width)
        throw py::value_error("tharsel.sweep: compositions is an array of " + std::to_string(width) +
                              " mass parts a case (one row per case, a column per ingredient)");
    cases.count = static_cast<std::size_t>(masses.shape(0));
    cases.masses.assign(masses.data(), masses.data() + cases.count * width);
    cases.chamberPressures = Pressures(chamberPressure, cases.count, "chamber_pressure");
    cases.exitPressures = Pressures(exitPressure, cases.count, "exit_pressure");
    cases.shared.propellant.initialTemperature = initialTemperature;
    cases.shared.propellant.heatCapacity = {solidCp[0], solidCp[1], solidCp[2]};
    cases.shared.options.ions = ions;
    return cases;
}

// The sweep on its threads while this one, every tenth of a second, takes
// the GIL to see whether Python was interrupted (Ctrl-C), and stops the
// sweep if so.
SweepResult RunInterruptibly(const tharsel::Data& data, const SweepCases& cases, unsigned threads)
{
    std::atomic<bool> cancel{false};
    bool interrupted = false;
    SweepResult result;
    {
        py::gil_scoped_release release;
        std::future<SweepResult> sweep =
            std::async(std::launch::async, [&] { return RunSweep(data, cases, threads, cancel); });
        while (sweep.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
            py::gil_scoped_acquire acquire;
            if (!interrupted && PyErr_CheckSignals() != 0) {
                interrupted = true;
                cancel = true;
            }
        }
        result = sweep.get();
    }
    if (interrupted)
        throw py::error_already_set();
    return result;
}

py::dict Columns(SweepResult result)
{
    py::dict columns;
    const std::vector<SweepFigure>& figures = SweepFigures();
    for (std::size_t f = 0; f < figures.size(); ++f)
        columns[figures[f].name] = py::array_t<double>(static_cast<py::ssize_t>(result.columns[f].size()),
                                                       result.columns[f].data());
    py::array_t<bool> computed(static_cast<py::ssize_t>(result.computed.size()));
    for (std::size_t k = 0; k < result.computed.size(); ++k)
        computed.mutable_at(static_cast<py::ssize_t>(k)) = result.computed[k] != 0;
    columns["ok"] = computed;
    columns["status"] = py::cast(std::move(result.status));
    columns["message"] = py::cast(std::move(result.message));
    return columns;
}

std::string SweepDoc()
{
    std::string doc = R"doc(Rocket cases of one set of ingredients in many proportions and at many
pressures, computed on every core, the GIL released.

sweep(data, ingredients, compositions, *, chamber_pressure, exit_pressure=101325.0,
      initial_temperature=298.15, solid_cp=(1255.2, 0, 0), ions=False, threads=0)

ingredients: the ingredients by number or exact name ([41, 42, 1]);
compositions: their mass parts, an array of a row per case and a column per
ingredient; chamber_pressure, exit_pressure: Pa, a number for every case or
an array of one a case; threads: 0 for one per core.  Each case is computed
as rocket() computes it alone, so the figures do not depend on the threads.
For a grid of compositions and pressures, repeat the rows (numpy.repeat and
numpy.tile).  Ctrl-C stops the sweep.

Returns a dict of numpy arrays, one value a case (NaN where the case
failed): )doc";
    for (const SweepFigure& figure : SweepFigures())
        doc += std::string(figure.name) + (*figure.unit ? std::string(" (") + figure.unit + ")" : "") + ", ";
    doc += R"doc(and "ok" (bool: computed), "status" and "message" (lists of str: "ok" or
"subsonic"; "frozen-failed" where only the frozen figures are NaN; else the
failure's status; the message where a case failed in whole or in part).  A
bad argument raises ValueError or tharsel.Error before any case is
computed.)doc";
    return doc;
}

}  // namespace

void BindSweep(py::module_& module)
{
    const HeatCapacity cp = DefaultHeatCapacity();
    module.def(
        "sweep",
        [](const tharsel::Data& data, const py::sequence& ingredients, const py::object& compositions,
           const py::object& chamberPressure, const py::object& exitPressure, double initialTemperature,
           const HeatCapacity& solidCp, bool ions, unsigned threads) {
            const SweepCases cases = CasesOf(data, ingredients, compositions, chamberPressure, exitPressure,
                                             initialTemperature, solidCp, ions);
            return Columns(RunInterruptibly(data, cases, threads));
        },
        py::arg("data"), py::arg("ingredients"), py::arg("compositions"), py::kw_only(), py::arg("chamber_pressure"),
        py::arg("exit_pressure") = tharsel::kPascalPerAtm, py::arg("initial_temperature") = 298.15,
        py::arg("solid_cp") = cp, py::arg("ions") = false, py::arg("threads") = 0, SweepDoc().c_str());
}

}  // namespace tharselpy
