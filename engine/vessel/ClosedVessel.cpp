#include "ClosedVessel.h"

#include <cmath>

namespace {

// The phase of species j's substance that covers T: a condensed product of
// the flame (liquid potassium carbonate) is solid in the cooled vessel.
const Species& PhaseAt(const ChemicalSystem& system, std::size_t j, double t)
{
    if (!system.IsCondensed(j))
        return *system.species[j];
    for (std::size_t k = system.gasCount; k < system.SpeciesCount(); ++k) {
        const Species& other = *system.species[k];
        if (system.phaseGroup[k] == system.phaseGroup[j] && other.LowestTemperature() <= t &&
            t <= other.HighestTemperature())
            return other;
    }
    return *system.species[j];
}

// The internal energy (J/g) of the composition's products at T, each gas's
// H - R T, each condensed one's H (its P v left out, as its volume is).
double EnergyAt(const ChemicalSystem& system, const Composition& x, double t)
{
    double u = 0.0;
    for (std::size_t j = 0; j < system.SpeciesCount(); ++j) {
        if (x.moles[j] <= 0.0)
            continue;
        const double h = PropertiesAt(PhaseAt(system, j, t), t).h;
        u += x.moles[j] * (system.IsCondensed(j) ? h : h - 1.0);
    }
    return u * kGasConstant * t;
}

// The internal energy (J/mol) that one mole of water vapour gives off as
// it condenses at T, from the data's liquid and gas; 0 without either.
double WaterCondensing(const ChemicalSystem& system, double t)
{
    const Species* gas = nullptr;
    const Species* liquid = nullptr;
    for (const Species* species : system.species) {
        if (species->name == "H2O")
            gas = species;
        else if (species->name == "H2O(L)")
            liquid = species;
    }
    if (gas == nullptr || liquid == nullptr)
        return 0.0;
    return (PropertiesAt(*gas, t).h - 1.0 - PropertiesAt(*liquid, t).h) * kGasConstant * t;
}

double WaterMoles(const ChemicalSystem& system, const Composition& x)
{
    for (std::size_t j = 0; j < system.gasCount; ++j) {
        if (system.species[j]->name == "H2O")
            return x.moles[j];
    }
    return 0.0;
}

}  // namespace

VesselResult ComputeClosedVessel(const ChemicalSystem& system, double chargeEnthalpy, double loadingDensity,
                                 const Composition* start, const EngineOptions& options)
{
    VesselResult r;
    r.loadingDensity = loadingDensity;
    if (!(loadingDensity > 0.0) || !std::isfinite(loadingDensity)) {
        r.failure = "the loading density must be above 0";
        return r;
    }
    r.volume = VesselVolume(loadingDensity);
    Conditions conditions;
    conditions.held = Held::Energy;
    conditions.volume = r.volume;
    conditions.energy = chargeEnthalpy;
    if (start != nullptr)
        conditions.temperature = start->temperature;
    r.state = SolveEquilibrium(system, conditions, start, options);
    if (!r.state.converged && start != nullptr) {
        conditions.temperature = 0.0;
        r.state = SolveEquilibrium(system, conditions, nullptr, options);
    }
    if (!r.state.converged) {
        r.failure = r.state.failure;
        return r;
    }
    const Composition& x = r.state.composition;
    const double t = x.temperature;
    r.gasMoles = 0.0;
    for (std::size_t j = 0; j < system.gasCount; ++j)
        r.gasMoles += x.moles[j];
    r.force = r.gasMoles * kGasConstant * t;
    r.idealPressure = PressureOfVolume(r.gasMoles, t, r.volume);
    r.covolume = CovolumeOf(system, x);
    // cm3/g against V in m3/kg: 1 m3/kg = 1000 cm3/g.
    const double free = r.volume * 1000.0 - r.covolume.covolume;
    r.nobleAbelPressure = free > 0.0 ? r.force / free * 10.0 : 0.0;  // J/cm3 = 10 bar
    r.heatWaterGas = chargeEnthalpy - EnergyAt(system, x, kCalorimeterTemperature);
    r.heatWaterLiquid = r.heatWaterGas + WaterMoles(system, x) * WaterCondensing(system, kCalorimeterTemperature);
    r.converged = true;
    return r;
}
