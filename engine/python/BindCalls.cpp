// The computing calls: rocket(), equilibrium(), propellant_figures(); the
// propellant and nozzle as Python gives them.

#include <optional>
#include <string>

#include <pybind11/stl.h>

#include "Bindings.h"

namespace tharselpy {

namespace {

// One (ingredient, mass parts) pair into the propellant.
void AddComponent(const tharsel::Data& data, const py::handle& item, tharsel::Propellant& propellant)
{
    if (!py::isinstance<py::sequence>(item) || py::len(item) != 2)
        throw py::value_error("a propellant's component is a pair (ingredient, mass parts)");
    const py::sequence pair = py::reinterpret_borrow<py::sequence>(item);
    propellant.components.push_back({IngredientNumber(data, pair[0]), pair[1].cast<double>()});
}

// The engine's call with the GIL released: the data are read-only, so other
// Python threads compute at the same time.
template <class Call>
auto WithoutGil(Call call)
{
    py::gil_scoped_release release;
    return call();
}

tharsel::RocketResult RocketCall(const tharsel::Data& data, const py::handle& propellant, double chamberPressure,
                                 double exitPressure, double initialTemperature, const HeatCapacity& solidCp,
                                 bool ions, bool chamberOnly, bool nozzleTable, bool transport,
                                 const std::optional<tharsel::NozzleInputs>& nozzle)
{
    tharsel::RocketCase rocket;
    rocket.propellant = PropellantOf(data, propellant, initialTemperature, solidCp);
    rocket.chamberPressure = chamberPressure;
    rocket.exitPressure = exitPressure;
    rocket.options.ions = ions;
    rocket.options.exitCalculations = !chamberOnly;
    rocket.options.nozzleTable = nozzleTable;
    rocket.options.transport = transport;
    if (nozzle)
        rocket.nozzle = *nozzle;
    return Take(WithoutGil([&] { return tharsel::Rocket(data, rocket); }));
}

tharsel::State EquilibriumCall(const tharsel::Data& data, const py::handle& propellant,
                               const std::optional<double>& pressure, const std::optional<double>& volume,
                               const std::optional<double>& temperature, const std::optional<double>& enthalpy,
                               const std::optional<double>& entropy, const std::optional<double>& energy,
                               double initialTemperature, const HeatCapacity& solidCp, bool ions, bool transport)
{
    if (pressure.has_value() == volume.has_value())
        throw py::value_error("tharsel.equilibrium: give the pressure or the volume, one of them");
    const int held = (temperature ? 1 : 0) + (enthalpy ? 1 : 0) + (entropy ? 1 : 0) + (energy ? 1 : 0);
    if (held > 1)
        throw py::value_error("tharsel.equilibrium: give at most one of temperature, enthalpy, entropy and energy");
    if (pressure && energy)
        throw py::value_error("tharsel.equilibrium: the energy is held with the volume, not the pressure");
    if (volume && (enthalpy || entropy))
        throw py::value_error("tharsel.equilibrium: with the volume, hold the temperature or the energy");
    tharsel::EquilibriumConditions conditions;
    conditions.ions = ions;
    conditions.transport = transport;
    if (temperature)
        conditions.temperature = *temperature;
    if (volume) {
        conditions.volume = *volume;
        conditions.held = temperature ? tharsel::Held::TemperatureVolume : tharsel::Held::EnergyVolume;
        conditions.energy = energy;
    } else {
        conditions.pressure = *pressure;
        if (temperature) {
            conditions.held = tharsel::Held::TemperaturePressure;
        } else if (entropy) {
            conditions.held = tharsel::Held::EntropyPressure;
            conditions.entropy = *entropy;
        } else {
            conditions.held = tharsel::Held::EnthalpyPressure;
            conditions.enthalpy = enthalpy;
        }
    }
    const tharsel::Propellant mixture = PropellantOf(data, propellant, initialTemperature, solidCp);
    return Take(WithoutGil([&] { return tharsel::Equilibrium(data, mixture, conditions); }));
}

tharsel::VesselResult VesselCall(const tharsel::Data& data, const py::handle& propellant, double loadingDensity,
                                 double initialTemperature, const HeatCapacity& solidCp, bool ions, bool transport)
{
    tharsel::VesselConditions conditions;
    conditions.loadingDensity = loadingDensity;
    conditions.ions = ions;
    conditions.transport = transport;
    const tharsel::Propellant mixture = PropellantOf(data, propellant, initialTemperature, solidCp);
    return Take(WithoutGil([&] { return tharsel::ClosedVessel(data, mixture, conditions); }));
}

std::optional<double> Optional(const py::object& value)
{
    return value.is_none() ? std::nullopt : std::optional<double>(value.cast<double>());
}

tharsel::NozzleInputs MakeNozzle(const py::object& halfAngle, const py::object& throatDiameter,
                                 const py::object& particleDiameter, const py::object& efficiency,
                                 const py::object& loadingDensity)
{
    return {Optional(halfAngle), Optional(throatDiameter), Optional(particleDiameter), Optional(efficiency),
            Optional(loadingDensity)};
}

const char* const kPropellantArgument =
    "propellant: a mapping of ingredients, by number or exact name, to mass parts ({41: 68.0, 42: 14.0, 1: 18.0} "
    "or {\"Ammonium perchlorate (AP)\": 68.0, ...}); initial_temperature in K; solid_cp the solid's heat capacity "
    "(a, b, c) of Cp = a + b T + c T^2 in J/(kg K), from 298.15 K to the initial temperature.";

}  // namespace

HeatCapacity DefaultHeatCapacity()
{
    const tharsel::SolidHeatCapacity cp;
    return {cp.a, cp.b, cp.c};
}

tharsel::Propellant PropellantOf(const tharsel::Data& data, const py::handle& parts, double initialTemperature,
                                 const HeatCapacity& heatCapacity)
{
    tharsel::Propellant propellant;
    propellant.initialTemperature = initialTemperature;
    propellant.heatCapacity = {heatCapacity[0], heatCapacity[1], heatCapacity[2]};
    // A mapping gives its items, a sequence its pairs.
    const py::object pairs = py::hasattr(parts, "items") ? parts.attr("items")() : py::reinterpret_borrow<py::object>(parts);
    for (const py::handle item : pairs)
        AddComponent(data, item, propellant);
    return propellant;
}

void BindCalls(py::module_& module)
{
    py::class_<tharsel::NozzleInputs>(module, "NozzleInputs", R"doc(The nozzle, for the delivered-performance estimate.

The half-angle and the throat diameter come together or not at all, the
other two only with them: half_angle_deg (a conical half-angle, a bell's
equivalent cone), throat_diameter_mm, particle_diameter_um (else Hermsen's
correlation for aluminium oxide) and combustion_efficiency (0 to 1).  A
deck's runs are also burnt in a closed vessel at
vessel_loading_density_g_cm3 (above 0, at most 2) when it is given.)doc")
        .def(py::init(&MakeNozzle), py::kw_only(), py::arg("half_angle_deg") = py::none(),
             py::arg("throat_diameter_mm") = py::none(), py::arg("particle_diameter_um") = py::none(),
             py::arg("combustion_efficiency") = py::none(), py::arg("vessel_loading_density_g_cm3") = py::none())
        .def_readwrite("half_angle_deg", &tharsel::NozzleInputs::halfAngleDeg)
        .def_readwrite("throat_diameter_mm", &tharsel::NozzleInputs::throatDiameterMm)
        .def_readwrite("particle_diameter_um", &tharsel::NozzleInputs::particleDiameterUm)
        .def_readwrite("combustion_efficiency", &tharsel::NozzleInputs::combustionEfficiency)
        .def_readwrite("vessel_loading_density_g_cm3", &tharsel::NozzleInputs::vesselLoadingDensityGCm3);

    const HeatCapacity cp = DefaultHeatCapacity();
    module.def("rocket", &RocketCall, py::arg("data"), py::arg("propellant"), py::kw_only(),
               py::arg("chamber_pressure"), py::arg("exit_pressure") = tharsel::kPascalPerAtm,
               py::arg("initial_temperature") = 298.15, py::arg("solid_cp") = cp, py::arg("ions") = false,
               py::arg("chamber_only") = false, py::arg("nozzle_table") = false, py::arg("transport") = false,
               py::arg("nozzle") = py::none(),
               (std::string(R"doc(A propellant burnt at the chamber pressure and expanded to the exit pressure.

rocket(data, propellant, *, chamber_pressure, exit_pressure=101325.0, ...)
returns a RocketResult: .chamber (a State), .shifting and .frozen
(Performance: .isp, .cstar, .cf, .isp_vacuum, .area_ratio, .throat, .exit).
Pressures in Pa; a case given with pascal_from_psia(p) computes as the deck
with p.  ions: ions and the electron among the products; chamber_only: no
expansion; nozzle_table: the table over area and pressure ratios;
transport: the gases' transport properties at the chamber and the shifting
throat and exit (off unless asked: they cost about as much again as the
rest of a further run); nozzle: NozzleInputs, for the delivered estimate.
)doc") + kPropellantArgument + "\nRaises tharsel.Error when the case cannot be computed.")
                   .c_str());

    module.def("equilibrium", &EquilibriumCall, py::arg("data"), py::arg("propellant"), py::kw_only(),
               py::arg("pressure") = py::none(), py::arg("volume") = py::none(), py::arg("temperature") = py::none(),
               py::arg("enthalpy") = py::none(), py::arg("entropy") = py::none(), py::arg("energy") = py::none(),
               py::arg("initial_temperature") = 298.15, py::arg("solid_cp") = cp, py::arg("ions") = false,
               py::arg("transport") = false,
               (std::string(R"doc(The propellant's products in equilibrium, returned as a State.

At a pressure (Pa): with temperature (K) at (T, P); with entropy
(J/(kg K)) at (S, P); otherwise at (H, P), with enthalpy (J/kg), else the
propellant's own enthalpy at its initial temperature (its combustion at
constant pressure).
In a volume (m3 per kg of products; the gases ideal and filling it, the
condensed phases taking no room): with temperature at (T, V); otherwise at
(U, V), with energy (J/kg), else the propellant's own (its combustion in a
closed vessel); the state's pressure is then the gases' n R T / V.
transport: the gases' transport properties, when the data hold them.
)doc") + kPropellantArgument + "\nRaises tharsel.Error when the state cannot be computed.")
                   .c_str());

    module.def("vessel", &VesselCall, py::arg("data"), py::arg("propellant"), py::kw_only(),
               py::arg("loading_density"), py::arg("initial_temperature") = 298.15, py::arg("solid_cp") = cp,
               py::arg("ions") = false, py::arg("transport") = false,
               (std::string(R"doc(The propellant burnt in a closed vessel, returned as a VesselResult.

loading_density: the charge's mass over the vessel's volume, kg/m3 (0.2
g/cm3 is 200.0).  The products are in equilibrium at the charge's internal
energy in the vessel's volume: .state (temperature, pressure, composition),
.force (n R T, J/kg), .ideal_pressure and .noble_abel_pressure (Pa),
.covolume (m3/kg), the heats of explosion (J/kg).
)doc") + kPropellantArgument + "\nRaises tharsel.Error when the vessel cannot be computed.")
                   .c_str());

    module.def(
        "propellant_figures",
        [](const tharsel::Data& data, const py::handle& propellant, double initialTemperature,
           const HeatCapacity& solidCp) {
            return Take(tharsel::FiguresOf(data, PropellantOf(data, propellant, initialTemperature, solidCp)));
        },
        py::arg("data"), py::arg("propellant"), py::kw_only(), py::arg("initial_temperature") = 298.15,
        py::arg("solid_cp") = cp,
        (std::string("The propellant before it burns: its density, enthalpy and element amounts (PropellantFigures).\n") +
         kPropellantArgument)
            .c_str());
}

}  // namespace tharselpy
