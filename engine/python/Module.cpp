// The Python module tharsel: the engine's public interface (namespace
// tharsel, <tharsel/Tharsel.h>) for Python, thinly: the same calls and
// figures, in the same SI units, failures raised as tharsel.Error.

#include "Bindings.h"

namespace tharselpy {

namespace {

const char* const kModuleDoc = R"doc(Combustion and rocket performance of solid propellants.

The engine of wtharsel as a library: the data read once, then propellants,
equilibria, rocket cases, sweeps over many cases on every core, and whole
decks computed in process.  Units are SI: Pa, K, J/kg, J/(kg K), kg/m3, m/s,
N s/kg, kg/mol, mol/kg.

    import tharsel
    data = tharsel.Data()                      # the installed data files
    r = tharsel.rocket(data, {41: 68.0, 42: 14.0, 1: 18.0},
                       chamber_pressure=6.894757e6, exit_pressure=1.01325e5)
    r.chamber.temperature, r.shifting.isp, r.frozen.isp
    r.chamber.species["Al2O3(L)"]              # a mole fraction

A propellant is a mapping of ingredients, by their number in the ingredient
database or their exact name, to mass parts (only the proportions count).
A call the engine cannot compute raises tharsel.Error with the message the
report prints.  Data objects are read-only: one serves any number of threads,
and the computing calls release the GIL.
)doc";

// The interpreter keeps the module, and with it this type, to its end.
py::object* g_errorType = nullptr;

void RaiseEngineFailure(const tharsel::Failure& failure)
{
    py::object error = (*g_errorType)(failure.message);
    error.attr("status") = failure.status;
    error.attr("kind") = py::cast(failure.kind);
    PyErr_SetObject(g_errorType->ptr(), error.ptr());
}

}  // namespace

void BindErrors(py::module_& module)
{
    py::enum_<tharsel::FailureKind>(module, "FailureKind", "Why a call gave no result.")
        .value("DataUnreadable", tharsel::FailureKind::DataUnreadable, "a data file or the setup file cannot be read")
        .value("DataMalformed", tharsel::FailureKind::DataMalformed, "a data file holds a line that cannot be used")
        .value("BadIngredient", tharsel::FailureKind::BadIngredient, "an ingredient the data do not hold")
        .value("BadPropellant", tharsel::FailureKind::BadPropellant, "no component, a negative mass, masses summing to 0")
        .value("BadConditions", tharsel::FailureKind::BadConditions, "a pressure or temperature outside its range")
        .value("BadDeck", tharsel::FailureKind::BadDeck, "a deck that cannot be read")
        .value("NoSpecies", tharsel::FailureKind::NoSpecies, "an element without a gaseous product in the data")
        .value("NoGas", tharsel::FailureKind::NoGas, "products almost wholly condensed")
        .value("NoConvergence", tharsel::FailureKind::NoConvergence, "the equilibrium or an expansion did not converge");

    auto* error = new py::exception<EngineFailure>(module, "Error", PyExc_RuntimeError);
    error->doc() = "A call the engine could not compute.  str(e) is the engine's message, as the report prints "
                   "it; e.status the results file's status (\"bad-ingredient\", \"no-convergence\", ...); e.kind a "
                   "FailureKind.";
    g_errorType = error;
    py::register_exception_translator([](std::exception_ptr thrown) {
        try {
            if (thrown)
                std::rethrow_exception(thrown);
        } catch (const EngineFailure& failure) {
            RaiseEngineFailure(failure.failure);
        }
    });
}

void BindUnits(py::module_& module)
{
    module.attr("PASCAL_PER_PSI") = tharsel::kPascalPerPsi;
    module.attr("PASCAL_PER_ATM") = tharsel::kPascalPerAtm;
    module.attr("PASCAL_PER_BAR") = tharsel::kPascalPerBar;
    module.attr("STANDARD_GRAVITY") = tharsel::kStandardGravity;
    module.def("pascal_from_psia", &tharsel::PascalFromPsia, py::arg("psia"), "A pressure in psia, in Pa.");
    module.def("psia_from_pascal", &tharsel::PsiaFromPascal, py::arg("pascal"), "A pressure in Pa, in psia.");
    module.def("pascal_from_atm", &tharsel::PascalFromAtm, py::arg("atm"), "A pressure in atm, in Pa.");
    module.def("lbf_s_per_lbm_from_ns_per_kg", &tharsel::LbfSPerLbmFromNsPerKg, py::arg("impulse"),
               "A specific impulse in N s/kg (m/s), in lbf s/lbm (seconds).");
    module.def("ns_per_kg_from_lbf_s_per_lbm", &tharsel::NsPerKgFromLbfSPerLbm, py::arg("seconds"),
               "A specific impulse in lbf s/lbm (seconds), in N s/kg (m/s).");
}

}  // namespace tharselpy

PYBIND11_MODULE(tharsel, module)
{
    module.doc() = tharselpy::kModuleDoc;
    module.attr("__version__") = THARSEL_VERSION;
    tharselpy::BindErrors(module);
    tharselpy::BindUnits(module);
    tharselpy::BindData(module);
    tharselpy::BindResults(module);
    tharselpy::BindCalls(module);
    tharselpy::BindDeck(module);
    tharselpy::BindSweep(module);
}
