// The figures the calls return: states, flow points, performance, the
// rocket result, the delivered estimate, a propellant's figures.  Read-only,
// in the interface's SI units.

#include <cstdio>
#include <string>

#include <pybind11/stl.h>

#include "Bindings.h"
#include "Sweep.h"

namespace tharselpy {

namespace {

using tharsel::DeliveredPerformance;
using tharsel::FlowState;
using tharsel::NozzlePoint;
using tharsel::Performance;
using tharsel::RocketResult;
using tharsel::SpeciesAmount;
using tharsel::State;
using tharsel::TransportProperties;

std::string Figures(const char* format, double a, double b)
{
    char text[160];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// Records of one name (a phase's data in parts, standing together at
// their junction) are summed under it.
py::dict MoleFractions(const State& state)
{
    py::dict fractions;
    for (const SpeciesAmount& species : state.species) {
        const py::str name(species.name);
        const double before = fractions.contains(name) ? fractions[name].cast<double>() : 0.0;
        fractions[name] = before + species.moleFraction;
    }
    return fractions;
}

// A member that is there only sometimes: None otherwise.
template <class T>
py::object Maybe(bool there, const T& value, const py::object& owner)
{
    if (!there)
        return py::none();
    return py::cast(value, py::return_value_policy::reference_internal, owner);
}

void BindState(py::module_& module)
{
    py::class_<SpeciesAmount>(module, "SpeciesAmount", "One species of the products.")
        .def_readonly("name", &SpeciesAmount::name, "As chemists write it: \"CO\", \"Al2O3(L)\".")
        .def_readonly("data_name", &SpeciesAmount::dataName, "As the thermochemical data write it: \"AL2O3(L)\".")
        .def_readonly("condensed", &SpeciesAmount::condensed)
        .def_readonly("moles", &SpeciesAmount::moles, "mol per kg of propellant.")
        .def_readonly("mole_fraction", &SpeciesAmount::moleFraction,
                      "Of all moles, condensed ones included, as the report gives it.")
        .def_property_readonly(
            "formula", [](const SpeciesAmount& s) { return FormulaDict(s.formula); },
            "Element symbols as the data write them (\"AL\", \"O\"; \"E\" for the electron) to their counts.")
        .def("__repr__", [](const SpeciesAmount& s) {
            return "<tharsel.SpeciesAmount " + s.name + Figures(" %.6g mol/kg, fraction %.6g>", s.moles, s.moleFraction);
        });

    py::class_<TransportProperties>(module, "TransportProperties",
                                    "The gases' transport properties (the condensed phases take no part).")
        .def_readonly("viscosity", &TransportProperties::viscosity, "Pa s.")
        .def_readonly("conductivity", &TransportProperties::conductivity, "W/(m K), with the equilibrium reactions.")
        .def_readonly("frozen_conductivity", &TransportProperties::frozenConductivity, "W/(m K).")
        .def_readonly("cp", &TransportProperties::cp, "J/(kg K) of the gases, with the equilibrium reactions.")
        .def_readonly("frozen_cp", &TransportProperties::frozenCp, "J/(kg K) of the gases.")
        .def_readonly("prandtl", &TransportProperties::prandtl)
        .def_readonly("frozen_prandtl", &TransportProperties::frozenPrandtl);

    py::class_<State>(module, "State", "An equilibrium (or a frozen composition) and the mixture's properties there.")
        .def_readonly("temperature", &State::temperature, "K.")
        .def_readonly("pressure", &State::pressure, "Pa.")
        .def_readonly("enthalpy", &State::enthalpy, "J/kg.")
        .def_readonly("energy", &State::energy, "J/kg, internal: H - n R T of the gases.")
        .def_readonly("entropy", &State::entropy, "J/(kg K).")
        .def_readonly("density", &State::density, "kg/m3 of the gas's volume.")
        .def_readonly("molecular_weight", &State::molecularWeight, "kg per mole of gas.")
        .def_readonly("gas_moles", &State::gasMoles, "mol of gas per kg.")
        .def_readonly("cp_equilibrium", &State::cpEquilibrium, "J/(kg K), the composition shifting.")
        .def_readonly("cp_frozen", &State::cpFrozen, "J/(kg K).")
        .def_readonly("gamma_equilibrium", &State::gammaEquilibrium, "Isentropic exponent, the composition shifting.")
        .def_readonly("gamma_frozen", &State::gammaFrozen)
        .def_readonly("sound_speed", &State::soundSpeed, "m/s, the composition shifting.")
        .def_readonly("frozen_sound_speed", &State::frozenSoundSpeed, "m/s.")
        .def_readonly("dlnv_dlnt", &State::dLnVdLnT, "(d ln V / d ln T) at constant pressure.")
        .def_readonly("dlnv_dlnp", &State::dLnVdLnP, "(d ln V / d ln P) at constant temperature.")
        .def_property_readonly("species", &MoleFractions,
                               "Mole fractions by the chemists' names of the species present: {\"CO\": 0.21, ...}.")
        .def_readonly("species_amounts", &State::species,
                      "Every species present (SpeciesAmount), in the data's order, gases first.")
        .def_readonly("transport", &State::transport,
                      "TransportProperties when asked for (transport=True) and the data hold them; else None.")
        .def("__repr__", [](const State& s) {
            return Figures("<tharsel.State %.2f K, %.6g Pa>", s.temperature, s.pressure);
        });
}

void BindFlow(py::module_& module)
{
    py::class_<FlowState>(module, "FlowState", "A point of the flow through the nozzle.")
        .def_readonly("state", &FlowState::state, "The State there.")
        .def_readonly("velocity", &FlowState::velocity, "m/s.")
        .def_readonly("mach", &FlowState::mach)
        .def_readonly("area_ratio", &FlowState::areaRatio, "A/At.")
        .def_readonly("mass_flux", &FlowState::massFlux, "kg/(m2 s).")
        .def_property_readonly("temperature", [](const FlowState& f) { return f.state.temperature; }, "K (state's).")
        .def_property_readonly("pressure", [](const FlowState& f) { return f.state.pressure; }, "Pa (state's).");

    py::class_<Performance>(module, "Performance", "The expansion to the exit pressure, shifting or frozen.")
        .def_readonly("throat", &Performance::throat)
        .def_readonly("exit", &Performance::exit)
        .def_readonly("cstar", &Performance::cstar, "Characteristic velocity, m/s.")
        .def_readonly("cf", &Performance::cf, "Thrust coefficient.")
        .def_readonly("isp", &Performance::isp, "Specific impulse at the exit pressure, N s/kg.")
        .def_readonly("isp_vacuum", &Performance::ispVacuum, "Vacuum specific impulse, N s/kg.")
        .def_readonly("area_ratio", &Performance::areaRatio, "Ae/At.")
        .def_readonly("note", &Performance::note, "A caveat the report gives (\"subsonic\" ...), or \"\".")
        .def("__repr__", [](const Performance& p) {
            return Figures("<tharsel.Performance Isp %.2f N s/kg, c* %.2f m/s>", p.isp, p.cstar);
        });

    py::class_<NozzlePoint>(module, "NozzlePoint", "One line of the nozzle table (shifting equilibrium).")
        .def_readonly("point", &NozzlePoint::point)
        .def_readonly("isp", &NozzlePoint::isp, "N s/kg at the point's pressure.")
        .def_readonly("isp_vacuum", &NozzlePoint::ispVacuum, "N s/kg.")
        .def_readonly("cf", &NozzlePoint::cf);
}

void BindDelivered(py::module_& module)
{
    py::enum_<tharsel::ParticleSize>(module, "ParticleSize", "Where the particle diameter came from.")
        .value("NotNeeded", tharsel::ParticleSize::NotNeeded)
        .value("Given", tharsel::ParticleSize::Given)
        .value("Correlated", tharsel::ParticleSize::Correlated)
        .value("Unknown", tharsel::ParticleSize::Unknown);

    py::class_<DeliveredPerformance>(module, "DeliveredPerformance",
                                     "The delivered specific impulse, estimated from the ideal (shifting) one by "
                                     "the published losses, each a fraction of the ideal.")
        .def_readonly("ideal_isp", &DeliveredPerformance::idealIsp, "N s/kg.")
        .def_readonly("divergence", &DeliveredPerformance::divergence)
        .def_readonly("two_phase", &DeliveredPerformance::twoPhase, "None when the particle size is unknown.")
        .def_readonly("boundary_layer", &DeliveredPerformance::boundaryLayer)
        .def_readonly("kinetics", &DeliveredPerformance::kinetics)
        .def_readonly("combustion", &DeliveredPerformance::combustion, "1 - the combustion efficiency.")
        .def_readonly("particle_size", &DeliveredPerformance::particleSize)
        .def_readonly("particle_diameter", &DeliveredPerformance::particleDiameter, "m, when given or correlated.")
        .def_readonly("delivered_isp", &DeliveredPerformance::deliveredIsp,
                      "N s/kg; None when a loss could not be estimated.")
        .def_readonly("efficiency", &DeliveredPerformance::efficiency, "Delivered over ideal, or None.")
        .def_readonly("cautions", &DeliveredPerformance::cautions);
}

void BindRocketResult(py::module_& module)
{
    py::class_<RocketResult>(module, "RocketResult", "A rocket case: the chamber and both expansions.")
        .def_readonly("chamber", &RocketResult::chamber, "The chamber's State.")
        .def_readonly("expanded", &RocketResult::expanded, "The expansions were computed (not chamber_only).")
        .def_property_readonly(
            "shifting",
            [](const py::object& self) {
                const RocketResult& r = self.cast<const RocketResult&>();
                return Maybe(r.expanded, r.shifting, self);
            },
            "Performance in shifting equilibrium; None without the expansions.")
        .def_property_readonly(
            "frozen",
            [](const py::object& self) {
                const RocketResult& r = self.cast<const RocketResult&>();
                return Maybe(FrozenComputed(r), r.frozen, self);
            },
            "Performance with the chamber's composition frozen; None without the expansions, or where the frozen "
            "expansion failed (status \"frozen-failed\", message saying why).")
        .def_readonly("nozzle_table", &RocketResult::nozzleTable, "NozzlePoints, with nozzle_table=True.")
        .def_readonly("delivered", &RocketResult::delivered, "DeliveredPerformance with a nozzle, else None.")
        .def_readonly("density", &RocketResult::density, "kg/m3 of the propellant.")
        .def_readonly("status", &RocketResult::status,
                      "\"ok\", or \"subsonic\", as the results file; \"frozen-failed\" where the frozen expansion "
                      "failed and the shifting one stands (the run failed in part, as the program counts it).")
        .def_readonly("message", &RocketResult::message, "Why the frozen expansion failed, as the report says; else \"\".")
        .def("__repr__", [](const RocketResult& r) {
            return Figures("<tharsel.RocketResult Tc %.2f K, Isp %.2f N s/kg>", r.chamber.temperature,
                           r.expanded ? r.shifting.isp : 0.0);
        });

    py::class_<tharsel::VesselResult>(module, "VesselResult", "A charge burnt in a closed vessel.")
        .def_readonly("loading_density", &tharsel::VesselResult::loadingDensity, "kg/m3.")
        .def_readonly("volume", &tharsel::VesselResult::volume, "m3 per kg of the charge.")
        .def_readonly("state", &tharsel::VesselResult::state,
                      "The isochoric flame: temperature, ideal-gas pressure, composition.")
        .def_readonly("gas_moles", &tharsel::VesselResult::gasMoles, "mol/kg.")
        .def_readonly("force", &tharsel::VesselResult::force, "J/kg: n R T, the impetus.")
        .def_readonly("ideal_pressure", &tharsel::VesselResult::idealPressure, "Pa: n R T / V.")
        .def_readonly("covolume", &tharsel::VesselResult::covolume, "m3/kg: the Noble-Abel covolume n B(T).")
        .def_readonly("second_virial", &tharsel::VesselResult::secondVirial, "m3/mol, the gases'.")
        .def_readonly("covolume_coverage", &tharsel::VesselResult::covolumeCoverage,
                      "The part of the gas moles with a potential in the table.")
        .def_readonly("noble_abel_pressure", &tharsel::VesselResult::nobleAbelPressure,
                      "Pa: n R T / (V - covolume); None when the covolume fills the vessel.")
        .def_readonly("heat_of_explosion_water_liquid", &tharsel::VesselResult::heatOfExplosionWaterLiquid,
                      "J/kg, the products cooled at constant volume to 298.15 K, the water liquid.")
        .def_readonly("heat_of_explosion_water_gas", &tharsel::VesselResult::heatOfExplosionWaterGas,
                      "J/kg, the same with the water left as gas.")
        .def_readonly("covolume_source", &tharsel::VesselResult::covolumeSource)
        .def("__repr__", [](const tharsel::VesselResult& v) {
            return Figures("<tharsel.VesselResult %.2f K, %.6g Pa>", v.state.temperature, v.idealPressure);
        });

    py::class_<tharsel::PropellantFigures>(module, "PropellantFigures", "What a propellant is before it burns.")
        .def_readonly("density", &tharsel::PropellantFigures::density, "kg/m3, from its components'.")
        .def_readonly("enthalpy", &tharsel::PropellantFigures::enthalpy, "J/kg at its initial temperature.")
        .def_property_readonly(
            "elements",
            [](const tharsel::PropellantFigures& figures) {
                py::dict amounts;
                for (const tharsel::ElementAmount& element : figures.elements)
                    amounts[py::str(element.element)] = element.moles;
                return amounts;
            },
            "Element symbols (as the data write them) to mol per kg, in order of first appearance.");
}

}  // namespace

void BindResults(py::module_& module)
{
    BindState(module);
    BindFlow(module);
    BindDelivered(module);
    BindRocketResult(module);
}

}  // namespace tharselpy
